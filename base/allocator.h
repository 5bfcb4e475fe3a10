// The logged allocator: every block is recorded under an allocation tag, so that leaks can be
// listed at exit and the rule database's region builder can replay a build at planned
// addresses.
#pragma once
#include <cstddef>
#include <cstdint>

constexpr int32_t ALLOCATION_LOG_SIZE = 131072;
constexpr int32_t ALLOCATION_TAG_SIZE = 256;  // with its NUL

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

// Never returns an empty block: every failure is a fatal error.
void* mallocloga(size_t size, const char* tag);
void freeloga(void* block);
void* reallocloga(void* block, size_t size);

// Lists the entries from the first index up and raises "ListAlloc" when there was any.
void ListAlloc(int32_t first);

// The pointer itself; an empty one is the fatal error "xaq_checkmalloc".
void* xaq_checkmalloc(void* pointer);

// The description for the next operator new on this thread; cleared by that allocation.
void SetNewTag(const char* description);

// One-time block at a fixed address that ends exactly where inaccessible pages begin.
void* LimitedAlloc(size_t size, uint32_t extra64k);

// For the region builder: the log's counters, the records and the planned-address replay.
int32_t AllocNextId();
int32_t AllocHighestIndex();
int32_t AllocPeakIndex();
void AllocRestoreCounters(int32_t nextId, int32_t highestIndex);
const AllocationRecord* AllocRecord(int32_t index);
void AllocStartReplay(const PlanEntry* plan, int32_t count);
void AllocStopReplay();
int32_t AllocReplayPosition();
