// The program's folder, whole-file reading and the wildcard file walker.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <fstream>
#include <set>
#include <thread>
#include <vector>
#include <string>

#include "base/files.h"
#include "base/print.h"
#include "platform/files.h"
#include "tests/base/log_probe.h"

namespace {

// A temporary folder with a few files and a sub-folder.
class FolderTest : public ::testing::Test {
 protected:
  // mkdtemp fills in the six X's of pattern in place and returns it, so the name is copied into
  // folder before pattern's storage ends with SetUp. firstId keeps what AllocNextId gave when the
  // test began.
  void SetUp() override {
    char pattern[] = "/tmp/zuv-files-XXXXXX";
    folder = mkdtemp(pattern);
    firstId = AllocNextId();
  }
  // Removing the whole tree here spares each test its own cleanup of the files, FIFO and
  // sub-folders it makes. The path is single-quoted for the shell.
  void TearDown() override {
    std::string command = "rm -rf '" + folder + "'";
    EXPECT_EQ(system(command.c_str()), 0);
  }
  // Make writes in binary mode, so embedded NUL bytes and exact sizes reach the disk. The
  // temporary stream closes at the end of the statement, so the file is complete before the caller
  // reads it.
  std::string Make(const std::string& name, const std::string& contents) {
    std::string path = folder + "/" + name;
    std::ofstream(path, std::ios::binary) << contents;
    return path;
  }
  std::string folder;
  int32_t firstId = 0;
};

TEST(GetPathTest, GivesTheProgramFolderWithItsSlash) {
  char program[1024];
  ASSERT_NE(ProgramFilePath(program, sizeof(program)), 0u);
  std::string expected(program);
  // Keeps everything up to and including the last slash, so a program at /opt/x/prog gives /opt/x/
  // as the expected folder.
  expected = expected.substr(0, expected.rfind('/') + 1);
  char* path = nullptr;
  ASSERT_EQ(GetPath(&path, nullptr), 0);
  EXPECT_EQ(path, expected);
  EXPECT_STREQ(RecordOf(path)->tag, "GetPath-PathName");
  freeloga(path);
  // With a name, GetPath appends it to the folder; with nullptr it returns the folder alone.
  ASSERT_EQ(GetPath(&path, "Build/bnf.cfg"), 0);
  EXPECT_EQ(path, expected + "Build/bnf.cfg");
  freeloga(path);
}

using MakeFolderTest = FolderTest;

// Programs started at once in a new folder each make "save": whoever comes second finds it made
// and goes on as well.
TEST_F(MakeFolderTest, AFolderMadeMeanwhileIsNoFailure) {
  // Each round races STARTS threads on a folder name not yet used, since the round number is part
  // of the name.
  const int STARTS = 8, ROUNDS = 200;
  for (int round = 0; round < ROUNDS; round++) {
    const std::string path = folder + "/save" + std::to_string(round);
    std::atomic<int> ready{0}, failed{0};
    std::vector<std::thread> starts;
    for (int i = 0; i < STARTS; i++)
      starts.emplace_back([&] {
        // Each thread counts itself in, then spins until all STARTS have arrived, so the
        // MakeFolder calls begin as close together as possible.
        for (ready++; ready < STARTS;) std::this_thread::yield();
        // MakeFolder gives 0 on success and 1 on failure, so failed counts the threads that
        // failed.
        failed += MakeFolder(path.c_str());
      });
    for (std::thread& t : starts) t.join();
    ASSERT_EQ(failed, 0) << round;
  }
  Make("plain", "");
  // A plain file already holding the name is a failure: only an existing folder counts as made.
  EXPECT_EQ(MakeFolder((folder + "/plain").c_str()), 1);
}

using ReadFileTest = FolderTest;

TEST_F(ReadFileTest, ReadsEveryByteAndLeavesANulBehind) {
  // The length argument keeps the embedded NUL; built from the literal alone, the string would
  // stop after "abc".
  const std::string bytes("abc\0def", 7);
  std::string path = Make("data.bin", bytes);
  char* buffer = nullptr;
  // The size returned counts only the file's 7 bytes. The block holds 8, the last being the NUL
  // checked below.
  ASSERT_EQ(ReadFileToBuffer("data", path.c_str(), &buffer), 7u);
  EXPECT_EQ(std::string(buffer, 7), bytes);
  EXPECT_EQ(buffer[7], 0);
  EXPECT_STREQ(RecordOf(buffer)->tag, "ReadFileToBuffer-Buffer");
  EXPECT_EQ(RecordOf(buffer)->size, 8);
  freeloga(buffer);
}

TEST_F(ReadFileTest, FailuresGiveZeroAndLeaveNothingAllocated) {
  const std::string fifo = folder + "/fifo";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
  struct Case {
    std::string path;
    std::string message;
  } cases[] = {
      {folder + "/missing.txt", "Could not open file\n"},
      // No plain file is opened, and each is named: a folder, a FIFO that would wait for a
      // writer for ever, a device that never ends.
      {folder, "Not a plain File: " + folder + "\nCould not open file\n"},
      {fifo, "Not a plain File: " + fifo + "\nCould not open file\n"},
      {"/dev/zero", "Not a plain File: /dev/zero\nCould not open file\n"},
      {Make("empty.txt", ""), ""},  // nothing to read is a failure too
  };
  for (const Case& c : cases) {
    // The buffer starts as a non-null dummy, so the nullptr check afterwards shows the failure
    // path writes null rather than leaving the pointer alone.
    char* buffer = reinterpret_cast<char*>(1);
    testing::internal::CaptureStdout();
    // The ID is taken before the call; LiveSince from it must be 0, so a block allocated on a
    // failure path and not freed would show here.
    int32_t id = AllocNextId();
    // Without a writer the FIFO never opens: the test ends here rather than wait.
    alarm(10);
    uint32_t size = ReadFileToBuffer("test", c.path.c_str(), &buffer);
    // A SIGALRM left unhandled ends the process, so a FIFO open that hangs fails the run instead
    // of stalling it; alarm(0) cancels the timer once the call returns.
    alarm(0);
    int live = LiveSince(id);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), c.message) << c.path;
    EXPECT_EQ(size, 0u);
    EXPECT_EQ(buffer, nullptr);
    EXPECT_EQ(live, 0);
  }
}

