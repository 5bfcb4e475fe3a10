// The region plan. Its buffers come from the plain heap: planning takes no allocation IDs and
// leaves the allocation log as the heap build left it.
#include "ruledb/layout_plan.h"

#include <cstdlib>

#include "base/process.h"
#include "ruledb/region.h"

PlanEntry* RegionPlanEntries = nullptr;
int32_t RegionPlanCount = 0;

namespace {

int CompareIds(const void* a, const void* b) {
  int32_t x = static_cast<const PlanEntry*>(a)->id;
  int32_t y = static_cast<const PlanEntry*>(b)->id;
  return (x > y) - (x < y);
}

// The address rounded up to the smallest power of two not below the size.
uintptr_t AlignAddress(uintptr_t address, uint32_t size) {
  uintptr_t boundary = 1;
  while (boundary < size) boundary <<= 1;
  return (address + boundary - 1) & ~(boundary - 1);
}

}  // namespace

int32_t PlanRegionLayout(int32_t firstId) {
  int32_t nextId = AllocNextId();
  int32_t count = 0;
  for (int32_t i = 0; i <= AllocHighestIndex(); i++)
    if (AllocRecord(i)->id >= firstId && AllocRecord(i)->id < nextId) count++;
  RegionPlanEntries =
      static_cast<PlanEntry*>(xaq_checkmalloc(malloc(sizeof(PlanEntry) * size_t(count ? count : 1))));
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
    uintptr_t address = AlignAddress(cursor, size > PageSize ? size : PageSize);
    e.address = reinterpret_cast<void*>(address);
    // A block of no bytes still takes one, so that no two planned blocks share an address:
    // the log tells blocks apart by their address.
    cursor = address + (size ? size : 1);
  }
  return int32_t(cursor - REGION_BASE);
}

void FreeRegionPlan() {
  free(RegionPlanEntries);
  RegionPlanEntries = nullptr;
  RegionPlanCount = 0;
}
