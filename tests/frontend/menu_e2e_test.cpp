// The result menu driven through a pipe with the shipped rule data: exports of a run and of its
// reproduction, changes that a .rep file replays, the manual-mode cycle, the add-levels prompt,
// treasure, damage, and the keys of an empty run.
#include <dirent.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>
#include <string>

#include "tests/e2e/harness.h"

namespace {

const char MENU_END[] = "\tq   = Quit\n\n";

// The characters of an export, without the companions nested in them: each of those ends with
// the line that closes its kind.
int TopLevelCharacters(const std::string& exported) {
  int nested = 0;
  for (const char* end : {"ENDFAMILIAR\r\n", "ENDMOUNT\r\n", "ENDSERVANT\r\n", "ENDCOMPANION\r\n"})
    nested += CountOf(exported, end);
  return CountOf(exported, "STARTCHARACTER\r\n") - nested;
}
const std::string LEVEL_PROMPT = "Wie viele Stufen hinzuf\xC3\xBCgen? (1 - ";

// The .rep layout: a header of 12 bytes, then records of 84,092 bytes with these fields.
constexpr size_t REP_HEADER = 12;
constexpr size_t RECORD_SIZE = 84092;
constexpr size_t HIT_POINTS_AT = 68;
constexpr size_t ORDERS_AT = 67704;
constexpr size_t ORDER_COUNT_AT = 84088;

// The names in a folder of the working folder, sorted, hidden ones included.
std::vector<std::string> FolderEntries(const ProgramRun& run, const char* folder) {
  std::vector<std::string> names;
  DIR* dir = opendir(run.PathOf(folder).c_str());
  if (!dir) return names;
  while (const dirent* entry = readdir(dir))
    if (strcmp(entry->d_name, ".") != 0 && strcmp(entry->d_name, "..") != 0)
      names.push_back(entry->d_name);
  closedir(dir);
  std::sort(names.begin(), names.end());
  return names;
}

void InstallShippedData(const ProgramRun& run) {
  ASSERT_EQ(symlink(ZUV_BUILD_FOLDER "/Build", run.PathOf("Build").c_str()), 0);
  ASSERT_EQ(symlink(ZUV_BUILD_FOLDER "/source.zuv", run.PathOf("source.zuv").c_str()), 0);
}

void ExpectCleanEnd(const RunResult& r) {
  EXPECT_FALSE(r.timedOut);
  EXPECT_EQ(r.status, 0) << r.output.substr(0, 4000);
  EXPECT_EQ(r.output.find("Memmory Leak"), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("\nExiting...\n"), std::string::npos) << r.output.substr(0, 4000);
}

// A session whose save or export failed goes on to its normal end, whose status then fails, as
// for a failed standard output, with the file named on standard error.
void ExpectFailedFileEnd(const RunResult& r, const std::string& file) {
  EXPECT_FALSE(r.timedOut);
  EXPECT_EQ(r.status, 1) << r.output.substr(0, 4000);
  EXPECT_EQ(r.output.find("Memmory Leak"), std::string::npos) << r.output;
  EXPECT_EQ(CountOf(r.output, "Error: Could not write " + file + "\n"), 1) << r.output;
  EXPECT_NE(r.output.find("\nExiting...\n"), std::string::npos) << r.output.substr(0, 4000);
}

int32_t Int32At(const std::string& bytes, size_t at) {
  int32_t value = 0;
  if (at + 4 <= bytes.size()) memcpy(&value, bytes.data() + at, 4);
  return value;
}

size_t RecordAt(int32_t index) { return REP_HEADER + RECORD_SIZE * size_t(index); }

// The value of the first line "KEY=value" of an export text.
std::string ValueOf(const std::string& text, const std::string& key) {
  size_t at = text.find(key + "=");
  if (at == std::string::npos) return "";
  at += key.size() + 1;
  return text.substr(at, text.find('\r', at) - at);
}

// One session: a run made from the menu line, the menu keys, then a reproduction of the saved
// file "run.rep" with code 404 whose characters are all exported to b.exp.
std::string ReproducingSession(const std::string& menuLine, const std::string& keys) {
  return menuLine + keys + "vrun\nn404\nrun\nxb\nq";
}

struct ReproductionCase {
  const char* name;
  const char* threads;   // the thread code before the run
  const char* menuLine;  // the run
  const char* keys;      // menu keys before the export a.exp and the save
  int32_t characters;
};

class MenuReproduction : public ::testing::TestWithParam<ReproductionCase> {};

// Exporting, saving and reproducing with code 404 gives the same export byte for byte; changes
// made in the menu are recorded and replayed, also when they alternate between characters made
// on different threads.
TEST_P(MenuReproduction, TheReproducedRunExportsTheSameBlocks) {
  const ReproductionCase& k = GetParam();
  ProgramRun run;
  InstallShippedData(run);
  RunResult r = run.Run(
      {"1"}, std::string(k.threads) + ReproducingSession(k.menuLine, std::string(k.keys) + "0xa\n"),
      120);
  ExpectCleanEnd(r);
  std::string first = run.ReadFile("export/a.exp"), again = run.ReadFile("export/b.exp");
  EXPECT_EQ(TopLevelCharacters(first), k.characters);
  EXPECT_TRUE(first == again) << "first:\n" << first.substr(0, 3000) << "\nagain:\n"
                              << again.substr(0, 3000);
  EXPECT_EQ(r.output.find("Invalid Reproduction File"), std::string::npos);
  EXPECT_EQ(Int32At(run.ReadFile("save/run.rep"), 4), k.characters);
}

// A creature saved alone out of a party comes back from its file as a run of itself, which saves
// again byte for byte, header included: the header's HG is the creature's from the first save.
TEST(MenuReproductionOfOne, EachBufferSavedAloneSavesAgainByteForByte) {
  const int PARTIES = 2, MEMBERS = 4;
  ProgramRun run;
  InstallShippedData(run);
  for (int party = 0; party < PARTIES; party++) {
    std::string keys = "0 10 10 4 4 0 0 0 0 0\n";
    for (int k = 1; k <= MEMBERS; k++) keys += std::to_string(k) + "va" + std::to_string(k) + "\n";
    for (int k = 1; k <= MEMBERS; k++)
      keys += "n404\na" + std::to_string(k) + "\nvb" + std::to_string(k) + "\n";
    RunResult r = run.Run({"1"}, keys + "q");
    ExpectCleanEnd(r);
    for (int k = 1; k <= MEMBERS; k++) {
      const std::string first = run.ReadFile("save/a" + std::to_string(k) + ".rep");
      ASSERT_EQ(first.size(), REP_HEADER + RECORD_SIZE) << party << " " << k;
      EXPECT_TRUE(first == run.ReadFile("save/b" + std::to_string(k) + ".rep"))
          << party << " " << k << ": HG " << Int32At(first, 8) << " then "
          << Int32At(run.ReadFile("save/b" + std::to_string(k) + ".rep"), 8);
    }
  }
}

// 300 '+' on each of four creatures of any kind: a class character's change nothing and are
// not recorded, a monster's stop at its largest hit dice.
const std::string MANY_PLUS = "1" + std::string(300, '+') + "2" + std::string(300, '+') + "3" +
                              std::string(300, '+') + "4" + std::string(300, '+');

const ReproductionCase REPRODUCTION_CASES[] = {
    {"Party", "", "0 1 3 4 4 0 0 0 0 0\n", "", 4},
    {"LevelsAndHitDie", "504\n", "0 1 3 4 4 0 0 0 0 0\n", "2c2\n+", 4},
    // Changes off the ISAAC path: with the manual mode on (every later decision drawn, -2), and
    // after it was switched off again.
    {"LevelsInManualMode", "", "0 1 3 4 4 0 0 0 0 0\n", "e2c2\n-2\n+", 4},
    {"LevelsAfterTheManualMode", "", "0 1 3 4 4 0 0 0 0 0\n", "eee2c2\n+3c1\n", 4},
    // A step back (-3) in the first question of the added levels asks it again.
    {"StepBackInAddedLevels", "", "0 1 3 4 4 0 0 0 0 0\n", "e2c2\n-3\n-2\n+", 4},
    {"AlternatingChanges", "504\n", "0 1 3 6 6 0 0 0 0 0\n", "2c2\n5c1\n2+5+2c1\n2-", 6},
    // Mixed creatures gain levels and hit dice and grow; monsters, some of them with treasure
    // armour, change hit dice and size.
    {"MixedCreatureChanges", "504\n", "2 6 12 4 4 0 0 0 0 0\n", "1c2\n+2*c1\n3-+c3\n", 4},
    {"MonsterChanges", "504\n", "1 3 9 4 4 0 0 0 0 0\n", "1+*2-3+-4*c1\n", 4},
    {"ManyHitDiceOnAnyKind", "", "-1 5 5 4 4 0 0 0 0 0\n", MANY_PLUS.c_str(), 4},
    // Every character of the run gains levels: the casters among them choose the spells of
    // their new slots, and the reproduction chooses them again.
    {"LevelsForEveryCharacter", "504\n", "0 1 3 6 6 0 0 0 0 0\n", "1c3\n2c3\n3c3\n4c3\n5c3\n6c3\n",
     6},
    // 200 characters made on eight threads, in runs of at most 99.
    {"NinetyNineOnEightThreads", "508\n", "0 0 5 99 99 0 0 0 0 0\n", "", 99},
    {"NinetyNineMoreOnEightThreads", "508\n", "0 0 5 99 99 0 0 0 0 0\n", "", 99},
    {"TwoMoreOnEightThreads", "508\n", "0 0 5 2 2 0 0 0 0 0\n", "", 2},
};

INSTANTIATE_TEST_SUITE_P(Sessions, MenuReproduction, ::testing::ValuesIn(REPRODUCTION_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

// The orders of the changes go into the character's record: two levels, then one more; the
// hit die between them changes nothing on a character and is not recorded.
TEST(MenuChanges, TheSavedRecordHoldsTheOrders) {
  ProgramRun run;
  InstallShippedData(run);
  RunResult r = run.Run({"1"}, "0 1 3 4 4 0 0 0 0 0\n2c2\n+c1\nvone\n0vall\nq");
  ExpectCleanEnd(r);
  std::string one = run.ReadFile("save/one.rep"), all = run.ReadFile("save/all.rep");
  ASSERT_EQ(one.size(), RecordAt(1));
  ASSERT_EQ(all.size(), RecordAt(4));
  EXPECT_EQ(Int32At(one, 4), 1);
  EXPECT_EQ(Int32At(one, RecordAt(0) + ORDER_COUNT_AT), 2);
  EXPECT_EQ(one[RecordAt(0) + ORDERS_AT], 0);
  EXPECT_EQ(Int32At(one, RecordAt(0) + ORDERS_AT + 4), 2);
  EXPECT_EQ(one[RecordAt(0) + ORDERS_AT + 8], 0);
  EXPECT_EQ(Int32At(one, RecordAt(0) + ORDERS_AT + 12), 1);
  // The second character of the run is the one changed.
  EXPECT_EQ(Int32At(all, RecordAt(1) + ORDER_COUNT_AT), 2);
  for (int32_t i : {0, 2, 3}) EXPECT_EQ(Int32At(all, RecordAt(i) + ORDER_COUNT_AT), 0) << i;
}

// '+' pressed 3,000 times on a monster stops at its largest hit dice with a message instead of
// ending the program; only the '+' that took effect are recorded, and the saved file
// reproduces the same export. A few '-' first leave room for a monster made at its largest.
TEST(MenuChanges, PlusStopsAtTheLargestHitDice) {
  ProgramRun run;
  InstallShippedData(run);
  const int32_t PRESSES = 3000, FEWER = 5;
  RunResult r = run.Run({"1"}, "1 5 5 1 1 0 0 0 0 0\n1" + std::string(FEWER, '-') +
                                   std::string(PRESSES, '+') + "xa\nvm\nn404\nm\nxb\nq",
                        120);
  ExpectCleanEnd(r);
  std::string saved = run.ReadFile("save/m.rep");
  int32_t orders = Int32At(saved, RecordAt(0) + ORDER_COUNT_AT), taken = 0;
  for (int32_t k = 0; k < orders; k++)
    taken += Int32At(saved, RecordAt(0) + ORDERS_AT + 8 * size_t(k) + 4) == '+';
  EXPECT_GT(taken, 0);
  EXPECT_EQ(CountOf(r.output, "Mehr TW geht nicht: "), PRESSES - taken);
  std::string first = run.ReadFile("export/a.exp");
  EXPECT_FALSE(first.empty());
  EXPECT_TRUE(first == run.ReadFile("export/b.exp")) << first.substr(0, 2000);
}

// A key held down on one creature fills nothing: '-' at a monster's listed hit dice, '*' at its
// largest size and every one of the three on a class character change nothing and are not
// recorded, so that C afterwards still adds a level to a character; the program goes on and
// the save reproduces the same export.
TEST(MenuChanges, AKeyHeldDownEndsNormally) {
  const int32_t PRESSES = 2100;
  const std::string FULL = "Keine \xC3\x84nderung mehr: 2048 Befehle sind das Maximum\n";
  const std::string CHARACTER_REFUSAL =
      "Keine TW und keine Gr\xC3\xB6\xC3\x9F"
      "e: ein Charakter \xC3\xA4ndert nur seine Stufen (C)\n";
  struct Case {
    const char* menuLine;
    char key;
    bool character;
  } cases[] = {
      {"1 5 5 1 1 0 0 0 0 0\n", '-', false},
      {"1 5 5 1 1 0 0 0 0 0\n", '*', false},
      {"0 5 5 1 1 0 0 0 0 0\n", '-', true},
      {"4 5 5 1 1 0 0 0 0 0\n", '+', true},
  };
  for (const Case& k : cases) {
    ProgramRun run;
    InstallShippedData(run);
    RunResult r = run.Run({"1"}, std::string(k.menuLine) + "1" + std::string(PRESSES, k.key) +
                                     "c1\nxa\nvs\nn404\ns\nxb\nq",
                          180);
    ExpectCleanEnd(r);
    std::string at = std::string(k.menuLine) + k.key;
    EXPECT_EQ(r.output.find("Console Stack Overflow"), std::string::npos) << at;
    EXPECT_EQ(CountOf(r.output, FULL), 0) << at;
    int32_t orders = Int32At(run.ReadFile("save/s.rep"), RecordAt(0) + ORDER_COUNT_AT);
    if (k.character) {
      EXPECT_EQ(CountOf(r.output, CHARACTER_REFUSAL), PRESSES) << at;
      EXPECT_EQ(CountOf(r.output, LEVEL_PROMPT), 1) << at;
      EXPECT_EQ(orders, 1) << at;
    } else {
      EXPECT_LT(orders, PRESSES / 2) << at;
      EXPECT_EQ(CountOf(r.output, " geht nicht: "), PRESSES - orders) << at;
    }
    std::string first = run.ReadFile("export/a.exp");
    EXPECT_FALSE(first.empty()) << at;
    EXPECT_TRUE(first == run.ReadFile("export/b.exp")) << at;
  }
}

// A single character saved from its buffer comes back alone with the same export block.
TEST(MenuChanges, OneCharacterSavedFromItsBufferComesBackAlone) {
  ProgramRun run;
  InstallShippedData(run);
  RunResult r =
      run.Run({"1"}, "504\n0 1 3 4 4 0 0 0 0 0\n3c3\n*+xa\nvthird\nn404\nthird\nxb\nq", 120);
  ExpectCleanEnd(r);
  std::string first = run.ReadFile("export/a.exp");
  EXPECT_EQ(TopLevelCharacters(first), 1);
  EXPECT_TRUE(first == run.ReadFile("export/b.exp")) << first.substr(0, 2000);
}

TEST(MenuManualMode, ECyclesOneTwoOffAndNGoesBackToTheMenuLine) {
  ProgramRun run;
  InstallShippedData(run);
  RunResult r = run.Run({"1"}, "0 1 3 4 4 0 0 0 0 0\neeen0 1 3 1 1 0 0 0 0 0\nq");
  ExpectCleanEnd(r);
  size_t one = r.output.find("Manual mode set to: 1\n");
  size_t two = r.output.find("Manual mode set to: 2\n");
  size_t off = r.output.find("Manual mode set to: 0\n");
  ASSERT_NE(off, std::string::npos) << r.output;
  EXPECT_LT(one, two);
  EXPECT_LT(two, off);
  EXPECT_NE(r.output.find("\nRestarting\n", off), std::string::npos);
  EXPECT_EQ(CountOf(r.output, MENU_END), 2);
  EXPECT_EQ(CountOf(r.output, "Generating Char "), 5);
}

// Not a number, 0, a number above any offer (a character has a level) and a number with
// more after it are asked again; the offer goes up to level 50; two levels raise TW by two.
TEST(MenuAddLevels, AsksAgainUntilANumberInRange) {
  ProgramRun run;
  InstallShippedData(run);
  RunResult r = run.Run({"1"}, "0 2 2 1 1 0 0 0 0 0\nxa\ncabc\n0\n50\n2x\n2\nxb\nq");
  ExpectCleanEnd(r);
  EXPECT_EQ(CountOf(r.output, LEVEL_PROMPT), 5) << r.output;
  std::string before = run.ReadFile("export/a.exp"), after = run.ReadFile("export/b.exp");
  ASSERT_FALSE(ValueOf(before, "TW").empty());
  int level = std::stoi(ValueOf(before, "TW"));
  EXPECT_NE(r.output.find(LEVEL_PROMPT + std::to_string(50 - level) + ")"), std::string::npos);
  EXPECT_EQ(std::stoi(ValueOf(after, "TW")), level + 2);
}

TEST(MenuAddLevels, TheEndOfInputCancelsThePrompt) {
  ProgramRun run;
  InstallShippedData(run);
  RunResult r = run.Run({"1"}, "0 2 2 1 1 0 0 0 0 0\ncabc\n", 20);
  ExpectCleanEnd(r);
  EXPECT_EQ(CountOf(r.output, LEVEL_PROMPT), 2) << r.output;
}

// A treasure has no classes and no hit dice: the change keys neither ask nor record.
TEST(MenuTreasure, ChangeKeysLeaveATreasureAlone) {
  ProgramRun run;
  InstallShippedData(run);
  RunResult r = run.Run({"1"}, "3 2 2 1 3 0 0 0 0 0\nxa\nc2\n+-*xb\nvt\nq");
  ExpectCleanEnd(r);
  EXPECT_EQ(r.output.find(LEVEL_PROMPT), std::string::npos);
  std::string before = run.ReadFile("export/a.exp");
  EXPECT_NE(before.find("MONEY="), std::string::npos);
  EXPECT_TRUE(before == run.ReadFile("export/b.exp"));
  EXPECT_EQ(Int32At(run.ReadFile("save/t.rep"), RecordAt(0) + ORDER_COUNT_AT), 0);
}

// Damage goes onto the record and stops at the 32-bit limit; such a record still loads.
TEST(MenuDamage, TheRecordTakesTheDamageUpToTheLimit) {
  ProgramRun run;
  InstallShippedData(run);
  RunResult r = run.Run({"1"},
                        "0 2 2 1 1 0 0 0 0 0\nt5\nvlight\nt999999999\nt999999999\nt999999999\n"
                        "vhurt\nn404\nhurt\nq");
  ExpectCleanEnd(r);
  std::string light = run.ReadFile("save/light.rep"), hurt = run.ReadFile("save/hurt.rep");
  ASSERT_EQ(light.size(), RecordAt(1));
  EXPECT_GT(Int32At(light, RecordAt(0) + HIT_POINTS_AT), -100);
  EXPECT_EQ(Int32At(hurt, RecordAt(0) + HIT_POINTS_AT), INT32_MIN);
  EXPECT_EQ(r.output.find("Invalid Reproduction File"), std::string::npos) << r.output;
  EXPECT_EQ(CountOf(r.output, "Generating Char 0 "), 2);
}

// The remaining hit points start at the sheet's total; healing stops there, and the record keeps
// what the screen shows, so that a save brings back the same remaining hit points.
TEST(MenuDamage, HealingStopsAtTheTotalAndTheRecordKeepsWhatIsShown) {
  ProgramRun run;
  InstallShippedData(run);
  RunResult r = run.Run({"1"}, "0 8 8 1 1 0 0 0 0 0\nxa\nvfull\nt-5\nvhealed\nt12\nt-5\nvhurt\n"
                               "t-99\nvwhole\nq");
  ExpectCleanEnd(r);
  int32_t total = std::stoi(ValueOf(run.ReadFile("export/a.exp"), "TP"));
  auto remaining = [&](const std::string& name) {
    return Int32At(run.ReadFile("save/" + name + ".rep"), RecordAt(0) + HIT_POINTS_AT);
  };
  EXPECT_EQ(remaining("full"), total);
  EXPECT_EQ(remaining("healed"), total);
  EXPECT_EQ(remaining("hurt"), total - 7);
  EXPECT_EQ(remaining("whole"), total);
}

// Hit dice added or taken away move the remaining hit points with the total, on the screen and
// in the record: a monster saved after '+' and '-', hurt or not, comes back with what was shown.
TEST(MenuDamage, HitDiceChangesMoveTheRemainingHitPointsInTheRecord) {
  ProgramRun run;
  InstallShippedData(run);
  RunResult r = run.Run({"1"}, "1 6 6 1 1 0 0 0 0 0\n1--+++xa\nvfull\nt7\n+-+xb\nvhurt\nq");
  ExpectCleanEnd(r);
  auto remaining = [&](const std::string& name) {
    return Int32At(run.ReadFile("save/" + name + ".rep"), RecordAt(0) + HIT_POINTS_AT);
  };
  EXPECT_EQ(remaining("full"), std::stoi(ValueOf(run.ReadFile("export/a.exp"), "TP")));
  EXPECT_EQ(remaining("hurt"), std::stoi(ValueOf(run.ReadFile("export/b.exp"), "TP")) - 7);
}

// R makes the character of the buffer again from its record, outside the manual mode a new one,
// and its hit points start full: the damage entered before is not carried over.
TEST(MenuRecreate, RAfterDamageMakesTheCharacterAgainWithFullHitPoints) {
  ProgramRun run;
  InstallShippedData(run);
  RunResult r =
      run.Run({"1"}, "0 2 2 1 1 0 0 0 0 0\nvfull\nt999\nvhurt\nrvfresh\nxafter\nq");
  ExpectCleanEnd(r);
  int32_t full = Int32At(run.ReadFile("save/full.rep"), RecordAt(0) + HIT_POINTS_AT);
  EXPECT_GT(full, 0);
  EXPECT_EQ(Int32At(run.ReadFile("save/hurt.rep"), RecordAt(0) + HIT_POINTS_AT), full - 999);
  // Every character has hit points: the record holds the new character's, not the wounds.
  EXPECT_GT(Int32At(run.ReadFile("save/fresh.rep"), RecordAt(0) + HIT_POINTS_AT), 0);
  EXPECT_EQ(TopLevelCharacters(run.ReadFile("export/after.exp")), 1);
}

// Without characters only the navigation, N and Q act.
TEST(MenuEmptyRun, OnlyNavigationNAndQAct) {
  ProgramRun run;
  InstallShippedData(run);
  RunResult r = run.Run({"1"}, "0 1 3 0 0\ndwas9xvertc+q");
  ExpectCleanEnd(r);
  for (const char* text : {"Enter Export Filename! ", "Dateinamen zum speichern", "Manual mode"})
    EXPECT_EQ(r.output.find(text), std::string::npos) << text;
  EXPECT_EQ(CountOf(r.output, MENU_END), 1);
}

// From the overview every character is exported, from a buffer its character; a name that
// cannot be opened for writing is reported and the menu goes on.
TEST(MenuExport, AllFromTheOverviewOneFromABufferAndAFailure) {
  ProgramRun run;
  InstallShippedData(run);
  ASSERT_EQ(mkdir(run.PathOf("export").c_str(), 0755), 0);
  ASSERT_EQ(mkdir(run.PathOf("export/taken.exp").c_str(), 0755), 0);
  RunResult r = run.Run({"1"}, "0 1 3 2 2 0 0 0 0 0\nxa\n2xtaken\nxc.EXP\nq");
  ExpectFailedFileEnd(r, "export/taken.exp");
  EXPECT_EQ(CountOf(r.output, "Enter Export Filename! "), 3);
  EXPECT_EQ(CountOf(r.output, "Coult not oepn export file!\n"), 1);
  // Buffer 0 is the standard output here: the failure stands below the table that the redraw
  // after the failed export wrote, before the next prompt.
  size_t failed = r.output.find("Enter Export Filename! ");
  failed = r.output.find("Enter Export Filename! ", failed + 1);
  size_t redrawn = r.output.find("| Wert der Ausrüstung: ", failed);
  size_t message = r.output.find("Coult not oepn export file!\n", failed);
  ASSERT_NE(redrawn, std::string::npos) << r.output;
  EXPECT_GT(message, redrawn) << r.output;
  EXPECT_LT(message, r.output.find("Enter Export Filename! ", failed + 1)) << r.output;
  EXPECT_EQ(TopLevelCharacters(run.ReadFile("export/a.exp")), 2);
  EXPECT_EQ(TopLevelCharacters(run.ReadFile("export/c.EXP")), 1);
}

// An export that the disk refuses half way (a file size limit stands in for a full folder)
// keeps the older export of that name byte for byte and leaves no other file behind; the
// failure is reported and the menu goes on.
TEST(MenuExport, ARefusedWriteKeepsTheOlderExportWhole) {
  ProgramRun run;
  InstallShippedData(run);
  ASSERT_EQ(mkdir(run.PathOf("export").c_str(), 0755), 0);
  const std::string older(6000, 'o');
  run.WriteFile("export/a.exp", older);
  run.LimitFileSize(4096);
  RunResult r = run.Run({"1"}, "0 1 3 2 2 0 0 0 0 0\nxa\nq");
  ExpectFailedFileEnd(r, "export/a.exp");
  EXPECT_EQ(CountOf(r.output, "Coult not oepn export file!\n"), 1) << r.output;
  EXPECT_TRUE(run.ReadFile("export/a.exp") == older);
  EXPECT_EQ(FolderEntries(run, "export"), std::vector<std::string>{"a.exp"});
}

// A save or an export that fails (a folder in the way of its name, or a file-size limit that
// stands in for a full disk and whose signal the program ignores) keeps the older file whole
// and leaves no part behind; its message stays below the redrawn table, the next piped key (N,
// back to the menu line) is read as typed, and the program ends with status 1 and the file's
// name on standard error.
TEST(MenuSaveAndExport, AFailureIsReportedWithoutTakingTheNextKey) {
  struct Case {
    const char* failing;   // the key and the name typed after it
    const char* blocking;  // a folder in the way, or none
    long limit;            // a file-size limit, or none
    const char* file;
    const char* message;
  } cases[] = {
      {"vtaken\n", "save/taken.rep", 0, "save/taken.rep",
       "Fatal Error\nCould not Write Output File\n"},
      {"xtaken\n", "export/taken.exp", 0, "export/taken.exp", "Coult not oepn export file!\n"},
      {"vold\n", nullptr, 1024, "save/old.rep", "Fatal Error\nCould not Write Output File\n"},
      {"xold\n", nullptr, 1024, "export/old.exp", "Coult not oepn export file!\n"},
  };
  const std::string older(3000, 'o');
  for (const Case& c : cases) {
    ProgramRun run;
    InstallShippedData(run);
    ASSERT_EQ(mkdir(run.PathOf("save").c_str(), 0755), 0);
    ASSERT_EQ(mkdir(run.PathOf("export").c_str(), 0755), 0);
    if (c.blocking) {
      ASSERT_EQ(mkdir(run.PathOf(c.blocking).c_str(), 0755), 0);
    } else {
      run.WriteFile(c.file, older);
    }
    if (c.limit) run.LimitFileSize(c.limit);
    RunResult r = run.Run({"1"}, std::string("0 1 3 1 1 0 0 0 0 0\n") + c.failing + "nq\n");
    ExpectFailedFileEnd(r, c.file);
    size_t prompt = r.output.find(c.failing[0] == 'v' ? "Dateinamen zum speichern angeben! "
                                                      : "Enter Export Filename! ");
    size_t redrawn = r.output.find("| Wert der Ausr", prompt);
    ASSERT_NE(redrawn, std::string::npos) << c.file << r.output;
    EXPECT_NE(r.output.find(c.message, redrawn), std::string::npos) << c.file << r.output;
    EXPECT_EQ(CountOf(r.output, MENU_END), 2) << c.file << r.output;
    if (!c.blocking) {
      EXPECT_TRUE(run.ReadFile(c.file) == older) << c.file;
    }
    for (const char* folder : {"save", "export"})
      for (const std::string& name : FolderEntries(run, folder))
        EXPECT_NE(name[0], '.') << c.file << ": " << folder << "/" << name;
  }
}

// A failed file's name on standard error shows its control characters as the standard output
// shows them, C1 (here U+009B, which a terminal takes for the start of a control sequence) as
// well as C0: no name that a user typed can steer the terminal.
TEST(MenuSaveAndExport, TheFailedNameOnStandardErrorIsEscapedAsOnStandardOutput) {
  struct Case {
    const char* failing;   // the key and the name typed after it
    const char* blocking;  // the folder in the way
    const char* shown;
  } cases[] = {
      {"va\xC2\x9B" "b\n", "save/a\xC2\x9B" "b.rep", "save/a\\xC2\\x9Bb.rep"},
      {"xa\xC2\x9B" "b\n", "export/a\xC2\x9B" "b.exp", "export/a\\xC2\\x9Bb.exp"},
      {"va\x1B" "b\n", "save/a\x1B" "b.rep", "save/a\\x1Bb.rep"},
  };
  for (const Case& c : cases) {
    ProgramRun run;
    InstallShippedData(run);
    ASSERT_EQ(mkdir(run.PathOf("save").c_str(), 0755), 0);
    ASSERT_EQ(mkdir(run.PathOf("export").c_str(), 0755), 0);
    ASSERT_EQ(mkdir(run.PathOf(c.blocking).c_str(), 0755), 0);
    RunResult r = run.Run({"1"}, std::string("0 1 3 1 1 0 0 0 0 0\n") + c.failing + "nq\n");
    ExpectFailedFileEnd(r, c.shown);
    EXPECT_EQ(r.output.find(c.blocking), std::string::npos) << c.shown << r.output;
  }
}

// Saves and exports are created alike: with the mode that the umask leaves of 0666, also when
// a save replaces an older file of another mode.
TEST(MenuSaveAndExport, FilesGetTheModeOfTheUmask) {
  ProgramRun run;
  InstallShippedData(run);
  ASSERT_EQ(mkdir(run.PathOf("save").c_str(), 0755), 0);
  run.WriteFile("save/older.rep", "ZUVR");
  ASSERT_EQ(chmod(run.PathOf("save/older.rep").c_str(), 0600), 0);
  mode_t previous = umask(027);
  RunResult r = run.Run({"1"}, "0 1 3 2 2 0 0 0 0 0\nvolder\nvnew\nxnew\nq");
  umask(previous);
  ExpectCleanEnd(r);
  for (const char* name : {"save/older.rep", "save/new.rep", "export/new.exp"}) {
    struct stat st;
    ASSERT_EQ(stat(run.PathOf(name).c_str(), &st), 0) << name;
    EXPECT_EQ(st.st_mode & 0777, 0640u) << name;
  }
}

}  // namespace
