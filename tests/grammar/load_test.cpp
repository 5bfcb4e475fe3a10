// Loading a grammar through its configuration file, unloading it, and matching a whole file.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "base/allocator.h"
#include "grammar/grammar.h"
#include "grammar/matcher.h"
#include "grammar/parse_tree.h"
#include "tests/grammar/grammar_test_support.h"
#include "tools/grammar_dev.h"

namespace {

class GrammarFiles : public testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp replaces the trailing six X's in place, so the name must be a writable array; what
    // it leaves there is the folder every file of the test goes into.
    char name[] = "/tmp/zuv-grammar-XXXXXX";
    ASSERT_NE(mkdtemp(name), nullptr);
    folder_ = name;
  }
  // Removes the folder with all the test wrote, so no test sees the configuration or grammar files
  // of another.
  void TearDown() override { std::system(("rm -rf " + folder_).c_str()); }

  std::string Write(const std::string& name, const std::string& contents) {
    std::string path = folder_ + "/" + name;
    // The unnamed stream is closed at the end of the statement, so the file is complete before its
    // path is returned; binary mode keeps each "\n" as written.
    std::ofstream(path, std::ios::binary) << contents;
    return path;
  }

  // Writes the configuration with the keys given (each "key=value\n") and loads it.
  int Load(const std::string& keys, std::string* messages) {
    // Every call writes the same bnf.cfg, so a later Load replaces the configuration of an earlier
    // one; the keys follow the [Config] header line.
    std::string config = Write("bnf.cfg", "[Config]\n" + keys);
    int result = 1;
    *messages = CAPTURE_STDOUT(result = LoadGrammarFrom(config, &grammar_));
    return result;
  }

  std::string folder_;
  // Starts zeroed, the state IsEmpty checks for, so a failed load can be told apart from one that
  // left fields behind.
  Grammar grammar_ = {};
};

// The state that both an unloaded grammar and every failed load must leave: all pointers null, all
// counts zero, CaseSensitive 0, and the global StartRecord null as well, so a failure may not
// leave matches pointing at a half-built grammar.
bool IsEmpty(const Grammar& g) {
  return !g.GrammarTree && !g.pGrammarSymbolNames && g.SymbolNamesSize == 0 &&
         g.CaseSensitive == 0 && !g.Separators && g.SeparatorCount == 0 && !g.CommentMarkers &&
         !g.SymbolPointer && !StartRecord;
}

TEST_F(GrammarFiles, LoadsTheGrammarTheConfigurationNames) {
  std::string grammar = Write("g.bnf", "r = w, {w};\nw = \"ab\";\n");
  std::string messages;
  ASSERT_EQ(Load("CaseSensitive=0\nSeperatorBytes=32, 9\nComment=/*,*/\nGrammarFile=" +
                     grammar + "\nInitSymbol=r\nCompressedSymbol=w\n",
                 &messages),
            0)
      << messages;
  EXPECT_EQ(messages, "Checking References\n");
  EXPECT_EQ(grammar_.CaseSensitive, 0);
  // The separator key lists decimal byte values: 32 and 9 become the two bytes " \t".
  EXPECT_EQ(std::string(reinterpret_cast<char*>(grammar_.Separators), 2), " \t");
  EXPECT_EQ(memcmp(grammar_.CommentMarkers, "/*\0*/\0", 7), 0);
  // The repetition {w} becomes its own rule, "r sub 0", which r refers to; w, named by
  // CompressedSymbol, is listed as a token.
  EXPECT_EQ(DescribeSymbols(grammar_), "0 r = w , {r sub 0}\n1 r sub 0 = w\n2 w token = \"ab\"\n");

  EXPECT_EQ(CAPTURE_STDOUT(UnloadGrammar(&grammar_)), "Unloading Grammar\nFreeing Grammar Tree\n");
  EXPECT_TRUE(IsEmpty(grammar_));
}

