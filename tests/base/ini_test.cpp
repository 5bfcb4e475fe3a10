// The ini reader of our platform layer and the growing-buffer reader on top of it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>

#include "base/cp1252_literal.h"
#include "base/files.h"
#include "platform/files.h"
#include "platform/ini.h"
#include "tests/base/log_probe.h"

namespace {

// Section and key names mix cases, lines end in LF or CR LF, and a second section of the
// same name comes later.
const std::string SAMPLE = std::string(
                               "Orphan=before any section\n"
                               "; comment\n"
                               "[Config]\r\n"
                               "CaseSensitive = 0\r\n"
                               "  GrammarFile =  grammar.bnf  \r\n"
                               "#Hidden=1\n"
                               "  ;Hidden=2\n"
                               "Empty=\n"
                               "no equals sign here\n"
                               "Number=-42abc\n"
                               "Word=abc\n"
                               "Huge=99999999999\n"
                               "[ config ]\n"
                               "GrammarFile=second.bnf\n"
                               "Extra=from the second\n") +
                           "[Profil Kämpfer]\n"_cp + "Classes=Kämpfer:20\n"_cp +
                           "[Other]\n"
                           "Key=Value=With=Equals\n";

class IniTest : public ::testing::Test {
 protected:
  // Each test gets a fresh folder, and the sample is written in binary so the CR LF line ends
  // reach the file unchanged.
  void SetUp() override {
    char pattern[] = "/tmp/zuv-ini-XXXXXX";
    folder = mkdtemp(pattern);
    file = folder + "/sample.ini";
    std::ofstream(file, std::ios::binary) << SAMPLE;
  }
  void TearDown() override {
    remove(file.c_str());
    rmdir(folder.c_str());
  }
  std::string Read(const char* section, const char* key, uint32_t size = 256) {
    char out[256];
    // The default is "dflt", so a result of "dflt" shows the key was not found. size may claim
    // less room than out's 256 bytes.
    IniReadString(section, key, "dflt", out, size, file.c_str());
    return out;
  }
  std::string folder, file;
};

TEST_F(IniTest, ReadsTrimmedValuesOfTheFirstMatch) {
  struct Case {
    const char *section, *key, *value;
  } cases[] = {
      {"Config", "GrammarFile", "grammar.bnf"},
      {"CONFIG", "grammarfile", "grammar.bnf"},  // case does not matter; first section wins
      {"config", "Extra", "from the second"},    // a key only the second section has
      {"Config", "Empty", ""},
      {"Config", "Missing", "dflt"},
      {"Missing", "GrammarFile", "dflt"},
      {"Config", "Hidden", "dflt"},  // comment lines are no keys
      {"Config", "#Hidden", "dflt"},
      {"Config", "Orphan", "dflt"},  // lines before the first section belong to none
      {"Other", "Key", "Value=With=Equals"},
      {"Profil Kämpfer"_cp, "classes", "Kämpfer:20"_cp},
  };
  for (const Case& c : cases) EXPECT_EQ(Read(c.section, c.key), c.value) << c.section << c.key;
}

TEST_F(IniTest, ATooSmallBufferCutsTheValueLikeTheWindowsReader) {
  char out[8];
  memset(out, 'x', sizeof(out));
  // Room 5 keeps four characters plus the NUL and returns 4. Room 1 leaves only the NUL, and room
  // 0 writes nothing at all.
  EXPECT_EQ(IniReadString("Config", "GrammarFile", "", out, 5, file.c_str()), 4u);
  EXPECT_STREQ(out, "gram");
  EXPECT_EQ(IniReadString("Config", "GrammarFile", "", out, 1, file.c_str()), 0u);
  EXPECT_STREQ(out, "");
  out[0] = 'x';
  EXPECT_EQ(IniReadString("Config", "GrammarFile", "", out, 0, file.c_str()), 0u);
  EXPECT_EQ(out[0], 'x');
  // The default is cut the same way: "default" at room 4 becomes "def".
  EXPECT_EQ(IniReadString("Config", "Missing", "default", out, 4, file.c_str()), 3u);
  EXPECT_STREQ(out, "def");
}

TEST_F(IniTest, ReadsIntegers) {
  struct Case {
    const char* key;
    int32_t value;
  } cases[] = {
      {"CaseSensitive", 0}, {"Missing", 7}, {"Number", -42},
      {"Word", 0},          {"Empty", 0},   {"Huge", INT32_MAX},
  };
  for (const Case& c : cases)
    EXPECT_EQ(IniReadInt("Config", c.key, 7, file.c_str()), c.value) << c.key;
}

TEST_F(IniTest, ListsTheSectionNamesInFileOrder) {
  // Each name ends in a NUL, and the list ends in one more. The count returned leaves out that
  // last NUL, hence all.size() - 1.
  const std::string all =
      std::string("Config\0config\0", 14) + "Profil Kämpfer"_cp + std::string("\0Other\0\0", 8);
  char out[64];
  EXPECT_EQ(IniReadSectionNames(out, sizeof(out), file.c_str()), all.size() - 1);
  EXPECT_EQ(std::string(out, all.size()), all);
  // Only whole names that fit with the list's closing NUL.
  EXPECT_EQ(IniReadSectionNames(out, 15, file.c_str()), 14u);
  EXPECT_EQ(std::string(out, 15), std::string("Config\0config\0\0", 15));
  EXPECT_EQ(IniReadSectionNames(out, 14, file.c_str()), 7u);
}

TEST_F(IniTest, AMissingFileReadsLikeAnEmptyOne) {
  std::string missing = folder + "/missing.ini";
  char out[8];
  // "dflt" fits in 8 bytes whole, so 4 is returned.
  EXPECT_EQ(IniReadString("Config", "GrammarFile", "dflt", out, 8, missing.c_str()), 4u);
  EXPECT_EQ(IniReadInt("Config", "CaseSensitive", 1, missing.c_str()), 1);
  EXPECT_EQ(IniReadSectionNames(out, 8, missing.c_str()), 0u);
  EXPECT_EQ(out[0], 0);
}

// The growing-buffer reader finds its file in the program's folder.
class ProgramIniTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process ID makes the name unique between concurrent runs. The file is written beside the
    // test program because wGetPrivateProfileStringA takes only a bare name.
    name = "zuv_ini_test_" + std::to_string(getpid()) + ".ini";
    char program[1024];
    ASSERT_NE(ProgramFilePath(program, sizeof(program)), 0u);
    path = program;
    path = path.substr(0, path.rfind('/') + 1) + name;
    std::ofstream(path, std::ios::binary)
        << "[Config]\nTwelve=abcdefghijkl\nThirteen=abcdefghijklm\n"
        << "Long=" << std::string(200, 'L') << "\n";
  }
  void TearDown() override { remove(path.c_str()); }
  std::string name, path;
};

