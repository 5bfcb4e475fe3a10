// The runtime entry driven through the whole program: command line, menu line, option codes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/e2e/harness.h"

namespace {

const char MENU_END[] = "\tq   = Quit\n\n";
const char INVALID[] = "Fehlerhafte eingabe\n";

struct EntryCase {
  const char* name;
  std::vector<std::string> args;
  std::string input;
  std::vector<std::string> expected;  // in this order in the output
  int menus;                          // how often the menu line is shown
  std::vector<std::string> absent = {};  // nowhere in the output
  // The fixture gets monsters of every HG from 0 to 50, so that any random creature can be made.
  bool monstersOfEveryHG = false;
  std::vector<std::string> logged = {};  // in "debug.out"
};

// The line of the run's character i on the main thread, and the start of the same line on any
// thread.
std::string OnMain(int i) {
  return "Generating Char " + std::to_string(i) + " (Thread: 0)\n";
}
std::string Made(int i) { return "Generating Char " + std::to_string(i) + " ("; }
// A manual choice of a number shows its range.
std::string Range(int low, int high) {
  return "Bitte Zahl zwischen " + std::to_string(low) + " und " + std::to_string(high);
}
// Keys the loop mode reads and ignores, one per pass.
const std::string PASSES(250, 'x');
const std::string FEWER_PASSES(150, 'x');
// One standard character made again and again in loop mode.
const std::string LOOP_LINE = "403 0 5 1 1\n";

const EntryCase CASES[] = {
    {"CommandLine",
     {"4", "2", "6", "1", "3", "1", "0", "-1", "0"},
     "",
     {"Took Arguments from Command Line:\nCreatureType: 4\tCR: 2 - 6\tAmount: 1-3\n"
      "DrawType: 1\tChooseClass: 0\tcalctype: -1\tworktype: 0\n",
      OnMain(0), "\nExiting...\n"},
     0,
     {Made(3)}},
    // Everything is asked; the end of the input leaves the rest to chance.
    {"TenNumbers", {"0"}, "0 1 3 1 1 1 2 1 0 0\n", {OnMain(0), Range(1, 3)}, 1, {Made(1)}},
    {"Swapped", {"0"}, "0 3 1 4 2\n", {OnMain(0), Made(1)}, 1, {Made(4)}},
    {"TreasureOnly", {"0"}, "3 2 2 5 10\n", {OnMain(0)}, 1, {Made(1)}},
    // The log shows the draws of kind and HG.
    {"LoopOfOneRandomCreature",
     {"0"},
     "601\n403\n",
     {OnMain(0)},
     2,
     {Made(1)},
     true,
     {Range(0, 1), Range(0, 50)}},
    {"LoopWithStandardClasses",
     {"0"},
     "403 0 5 1 1\n" + PASSES,
     {OnMain(0), "100 Loop (", "200 Loop ("},
     1,
     {Made(1), "300 Loop ("}},
    // l draws the character and opens the result menu, n goes back to the menu line, r counts
    // the passes from 0 again.
    {"LoopKeyLDrawsTheCharacter",
     {"0"},
     LOOP_LINE + FEWER_PASSES + "lvdrawn\nq",
     {"100 Loop (", "Dateinamen zum speichern angeben! ", "\nExiting...\n"},
     1,
     {"200 Loop ("}},
    {"LoopKeyNGoesBackToTheMenuLine",
     {"0"},
     LOOP_LINE + FEWER_PASSES + "nq\n",
     {"100 Loop (", MENU_END, "\nExiting...\n"},
     2,
     {"200 Loop (", "Dateinamen zum speichern angeben! "}},
    {"LoopKeyRResetsTheMeasurement",
     {"0"},
     LOOP_LINE + FEWER_PASSES + "r" + FEWER_PASSES,
     {"100 Loop (", "100 Loop ("},
     1,
     {"200 Loop (", "300 Loop ("}},
    {"InvalidLines", {"0"}, "-2 0 0 0 0\n0 0 51 0 1\n0 0 1 0 100\n5 3 1 4 2\n",
     {INVALID, INVALID, INVALID, INVALID, "\nExiting...\n"}, 5},
    {"NumberTooLarge", {"0"}, "0 0 99999999999 1 1\n", {INVALID}, 2},
    // The tenth number, the debug output, is checked like the others.
    {"DebugOutputOutOfRange",
     {"0"},
     "0 0 0 0 0 0 0 0 0 3\n0 0 0 0 0 0 0 0 0 -1\n0 0 0 0 0 0 0 0 0 2147483647\n",
     {INVALID, INVALID, INVALID, "\nExiting...\n"},
     4},
    {"DebugThreadsForced", {"0"}, "501\n", {"1 Thread forced because of MALLOC_LOG enabled!\n"}, 2},
    {"ReleaseThreadsForced",
     {"1"},
     "504\n0 1 1 5 5\n",
     {"Using 4 Threads\n", OnMain(0), "Generating Char 4 (Thread: 3)\n"},
     2},
    {"RebuildCodes", {"0"}, "301\n", {"Rebuilding Compact Source...\n", "Screenbuffer:  0 /  0\n"},
     1},
    {"TestScriptOnlyInDebug", {"4"}, "200\n", {INVALID}, 2},
    {"RejectedTreasureLineThenARun", {"4"}, "3 1 1 5 10 5\n0 1 1 1 1\n", {INVALID, OnMain(0)}, 2},
    // The amounts of a treasure line are its item range, and are checked as such.
    {"NegativeTreasureItems", {"0"}, "3 5 5 -1 4\n", {INVALID}, 2, {Made(0)}},
    {"QuitLowerCase", {"0"}, "q\n", {"\nExiting...\n"}, 1},
    {"QuitUpperCase", {"0"}, "Q\n", {"\nExiting...\n"}, 1},
    {"QuitWord", {"0"}, "Quit\n", {"\nExiting...\n"}, 1},
    {"EndOfInput", {"0"}, "", {"\nExiting...\n"}, 1},
};

// Three giants of HG 0, 16 and 32 from 4 hit dice, advanced in three steps: 5-7 hit dice add 1 to
// 3 HG, 8-15 add 4 to 8, 16 up to 64 (the last up to 90) add 8 to 16 (18), so together they reach
// every HG from 0 to 50.
void InstallMonstersOfEveryHG(ProgramRun& run) {
  run.InstallRuleData();
  struct Giant {
    const char* name;
    int cr, epic, hdMax;
  } const giants[] = {{"Riese", 0, 0, 64}, {"Riesenkoenig", 16, 0, 64}, {"Riesengott", 32, 1, 90}};
  std::string list = run.ReadFile("Build/Data/Monsters.txt");
  for (const Giant& g : giants) {
    list += std::string(g.name) + " " + std::to_string(g.cr) + " Humanoid Klein " +
            std::to_string(g.epic) + " 4 8 20 4 1 1 14 10 14 8 10 8 12 5 " +
            std::to_string(g.hdMax) + " 8 16 1 30 1 1 1 0 0 0 ; ; 2 1 0 1 6 0 Morgenstern 0";
    for (int column = 0; column < 57; column++) list += " 0";
    list += "\n";
    run.WriteFile(std::string("Build/MonsterText/") + g.name, "Ein Riese, der jedes HG erreicht.\n");
  }
  run.WriteFile("Build/Data/Monsters.txt", list);
  // Code 301 rebuilds the rule database without the profiling pass, which takes seconds with
  // creatures of 90 hit dice and is not what is tested here.
  RunResult r = run.Run({"0"}, "301\n");
  EXPECT_EQ(r.status, 0) << r.output;
  EXPECT_TRUE(run.Exists("source.zuv"));
}

void PrintTo(const EntryCase& c, std::ostream* os) { *os << c.name; }

class EntryTest : public ::testing::TestWithParam<EntryCase> {};

TEST_P(EntryTest, Runs) {
  const EntryCase& c = GetParam();
  ProgramRun run;
  if (c.monstersOfEveryHG) {
    InstallMonstersOfEveryHG(run);
  } else {
    run.InstallRuleData(true);
  }
  RunResult r = run.Run(c.args, c.input);
  EXPECT_FALSE(r.timedOut);
  EXPECT_EQ(r.status, 0) << r.output;
  size_t at = 0;
  for (const std::string& e : c.expected) {
    size_t found = r.output.find(e, at);
    ASSERT_NE(found, std::string::npos) << "missing: " << e << "\nin:\n" << r.output;
    at = found + e.size();
  }
  for (const std::string& a : c.absent) EXPECT_EQ(r.output.find(a), std::string::npos) << a;
  std::string log = c.logged.empty() ? "" : run.ReadFile("debug.out");
  for (const std::string& l : c.logged) EXPECT_NE(log.find(l), std::string::npos) << l;
  EXPECT_EQ(CountOf(r.output, MENU_END), c.menus) << r.output;
  EXPECT_EQ(r.output.find("Memmory Leak"), std::string::npos) << r.output;
}

INSTANTIATE_TEST_SUITE_P(Menu, EntryTest, ::testing::ValuesIn(CASES),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Entry, MenuTextsAreExact) {
  ProgramRun run;
  RunResult r = run.Run({"0"}, "q\n");
  EXPECT_NE(r.output.find("\tArt (0: Standartkklassen, 1: Monster, 2: Gemischt, 3: Treasure, 4 = "
                          "NPC-Klasse, -1: Zufällig (0-2))\n"),
            std::string::npos);
  EXPECT_NE(r.output.find("\tKlasse/Monster wählen (0 = Nein, 1 = Ja, 2 = Alles wählen)\n"),
            std::string::npos);
  EXPECT_NE(r.output.find("\n\t\tAndere Runtimes:\t100 = Debugruntime\n\t\t\t\t\t101 = "),
            std::string::npos);
  EXPECT_NE(r.output.find("\n\t300 = Force Rebuild (301: No Profiled Alining)\n\t40X = Spezieller "
                          "Parameter X\n\t50X = Use X Threads\n\t60x = Log to file\n\tq   = Quit\n\n"),
            std::string::npos);
}

TEST(Entry, LogFileOpensAndCloses) {
  ProgramRun run;
  RunResult r = run.Run({"0"}, "601\n600\nq\n");
  EXPECT_EQ(r.status, 0);
  EXPECT_NE(r.output.find("Writing Debug Output to File: debug.out\n"), std::string::npos);
  EXPECT_NE(r.output.find("Stopping to save debug output\n"), std::string::npos);
  ASSERT_TRUE(run.Exists("debug.out"));
  std::string log = run.ReadFile("debug.out");
  EXPECT_EQ(log.rfind("Writing Debug Output to File: debug.out\n", 0), 0u);
  // Logging is off before the closing message is printed.
  EXPECT_EQ(log.find("Stopping"), std::string::npos);
  EXPECT_EQ(CountOf(log, MENU_END), 1);
}

TEST(Entry, SwitchingRuntimeHandsOnItsResult) {
  ProgramRun run;
  run.InstallRuleData(true);
  RunResult r = run.Run({"0"}, "102\n0 1 1 1 1\n");
  EXPECT_EQ(r.status, 0);
  std::string rule(120, '-');
  size_t at = r.output.find("Switching Runtime\n" + rule + "\n");
  ASSERT_NE(at, std::string::npos) << r.output;
  EXPECT_NE(r.output.find("SSE2 Runtime", at), std::string::npos);
  EXPECT_NE(r.output.find(MENU_END, at), std::string::npos);
  EXPECT_NE(r.output.find("Generating Char 0 (Thread: 0)\n", at), std::string::npos);
  EXPECT_EQ(r.output.find("Memmory Leak"), std::string::npos) << r.output;
}

TEST(Entry, UnknownRuntimeCodeEndsTheProcessWithFailure) {
  ProgramRun run;
  RunResult r = run.Run({"0"}, "150\n");
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.output.find("Unknown Runtime\nExiting...\n"), std::string::npos);
}

}  // namespace
