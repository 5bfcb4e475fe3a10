// The consistency check over the five real runtimes and the shipped database, with runtime 2
// bound through a wrapper that changes one line of its sheet on purpose: the check shows the
// difference and saves the character, and the saved file re-creates runtime 0's sheet.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "base/process.h"
#include "base/runtime_dispatch.h"
#include "base/string.h"
#include "grammar/grammar.h"
#include "platform/clock.h"
#include "platform/sysinfo.h"
#include "random/record_types.h"
#include "random/shared_records.h"
#include "random/thread_generators.h"
#include "ruledb/dump.h"
#include "ruledb/region.h"
#include "ruledb/source.h"
#include "runtimes/registry.h"

namespace {

constexpr size_t REP_HEADER = 12;
// The sheet line that runtime 2 changes: the first lines are frame and name, the same for most
// characters, so a later one is taken.
constexpr int CHANGED_LINE = 5;

// The texts of runtime 0 and runtime 2 in the last pass.
std::string Reference, Changed;

std::string Collected() {
  return std::string(strConsistenceCheck->Text(), size_t(strConsistenceCheck->Length()));
}

int RecordingEntry(int argc, char** argv) {
  int result = debugspace::zuvmain(argc, argv);
  if (!ConsistencyCleanup && strConsistenceCheck) Reference = Collected();
  return result;
}

// Runtime 2 as the check calls it, with one character of one sheet line changed afterwards.
int ChangingEntry(int argc, char** argv) {
  int result = sse2space::zuvmain(argc, argv);
  if (ConsistencyCleanup || !strConsistenceCheck) return result;
  char* at = strConsistenceCheck->Text();
  for (int line = 0; line < CHANGED_LINE && at; line++) {
    at = strchr(at, '\n');
    if (at) at++;
  }
  if (at && *at) *at = *at == '#' ? '+' : '#';
  Changed = Collected();
  return result;
}

const RuntimeBinding CHANGING_RUNTIMES[RUNTIME_COUNT] = {
    {RecordingEntry, debugspace::FloatCheckValue},
    {sse3space::zuvmain, sse3space::FloatCheckValue},
    {ChangingEntry, sse2space::FloatCheckValue},
    {sse3fastspace::zuvmain, sse3fastspace::FloatCheckValue},
    {genericspace::zuvmain, genericspace::FloatCheckValue}};

std::string ReadWhole(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << file.rdbuf();
  return bytes.str();
}

// A working folder with the shipped data and its dump mapped, as main prepares the process.
class ConsistencyRuntimes : public ::testing::Test {
 protected:
  void SetUp() override {
    previous_ = std::filesystem::current_path();
    char pattern[] = "/tmp/zuv-consistency-XXXXXX";
    ASSERT_TRUE(mkdtemp(pattern));
    folder_ = pattern;
    std::filesystem::current_path(folder_);
    std::filesystem::create_directory("save");
    std::filesystem::create_directory("export");
    std::filesystem::create_symlink(ZUV_BUILD_FOLDER "/Build", "Build");
    std::filesystem::create_symlink(ZUV_BUILD_FOLDER "/source.zuv", "source.zuv");
    SystemInfo info;
    ReadSystemInfo(&info);
    PageSize = info.pageSize;
    PerfFrequency = PERF_COUNTER_FREQUENCY;
    ProcessorCount = info.processorCount;
    ThreadCount = ProcessorCount;
    char** const slots[] = {&TheGrammar.pGrammarSymbolNames};
    testing::internal::CaptureStdout();
    int mapped = ReAlloc(DUMP_FILE_NAME, &TheSource, slots, 1);
    testing::internal::GetCapturedStdout();
    ASSERT_EQ(mapped, 0);
    DumpLoaded = 1;
    BindRuntimes(CHANGING_RUNTIMES);
  }
  void TearDown() override {
    BindRuntimes(RUNTIME_TABLE);
    if (RegionReserved) {
      EXPECT_EQ(ReleaseRegion(), 0);
    }
    memset(static_cast<void*>(&TheSource), 0, sizeof(Source));
    FreeDumpSymbols();
    DumpLoaded = 0;
    std::filesystem::current_path(previous_);
    std::filesystem::remove_all(folder_);
  }

  // Runtime 0 as the check's child, replaying SharedRecord; returns the sheet it collected.
  static std::string ReplayInRuntime0() {
    static char empty[] = "";
    static char* oneArgument[] = {empty, nullptr};
    IsaacState generator;
    IsaacState* generators[1] = {&generator};
    IsaacSeedPointers = generators;
    ThreadCount = 1;
    ConsistencyChild = 1;
    SharedRecordReplay = 1;
    SharedRecord.ReplayFlag = 1;
    testing::internal::CaptureStdout();
    EXPECT_EQ(RunRuntime(DEBUG_RUNTIME, 1, oneArgument), 0);
    std::string sheet = Collected();
    ConsistencyCleanup = 1;
    RunRuntime(DEBUG_RUNTIME, 1, oneArgument);
    testing::internal::GetCapturedStdout();
    ConsistencyCleanup = 0;
    ConsistencyChild = 0;
    IsaacSeedPointers = nullptr;
    return sheet;
  }

  std::filesystem::path previous_;
  std::string folder_;
};

TEST_F(ConsistencyRuntimes, AChangedLineIsShownSavedAndReproduced) {
  ASSERT_TRUE(freopen("/dev/null", "r", stdin));
  static char program[] = "zuv";
  static char code[] = "406";
  static char zero[] = "0";
  char* argv[] = {program, code, zero, zero, zero, zero, zero, zero, zero, zero, nullptr};
  testing::internal::CaptureStdout();
  int result = RunRuntime(1, 10, argv);
  std::string output = testing::internal::GetCapturedStdout();
  ASSERT_EQ(result, 1) << output;

  ASSERT_GT(Reference.size(), 0u);
  ASSERT_EQ(Changed.size(), Reference.size());
  int differing = 0;
  for (size_t i = 0; i < Reference.size(); i++) differing += Reference[i] != Changed[i];
  EXPECT_EQ(differing, 1);
  // Both texts are shown whole, in the terminal's letters; the file follows the report.
  size_t report = output.find("Insonsistence Found: Runtime (2)\n\n\nReference:\n");
  size_t error = output.find("\n\n\nError:\n", report);
  size_t file = output.find("\n\nReproduction file has been saved as inconsistent.rep\n", error);
  EXPECT_NE(report, std::string::npos) << output;
  EXPECT_NE(error, std::string::npos) << output;
  EXPECT_NE(file, std::string::npos) << output;

  std::string saved = ReadWhole("save/inconsistent.rep");
  ASSERT_EQ(saved.size(), REP_HEADER + sizeof(CreationRecord));
  memcpy(&SharedRecord, saved.data() + REP_HEADER, sizeof(CreationRecord));
  EXPECT_EQ(ReplayInRuntime0(), Reference);
}

}  // namespace
