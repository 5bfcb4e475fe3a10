// The region plan: where each block of the rule database goes when the database is built again
// into the fixed region.
#pragma once
#include <cstdint>

#include "base/allocator.h"

// One entry per block that the heap build kept, sorted by allocation ID; the allocator's
// planned-address replay hands them out. Empty outside a rebuild.
extern PlanEntry* RegionPlanEntries;
extern int32_t RegionPlanCount;

// The first plan: every block allocated from the allocation ID firstId on and still held gets
// pages of its own, on a boundary of the smallest power of two not below the larger of its size
// and the page size, from REGION_BASE + 1 on (byte 0 is the shared empty text). Returns the
// region size, from REGION_BASE to the end of the last block. Needs PageSize.
int32_t PlanRegionLayout(int32_t firstId);

// Frees the plan.
void FreeRegionPlan();
