// The logged allocator and the program's global allocation operators.
#include "base/allocator.h"

#include <cstdlib>
#include <cstring>
#include <mutex>
#include <new>

#include "base/fatal.h"
#include "base/print.h"
#include "base/process.h"
#include "platform/clock.h"
#include "platform/fixed_memory.h"

namespace {

// Live records always fill the entries 0 to HighestIndex without gaps.
AllocationRecord AllocationLog[ALLOCATION_LOG_SIZE];
int32_t HighestIndex = -1;
int32_t PeakIndex = 0;
int32_t NextAllocationId = 0;

const PlanEntry* RegionPlan = nullptr;
int32_t RegionPlanCount = 0;
int32_t ReplayPosition = 0;
bool ReplayOn = false;

// Tags grow by "-re" per reallocation while shorter than this, then get "..." once.
const size_t TAG_GROWTH_LIMIT = 240;

// Leaked blocks shorter than this are shown as text in the leak report.
const int32_t LEAK_TEXT_LIMIT = 50;

// "new   " or "new[] " in front of the caller's description. Each thread has its own buffer,
// so that a description written on one thread never tags another thread's block.
const size_t NEW_TAG_PREFIX = 6;
thread_local char NewTagBuffer[ALLOCATION_TAG_SIZE];

// Reservations are counted in 64 KB units, the allocation granularity the overrun hunt was
// laid out for.
const size_t RESERVATION_UNIT = 65536;
int32_t LimitedAllocUsed = 0;

// Excludes other threads while one allocation, free or reallocation runs; a guard releases it
// on every way out, also when the routine raises an error. Traces take PrintLock inside it,
// never the other way round.
std::mutex AllocatorLock;
typedef std::lock_guard<std::mutex> AllocatorGuard;

// Newest first: recently allocated blocks are the ones freed soonest.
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
    return;
  }
  if (strchr(tag + TAG_GROWTH_LIMIT - 1, '.')) return;
  // A tag that is nearly full takes the mark over its last characters, inside the record.
  size_t at = n < ALLOCATION_TAG_SIZE - 4 ? n : ALLOCATION_TAG_SIZE - 4;
  memcpy(tag + at, "...", 4);
}

// The plan entry when the replay's next one belongs to this allocation, else none. A block
// that outgrew its plan would overrun its neighbour in the region.
const PlanEntry* TakePlannedBlock(size_t size) {
  if (!ReplayOn || ReplayPosition >= RegionPlanCount) return nullptr;
  const PlanEntry* entry = &RegionPlan[ReplayPosition];
  if (entry->id != NextAllocationId) return nullptr;
  if (size > size_t(entry->size)) {
    Print("Allocation %d needs %d Bytes, planned were %d\n", entry->id, int(size), entry->size);
    ThrowError("mallocloga");
  }
  ReplayPosition++;
  return entry;
}

void* NewWithPrefix(size_t size, const char* prefix) {
  memcpy(NewTagBuffer, prefix, NEW_TAG_PREFIX);
  void* block = mallocloga(size, NewTagBuffer);
  NewTagBuffer[NEW_TAG_PREFIX] = 0;
  return block;
}

// A delete cannot pass an error on, so a bad free ends the process here.
void DeleteLogged(void* block) noexcept {
  if (!block) return;
  try {
    freeloga(block);
  } catch (const xError& e) {
    ExitOnUncaughtError(e.text);
  }
}

}  // namespace

void* mallocloga(size_t size, const char* tag) {
  AllocatorGuard guard(AllocatorLock);
  Trace(3, "Allocating %d Bytes (%s)\n", int(size), tag);
  const PlanEntry* planned = TakePlannedBlock(size);
  // malloc(0) may give no block at all, and every block must be told apart in the log.
  void* block = planned ? planned->address : malloc(size ? size : 1);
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
  r.size = planned ? planned->size : int32_t(size);
  r.planned = planned ? 1 : 0;
  r.time = PerfCounter();
  CopyTag(r.tag, tag);
  return block;
}

