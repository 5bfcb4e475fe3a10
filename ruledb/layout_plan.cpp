// The region plan and the profiling run's counts. Its buffers come from the plain heap:
// planning takes no allocation IDs and leaves the allocation log as the heap build left it.
#include "ruledb/layout_plan.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "base/print.h"
#include "base/process.h"
#include "platform/fixed_memory.h"
#include "ruledb/region.h"

PlanEntry* RegionPlanEntries = nullptr;
int32_t RegionPlanCount = 0;
ProfilingRunFunction ProfilingRunOfRuntime1 = nullptr;

namespace {

// A cluster's head is moved to a line of this many bytes when the cluster fits in one.
constexpr uintptr_t CACHE_LINE = 64;
// Beyond this size a block is aligned like a pointer: the records hold pointers, which on this
// 64-bit build must lie on 8-byte boundaries (4 would do on a 32-bit build).
constexpr uint32_t LARGEST_NATURAL_ALIGNMENT = alignof(void*);

// Per page of the planned region: the plan entry whose block covers it, or -1.
int32_t* PageMap = nullptr;
int32_t PageCount = 0;

// The counts of moves between blocks are kept sparse, as a hash table of the pairs that
// occurred: a build keeps tens of thousands of blocks, and a full matrix of them would not fit
// in memory, while a profiling run sees only a few thousand pairs.
struct CoAccessCell {
  int32_t entered;  // -1: an empty slot
  int32_t left;
  int32_t count;
};
CoAccessCell* Cells = nullptr;
uint32_t CellCapacity = 0;  // a power of two
uint32_t CellsUsed = 0;
constexpr uint32_t FIRST_CELL_CAPACITY = 1024;

// Per block: how often it was entered from another block.
int32_t* Heat = nullptr;
int32_t Transitions = 0;
int32_t LargestCell = 0;

// The filter's state; page 0 stands for none (it is never guarded again, see GuardPage).
int32_t PreviousBlock = -1;
int32_t PreviousPage = 0;
int32_t PendingPage = 0;
uintptr_t PreviousInstruction = 0;
// The page that the last fault guarded again when it came from the same instruction as the one
// before: if that instruction now faults on it again, it needs both pages at once (a string
// instruction with two operands) and would otherwise reopen one after the other for ever.
int32_t ReguardedPage = 0;

void* CheckedAlloc(size_t bytes) { return xaq_checkmalloc(calloc(bytes ? bytes : 1, 1)); }

int CompareIds(const void* a, const void* b) {
  int32_t x = static_cast<const PlanEntry*>(a)->id;
  int32_t y = static_cast<const PlanEntry*>(b)->id;
  return (x > y) - (x < y);
}

uint32_t SmallestPowerOfTwoNotBelow(uint32_t size) {
  uint32_t boundary = 1;
  while (boundary < size) boundary <<= 1;
  return boundary;
}

uintptr_t AddressOf(const PlanEntry& e) { return reinterpret_cast<uintptr_t>(e.address); }

// A block of no bytes still takes one, so that no two planned blocks share an address: the
// log tells blocks apart by their address.
uintptr_t EndOf(uintptr_t address, int32_t size) { return address + uint32_t(size ? size : 1); }

// --- The co-access counts ---

uint32_t SlotOf(int32_t entered, int32_t left) {
  uint64_t key = uint64_t(uint32_t(entered)) << 32 | uint32_t(left);
  return uint32_t((key * 0x9E3779B97F4A7C15ull) >> 32) & (CellCapacity - 1);
}

CoAccessCell* FindSlot(CoAccessCell* cells, int32_t entered, int32_t left) {
  uint32_t slot = SlotOf(entered, left);
  while (cells[slot].entered != -1 &&
         (cells[slot].entered != entered || cells[slot].left != left))
    slot = (slot + 1) & (CellCapacity - 1);
  return &cells[slot];
}

// The table grows inside the fault filter, where no heap call is safe: its cells are pages of
// their own.
void AllocateCells(uint32_t capacity) {
  CellCapacity = capacity;
  void* pages = MapZeroedPages(sizeof(CoAccessCell) * capacity);
  Cells = static_cast<CoAccessCell*>(xaq_checkmalloc(pages));
  for (uint32_t i = 0; i < capacity; i++) Cells[i].entered = -1;
}

void ReleaseCells(CoAccessCell* cells, uint32_t capacity) {
  if (cells) ReleaseFixedMemory(cells, sizeof(CoAccessCell) * capacity);
}

// Doubles the table once it is half full, so that a probe stays short.
void GrowCells() {
  CoAccessCell* old = Cells;
  uint32_t oldCapacity = CellCapacity;
  AllocateCells(oldCapacity * 2);
  for (uint32_t i = 0; i < oldCapacity; i++)
    if (old[i].entered != -1) *FindSlot(Cells, old[i].entered, old[i].left) = old[i];
  ReleaseCells(old, oldCapacity);
}

// The count of moves from block left into block entered, made when it is missing.
int32_t* CellOf(int32_t entered, int32_t left) {
  if (2 * (CellsUsed + 1) > CellCapacity) GrowCells();
  CoAccessCell* cell = FindSlot(Cells, entered, left);
  if (cell->entered == -1) {
    *cell = {entered, left, 0};
    CellsUsed++;
  }
  return &cell->count;
}

void FreeCounts() {
  ReleaseCells(Cells, CellCapacity);
  Cells = nullptr;
  CellCapacity = CellsUsed = 0;
  free(Heat);
  Heat = nullptr;
  free(PageMap);
  PageMap = nullptr;
  PageCount = 0;
}

void MapPages(int32_t regionSize) {
  PageCount = int32_t(uint32_t(regionSize) / PageSize + 1);
  PageMap = static_cast<int32_t*>(CheckedAlloc(sizeof(int32_t) * size_t(PageCount)));
  for (int32_t p = 0; p < PageCount; p++) PageMap[p] = -1;
  for (int32_t i = 0; i < RegionPlanCount; i++) {
    uintptr_t address = AddressOf(RegionPlanEntries[i]);
    uintptr_t end = EndOf(address, RegionPlanEntries[i].size);
    for (uintptr_t p = (address - REGION_BASE) / PageSize; p <= (end - 1 - REGION_BASE) / PageSize;
         p++)
      PageMap[p] = i;
  }
}

// --- The fault filter ---

void* PageAddress(int32_t page) {
  return reinterpret_cast<void*>(REGION_BASE + uintptr_t(page) * PageSize);
}

// Page 0 holds the shared empty text, which nearly every text of the generator reads: once
// opened it stays open, and it never counts (it belongs to no block).
void GuardPage(int32_t page) {
  if (page != 0) ProtectFixedMemory(PageAddress(page), PageSize);
}

// Which pages stay open after a fault on this page: only the page touched last, unless one
// instruction goes on within one block (or needs two blocks at once), whose earlier page then
// stays open too until the next fault elsewhere.
void GuardPagesAgain(int32_t page, int32_t block, uintptr_t instruction) {
  bool sameInstruction = PreviousInstruction != 0 && instruction == PreviousInstruction;
  int32_t reguarded = 0;
  if (sameInstruction && (block == PreviousBlock || (page == ReguardedPage && page != 0))) {
    GuardPage(PendingPage);
    PendingPage = PreviousPage;
  } else if (PreviousPage != 0) {
    GuardPage(PreviousPage);
    if (sameInstruction) reguarded = PreviousPage;
    GuardPage(PendingPage);
    PendingPage = 0;
  }
  ReguardedPage = reguarded;
  PreviousInstruction = instruction;
  PreviousPage = page;
}

void CountTransition(int32_t block, int32_t previous) {
  Transitions++;
  int32_t* cell = CellOf(block, previous);
  if (*cell == LargestCell) LargestCell++;
  (*cell)++;
  Heat[block]++;
}

// --- The final plan ---

// One cluster per block while the final plan is made; a cluster is named by the block at its
// head, and its chain lists its blocks in layout order.
struct PlanCluster {
  int32_t block;
  int64_t size;  // of all its blocks
  int64_t heat;  // of all its blocks
  int32_t next;  // the next block of the chain, -1 at its end
  int32_t last;  // the chain's last block
  bool live;
};

// The largest count, the first of them in row-major order (by the block entered, then the
// block left); none when no count is above 0.
const CoAccessCell* LargestCount() {
  const CoAccessCell* best = nullptr;
  for (uint32_t i = 0; i < CellCapacity; i++) {
    const CoAccessCell& c = Cells[i];
    if (c.entered == -1 || c.count <= 0) continue;
    if (!best || c.count > best->count ||
        (c.count == best->count &&
         (c.entered < best->entered || (c.entered == best->entered && c.left < best->left))))
      best = &c;
  }
  return best;
}

// The counts of one row (moves into the block) or one column (moves out of it) that are
// above 0, as (other block, count) pairs; the caller frees the array.
CoAccessCell* CountsOf(int32_t block, bool row, uint32_t* count) {
  CoAccessCell* found = static_cast<CoAccessCell*>(CheckedAlloc(sizeof(CoAccessCell) * CellsUsed));
  *count = 0;
  for (uint32_t i = 0; i < CellCapacity; i++) {
    const CoAccessCell& c = Cells[i];
    if (c.entered == -1 || c.count <= 0 || (row ? c.entered : c.left) != block) continue;
    found[(*count)++] = {row ? c.left : c.entered, 0, c.count};
  }
  return found;
}

// Moves into the merged cluster keep the kept cluster's counts and take half of the merged
// one's; moves out of it keep the merged cluster's counts and take half of the kept one's.
// The counts of a block with itself stay 0: they are the clusters' heat, kept apart.
void MergeClusters(PlanCluster* clusters, int32_t k, int32_t r) {
  uint32_t intoCount, outCount;
  CoAccessCell* intoR = CountsOf(r, true, &intoCount);
  CoAccessCell* outOfR = CountsOf(r, false, &outCount);
  for (uint32_t i = 0; i < intoCount; i++)
    if (intoR[i].entered != k) *CellOf(k, intoR[i].entered) += intoR[i].count / 2;
  for (uint32_t i = 0; i < CellCapacity; i++)
    if (Cells[i].entered != -1 && Cells[i].left == k) Cells[i].count /= 2;
  for (uint32_t i = 0; i < outCount; i++)
    if (outOfR[i].entered != k) *CellOf(outOfR[i].entered, k) += outOfR[i].count;
  for (uint32_t i = 0; i < CellCapacity; i++)
    if (Cells[i].entered == r || Cells[i].left == r) Cells[i].count = 0;
  free(intoR);
  free(outOfR);

  PlanCluster& kept = clusters[k];
  PlanCluster& merged = clusters[r];
  kept.heat += merged.heat;
  kept.size += merged.size;
  clusters[kept.last].next = r;
  kept.last = merged.last;
  merged.live = false;
}

// Hottest first; equal heat keeps block order, so that the plan does not depend on the sort.
int CompareHeat(const void* a, const void* b) {
  const PlanCluster* x = *static_cast<const PlanCluster* const*>(a);
  const PlanCluster* y = *static_cast<const PlanCluster* const*>(b);
  if (x->heat != y->heat) return x->heat > y->heat ? -1 : 1;
  return (x->block > y->block) - (x->block < y->block);
}

// Lays the clusters out in that order; returns the end of the last block.
uintptr_t LayOutClusters(PlanCluster* const* order, int32_t count, const PlanCluster* clusters,
                         PlanEntry* plan) {
  uintptr_t cursor = REGION_BASE + 1;
  int32_t placed = 0;
  for (int32_t c = 0; c < count; c++)
    for (int32_t b = order[c]->block; b != -1; b = clusters[b].next) {
      PlanEntry entry = RegionPlanEntries[b];
      uintptr_t address = AlignAddress(cursor, uint32_t(entry.size), false);
      uintptr_t room = CACHE_LINE - address % CACHE_LINE;
      if (b == order[c]->block && room != CACHE_LINE && int64_t(room) < order[c]->size)
        address += room;
      entry.address = reinterpret_cast<void*>(address);
      plan[placed++] = entry;
      cursor = EndOf(address, entry.size);
    }
  return cursor;
}

}  // namespace

