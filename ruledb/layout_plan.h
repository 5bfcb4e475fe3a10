// The region plan: where each block of the rule database goes when the database is built again
// into the fixed region, first a page of its own each, then, after a profiling run, packed by
// how the generator uses them.
#pragma once
#include <cstdint>

#include "base/allocator.h"

class Character;
struct CreationRecord;

// One entry per block that the heap build kept, sorted by allocation ID; the allocator's
// planned-address replay hands them out. Empty outside a rebuild.
extern PlanEntry* RegionPlanEntries;
extern int32_t RegionPlanCount;

// The first plan: every block allocated from the allocation ID firstId on and still held gets
// pages of its own, on a boundary of the smallest power of two not below the larger of its size
// and the page size, from REGION_BASE + 1 on (byte 0 is the shared empty text). Also makes the
// page map and empty co-access counts for a profiling run, and resets the fault filter's state.
// Returns the region size, from REGION_BASE to the end of the last block. Needs PageSize.
int32_t PlanRegionLayout(int32_t firstId);

// The fault filter of the profiling run (a FaultFilter): a fault on a guarded page of the
// planned region opens that page, guards the pages opened before (so that the next touch of
// them is seen again) and counts the move from the block used last to the block of this page.
// 0 for a fault outside the planned region.
int CountSourceAccess(uintptr_t data, uintptr_t instruction);

// Every move counted from one block to another, and the largest count of one such move.
int32_t TransitionCount();
int32_t LargestTransition();

// The final plan: blocks used one after another are merged into clusters (printing each
// merge), the clusters are laid out hottest first, each block on the alignment of its size (at
// most a pointer's), a cluster's head moved to the next 64-byte line when the cluster would straddle one
// it could fit in. Replaces the plan, frees the page map and the counts; returns the new
// region size.
int32_t ClusterRegionLayout();

// Frees the plan.
void FreeRegionPlan();

// The address rounded up to a power of two: by page, the smallest not below size; otherwise
// that for sizes up to a pointer's size, else a pointer's, so that 0 and 1 byte take any
// address, 2 an even one, 3 and 4 a multiple of 4, and more a multiple of 8.
uintptr_t AlignAddress(uintptr_t address, uint32_t size, bool byPage);

// Runtime 1's profiling run, bound at start; the debug runtime calls it during a rebuild.
typedef void (*ProfilingRunFunction)(Character* character, CreationRecord* record);
extern ProfilingRunFunction ProfilingRunOfRuntime1;
