// The fixed region.
#include "ruledb/region.h"

#include "base/allocator.h"
#include "base/process.h"
#include "base/string.h"
#include "platform/fixed_memory.h"

namespace {

char* const RegionStart = reinterpret_cast<char*>(REGION_BASE);
uint32_t RegionSize = 0;

// Where SharedEmptyText pointed before it moved into the region.
char* OwnEmptyText = nullptr;

}  // namespace

int ReserveRegion(uint32_t size) {
  if (ReserveFixedMemory(RegionStart, size) != 0) return 1;
  if (CommitFixedMemory(RegionStart, size) != 0) {
    ReleaseFixedMemory(RegionStart, size);
    return 1;
  }
  RegionSize = size;
  RegionReserved = 1;
  return 0;
}

int ReleaseRegion() {
  // The leak report reads short blocks, and these are about to become unmapped.
  AllocDropPlanned();
  if (SharedEmptyText == RegionStart) SharedEmptyText = OwnEmptyText;
  if (ReleaseFixedMemory(RegionStart, RegionSize) != 0) return 1;
  RegionSize = 0;
  RegionReserved = 0;
  return 0;
}

void MoveSharedEmptyTextIntoRegion() {
  RegionStart[0] = 0;
  if (SharedEmptyText != RegionStart) OwnEmptyText = SharedEmptyText;
  SharedEmptyText = RegionStart;
}

bool RegionContains(const void* address) {
  uintptr_t a = reinterpret_cast<uintptr_t>(address);
  return RegionReserved && a >= REGION_BASE && a - REGION_BASE < RegionSize;
}
