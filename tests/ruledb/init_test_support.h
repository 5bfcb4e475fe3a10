// Helpers of the data-initialisation tests: a working folder with the small complete rule data
// of tests/data/init, the rebuild through run_init, and the release of what it made.
#pragma once
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "base/process.h"
#include "base/run_state.h"
#include "base/string.h"
#include "frontend/zuvmain.h"
#include "platform/clock.h"
#include "platform/sysinfo.h"
#include "ruledb/region.h"
#include "ruledb/run_init.h"
#include "ruledb/source.h"
#include "ruledb/source_build.h"
#include "tests/ruledb/ruledb_test_support.h"

// The grammar is loaded by the folder, so run_init never loads it here; PageSize and the
// counter frequency are set as main sets them.
class InitFolder : public RuleFolder {
 protected:
  void SetUp() override {
    fixtures = ZUV_INIT_FIXTURES;
    RuleFolder::SetUp();
    SystemInfo info;
    ReadSystemInfo(&info);
    PageSize = info.pageSize;
    PerfFrequency = PERF_COUNTER_FREQUENCY;
    GrammarLoaded = 1;
    debugspace::BindSeams();
    // A profiling run creates characters until a key stops it; the tests of it ask for it.
    debugspace::ProfiledLayout = 0;
  }
  void TearDown() override {
    DropDatabase();
    RebuildNeeded = 0;
    TestScriptMode = 0;
    debugspace::ProfiledLayout = 1;
    RuleFolder::TearDown();
  }
  // run_init with a rebuild asked for; returns what it printed.
  static std::string Rebuild() {
    RebuildNeeded = 1;
    return Init(0);
  }
  // run_init, which must give the result; returns what it printed.
  static std::string Init(int expected) {
    testing::internal::CaptureStdout();
    int result = debugspace::run_init();
    std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_EQ(result, expected) << printed;
    return printed;
  }
  // Frees the database, gives the region back and forgets the rebuild, as the end of the
  // runtime and main do.
  static void DropDatabase() {
    if (SourceBuilt) {
      testing::internal::CaptureStdout();
      debugspace::FreeSource();
      testing::internal::GetCapturedStdout();
    }
    if (RegionReserved) {
      EXPECT_EQ(ReleaseRegion(), 0);
    }
    memset(static_cast<void*>(&TheSource), 0, sizeof(Source));
    SourceRebuilt = 0;
  }
};