TEST_F(ProgramIniTest, TheBufferGrowsUntilTheValueIsSurelyWhole) {
  struct Case {
    const char* key;
    std::string value;
    int32_t blockSize;  // of the last try
    int32_t tries;
  } cases[] = {
      {"Twelve", "abcdefghijkl", 20, 1},  // buffer size 15
      {"Thirteen", "abcdefghijklm", 36, 2},
      {"Missing", "", 20, 1},
      {"Long", std::string(200, 'L'), 212, 13},
  };
  for (const Case& c : cases) {
    int32_t firstId = AllocNextId();
    char* value = nullptr;
    ASSERT_EQ(wGetPrivateProfileStringA("Config", c.key, &value, name.c_str()), 0);
    EXPECT_EQ(value, c.value);
    EXPECT_STREQ(RecordOf(value)->tag, "wGetPrivateProfileStringA-lpBuffer");
    EXPECT_EQ(RecordOf(value)->size, c.blockSize) << c.key;
    // One ID for the path, one per try; only the value stays.
    EXPECT_EQ(AllocNextId() - firstId, 1 + c.tries) << c.key;
    EXPECT_EQ(LiveSince(firstId), 1);
    // Freeing the value leaves nothing live for the next case's LiveSince check.
    freeloga(value);
  }
}

}  // namespace
