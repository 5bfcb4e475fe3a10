// The runtime entry as a child of the consistency check: its collector text, and the clean-up
// call that deletes it.
#include <gtest/gtest.h>

#include <cstdio>

#include "base/process.h"
#include "base/run_state.h"
#include "base/string.h"
#include "frontend/zuvmain.h"
#include "tests/base/log_probe.h"

namespace {

TEST(ConsistencyEntry, ChildCollectsAndCleanupDeletes) {
  ASSERT_TRUE(freopen("/dev/null", "r", stdin));  // the menu line ends at once
  int32_t firstId = AllocNextId();
  ConsistencyChild = 1;
  testing::internal::CaptureStdout();
  EXPECT_EQ(debugspace::zuvmain(1, nullptr), 0);
  testing::internal::GetCapturedStdout();
  ConsistencyChild = 0;
  ASSERT_NE(strConsistenceCheck, nullptr);
  EXPECT_EQ(strConsistenceCheck->Length(), 0);
  const AllocationRecord* r = RecordOf(strConsistenceCheck);
  ASSERT_NE(r, nullptr);
  EXPECT_STREQ(r->tag, "new   strConsistenceCheck");

  ConsistencyCleanup = 1;
  EXPECT_EQ(debugspace::zuvmain(1, nullptr), 0);
  ConsistencyCleanup = 0;
  EXPECT_EQ(strConsistenceCheck, nullptr);
  EXPECT_EQ(LiveSince(firstId), 0);
}

}  // namespace