TEST_F(GrammarFiles, CaseSensitiveUnlessTheConfigurationSaysOtherwise) {
  std::string grammar = Write("g.bnf", "r = \"a\";");
  std::string messages;
  ASSERT_EQ(Load("GrammarFile=" + grammar + "\nInitSymbol=r\n", &messages), 0) << messages;
  EXPECT_EQ(grammar_.CaseSensitive, 1);
  EXPECT_EQ(grammar_.SeparatorCount, 0);
  // Captured only to keep the unload messages out of the test output.
  CAPTURE_STDOUT(UnloadGrammar(&grammar_));
}

// The configuration as LoadGrammar gets it: relative to the program's folder.
std::string ConfigName(const std::string& path) {
  namespace fs = std::filesystem;
  // The loader names the configuration relative to the folder of the running program, found
  // through /proc/self/exe, so the expected messages are built the same way.
  return fs::relative(fs::absolute(path), fs::read_symlink("/proc/self/exe").parent_path())
      .string();
}

// Every failure names the file it met, and a grammar that breaks the notation the line of the
// rule that does.
TEST_F(GrammarFiles, ReportsEveryFailureAndLeavesTheGrammarEmpty) {
  // The two lines that end every failure after the configuration was read; a failure while reading
  // it ends with "Error Reading Config File" alone.
  const std::string failed = "Error\nError Initializing Grammar\n";
  std::string good = Write("good.bnf", "r = \"a\";");
  std::string broken = Write("broken.bnf", "r = \"a\"");
  std::string brokenLater = Write("later.bnf", "r = w, {w};\n\n  w = (\"ab\";\nx = \"c\";\n");
  std::string empty = Write("empty.bnf", "");
  const std::string config = ConfigName(folder_ + "/bnf.cfg");
  struct Case {
    std::string keys, messages;
  } cases[] = {
      {"Comment=/*\nGrammarFile=" + good + "\nInitSymbol=r\n", "Error Reading Config File\n"},
      {"GrammarFile=" + folder_ + "/missing.bnf\nInitSymbol=r\n",
       "Could not open file\nError loading Grammar File " + folder_ + "/missing.bnf\n" + failed},
      {"GrammarFile=" + empty + "\nInitSymbol=r\n",
       "Error loading Grammar File " + empty + "\n" + failed},
      {"InitSymbol=r\n", "No GrammarFile in " + config + "\n" + failed},
      {"GrammarFile=" + broken + "\nInitSymbol=r\n",
       "Error while processing Grammar\n" + broken + ":1\n" + failed},
      {"GrammarFile=" + brokenLater + "\nInitSymbol=r\n",
       "Error while processing Grammar\n" + brokenLater + ":3\n" + failed},
      {"GrammarFile=" + good + "\n",
       "Checking References\nCould not read InitSymbol from Config File\n" + good + "\n" + failed},
      {"GrammarFile=" + good + "\nInitSymbol=r\nCompressedSymbol=q\n",
       "Checking References\nCould not find Symbol q\n" + good + "\n" + failed},
  };
  // All cases share one fixture: each Load overwrites bnf.cfg, and grammar_ must be empty again
  // after each failure, so no case relies on another to clean up.
  for (const Case& c : cases) {
    std::string messages;
    EXPECT_EQ(Load(c.keys, &messages), 1) << c.keys;
    EXPECT_EQ(messages, c.messages) << c.keys;
    EXPECT_TRUE(IsEmpty(grammar_)) << c.keys;
  }
}

// A configuration that is missing or empty is named, before any grammar file is looked for.
TEST_F(GrammarFiles, AMissingOrEmptyConfigurationIsNamed) {
  const std::string config = ConfigName(folder_ + "/bnf.cfg");
  // Nothing has written bnf.cfg yet, so the first load meets a missing file; the second meets an
  // empty one.
  EXPECT_EQ(CAPTURE_STDOUT(LoadGrammarFrom(folder_ + "/bnf.cfg", &grammar_)),
            "Could not open Grammar Configuration " + config + "\nError Reading Config File\n");
  EXPECT_TRUE(IsEmpty(grammar_));
  Write("bnf.cfg", "");
  EXPECT_EQ(CAPTURE_STDOUT(LoadGrammarFrom(folder_ + "/bnf.cfg", &grammar_)),
            "Empty Grammar Configuration " + config + "\nError Reading Config File\n");
  EXPECT_TRUE(IsEmpty(grammar_));
}