void freeloga(void* block) {
  AllocatorGuard guard(AllocatorLock);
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
  AllocatorGuard guard(AllocatorLock);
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
  AllocatorGuard guard(AllocatorLock);
  if (first > HighestIndex) return;
  Print("Memmory Leak Found\n\n");
  for (int32_t i = first; i <= HighestIndex; i++) {
    const AllocationRecord& r = AllocationLog[i];
    const char* text = static_cast<const char*>(r.block);
    // The block's last byte stands for the end of its text; the block itself stays untouched.
    int shown = r.size > 0 && r.size < LEAK_TEXT_LIMIT ? int(strnlen(text, size_t(r.size - 1))) : 0;
    Print("\t%d\t:%30s (ID: %8d - Size: %5d)  %.*s\n", i, r.tag, r.id, r.size, shown, text);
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

void* LimitedAlloc(size_t size, uint32_t extra64k) {
  if (LimitedAllocUsed) ThrowError("LimitedAlloc");
  LimitedAllocUsed = 1;
  // Both round-ups add a whole page or unit when there is nothing to round.
  size_t total = size + (PageSize - size % PageSize);
  size_t reserved =
      total + (RESERVATION_UNIT - total % RESERVATION_UNIT) + size_t(extra64k) * RESERVATION_UNIT;
  char* base = reinterpret_cast<char*>(LIMITED_ALLOC_ADDRESS);
  bool isReserved = ReserveFixedMemory(base, reserved) == 0;
  if (!isReserved || CommitFixedMemory(base, total) != 0) {
    if (isReserved) ReleaseFixedMemory(base, reserved);
    Print("Memmory Allocation Error\n");
    ThrowError("LimitedAlloc");
  }
  return base + total - size;
}

// Sheets read the counters on every creating thread while others allocate.
int32_t AllocNextId() {
  AllocatorGuard guard(AllocatorLock);
  return NextAllocationId;
}
int32_t AllocHighestIndex() {
  AllocatorGuard guard(AllocatorLock);
  return HighestIndex;
}
int32_t AllocPeakIndex() {
  AllocatorGuard guard(AllocatorLock);
  return PeakIndex;
}

void AllocRestoreCounters(int32_t nextId, int32_t highestIndex) {
  AllocatorGuard guard(AllocatorLock);
  NextAllocationId = nextId;
  HighestIndex = highestIndex;
}

const AllocationRecord* AllocRecord(int32_t index) {
  return index >= 0 && index <= HighestIndex ? &AllocationLog[index] : nullptr;
}

void AllocStartReplay(const PlanEntry* plan, int32_t count) {
  AllocatorGuard guard(AllocatorLock);
  RegionPlan = plan;
  RegionPlanCount = count;
  ReplayPosition = 0;
  ReplayOn = true;
}

void AllocStopReplay() {
  AllocatorGuard guard(AllocatorLock);
  ReplayOn = false;
}

int32_t AllocReplayPosition() { return ReplayPosition; }

void AllocDropPlanned() {
  AllocatorGuard guard(AllocatorLock);
  for (int32_t i = HighestIndex; i >= 0; i--) {
    if (!AllocationLog[i].planned) continue;
    if (i != HighestIndex) AllocationLog[i] = AllocationLog[HighestIndex];
    HighestIndex--;
  }
}

void* operator new(size_t size) { return NewWithPrefix(size, "new   "); }
void* operator new[](size_t size) { return NewWithPrefix(size, "new[] "); }

// The nothrow forms must be logged too: their blocks reach the logged delete.
void* operator new(size_t size, const std::nothrow_t&) noexcept {
  try {
    return NewWithPrefix(size, "new   ");
  } catch (const xError&) {
    return nullptr;
  }
}
void* operator new[](size_t size, const std::nothrow_t&) noexcept {
  try {
    return NewWithPrefix(size, "new[] ");
  } catch (const xError&) {
    return nullptr;
  }
}
void operator delete(void* block) noexcept { DeleteLogged(block); }
void operator delete[](void* block) noexcept { DeleteLogged(block); }
void operator delete(void* block, size_t) noexcept { DeleteLogged(block); }
void operator delete[](void* block, size_t) noexcept { DeleteLogged(block); }