uintptr_t AlignAddress(uintptr_t address, uint32_t size, bool byPage) {
  uintptr_t boundary = byPage || size <= LARGEST_NATURAL_ALIGNMENT
                           ? SmallestPowerOfTwoNotBelow(size)
                           : LARGEST_NATURAL_ALIGNMENT;
  return (address + boundary - 1) & ~(boundary - 1);
}

int32_t PlanRegionLayout(int32_t firstId) {
  int32_t nextId = AllocNextId();
  int32_t count = 0;
  for (int32_t i = 0; i <= AllocHighestIndex(); i++)
    if (AllocRecord(i)->id >= firstId && AllocRecord(i)->id < nextId) count++;
  RegionPlanEntries = static_cast<PlanEntry*>(CheckedAlloc(sizeof(PlanEntry) * size_t(count)));
  RegionPlanCount = 0;
  for (int32_t i = 0; i <= AllocHighestIndex(); i++) {
    const AllocationRecord* r = AllocRecord(i);
    if (r->id >= firstId && r->id < nextId)
      RegionPlanEntries[RegionPlanCount++] = {r->id, r->size, nullptr};
  }
  qsort(RegionPlanEntries, size_t(count), sizeof(PlanEntry), CompareIds);

  uintptr_t cursor = REGION_BASE + 1;
  for (int32_t i = 0; i < count; i++) {
    PlanEntry& e = RegionPlanEntries[i];
    uint32_t size = uint32_t(e.size);
    uintptr_t address = AlignAddress(cursor, size > PageSize ? size : PageSize, true);
    e.address = reinterpret_cast<void*>(address);
    cursor = EndOf(address, e.size);
  }
  int32_t regionSize = int32_t(cursor - REGION_BASE);

  MapPages(regionSize);
  Heat = static_cast<int32_t*>(CheckedAlloc(sizeof(int32_t) * size_t(count)));
  AllocateCells(FIRST_CELL_CAPACITY);
  Transitions = LargestCell = 0;
  PreviousBlock = -1;
  PreviousPage = PendingPage = ReguardedPage = 0;
  PreviousInstruction = 0;
  return regionSize;
}

