// The export file: its name kept inside the folder "export", one block per character of a run
// or the one of a buffer, and the keys that depend on the character's kind.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "base/run_state.h"
#include "base/screens.h"
#include "tests/sheet/sheet_characters.h"

namespace {

using namespace debugspace;
namespace fs = std::filesystem;

std::string ReadFile(const fs::path& path) {
  // The file is read in binary so CR LF line ends stay as written. A missing file reads as empty.
  std::ifstream in(path, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

size_t Count(const std::string& text, const std::string& what) {
  size_t n = 0;
  // Counts matches that do not overlap: the search resumes after each match, so "aa" is found once
  // in "aaa".
  for (size_t at = 0; (at = text.find(what, at)) != std::string::npos; at += what.size()) n++;
  return n;
}

// A run of three characters exported in a temporary working folder with its folder "export".
class ExportTest : public SheetTest {
 protected:
  void SetUp() override {
    SheetTest::SetUp();
    previous = fs::current_path();
    // The process id in the name keeps test processes that run at the same time apart. Removing
    // the folder first clears what an aborted run left.
    folder = fs::temp_directory_path() / ("zuv_export_" + std::to_string(getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder / "export");
    // The export writes below the current folder, so the test moves into the temporary one.
    fs::current_path(folder);
    StartRun(3);
    for (int32_t i = 0; i < 3; i++) {
      FillFighterFigures(&Characters[i]);
      // Distinct totals, TP=10 to TP=12 in the export, show each block's character and the order
      // of the blocks.
      Characters[i].HPTotal = 10 + i;
    }
  }
  void TearDown() override {
    // The old folder is restored before the temporary one is removed, so later tests do not start
    // in a deleted folder.
    fs::current_path(previous);
    fs::remove_all(folder);
    SheetTest::TearDown();
  }
  fs::path previous, folder;
};

TEST_F(ExportTest, ARunWritesOneBlockPerCharacterInOrderAndABufferItsOwn) {
  // A second argument of 0 exports the whole run, and 1 is returned on success.
  ASSERT_EQ(ExportCharacters("run.exp", 0), 1);
  std::string run = ReadFile(folder / "export" / "run.exp");
  EXPECT_EQ(Count(run, "STARTCHARACTER\r\n"), 3u);
  EXPECT_EQ(Count(run, "ENDCHARACTER\r\n"), 3u);
  EXPECT_LT(run.find("TP=10\r\n"), run.find("TP=11\r\n"));
  EXPECT_LT(run.find("TP=11\r\n"), run.find("TP=12\r\n"));
  EXPECT_NE(run.find("SPEED=9.000000\r\n"), std::string::npos);

  // With 2 only one block is written, the one with TP=11, which was filled as Characters[1].
  ASSERT_EQ(ExportCharacters("run.exp", 2), 1);
  std::string one = ReadFile(folder / "export" / "run.exp");
  EXPECT_EQ(Count(one, "STARTCHARACTER"), 1u) << "the file is replaced";
  EXPECT_NE(one.find("TP=11\r\n"), std::string::npos);
  EXPECT_EQ(BufferLine[2], 3) << "nothing reached the console";
}

TEST_F(ExportTest, TypedNamesStayInTheExportFolder) {
  struct {
    const char* typed;
    const char* written;  // none: nothing is written
  } cases[] = {{"../oben.exp", "---oben.exp"},
               {"a/b\\c.exp", "a-b-c.exp"},
               {".versteckt.exp", "-versteckt.exp"},
               {".exp", "-.exp"},
               {"....exp", "---.exp"},
               {"", nullptr}};
  // A case without a written name expects 0 and no file. The others expect the cleaned name inside
  // export.
  for (const auto& test : cases) {
    EXPECT_EQ(ExportCharacters(test.typed, 1), test.written ? 1 : 0) << test.typed;
    if (test.written) {
      EXPECT_TRUE(fs::exists(folder / "export" / test.written)) << test.typed;
    }
  }
  size_t files = 0;
  for (const auto& entry : fs::recursive_directory_iterator(folder))
    files += entry.is_regular_file();
  // The five cases with a name write one file each. Counting every file under the temporary
  // folder, recursively, also catches a file written above export.
  EXPECT_EQ(files, 5u) << "nothing outside the folder, nothing for an empty name";
}

TEST_F(ExportTest, AnExportFolderThatIsMissingFailsWithoutAFile) {
  fs::remove_all(folder / "export");
  EXPECT_EQ(ExportCharacters("run.exp", 0), 0);
  EXPECT_FALSE(fs::exists(folder / "export")) << "the folder is not made by the export";
  EXPECT_TRUE(fs::is_empty(folder)) << "nor is the file written elsewhere";
}

TEST_F(SheetTest, TheSizeOfARaceCountsFromMediumAndMonstersShowTheirOwn) {
  struct {
    int32_t race;
    const char* lines;
  } cases[] = {
      {HUMAN, "TYPE=Humanoid\r\nRACE=Mensch\r\nSIZE=Medium\r\nTEMPLATE=Keins\r\n"},
      {HIGH_ELF, "TYPE=Humanoid\r\nRACE=Elf\r\nSIZE=Klein\r\nTEMPLATE=Keins\r\n"},
      {-1, "TYPE=Drache\r\nMONSTER=Roter Drache\r\nSIZE=Gro\xDF\r\nTEMPLATE=Halbcelestisch\r\n"}};
  for (const auto& test : cases) {
    CharacterPtr c = NewCharacter();
    if (test.race >= 0) {
      c->Race = test.race;
      // Only the high elf gets ELF as its subrace; the human has none.
      c->SubRace = test.race == HIGH_ELF ? ELF : -1;
    } else {
      MakeMonster(c.get(), FIXTURE_RED_DRAGON, {});
      c->Template = FIXTURE_HALF_CELESTIAL;
    }
    FILE* file = tmpfile();
    ShowCharacter(c.get(), 1, 1, file, nullptr);
    // ftell after the writes gives the block's length, and rewind moves back so fread reads the
    // block from its start.
    std::string bytes(size_t(ftell(file)), '\0');
    rewind(file);
    ASSERT_EQ(fread(bytes.data(), 1, bytes.size(), file), bytes.size());
    fclose(file);
    // Each block opens with "STARTCHARACTER\r\n", 16 bytes, so the compared lines are the first
    // ones after it.
    EXPECT_EQ(bytes.substr(16, strlen(test.lines)), test.lines);
  }
}

TEST_F(SheetTest, NaturalAttacksExportEveryBonusOrTheirProduct) {
  CharacterPtr c = NewCharacter();
  MakeMonster(c.get(), FIXTURE_RED_DRAGON, {});
  AddNaturalAttack(c.get(), "Klaue", 1, 3, 2, 0);
  AddNaturalAttack(c.get(), "Biss", 0, 5, 1, 0);
  AddNaturalAttack(c.get(), "Tentakel", 2, 4, 12, 0);
  FILE* file = tmpfile();
  ShowCharacter(c.get(), 1, 1, file, nullptr);
  std::string bytes(size_t(ftell(file)), '\0');
  rewind(file);
  ASSERT_EQ(fread(bytes.data(), 1, bytes.size(), file), bytes.size());
  fclose(file);
  const std::string expected =
      "MONSTERATTACK=1,Prim\xE4r  : ,\"Biss\",1,6,2,5\r\n"
      "MONSTERATTACK=0,Sekund\xE4r: ,\"Klaue\",1,6,2,3:,3\r\n"
      "MONSTERATTACK=2,Terti\xE4r : ,\"Tentakel\",1,6,2,12 * 4\r\n";
  // The lines come in the order of the second argument, 0, 1, 2, not in the order the attacks were
  // added, and each line opens with that number.
  EXPECT_NE(bytes.find(expected), std::string::npos) << bytes;
}

}  // namespace
