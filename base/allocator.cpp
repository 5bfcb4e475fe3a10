// The logged allocator and the program's global allocation operators.
#include "base/allocator.h"

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <new>

#include "base/fatal.h"
#include "base/print.h"
#include "platform/clock.h"

namespace {

AllocationRecord AllocationLog[ALLOCATION_LOG_SIZE];
int32_t HighestIndex = -1;
int32_t PeakIndex = 0;
int32_t NextAllocationId = 0;

const PlanEntry* RegionPlan = nullptr;
int32_t RegionPlanCount = 0;
int32_t ReplayPosition = 0;
bool ReplayOn = false;

// Tags grow by "-re" per reallocation until this length, then get "..." once.
const size_t TAG_GROWTH_LIMIT = 240;

// Short leaked blocks are shown as text in the leak report.
const int32_t LEAK_TEXT_LIMIT = 50;

const size_t NEW_TAG_PREFIX = 6;
thread_local char NewTagBuffer[ALLOCATION_TAG_SIZE];

// Excludes other threads while one allocation, free or reallocation runs; released on every
// way out, also when the routine raises an error.
std::atomic_flag AllocatorLock = ATOMIC_FLAG_INIT;

struct AllocatorGuard {
  AllocatorGuard() {
    while (AllocatorLock.test_and_set(std::memory_order_acquire)) __builtin_ia32_pause();
  }
  ~AllocatorGuard() { AllocatorLock.clear(std::memory_order_release); }
};

int32_t FindRecord(const void* block) {
  for (int32_t i = HighestIndex; i >= 0; i--)
    if (AllocationLog[i].block == block) return i;
  return -1;
}

void CopyTag(char* out, const char* tag) {
  size_t n = strnlen(tag, ALLOCATION_TAG_SIZE - 1);
  memcpy(out, tag, n);
  out[n] = 0;
}

void MarkGrowth(char* tag) {
  size_t n = strlen(tag);
  if (n < TAG_GROWTH_LIMIT) {
    memcpy(tag + n, "-re", 4);
  } else if (!strchr(tag + TAG_GROWTH_LIMIT, '.') && n + 3 < ALLOCATION_TAG_SIZE) {
    memcpy(tag + n, "...", 4);
  }
}

// The planned address when the replay's next entry belongs to this allocation.
void* TakePlannedBlock(size_t size, int32_t* planned) {
  if (!ReplayOn || ReplayPosition >= RegionPlanCount) return nullptr;
  const PlanEntry& entry = RegionPlan[ReplayPosition];
  if (entry.id != NextAllocationId) return nullptr;
  if (size > size_t(entry.size)) {
    Print("Allocation %d needs %zu Bytes, planned were %d\n", entry.id, size, entry.size);
    ThrowError("mallocloga");
  }
  ReplayPosition++;
  *planned = 1;
  return entry.address;
}

void* NewWithPrefix(size_t size, const char* prefix) {
  memcpy(NewTagBuffer, prefix, NEW_TAG_PREFIX);
  void* block = mallocloga(size, NewTagBuffer);
  NewTagBuffer[NEW_TAG_PREFIX] = 0;
  return block;
}

}  // namespace

void* mallocloga(size_t size, const char* tag) {
  AllocatorGuard guard;
  Trace(3, "Allocating %d Bytes (%s)\n", int(size), tag);
  int32_t planned = 0;
  void* block = TakePlannedBlock(size, &planned);
  if (!block) block = malloc(size ? size : 1);
  if (!block) {
    Print("Memmory Allocation Error\n");
    ThrowError("mallocloga");
  }
  if (HighestIndex + 1 >= ALLOCATION_LOG_SIZE) {
    if (!planned) free(block);
    Print("Could not log Memory Allocation\n");
    ThrowError("mallocloga");
  }
  HighestIndex++;
  if (HighestIndex > PeakIndex) PeakIndex = HighestIndex;
  AllocationRecord& r = AllocationLog[HighestIndex];
  r.id = NextAllocationId++;
  r.block = block;
  r.size = planned ? RegionPlan[ReplayPosition - 1].size : int32_t(size);
  r.planned = planned;
  r.time = PerfCounter();
  CopyTag(r.tag, tag);
  return block;
}

