// The replayed build of the rule database into the fixed region.
#include "ruledb/compact_source.h"

#include "base/allocator.h"
#include "base/fatal.h"
#include "base/print.h"
#include "grammar/parse_tree.h"
#include "ruledb/layout_plan.h"
#include "ruledb/region.h"
#include "ruledb/source_build.h"

namespace ZUV_RT {

#if ZUV_DEBUG_RUNTIME

namespace {

[[noreturn]] void StopRebuild() { ThrowError("run_init"); }

// Putting the counters back is sound only when the log holds exactly what it held before the
// heap build up to the saved index, and nothing above it that would leave the log unfreed.
void CheckAllocatorReset(int32_t firstId, int32_t highestIndex) {
  for (int32_t i = 0; i <= AllocHighestIndex(); i++) {
    const AllocationRecord* r = AllocRecord(i);
    if (i <= highestIndex && r->id >= firstId) {
      Print("Allocation %d (%s) of the first Build lies below the saved Index %d\n", r->id, r->tag,
            highestIndex);
      StopRebuild();
    }
    if (i > highestIndex && !r->planned) {
      Print("Allocation %d (%s) would leave the Log without being freed\n", r->id, r->tag);
      StopRebuild();
    }
  }
}

// The plan entry whose block the build does not hold, or none.
const PlanEntry* UnusedPlanEntry() {
  for (int32_t p = 0; p < RegionPlanCount; p++) {
    bool held = false;
    for (int32_t i = 0; i <= AllocHighestIndex() && !held; i++)
      held = AllocRecord(i)->planned && AllocRecord(i)->id == RegionPlanEntries[p].id;
    if (!held) return &RegionPlanEntries[p];
  }
  return nullptr;
}

// The build must have allocated exactly as the heap build: every block it keeps is a planned
// one, and every plan entry holds a kept block. Anything else would leave a block on the heap or
// two blocks on one address in the dump.
void CheckReplay(int32_t firstId) {
  int32_t planned = 0;
  for (int32_t i = 0; i <= AllocHighestIndex(); i++) {
    const AllocationRecord* r = AllocRecord(i);
    if (r->id < firstId) continue;
    if (!r->planned) {
      Print("Allocation %d (%s) of the Compact Source was not planned\n", r->id, r->tag);
      StopRebuild();
    }
    planned++;
  }
  if (planned == RegionPlanCount) return;
  const PlanEntry* unused = UnusedPlanEntry();
  Print("Planned Allocation %d (%d Bytes) was not used by the Compact Source\n", unused->id,
        unused->size);
  StopRebuild();
}

}  // namespace

int RebuildCompactSource(int32_t regionSize, int32_t firstId, int32_t highestIndex) {
  if (ReserveRegion(uint32_t(regionSize)) != 0) {
    Print("Memmory Allocation Error\n");
    StopRebuild();
  }
  MoveSharedEmptyTextIntoRegion();
  CheckAllocatorReset(firstId, highestIndex);
  AllocRestoreCounters(firstId, highestIndex);
  AllocStartReplay(RegionPlanEntries, RegionPlanCount);
  int result = SourceInit();
  AllocStopReplay();
  // The tree buffer is the grammar engine's, not the database's: it stays off the plan.
  FreeTreeBuffer();
  if (result != 0) return 1;
  CheckReplay(firstId);
  return 0;
}

#endif  // ZUV_DEBUG_RUNTIME

}  // namespace ZUV_RT
