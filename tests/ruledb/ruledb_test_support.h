// Helpers of the rule-database tests: a working folder with the fixture tables, files written
// byte for byte, and the output of a run that must end with the fatal exit.
#pragma once
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "grammar/parse_tree.h"
#include "ruledb/build_seams.h"
#include "script/symbols.h"
#include "tests/base/log_probe.h"
#include "tools/grammar_dev.h"

inline std::string ReadWholeFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

inline void WriteWholeFile(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

// Blocks made since the allocation ID that are still live, but for the parse-tree buffer, which
// the grammar engine keeps for the whole process.
inline int LeftSince(int32_t firstId) {
  const AllocationRecord* tree = pTree ? RecordOf(pTree) : nullptr;
  return LiveSince(firstId) - (tree && tree->id >= firstId ? 1 : 0);
}

// A temporary working folder holding a copy of the fixture's Build folder (tests/data/ruledb)
// and the program's script grammar; the tables open relative to the working folder, as the
// program opens them. The grammar is loaded and bound once, as the program's data
// initialisation does.
class RuleFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/zuv-ruledb-XXXXXX";
    folder = mkdtemp(pattern);
    std::string copy = "cp -r '" ZUV_RULEDB_FIXTURES "/Build' '" + folder +
                       "/' && cp '" ZUV_BUILD_FOLDER "/Build/bnf.cfg' '" ZUV_BUILD_FOLDER
                       "/Build/script.bnf' '" +
                       folder + "/Build/'";
    ASSERT_EQ(system(copy.c_str()), 0);
    ASSERT_NE(getcwd(previous, sizeof(previous)), nullptr);
    ASSERT_EQ(chdir(folder.c_str()), 0);
    static const int loaded = [] {
      testing::internal::CaptureStdout();
      int result = LoadGrammarFrom("Build/bnf.cfg", debugspace::ProgramGrammar());
      // Scripts compile with the symbols bound, as after the program's data initialisation.
      if (result == 0) result = debugspace::InitScriptSymbols(debugspace::ProgramGrammar());
      std::string printed = testing::internal::GetCapturedStdout();
      EXPECT_EQ(result, 0) << printed;
      return result;
    }();
    ASSERT_EQ(loaded, 0);
  }
  void TearDown() override {
    ASSERT_EQ(chdir(previous), 0);
    std::string remove = "rm -rf '" + folder + "'";
    EXPECT_EQ(system(remove.c_str()), 0);
  }
  // Replaces one table of Build/Data.
  static void WriteTable(const std::string& name, const std::string& bytes) {
    WriteWholeFile("Build/Data/" + name, bytes);
  }
  std::string folder;
  char previous[4096];
};

// Runs the call in a child process that must end through the fatal exit (status 1) and returns
// what the child printed to the standard output (as the terminal gets it: UTF-8).
template <typename Call>
std::string FatalOutputOf(Call call) {
  char pattern[] = "/tmp/zuv-fatal-XXXXXX";
  int fd = mkstemp(pattern);
  close(fd);
  std::string path = pattern;
  EXPECT_EXIT(
      {
        if (!freopen("/dev/null", "r", stdin) || !freopen(path.c_str(), "w", stdout)) _exit(9);
        call();
      },
      testing::ExitedWithCode(1), "");
  std::string output = ReadWholeFile(path);
  remove(path.c_str());
  return output;
}