// A configuration that is a FIFO, which nobody writes, is not opened: it would wait for a writer
// for ever. The alarm ends a load that waits.
TEST_F(GrammarFiles, AConfigurationThatIsAFifoIsNamedAtOnce) {
  const std::string path = folder_ + "/bnf.cfg";
  // Opening a FIFO for reading blocks until a writer opens it, which here never happens.
  ASSERT_EQ(mkfifo(path.c_str(), 0644), 0);
  // EXPECT_EXIT runs the block in a child process, so a load that blocks is ended by the alarm's
  // signal instead of hanging the run. The expected text is matched against stderr, hence stdout
  // is redirected onto it and flushed before _exit, which skips stdio flushing. Exit 0 only when
  // the load fails with 1 and leaves the grammar empty.
  EXPECT_EXIT(
      {
        dup2(fileno(stderr), fileno(stdout));
        alarm(10);
        int loaded = LoadGrammarFrom(path, &grammar_);
        fflush(stdout);
        _exit(loaded == 1 && IsEmpty(grammar_) ? 0 : 2);
      },
      testing::ExitedWithCode(0),
      "Could not open Grammar Configuration .*bnf.cfg\nError Reading Config File");
}

// The script optimiser of these tests keeps the tree and remembers its length.
int32_t SplitLength = 0;
// Given to SplitFile as its optimiser: it leaves the tree as matched and records its length, so
// the test can describe the tree afterwards.
int32_t KeepSplitTree(uint8_t**, int32_t length, Grammar*) {
  SplitLength = length;
  return length;
}

// The output name replaces the last extension with .kfa, so test.scr gives test.kfa, a.b.scr gives
// a.b.kfa and noext gives noext.kfa.
TEST_F(GrammarFiles, SplitFileMatchesAWholeFileAndLeavesItsTree) {
  FixtureConfig config;
  config.initSymbol = "r";
  // Byte 32 lets spaces separate the "a"s, so "a a" matches as two repetitions, each with its own
  // "r sub 0" node.
  config.separators = "32";
  FixtureGrammar g("r = {\"a\"};", config);
  ASSERT_TRUE(g.ok()) << g.messages();
  const std::string one = "r\n  r sub 0\n    \"a\"\n";
  struct Case {
    std::string name, contents, messages, tree;
  } cases[] = {
      {"test.scr", "a a", "Content Matches Grammar\nWriting Output to " + folder_ + "/test.kfa\n",
       one + "  r sub 0\n    \"a\"\n"},
      {"a.b.scr", "a", "Content Matches Grammar\nWriting Output to " + folder_ + "/a.b.kfa\n", one},
      {"noext", "a", "Content Matches Grammar\nWriting Output to " + folder_ + "/noext.kfa\n", one},
      {"wrong.scr", "ab", "Content does not match Grammar\n", ""},
  };
  for (const Case& c : cases) {
    std::string path = Write(c.name, c.contents);
    int result = 1;
    // Called before each split so the match starts from g's rules, whatever was compiled or loaded
    // last.
    g.Use();
    std::string messages = CAPTURE_STDOUT(result = SplitFile(path.c_str(), g.get(), KeepSplitTree));
    EXPECT_EQ(messages, "Opening Source File\nSplitting Source file\n" + c.messages) << c.name;
    // Only a match hands over a tree: TreeLength is back to 0, and pTree holds the SplitLength
    // bytes the optimiser saw.
    if (result == 0) {
      EXPECT_EQ(TreeLength, 0);
      EXPECT_EQ(DescribeTree(*g.get(), pTree, SplitLength), c.tree) << c.name;
    }
    // The caller takes the buffer over, also the tree a failed match left in it.
    FreeTreeBuffer();
  }

  // A missing source file fails at opening, so no "Splitting Source file" line follows.
  EXPECT_EQ(CAPTURE_STDOUT(SplitFile((folder_ + "/missing").c_str(), g.get(), KeepSplitTree)),
            "Opening Source File\nCould not open file\nError loading Source File\n");
}

}  // namespace
