// The region plans: which blocks the first plan takes, in which order, and where it puts them;
// how the fault filter counts the moves between blocks on guarded pages; and how the final plan
// clusters and packs the blocks.
#include "ruledb/layout_plan.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <vector>

#include "base/process.h"
#include "platform/fixed_memory.h"
#include "ruledb/region.h"
#include "tests/base/log_probe.h"

namespace {

uintptr_t PlannedAddress(int32_t i) {
  return reinterpret_cast<uintptr_t>(RegionPlanEntries[i].address);
}

// Logged blocks of these sizes, planned by the first plan; the destructor frees both. The
// blocks are kept in a plain array: a container's own block would be planned too.
struct PlannedBlocks {
  explicit PlannedBlocks(const std::vector<size_t>& sizes) {
    int32_t firstId = AllocNextId();
    for (size_t size : sizes) blocks[count++] = mallocloga(size, "Test-planned");
    regionSize = PlanRegionLayout(firstId);
  }
  ~PlannedBlocks() {
    FreeRegionPlan();
    for (int32_t i = 0; i < count; i++) freeloga(blocks[i]);
  }
  void* blocks[4];
  int32_t count = 0;
  int32_t regionSize;
};

// True when the byte can be read: the kernel copies it into a pipe or reports the fault.
bool Readable(uintptr_t address) {
  int ends[2];
  if (pipe(ends) != 0) return false;
  bool copied = write(ends[1], reinterpret_cast<const void*>(address), 1) == 1;
  close(ends[0]);
  close(ends[1]);
  return copied;
}

TEST(RegionPlan, AddressesAreAlignedByTheirSize) {
  struct Case {
    uintptr_t address;
    uint32_t size;
    bool byPage;
    uintptr_t aligned;
  } cases[] = {
      {0x61, 0, false, 0x61},       {0x61, 1, false, 0x61},       {0x61, 2, false, 0x62},
      {0x61, 3, false, 0x64},       {0x61, 4, false, 0x64},       {0x61, 5, false, 0x68},
      {0x61, 5000, false, 0x68},    {0x68, 40, false, 0x68},      {0x1001, 4096, true, 0x2000},
      {0x1001, 5000, true, 0x2000}, {0x2001, 5000, true, 0x4000}, {0x2000, 8192, true, 0x2000},
  };
  for (const Case& c : cases)
    EXPECT_EQ(AlignAddress(c.address, c.size, c.byPage), c.aligned)
        << c.address << " " << c.size << " " << c.byPage;
}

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

// Without a single counted move no cluster forms: the blocks keep their order (all equally
// cold), each on the alignment of its size, and a block whose cluster would straddle a 64-byte
// line it could fit in starts on that line.
TEST(RegionPlan, AnUnprofiledFinalPlanPacksTheBlocksInOrder) {
  PageSize = uint32_t(sysconf(_SC_PAGESIZE));
  struct Case {
    size_t sizes[4];
    uintptr_t offsets[4];
    int32_t regionSize;
  } cases[] = {
      // 8 + 32 = 40 leaves 24 bytes to the line: a block of 40 moves to it, one of 20 stays.
      {{32, 40, 1, 2}, {8, 64, 104, 106}, 108},
      {{32, 20, 1, 3}, {8, 40, 60, 64}, 67},
      // A 1-byte block takes the next byte, a 2-byte block the next even address.
      {{1, 1, 2, 5}, {1, 2, 4, 8}, 13},
  };
  for (const Case& c : cases) {
    PlannedBlocks planned({c.sizes[0], c.sizes[1], c.sizes[2], c.sizes[3]});
    testing::internal::CaptureStdout();
    EXPECT_EQ(ClusterRegionLayout(), c.regionSize);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    ASSERT_EQ(RegionPlanCount, 4);
    for (int32_t i = 0; i < 4; i++) {
      EXPECT_EQ(RegionPlanEntries[i].id, RecordOf(planned.blocks[i])->id);
      EXPECT_EQ(PlannedAddress(i), REGION_BASE + c.offsets[i]) << c.sizes[1] << " block " << i;
    }
  }
}

// Reads a byte of a planned block, each use of the macro with an instruction of its own.
#define TOUCH(block) sink += *reinterpret_cast<volatile char*>(PlannedAddress(block))

class GuardedRegion : public ::testing::Test {
 protected:
  void SetUp() override {
    PageSize = uint32_t(sysconf(_SC_PAGESIZE));
    planned = new PlannedBlocks({100, 100, 5000});
    region = reinterpret_cast<char*>(REGION_BASE);
    ASSERT_EQ(ReserveFixedMemory(region, size_t(planned->regionSize)), 0);
    ASSERT_EQ(ProtectFixedMemory(region, size_t(planned->regionSize)), 0);
    ASSERT_EQ(InstallFaultFilter(CountSourceAccess), 0);
  }
  void TearDown() override {
    RemoveFaultFilter();
    ReleaseFixedMemory(region, size_t(planned->regionSize));
    delete planned;
  }
  PlannedBlocks* planned;
  char* region;
  int sink = 0;
};

// Moves A->B, B->A, A->B, B->C and C->A: A and B merge first (B was entered from A twice), then
// C joins them; the one cluster starts on a 64-byte line, blocks in chain order.
TEST_F(GuardedRegion, TheFilterCountsMovesAndTheFinalPlanClustersThem) {
  TOUCH(0);
  TOUCH(1);
  TOUCH(0);
  TOUCH(1);
  TOUCH(1);
  TOUCH(2);
  TOUCH(0);
  EXPECT_EQ(TransitionCount(), 5);
  EXPECT_EQ(LargestTransition(), 2);
  RemoveFaultFilter();
  testing::internal::CaptureStdout();
  EXPECT_EQ(ClusterRegionLayout(), 64 + 5000 + 104 + 100);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "Merged 0 of 3 (2)\nMerged 1 of 3 (1)\n");
  EXPECT_EQ(PlannedAddress(2), REGION_BASE + 64);
  EXPECT_EQ(PlannedAddress(0), REGION_BASE + 5064);
  EXPECT_EQ(PlannedAddress(1), REGION_BASE + 5168);
}