TEST_F(ReadFileTest, TracesItsStepsAtLevelTwo) {
  std::string path = Make("data.txt", "x");
  char* buffer = nullptr;
  testing::internal::CaptureStdout();
  // The levels are reset to all zero before the capture ends, so later tests print no trace lines.
  UpdateLogLevels({0, 1, 0, 0});
  ReadFileToBuffer("data", path.c_str(), &buffer);
  UpdateLogLevels({0, 0, 0, 0});
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "Opening file\nGetting File Size\nAllocating Memmory to read File\nReading File\n"
            "Closing File\n");
  freeloga(buffer);
}

int CountOf(const std::string& text, const std::string& needle) {
  int n = 0;
  // The search resumes one past each hit, so overlapping matches count: "aaa" holds "aa" twice.
  for (size_t at = text.find(needle); at != std::string::npos; at = text.find(needle, at + 1)) n++;
  return n;
}

// What the walker handed to the handler; the handler fails on names containing "bad".
std::set<std::string> Handled;
// Collect is global because SearchFiles takes a plain function pointer with no context. A nonzero
// return is what the walker treats as a failing file.
int Collect(const char* fileName) {
  Handled.insert(fileName);
  return std::string(fileName).find("bad") != std::string::npos;
}

class SearchFilesTest : public FolderTest {
 protected:
  void SetUp() override {
    FolderTest::SetUp();
    // Five plain files, plus a folder named d.txt that the *.txt and d.* patterns match by name,
    // to show that folders are never handed on.
    for (const char* name : {"a.txt", "B.TXT", "ab.txt", "c.dat", "notes"}) Make(name, "x");
    mkdir((folder + "/d.txt").c_str(), 0777);
    Handled.clear();
  }
  int Search(const std::string& pattern, std::string* out) {
    const char* patterns[] = {pattern.c_str()};
    testing::internal::CaptureStdout();
    int result = SearchFiles(1, patterns, Collect);
    *out = testing::internal::GetCapturedStdout();
    return result;
  }
};