void freeloga(void* block) {
  AllocatorGuard guard;
  int32_t i = block ? FindRecord(block) : -1;
  if (i < 0) {
    Print("Freed On non allocated Block\n");
    ThrowError("freeloga");
  }
  Trace(3, "Freeing %s\n", AllocationLog[i].tag);
  int32_t planned = AllocationLog[i].planned;
  if (i != HighestIndex) AllocationLog[i] = AllocationLog[HighestIndex];
  HighestIndex--;
  if (!planned) free(block);
}

void* reallocloga(void* block, size_t size) {
  AllocatorGuard guard;
  int32_t i = block ? FindRecord(block) : -1;
  if (i < 0) ThrowError("Cannot realloc unallocated Memory");
  AllocationRecord& r = AllocationLog[i];
  if (r.planned) {
    if (size > size_t(r.size)) ThrowError("Cannot Realloc Dump Memory");
    return block;
  }
  void* moved = realloc(block, size ? size : 1);
  if (!moved) ThrowError("Memory Allocation Error");
  r.block = moved;
  if (int32_t(size) > r.size) r.size = int32_t(size);
  MarkGrowth(r.tag);
  return moved;
}

void ListAlloc(int32_t first) {
  if (first > HighestIndex) return;
  Print("Memmory Leak Found\n\n");
  for (int32_t i = first; i <= HighestIndex; i++) {
    const AllocationRecord& r = AllocationLog[i];
    LockPrint(&PrintLock);
    LockedPrint("\t%d\t:%30s (ID: %8d - Size: %5d)  ", i, r.tag, r.id, r.size);
    // The block's last byte stands for the end of the text; the block itself stays untouched.
    if (r.size > 0 && r.size < LEAK_TEXT_LIMIT)
      Print("%.*s", int(strnlen(static_cast<const char*>(r.block), size_t(r.size - 1))),
            static_cast<const char*>(r.block));
    Print("\n");
  }
  ThrowError("ListAlloc");
}

void* xaq_checkmalloc(void* pointer) {
  if (!pointer) ThrowError("xaq_checkmalloc");
  return pointer;
}

void SetNewTag(const char* description) {
  size_t n = strnlen(description, ALLOCATION_TAG_SIZE - NEW_TAG_PREFIX - 1);
  memcpy(NewTagBuffer + NEW_TAG_PREFIX, description, n);
  NewTagBuffer[NEW_TAG_PREFIX + n] = 0;
}

int32_t AllocNextId() { return NextAllocationId; }
int32_t AllocHighestIndex() { return HighestIndex; }
int32_t AllocPeakIndex() { return PeakIndex; }

void AllocRestoreCounters(int32_t nextId, int32_t highestIndex) {
  AllocatorGuard guard;
  NextAllocationId = nextId;
  HighestIndex = highestIndex;
}

const AllocationRecord* AllocRecord(int32_t index) {
  return index >= 0 && index <= HighestIndex ? &AllocationLog[index] : nullptr;
}

void AllocStartReplay(const PlanEntry* plan, int32_t count) {
  AllocatorGuard guard;
  RegionPlan = plan;
  RegionPlanCount = count;
  ReplayPosition = 0;
  ReplayOn = true;
}

void AllocStopReplay() {
  AllocatorGuard guard;
  ReplayOn = false;
}

int32_t AllocReplayPosition() { return ReplayPosition; }

void* operator new(size_t size) { return NewWithPrefix(size, "new   "); }
void* operator new[](size_t size) { return NewWithPrefix(size, "new[] "); }

// A delete cannot pass an error on, so a bad free ends the process here.
static void DeleteLogged(void* block) noexcept {
  if (!block) return;
  try {
    freeloga(block);
  } catch (const xError& e) {
    ExitOnUncaughtError(e.text);
  }
}

void operator delete(void* block) noexcept { DeleteLogged(block); }
void operator delete[](void* block) noexcept { DeleteLogged(block); }
void operator delete(void* block, size_t) noexcept { DeleteLogged(block); }
void operator delete[](void* block, size_t) noexcept { DeleteLogged(block); }
