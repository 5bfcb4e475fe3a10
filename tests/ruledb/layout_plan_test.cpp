// The first region plan: which blocks it takes, in which order, and where it puts them.
#include "ruledb/layout_plan.h"

#include <gtest/gtest.h>

#include "base/process.h"
#include "ruledb/region.h"
#include "tests/base/log_probe.h"

namespace {

TEST(RegionPlan, EveryKeptBlockGetsPagesOfItsOwnInIdOrder) {
  PageSize = 4096;
  void* before = mallocloga(8, "Test-before");
  int32_t firstId = AllocNextId();
  struct Case {
    size_t size;
    uintptr_t offset;  // of the planned address from REGION_BASE
  } kept[] = {
      {1, 4096},       // one byte behind the shared empty text, rounded up to a page
      {5000, 8192},    // more than a page: on the power of two above its size
      {4096, 16384},   // exactly a page
      {0, 20480},      // no bytes, yet an address of its own
      {100, 24576},
  };
  void* blocks[5];
  for (size_t i = 0; i < 5; i++) {
    blocks[i] = mallocloga(kept[i].size, "Test-kept");
    freeloga(mallocloga(16, "Test-freed"));
  }
  // Freeing moves the last record into the gap, so the log no longer runs in ID order.
  freeloga(before);

  ASSERT_EQ(PlanRegionLayout(firstId), int32_t(24576 + 100));
  ASSERT_EQ(RegionPlanCount, 5);
  for (int32_t i = 0; i < RegionPlanCount; i++) {
    const PlanEntry& e = RegionPlanEntries[i];
    EXPECT_EQ(e.id, RecordOf(blocks[i])->id) << i;
    EXPECT_EQ(e.size, int32_t(kept[i].size)) << i;
    EXPECT_EQ(reinterpret_cast<uintptr_t>(e.address), REGION_BASE + kept[i].offset) << i;
  }
  FreeRegionPlan();
  EXPECT_EQ(RegionPlanEntries, nullptr);
  EXPECT_EQ(RegionPlanCount, 0);
  for (void* b : blocks) freeloga(b);
}

TEST(RegionPlan, ABuildThatKeptNothingPlansOnlyTheEmptyText) {
  EXPECT_EQ(PlanRegionLayout(AllocNextId()), 1);
  EXPECT_EQ(RegionPlanCount, 0);
  FreeRegionPlan();
}

}  // namespace
