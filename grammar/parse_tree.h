// The parse-tree buffer. A parse tree is a byte string: TREE_OPEN and the 32-bit little-endian
// offset of the symbol's name in the symbol-name block open a node, TREE_CLOSE closes the
// innermost open node, and every other byte is matched text. The buffer lives for the whole
// process and is reused for every match.
#pragma once
#include <cstdint>

constexpr uint8_t TREE_CLOSE = 0;
constexpr uint8_t TREE_OPEN = 1;
constexpr uint8_t TREE_NUMBER = 2;  // only in compiled scripts: TREE_NUMBER and a 32-bit value
constexpr int32_t TREE_NODE_HEADER = 5;
// Bytes below this are the codes above (and codes kept free), so every text byte is at least
// this: a run of text ends at the first byte below it.
constexpr uint8_t TREE_TEXT_MIN = 10;

// The end of the run of text bytes at p. A run is at least one byte, so that every walk over a
// tree moves on.
inline const uint8_t* TextRunEnd(const uint8_t* p) {
  do p++;
  while (*p >= TREE_TEXT_MIN);
  return p;
}

extern uint8_t* pTree;        // "AddTree-pTree"
extern int32_t TreeLength;    // bytes used
extern int32_t TreeCapacity;  // bytes allocated; 0 after ResetTree
extern int32_t MaxTreeSize;   // the largest capacity or compiled script ever; never decreases

// Appends n bytes, doubling the buffer (from 1024 bytes) whenever it is full.
void AddTree(const void* bytes, int32_t n);

void OpenNode(int32_t symbolIndex, const int32_t* symbolPointer);
void CloseNode();

// Forgets the buffer's contents and capacity; the next growth replaces the block.
void ResetTree();

// Frees the buffer and forgets it, so that the next match starts with a new one.
void FreeTreeBuffer();

// Cuts the tree back to an earlier length.
void CutTree(int32_t mark);