// The first touch of a page opens it; a touch of another block guards it again, so that the
// next use is seen. Page 0, the shared empty text's, stays open once touched.
TEST_F(GuardedRegion, OnlyThePagesTouchedLastStayOpen) {
  EXPECT_FALSE(Readable(PlannedAddress(0)));
  TOUCH(0);
  EXPECT_TRUE(Readable(PlannedAddress(0)));
  sink += region[0];
  TOUCH(1);
  EXPECT_FALSE(Readable(PlannedAddress(0)));
  EXPECT_TRUE(Readable(PlannedAddress(1)));
  TOUCH(2);
  EXPECT_TRUE(Readable(REGION_BASE));
  // Page 0 belongs to no block: the move from block 0 through it to block 1 is not counted.
  EXPECT_EQ(TransitionCount(), 1);
}

// One instruction that needs two blocks at once (a string instruction with two operands)
// faults on one, then on the other, then on the first again: from then on both stay open until
// another instruction faults, so that it completes instead of reopening one page after the
// other for ever. One instruction going on within one block keeps its earlier page open too.
TEST_F(GuardedRegion, OneInstructionNeedingTwoBlocksKeepsBothOpen) {
  const uintptr_t instruction = 0x1234;
  RemoveFaultFilter();
  EXPECT_EQ(CountSourceAccess(PlannedAddress(0), instruction), 1);
  EXPECT_EQ(CountSourceAccess(PlannedAddress(1), instruction), 1);
  EXPECT_FALSE(Readable(PlannedAddress(0)));
  EXPECT_EQ(CountSourceAccess(PlannedAddress(0), instruction), 1);
  EXPECT_TRUE(Readable(PlannedAddress(0)));
  EXPECT_TRUE(Readable(PlannedAddress(1)));
  EXPECT_EQ(TransitionCount(), 2);

  EXPECT_EQ(CountSourceAccess(PlannedAddress(2), instruction + 1), 1);
  EXPECT_FALSE(Readable(PlannedAddress(0)));
  EXPECT_FALSE(Readable(PlannedAddress(1)));
  EXPECT_EQ(CountSourceAccess(PlannedAddress(2) + uintptr_t(PageSize), instruction + 1), 1);
  EXPECT_TRUE(Readable(PlannedAddress(2)));
  EXPECT_TRUE(Readable(PlannedAddress(2) + PageSize));
  EXPECT_EQ(TransitionCount(), 3);

  // Outside the planned region the fault is not the filter's.
  EXPECT_EQ(CountSourceAccess(REGION_BASE + uintptr_t(planned->regionSize) + PageSize, 1), 0);
  EXPECT_EQ(CountSourceAccess(REGION_BASE - 1, 1), 0);
  ASSERT_EQ(InstallFaultFilter(CountSourceAccess), 0);
}

}  // namespace
