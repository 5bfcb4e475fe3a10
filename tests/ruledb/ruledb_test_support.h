// Helpers of the rule-database tests: a working folder with the fixture tables, files written
// byte for byte, and the output of a run that must end with the fatal exit.
#pragma once
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <initializer_list>
#include <sstream>
#include <string>
#include <vector>

#include "base/cp1252_literal.h"
#include "grammar/parse_tree.h"
#include "grammar/grammar.h"
#include "ruledb/counted_array.h"
#include "ruledb/records.h"
#include "ruledb/source.h"
#include "ruledb/source_build.h"
#include "script/symbols.h"
#include "tests/base/fatal_output.h"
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

// An empty Source object, as a build begins with: FreeSource leaves the old list pointers in
// place, and a test that sets lists of its own must not free those.
inline void ForgetSource() {
  memset(static_cast<void*>(&TheSource), 0, sizeof(Source));
  SourceText = {};
}

// Puts a list of these names into the Source object; Unset takes it out again.
template <typename R>
void SetList(R** list, int32_t* count, std::initializer_list<const char*> names) {
  *list = NewCountedArray<R>(int32_t(names.size()), nullptr);
  int32_t i = 0;
  for (const char* name : names) (*list)[i++].Name.Assign(name);
  *count = int32_t(names.size());
}

template <typename R>
void Unset(R** list, int32_t* count) {
  DeleteCountedArray(*list);
  *list = nullptr;
  *count = 0;
}

// The attribute names, whose first two letters name the attribute columns of the tables.
inline void SetAttributeNames() {
  const char* names[] = {"Stärke"_cp,   "Geschicklichkeit", "Konstitution",
                         "Intelligenz", "Weisheit",         "Charisma"};
  for (int i = 0; i < ATTRIBUTE_COUNT; i++) TheSource.AttributeNames[i].Assign(names[i]);
}

inline void FreeAttributeNames() {
  for (StringEx& name : TheSource.AttributeNames) name.Free();
}

// Blocks made since the allocation ID that are still live, but for the parse-tree buffer, which
// the grammar engine keeps for the whole process.
inline int LeftSince(int32_t firstId) {
  const AllocationRecord* tree = pTree ? RecordOf(pTree) : nullptr;
  return LiveSince(firstId) - (tree && tree->id >= firstId ? 1 : 0);
}

// A temporary working folder holding a copy of a fixture's Build folder (tests/data/ruledb
// unless the test chooses another) and the program's script grammar; the tables open relative
// to the working folder, as the program opens them. The grammar is loaded and bound once, as
// the program's data initialisation does.
class RuleFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/zuv-ruledb-XXXXXX";
    folder = mkdtemp(pattern);
    std::string copy = "cp -r '" + std::string(fixtures) + "/Build' '" + folder +
                       "/' && cp '" ZUV_BUILD_FOLDER "/Build/bnf.cfg' '" ZUV_BUILD_FOLDER
                       "/Build/script.bnf' '" +
                       folder + "/Build/'";
    ASSERT_EQ(system(copy.c_str()), 0);
    ASSERT_NE(getcwd(previous, sizeof(previous)), nullptr);
    ASSERT_EQ(chdir(folder.c_str()), 0);
    static const int loaded = [] {
      testing::internal::CaptureStdout();
      int result = LoadGrammarFrom("Build/bnf.cfg", &TheGrammar);
      // Scripts compile with the symbols bound, as after the program's data initialisation.
      if (result == 0) result = debugspace::InitScriptSymbols(&TheGrammar);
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
  static std::string ReadTable(const std::string& name) {
    return ReadWholeFile("Build/Data/" + name);
  }
  // The table with the first occurrence of a text replaced.
  static std::string Edited(const std::string& name, const std::string& from,
                            const std::string& to) {
    std::string table = ReadTable(name);
    size_t at = table.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    return at == std::string::npos ? table : table.replace(at, from.size(), to);
  }
  // What a build with the table replaced printed before it ended through the fatal exit.
  std::string BuildWith(const std::string& table, const std::string& bytes);
  // The folder whose Build/ the working folder gets.
  const char* fixtures = ZUV_RULEDB_FIXTURES;
  std::string folder;
  char previous[4096];
};

inline std::string RuleFolder::BuildWith(const std::string& table, const std::string& bytes) {
  std::string kept = ReadTable(table);
  WriteTable(table, bytes);
  std::string output = FatalOutputOf([] { debugspace::SourceInit(); });
  WriteTable(table, kept);
  return output;
}

// The fixture's database, built for each test and freed after it.
class BuiltRules : public RuleFolder {
 protected:
  void SetUp() override {
    RuleFolder::SetUp();
    testing::internal::CaptureStdout();
    int result = debugspace::SourceInit();
    std::string printed = testing::internal::GetCapturedStdout();
    ASSERT_EQ(result, 0) << printed;
  }
  void TearDown() override {
    testing::internal::CaptureStdout();
    debugspace::FreeSource();
    testing::internal::GetCapturedStdout();
    RuleFolder::TearDown();
  }
};

// The words of a code block, its count first.
inline std::vector<int32_t> Words(const CodeBlock& code) {
  const int32_t* words = code.Get();
  return std::vector<int32_t>(words, words + 1 + words[0]);
}

// gtest keeps the text of the last death test in a string of its own that grows with the first
// one it holds: a test that counts the blocks it leaves lets it grow before it starts counting.
inline void MakeDeathTestBlocks() {
  static const bool made = [] {
    FatalOutputOf([] { _exit(1); });
    return true;
  }();
  (void)made;
}