int CountSourceAccess(uintptr_t data, uintptr_t instruction) {
  if (!PageMap || data < REGION_BASE || (data - REGION_BASE) / PageSize >= uintptr_t(PageCount))
    return 0;
  int32_t page = int32_t((data - REGION_BASE) / PageSize);
  int32_t block = PageMap[page];
  GuardPagesAgain(page, block, instruction);
  CommitFixedMemory(PageAddress(page), PageSize);
  if (block != -1 && PreviousBlock != -1 && block != PreviousBlock)
    CountTransition(block, PreviousBlock);
  PreviousBlock = block;
  return 1;
}

int32_t TransitionCount() { return Transitions; }
int32_t LargestTransition() { return LargestCell; }

int32_t ClusterRegionLayout() {
  int32_t n = RegionPlanCount;
  PlanCluster* clusters = static_cast<PlanCluster*>(CheckedAlloc(sizeof(PlanCluster) * size_t(n)));
  for (int32_t i = 0; i < n; i++)
    clusters[i] = {i, RegionPlanEntries[i].size, Heat[i], -1, i, true};
  int32_t live = n;
  while (live > 1) {
    const CoAccessCell* best = LargestCount();
    if (!best) break;
    Print("Merged %d of %d (%d)\n", n - live, n, best->count);
    MergeClusters(clusters, best->left, best->entered);
    live--;
  }

  PlanCluster** order =
      static_cast<PlanCluster**>(CheckedAlloc(sizeof(PlanCluster*) * size_t(live)));
  int32_t heads = 0;
  for (int32_t i = 0; i < n; i++)
    if (clusters[i].live) order[heads++] = &clusters[i];
  qsort(order, size_t(heads), sizeof(PlanCluster*), CompareHeat);
  PlanEntry* plan = static_cast<PlanEntry*>(CheckedAlloc(sizeof(PlanEntry) * size_t(n)));
  uintptr_t end = LayOutClusters(order, heads, clusters, plan);

  free(order);
  free(clusters);
  FreeCounts();
  free(RegionPlanEntries);
  RegionPlanEntries = plan;
  qsort(RegionPlanEntries, size_t(n), sizeof(PlanEntry), CompareIds);
  return int32_t(end - REGION_BASE);
}

void FreeRegionPlan() {
  FreeCounts();
  free(RegionPlanEntries);
  RegionPlanEntries = nullptr;
  RegionPlanCount = 0;
}
