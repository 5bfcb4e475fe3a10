// The logged allocator: every block is recorded under an allocation tag, so that leaks can be
// listed at exit and the rule database's region builder can replay a build at planned
// addresses.
#pragma once
#include <cstddef>
#include <cstdint>

// Live blocks the log can hold at once.
constexpr int32_t ALLOCATION_LOG_SIZE = 131072;
constexpr int32_t ALLOCATION_TAG_SIZE = 256;  // with its NUL

// Where LimitedAlloc puts its one block: low enough to stay clear of the fixed region.
constexpr uintptr_t LIMITED_ALLOC_ADDRESS = 0x38400000;

struct AllocationRecord {
  void* block;
  char tag[ALLOCATION_TAG_SIZE];
  int32_t size;     // after a reallocation: the largest size the block had
  int32_t id;       // value of the ID counter when the block was allocated
  int64_t time;     // performance counter at the allocation
  int32_t planned;  // a planned block inside the fixed region, never given back to the heap
};

// One entry of the region plan, sorted by allocation ID.
struct PlanEntry {
  int32_t id;
  int32_t size;
  void* address;
};

// Never returns an empty block: every failure is a fatal error. During a replay the block may
// be a planned one, with the planned size.
void* mallocloga(size_t size, const char* tag);

// Frees a logged block; anything else (also an empty pointer) is the fatal error "freeloga".
// A planned block only leaves the log.
void freeloga(void* block);

// Resizes a logged block (it may move); the record keeps the largest size and its tag grows by
// "-re". A planned block cannot grow.
void* reallocloga(void* block, size_t size);

// Lists the entries from the first index up and raises "ListAlloc" when there was any.
void ListAlloc(int32_t first);

// The pointer itself; an empty one is the fatal error "xaq_checkmalloc".
void* xaq_checkmalloc(void* pointer);

// The description for the next operator new on this thread; cleared by that allocation.
void SetNewTag(const char* description);

// One-time block at LIMITED_ALLOC_ADDRESS that ends exactly where inaccessible pages begin,
// followed by extra64k further inaccessible 64 KB units; needs PageSize. A second call is the
// fatal error "LimitedAlloc".
void* LimitedAlloc(size_t size, uint32_t extra64k);

// For the region builder: the log's counters, the records and the planned-address replay.
int32_t AllocNextId();
int32_t AllocHighestIndex();
int32_t AllocPeakIndex();
// Puts the ID counter and the highest index back to values saved earlier; records above the
// restored index are dropped from the log without freeing their blocks.
void AllocRestoreCounters(int32_t nextId, int32_t highestIndex);
// The record at an index from 0 to the highest index, else none.
const AllocationRecord* AllocRecord(int32_t index);
// Hands out the plan's addresses from its first entry on, to the allocations whose IDs it
// lists; the plan must stay alive until AllocStopReplay.
void AllocStartReplay(const PlanEntry* plan, int32_t count);
void AllocStopReplay();
int32_t AllocReplayPosition();
// Drops every planned record from the log without touching its block: planned blocks go with
// the fixed region, and once the region is released nobody may look at them.
void AllocDropPlanned();