TEST_F(SearchFilesTest, WildcardsMatchNamesWithoutRegardToCase) {
  struct Case {
    const char* pattern;
    std::set<std::string> names;
  } cases[] = {
      {"*.txt", {"a.txt", "B.TXT", "ab.txt"}},  // never the folder d.txt
      {"?.TXT", {"a.txt", "B.TXT"}},
      {"a*", {"a.txt", "ab.txt"}},
      {"*b*", {"B.TXT", "ab.txt"}},
      {"n?tes", {"notes"}},
      {"*", {"a.txt", "B.TXT", "ab.txt", "c.dat", "notes"}},
  };
  for (const Case& c : cases) {
    // Handled is cleared per case, since Collect adds to it across calls.
    Handled.clear();
    std::string out;
    EXPECT_EQ(Search(folder + "/" + c.pattern, &out), 0);
    std::set<std::string> expected;
    // The handler receives the pattern's folder joined to the name, not the bare name.
    for (const std::string& name : c.names) expected.insert(folder + "/" + name);
    EXPECT_EQ(Handled, expected) << c.pattern;
    // Exactly one "Found File: " line per handled name, so the d.txt folder prints none.
    EXPECT_EQ(CountOf(out, "Found File: "), int(c.names.size())) << out;
  }
}

TEST_F(SearchFilesTest, ReportsEachFileAndTheEnd) {
  std::string out;
  std::string pattern = folder + "/c.*";
  EXPECT_EQ(Search(pattern, &out), 0);
  EXPECT_EQ(out, "Searching File(s): " + pattern + "\nFound File: " + folder +
                     "/c.dat\n\n\nAll Files Done\n");
}

TEST_F(SearchFilesTest, NothingToFindIsReportedButNoFailure) {
  // Three patterns: no name that matches, a folder that does not exist, and one that matches only
  // the folder d.txt.
  for (std::string pattern : {folder + "/*.xyz", folder + "/missing/*", folder + "/d.*"}) {
    std::string out;
    EXPECT_EQ(Search(pattern, &out), 0);
    EXPECT_TRUE(Handled.empty());
    // A folder that matches counts as found, though it is never handed on.
    bool onlyFolder = pattern.find("/d.*") != std::string::npos;
    EXPECT_EQ(CountOf(out, "Could not find " + pattern + "\n"), onlyFolder ? 0 : 1) << out;
    EXPECT_NE(out.find("All Files Done\n"), std::string::npos);
  }
}

TEST_F(SearchFilesTest, AFailingHandlerEndsTheSearch) {
  Make("bad.log", "x");
  std::string out;
  // The pointers come from strings that outlive the SearchFiles call.
  const char* patterns[] = {"", ""};
  std::string first = folder + "/bad.*", second = folder + "/*.txt";
  patterns[0] = first.c_str();
  patterns[1] = second.c_str();
  testing::internal::CaptureStdout();
  // bad.* matches only bad.log. Collect fails on it, so the search returns 1, never reaches the
  // second pattern, and skips the closing "All Files Done".
  EXPECT_EQ(SearchFiles(2, patterns, Collect), 1);
  out = testing::internal::GetCapturedStdout();
  EXPECT_NE(out.find("ERROR IN FILE: " + folder + "/bad.log\n"), std::string::npos) << out;
  EXPECT_EQ(out.find("All Files Done"), std::string::npos);
  EXPECT_EQ(Handled.size(), 1u);
}

}  // namespace
