// The parse-tree buffer.
#include "grammar/parse_tree.h"

#include <cstring>

#include "base/allocator.h"
#include "base/fatal.h"
#include "base/print.h"

uint8_t* pTree = nullptr;
int32_t TreeLength = 0;
int32_t TreeCapacity = 0;
int32_t MaxTreeSize = 0;

namespace {

const int32_t TREE_GROWTH = 1024;
// A capacity that doubling can no longer raise within the 32-bit lengths of a tree.
const int64_t TREE_CAPACITY_LIMIT = INT32_MAX;

// Doubling keeps the copies of a growing tree linear in its final size; a fixed step made
// matching a text of several megabytes quadratic.
int32_t GrownCapacity(int32_t needed) {
  int64_t capacity = TreeCapacity > 0 ? TreeCapacity : TREE_GROWTH;
  while (capacity <= needed) capacity *= 2;
  if (capacity > TREE_CAPACITY_LIMIT) {
    Print("Parse tree larger than 2 GB\n");
    FatalQuit();
  }
  return int32_t(capacity);
}

}  // namespace

void AddTree(const void* bytes, int32_t n) {
  if (TreeLength + n >= TreeCapacity) {
    int32_t capacity = GrownCapacity(TreeLength + n);
    uint8_t* block = static_cast<uint8_t*>(mallocloga(size_t(capacity), "AddTree-pTree"));
    if (TreeLength > 0) memcpy(block, pTree, size_t(TreeLength));
    block[TreeLength] = 0;
    if (pTree) freeloga(pTree);
    pTree = block;
    TreeCapacity = capacity;
    if (capacity > MaxTreeSize) MaxTreeSize = capacity;
  }
  memcpy(pTree + TreeLength, bytes, size_t(n));
  TreeLength += n;
}

void OpenNode(int32_t symbolIndex, const int32_t* symbolPointer) {
  uint8_t node[TREE_NODE_HEADER] = {TREE_OPEN};
  memcpy(node + 1, &symbolPointer[symbolIndex], 4);
  AddTree(node, TREE_NODE_HEADER);
}

void CloseNode() {
  const uint8_t close = TREE_CLOSE;
  AddTree(&close, 1);
}

void ResetTree() {
  TreeLength = 0;
  TreeCapacity = 0;
}

void FreeTreeBuffer() {
  if (pTree) freeloga(pTree);
  pTree = nullptr;
  ResetTree();
}

void CutTree(int32_t mark) {
  TreeLength = mark;
  // After ResetTree the block may already belong to a caller; only our own buffer is touched.
  if (mark < TreeCapacity) pTree[mark] = TREE_CLOSE;
}
