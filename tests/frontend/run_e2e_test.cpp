// Runs driven through the whole program with the shipped rule data: the characters of a run on
// one or many threads, the loop mode with its statistics, the list modes with their closing
// prompt, and the character tool's reproducible output.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <ctime>
#include <regex>
#include <string>
#include <vector>

#include "tests/e2e/harness.h"

namespace {

const char MENU_END[] = "\tq   = Quit\n\n";
const char CLOSING_PROMPT[] = "[N] Zurück ins Hauptmenü\n[Q] Beenden\n";

// The shipped rule data and its dump, as the build leaves them beside the program.
void InstallShippedData(const ProgramRun& run) {
  ASSERT_EQ(symlink(ZUV_BUILD_FOLDER "/Build", run.PathOf("Build").c_str()), 0);
  ASSERT_EQ(symlink(ZUV_BUILD_FOLDER "/source.zuv", run.PathOf("source.zuv").c_str()), 0);
}

// Checks what every run that ends normally shows.
void ExpectCleanEnd(const RunResult& r) {
  EXPECT_FALSE(r.timedOut);
  EXPECT_EQ(r.status, 0) << r.output;
  EXPECT_EQ(r.output.find("Memmory Leak"), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("\nExiting...\n"), std::string::npos) << r.output;
}

struct ShellRun {
  std::string output;
  int status;
};

// Runs a shell command in the folder, standard error with standard output.
ShellRun RunShell(const std::string& folder, const std::string& command) {
  std::string line = "cd '" + folder + "' && (" + command + ") 2>&1";
  ShellRun run{"", -1};
  FILE* pipe = popen(line.c_str(), "r");
  if (!pipe) return run;
  char buffer[4096];
  size_t n;
  while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) run.output.append(buffer, n);
  int status = pclose(pipe);
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

class RunE2E : public ::testing::TestWithParam<const char*> {};

TEST_P(RunE2E, MakesEveryCharacterOfTheRun) {
  ProgramRun run;
  InstallShippedData(run);
  RunResult r = run.Run({GetParam()}, "0 1 3 4 4 0 0 0 0 0\n");
  ExpectCleanEnd(r);
  EXPECT_EQ(CountOf(r.output, "Generating Char "), 4) << r.output;
  for (const char* line : {"Generating Char 0 (Thread: 0)\n", "Generating Char 3 ("})
    EXPECT_NE(r.output.find(line), std::string::npos) << line << r.output;
}

INSTANTIATE_TEST_SUITE_P(Runtimes, RunE2E, ::testing::Values("0", "1", "4"),
                         [](const auto& info) { return std::string("Runtime") + info.param; });

// The figures of the characters at the top level of an export, in order: the nested
// companions end with the line of their kind.
struct ExportedFigures {
  std::string className, classLevel, tp, ref, wil, fort;
};

// The value after "KEY=" up to the line's end, or up to the field's end when field is given.
std::string Field(const std::string& line, size_t field) {
  std::string value = line.substr(line.find('=') + 1);
  size_t start = 0;
  for (size_t k = 0; k < field; k++) start = value.find(',', start) + 1;
  return value.substr(start, value.find(',', start) - start);
}

// Exports are written in code page 1252, the console's copy on the standard output in UTF-8;
// names use only the Latin-1 letters of it.
std::string Latin1ToUtf8(const std::string& text) {
  std::string utf8;
  for (unsigned char c : text) {
    if (c < 0x80) {
      utf8 += char(c);
    } else {
      utf8 += char(0xC0 | (c >> 6));
      utf8 += char(0x80 | (c & 0x3F));
    }
  }
  return utf8;
}

std::vector<ExportedFigures> TopLevelFigures(const std::string& exported) {
  std::vector<ExportedFigures> figures;
  int depth = 0;
  size_t at = 0;
  while (at < exported.size()) {
    size_t end = exported.find("\r\n", at);
    if (end == std::string::npos) end = exported.size();
    std::string line = exported.substr(at, end - at);
    at = end + 2;
    if (line == "STARTCHARACTER") {
      if (++depth == 1) figures.push_back({});
      continue;
    }
    if (line == "ENDCHARACTER") {
      depth--;
      continue;
    }
    if (depth != 1) continue;
    ExportedFigures& f = figures.back();
    if (line.rfind("CLASS=", 0) == 0 && f.className.empty()) {
      f.className = Latin1ToUtf8(Field(line, 1));
      f.classLevel = Field(line, 2);
    } else if (line.rfind("TP=", 0) == 0) {
      f.tp = Field(line, 0);
    } else if (line.rfind("RWREF=", 0) == 0) {
      f.ref = Field(line, 0);
    } else if (line.rfind("RWWIL=", 0) == 0) {
      f.wil = Field(line, 0);
    } else if (line.rfind("RWFORT=", 0) == 0) {
      f.fort = Field(line, 0);
    }
  }
  return figures;
}

// The overview table goes to the standard output: a first row per character of the run, in
// order, with its buffer, first class, hit points and saves as its export holds them.
TEST(RunE2ETable, ShowsTheOverviewTableOfTheRun) {
  ProgramRun run;
  InstallShippedData(run);
  RunResult r = run.Run({"1"}, "0 1 3 4 4 0 0 0 0 0\nxall\nq");
  ExpectCleanEnd(r);
  size_t title = r.output.find("HG Level |");
  ASSERT_NE(title, std::string::npos) << r.output;
  size_t footer = r.output.find("| Wert der Ausrüstung: ", title);
  ASSERT_NE(footer, std::string::npos) << r.output;
  std::string table = r.output.substr(title, footer - title);
  std::vector<ExportedFigures> figures = TopLevelFigures(run.ReadFile("export/all.exp"));
  ASSERT_EQ(figures.size(), 4u);
  size_t previous = 0;
  for (size_t i = 0; i < figures.size(); i++) {
    const ExportedFigures& f = figures[i];
    std::regex row("\\|\\s*" + std::to_string(i + 1) + ":\\s*\\d+\\s+" + f.classLevel +
                   "\\s*\\|\\s*" + f.className + "\\s*\\|\\s*" + f.tp + "\\s*\\|[^\\n]*\\|\\s*" +
                   f.ref + "\\s*\\|\\s*" + f.wil + "\\s*\\|\\s*" + f.fort + "\\s*\\|\\n");
    std::smatch found;
    ASSERT_TRUE(std::regex_search(table, found, row))
        << "character " << i << ": " << f.className << " TP " << f.tp << "\n" << table;
    EXPECT_GT(size_t(found.position(0)), previous) << i;
    previous = size_t(found.position(0));
  }
}

// A run of one monster or mixed creature shows its whole HG, as its export holds it, in the
// monster's row and in the footer: a template, advanced hit dice and the class part count.
TEST(RunE2ETable, ARunOfOneCreatureShowsItsWholeHG) {
  for (int hg : {12, 8}) {
    ProgramRun run;
    InstallShippedData(run);
    std::string line = std::string(hg == 12 ? "1" : "2") + " " + std::to_string(hg) + " " +
                       std::to_string(hg) + " 1 1 0 0 0 0 0\n";
    RunResult r = run.Run({"1"}, line + "xone\nq");
    ExpectCleanEnd(r);
    std::string exported = run.ReadFile("export/one.exp");
    size_t cr = exported.find("\r\nCR=");
    ASSERT_NE(cr, std::string::npos) << exported;
    EXPECT_EQ(Field(exported.substr(cr + 2, exported.find('\r', cr + 2) - cr - 2), 0),
              std::to_string(hg))
        << line;
    size_t title = r.output.find("HG Level |");
    ASSERT_NE(title, std::string::npos) << r.output;
    std::smatch found;
    std::string table = r.output.substr(title);
    ASSERT_TRUE(std::regex_search(table, found, std::regex("\n\\|\\s*1:\\s+(\\d+) \\|")))
        << table;
    EXPECT_EQ(found[1].str(), std::to_string(hg)) << table;
    char footer[64];
    snprintf(footer, sizeof footer, "| Erfahrung (HG): %10d (%2d) ", 300 * hg, hg);
    EXPECT_NE(table.find(footer), std::string::npos) << table;
  }
}

TEST(RunE2EThreads, ManyCharactersOnForcedThreads) {
  ProgramRun run;
  InstallShippedData(run);
  RunResult r = run.Run({"1"}, "503\n0 0 5 99 99 0 0 0 0 0\n");
  ExpectCleanEnd(r);
  EXPECT_EQ(CountOf(r.output, "Generating Char "), 99);
  for (const char* line : {"Using 3 Threads\n", "Generating Char 1 (Thread: 0)\n",
                           "Generating Char 98 (Thread: 2)\n", "Waiting for Threads to terminate\n"})
    EXPECT_NE(r.output.find(line), std::string::npos) << line;
}

TEST(RunE2EThreads, NoCharacters) {
  ProgramRun run;
  InstallShippedData(run);
  RunResult r = run.Run({"1"}, "0 1 3 0 0\n");
  ExpectCleanEnd(r);
  EXPECT_EQ(r.output.find("Generating Char"), std::string::npos) << r.output;
}

TEST(RunE2EMonsters, TheHGListShowsTheRangesOfTheChosenMonster) {
  ProgramRun run;
  run.InstallRuleData(true);
  // One monster type with one monster: both choices are made without a question.
  RunResult r = run.Run({"0"}, "401\n");
  ExpectCleanEnd(r);
  EXPECT_NE(r.output.find("\n\n\nGoblin:\n\n"
                          "Template: Keins\n\tHD Inc:  0 - Possible CRs:  1 -  1\n\n"
                          "Template: Skelett\n\tHD Inc:  0 - Possible CRs:  2 -  2\n\n"),
            std::string::npos)
      << r.output;
  EXPECT_NE(r.output.find(CLOSING_PROMPT), std::string::npos) << r.output;
  EXPECT_EQ(r.output.find("Generating Char"), std::string::npos) << r.output;
}

// A step back (-3) in the HG list asks for the type again, at the type and at the monster;
// no answer that the list offers ends the program, and the end of input draws the rest.
TEST(RunE2EMonsters, AStepBackInTheHGListAsksForTheTypeAgain) {
  const std::string TYPE = "(Typ w\xC3\xA4hlen!:)", MONSTER = "(Monster w\xC3\xA4hlen!:)";
  struct Case {
    const char* input;
    int types, monsters;
  } cases[] = {
      {"401\n-3\n", 2, 1},
      {"401\n1\n-3\n", 2, 2},
      {"401\n-3\n-3\n1\n-3\n-1\n-1\n", 4, 2},
      {"401\n-1\n-2\n", 1, 1},
  };
  for (const Case& k : cases) {
    ProgramRun run;
    InstallShippedData(run);
    RunResult r = run.Run({"1"}, k.input);
    ExpectCleanEnd(r);
    EXPECT_EQ(CountOf(r.output, TYPE), k.types) << k.input;
    EXPECT_EQ(CountOf(r.output, MONSTER), k.monsters) << k.input;
    EXPECT_EQ(CountOf(r.output, "Template: Keins\n"), 1) << k.input << r.output;
    EXPECT_NE(r.output.find(CLOSING_PROMPT), std::string::npos) << k.input;
  }
}

TEST(RunE2EMonsters, AMonsterOfTheShippedDataIsCreated) {
  ProgramRun run;
  InstallShippedData(run);
  RunResult r = run.Run({"1"}, "1 2 2 1 1\nxmonster\nq");
  ExpectCleanEnd(r);
  EXPECT_EQ(CountOf(r.output, "Generating Char "), 1) << r.output;
  std::string exported = run.ReadFile("export/monster.exp");
  size_t key = exported.find("\r\nMONSTER=");
  ASSERT_NE(key, std::string::npos) << exported.substr(0, 2000);
  size_t start = key + 10;
  std::string name = exported.substr(start, exported.find('\r', start) - start);
  ASSERT_FALSE(name.empty());
  // The overview shows the monster's row: its buffer, its HG and its name, cut to its field.
  std::regex row("\\|\\s*1:\\s+\\d+\\s*\\|\\s*" + Latin1ToUtf8(name.substr(0, 23)) +
                 "\\s*\\|");
  EXPECT_TRUE(std::regex_search(r.output, row)) << name << "\n" << r.output;
}

TEST(RunE2EMonsters, AnHGThatNoMonsterReachesEndsWithAMessage) {
  ProgramRun run;
  run.InstallRuleData(true);
  // The fixture's goblin has HG 1, as a skeleton HG 2: nothing reaches HG 0.
  RunResult r = run.Run({"1"}, "1 0 0 1 1\n");
  EXPECT_FALSE(r.timedOut);
  EXPECT_NE(r.status, 0);
  EXPECT_NE(r.output.find("No Monster fits HG 0\n"), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("Quitting due to error\n"), std::string::npos) << r.output;
  EXPECT_TRUE(run.Exists("save/error.rep"));
}

// A treasure-only run makes one treasure of the HG with as many items as the line's amounts
// allow; the log shows the range offered for the count and the count drawn.
class RunE2ETreasure : public ::testing::TestWithParam<const char*> {};

TEST_P(RunE2ETreasure, MakesOneTreasure) {
  ProgramRun run;
  InstallShippedData(run);
  RunResult r = run.Run({GetParam()}, "3 5 5 1 4 0 0 0 0 0\nq\n");
  ExpectCleanEnd(r);
  EXPECT_EQ(CountOf(r.output, "Generating Char "), 1) << r.output;
  // The footer sums the value: a treasure of HG 5 is worth something.
  std::smatch worth;
  const std::regex footer("Wert der Ausr[^:]*: +(\\d+) ");
  ASSERT_TRUE(std::regex_search(r.output, worth, footer)) << r.output;
  EXPECT_GT(std::stoll(worth[1]), 0) << r.output;
}

INSTANTIATE_TEST_SUITE_P(Runtimes, RunE2ETreasure, ::testing::Values("0", "1", "4"),
                         [](const auto& info) { return std::string("Runtime") + info.param; });

// A treasure of many items made in a manual mode records one draw for an item's rarities, not
// one per equipment record, and goes on whatever it records: the program never ends on a full
// record.
TEST(RunE2ETreasure, ManyItemsInAManualModeEndNormally) {
  const int RUNS = 4;
  for (const char* line : {"3 10 10 20 20 0 1 0 0 0\n", "3 20 20 20 20 0 1 0 0 0\n",
                           "3 50 50 20 20 0 1 0 0 0\n"})
    for (int i = 0; i < RUNS; i++) {
      ProgramRun run;
      InstallShippedData(run);
      RunResult r = run.Run({"1"}, std::string(line) + "q\n", 120);
      ExpectCleanEnd(r);
      EXPECT_EQ(r.output.find("Random Stack Overflow"), std::string::npos) << line << r.output;
      EXPECT_EQ(CountOf(r.output, "Generating Char 0 "), 1) << line << r.output;
    }
}

TEST(RunE2ETreasureLog, TheItemCountKeepsToTheAmounts) {
  ProgramRun run;
  InstallShippedData(run);
  RunResult r = run.Run({"1"}, "601\n3 5 5 1 4 0 0 0 0 0\nq\n");
  ExpectCleanEnd(r);
  std::string log = run.ReadFile("debug.out");
  size_t at = log.find("(Anzahl der Gegenst");
  ASSERT_NE(at, std::string::npos) << log.substr(0, 4000);
  std::smatch count;
  std::string rest = log.substr(at);
  const std::regex offered(
      "^[^\n]*\nBitte Zahl zwischen 1 und 4 eingeben![^\n]*\n+Selected: (\\d+)");
  ASSERT_TRUE(std::regex_search(rest, count, offered)) << rest.substr(0, 400);
  int items = std::stoi(count[1]);
  EXPECT_GE(items, 1);
  EXPECT_LE(items, 4);
}

// A statistics line: passes, the last creation's and sheet's microseconds and rate, the
// averages, the creations per second of all threads, and the class part's time when the last
// creature is a mixed one.
const std::regex STATISTICS(
    R"(\n\d+ Loop \(\d+/ *\d+ usec, \d+ / sec    -    AVG: \d+/ *\d+ usec, \d+ / sec \(\d+\)\)( Dummy: \d+)?\n)");

// Passes enough for one statistics line, then the key that ends the loop.
const std::string LOOP_KEYS = std::string(150, 'x') + "q";

TEST(RunE2ELoop, StatisticsUntilQ) {
  ProgramRun run;
  InstallShippedData(run);
  // Every pass reads one key and x does nothing, so the statistics of the hundredth pass come
  // before q however busy the machine is.
  RunResult r = run.Run({"1"}, "501\n403 0 20 1 1\n" + LOOP_KEYS);
  EXPECT_EQ(r.status, 0) << r.output;
  EXPECT_TRUE(std::regex_search(r.output, STATISTICS)) << r.output.substr(0, 4000);
  EXPECT_EQ(r.output.find("Memmory Leak"), std::string::npos);
  EXPECT_NE(r.output.find("\nExiting...\n"), std::string::npos);
}

TEST(RunE2ELoop, TheBenchmarkModeDrawsEveryKindUntilQ) {
  ProgramRun run;
  InstallShippedData(run);
  RunResult r = run.Run({"1"}, "501\n405\n" + LOOP_KEYS);
  EXPECT_EQ(r.status, 0) << r.output.substr(0, 4000);
  EXPECT_TRUE(std::regex_search(r.output, STATISTICS)) << r.output.substr(0, 4000);
  EXPECT_EQ(r.output.find("Memmory Leak"), std::string::npos);
  EXPECT_NE(r.output.find("\nExiting...\n"), std::string::npos);
}

TEST(RunE2ELoop, EveryThreadLoopsOverItsCopyUntilTheEndOfInput) {
  ProgramRun run;
  InstallShippedData(run);
  // Every pass reads one key; x does nothing.
  RunResult r = run.Run({"1"}, "504\n403 0 20 1 1\n" + std::string(250, 'x'));
  ExpectCleanEnd(r);
  EXPECT_EQ(CountOf(r.output, "Generating Char "), 4) << r.output;
  EXPECT_TRUE(std::regex_search(r.output, STATISTICS)) << r.output.substr(0, 4000);
}

// Fixed seeds: two benchmark runs on one thread take the same decisions, monsters and mixed
// creatures among them.
TEST(RunE2ELoop, BenchmarkModeTakesTheSameDecisionsEveryRun) {
  std::string decisions[2];
  for (std::string& d : decisions) {
    ProgramRun run;
    InstallShippedData(run);
    RunResult r = run.Run({"1"}, "501\n601\n405\n");
    EXPECT_FALSE(r.timedOut);
    std::string log = run.ReadFile("debug.out");
    for (size_t at = log.find("Selected: "); at != std::string::npos;
         at = log.find("Selected: ", at + 1))
      d += log.substr(at, log.find('\n', at) - at) + "\n";
  }
  EXPECT_GT(CountOf(decisions[0], "Selected: "), 10);
  EXPECT_EQ(decisions[0], decisions[1]);
}

TEST(RunE2ELists, SpellListThenTheClosingPrompt) {
  ProgramRun run;
  InstallShippedData(run);
  RunResult r = run.Run({"1"}, "402\n");
  ExpectCleanEnd(r);
  EXPECT_NE(r.output.find(" Spells in Level 0\n\n"), std::string::npos);
  EXPECT_NE(r.output.find("Press a key to view next char!\n"), std::string::npos);
  EXPECT_NE(r.output.find(CLOSING_PROMPT), std::string::npos);
  EXPECT_EQ(r.output.find("Generating Char"), std::string::npos);
  EXPECT_EQ(CountOf(r.output, MENU_END), 1);
}

TEST(RunE2ELists, NAtTheClosingPromptGoesBackToTheMenuLine) {
  ProgramRun run;
  run.InstallRuleData(true);
  // The keys that the spell list waits for, then N, then Q at the menu line.
  RunResult r = run.Run({"0"}, "402\nxxxxxxxxxxnq\n");
  ExpectCleanEnd(r);
  EXPECT_NE(r.output.find(std::string(CLOSING_PROMPT) + "\nRestarting\n"), std::string::npos)
      << r.output;
  EXPECT_EQ(CountOf(r.output, MENU_END), 2);
}

TEST(RunE2ELists, TestScriptThenTheClosingPrompt) {
  ProgramRun run;
  run.InstallRuleData(true);
  RunResult r = run.Run({"0"}, "200\nNq\n");
  ExpectCleanEnd(r);
  EXPECT_NE(r.output.find(std::string("\n\nText:\n\n")), std::string::npos);
  EXPECT_NE(r.output.find(CLOSING_PROMPT), std::string::npos);
  EXPECT_EQ(CountOf(r.output, MENU_END), 2);
}

ShellRun CharTool(const std::string& kind, const std::string& hg, const std::string& seed) {
  return RunShell(".", std::string("'") + ZUV_CHAR_TOOL + "' '" + ZUV_BUILD_FOLDER + "' " +
                           kind + " " + hg + " " + seed);
}

// A run whose standard output takes nothing (a full device, a closed stream, a pipe whose
// reader has gone) ends with a failure status and says so once on standard error, whatever it
// did after: quitting at once, the HG list, the consistency check and a party, whose overview's
// first write is refused.
TEST(RunE2EFailedOutput, EndsWithAFailureAndTheMessageOnStandardError) {
  const char* const FAILED = "Error: Standard Output failed, the output is incomplete\n";
  const char* const INPUTS[] = {"q\n", "401\nq\n", "406\nnq\n", "0 1 3 2 2 0 0 0 0 0\nq\n"};
  for (StandardOutput refusing :
       {StandardOutput::FULL_DEVICE, StandardOutput::CLOSED, StandardOutput::BROKEN_PIPE}) {
    for (const char* input : INPUTS) {
      ProgramRun run;
      InstallShippedData(run);
      RunResult r = run.Run({"1"}, input, 60, refusing);
      EXPECT_FALSE(r.timedOut) << input;
      EXPECT_EQ(r.status, 1) << input << r.output;
      EXPECT_EQ(CountOf(r.output, FAILED), 1) << input << r.output;
    }
  }
  ProgramRun run;
  InstallShippedData(run);
  RunResult r = run.Run({"1"}, "0 1 3 2 2 0 0 0 0 0\nq\n", 60, StandardOutput::FULL_DEVICE);
  EXPECT_NE(r.output.find("Error writing to console\nFatal error in ClearConsole\n"),
            std::string::npos)
      << r.output;
}

// A save or an export killed while it wrote leaves a hidden file behind; a start removes those
// that are older than an hour and of the folder's own pattern, and leaves everything else.
TEST(RunE2ELeftOvers, AStartRemovesOnlyOldLeftOversOfTheSavesAndExportsPatterns) {
  ProgramRun run;
  InstallShippedData(run);
  ASSERT_EQ(mkdir(run.PathOf("save").c_str(), 0777), 0);
  ASSERT_EQ(mkdir(run.PathOf("export").c_str(), 0777), 0);
  const timeval twoHoursAgo = {time(nullptr) - 2 * 3600, 0};
  const timeval old[2] = {twoHoursAgo, twoHoursAgo};
  struct Planted {
    const char* name;
    bool old;
    bool removed;
  } planted[] = {
      {"save/.rep-abcdef", true, true},   {"save/.rep-A1b2C3", true, true},
      {"save/.rep-fresh1", false, false}, {"save/.rep-abcdefg", true, false},
      {"save/.rep-abc-ef", true, false},  {"save/old.rep", true, false},
      {"export/.exp-abcdef", true, true}, {"export/.exp-fresh1", false, false},
      {"export/.rep-abcdef", true, false}, {"save/.exp-abcdef", true, false},
      {"export/old.exp", true, false},
  };
  for (const Planted& p : planted) {
    run.WriteFile(p.name, "ZUVR");
    if (p.old) {
      ASSERT_EQ(utimes(run.PathOf(p.name).c_str(), old), 0) << p.name;
    }
  }
  RunResult r = run.Run({"1"}, "q\n");
  ExpectCleanEnd(r);
  for (const Planted& p : planted) EXPECT_EQ(run.Exists(p.name), !p.removed) << p.name;
}

// A save that is no plain file is refused by its name at once, and the menu line comes back:
// a FIFO, which no one writes, would keep the loader waiting for ever; a folder holds no save.
TEST(RunE2ELoad, ASaveThatIsNoPlainFileIsRefusedAndTheMenuLineComesBack) {
  ProgramRun run;
  InstallShippedData(run);
  ASSERT_EQ(mkdir(run.PathOf("save").c_str(), 0777), 0);
  ASSERT_EQ(mkfifo(run.PathOf("save/pipe.rep").c_str(), 0644), 0);
  ASSERT_EQ(mkdir(run.PathOf("save/folder.rep").c_str(), 0777), 0);
  RunResult r = run.Run({"1"}, "404\npipe.rep\n404\nfolder\nq\n", 20);
  ExpectCleanEnd(r);
  for (const char* name : {"save/pipe.rep", "save/folder.rep"})
    EXPECT_EQ(CountOf(r.output, std::string("Not a plain File: ") + name + "\n"), 1) << r.output;
  EXPECT_EQ(CountOf(r.output, "Fatal Error: Could not open File\n"), 2) << r.output;
}

// Code 404 takes the typed name as the save prompt does, the whole line cut the same way: a
// save comes back by the very name it was written under, blanks and overlong names included.
TEST(RunE2ELoad, EveryNameASaveWasWrittenUnderLoadsIt) {
  const std::string names[] = {"my file", " leading blank", "tab\there",
                               std::string(300, 'n'), std::string(247, 'u') + "\xC3\xBC" + "z"};
  for (const std::string& name : names) {
    ProgramRun run;
    InstallShippedData(run);
    RunResult r = run.Run({"1"}, "1 1 1 1 1 0 0 0 0 0\nv" + name + "\nn404\n" + name + "\nq");
    ExpectCleanEnd(r);
    EXPECT_EQ(CountOf(r.output, "Reproduction file has been saved as "), 1) << name << r.output;
    EXPECT_EQ(r.output.find("Fatal Error: Could not open File\n"), std::string::npos)
        << name << r.output;
    EXPECT_EQ(CountOf(r.output, "Generating Char 0 "), 2) << name << r.output;
  }
}

// A name that is a folder or a FIFO in the save folder is named, and then NAME.rep is tried as
// for a name that does not exist: the save beside it loads.
TEST(RunE2ELoad, ANameThatIsNoPlainFileFallsBackToItsRepFile) {
  ProgramRun run;
  InstallShippedData(run);
  RunResult r = run.Run({"1"}, "1 1 1 1 1 0 0 0 0 0\nvabc\nvdef\nq");
  ExpectCleanEnd(r);
  ASSERT_EQ(mkdir(run.PathOf("save/abc").c_str(), 0777), 0);
  ASSERT_EQ(mkfifo(run.PathOf("save/def").c_str(), 0644), 0);
  r = run.Run({"1"}, "404\nabc\nn404\ndef\nq", 20);
  ExpectCleanEnd(r);
  for (const char* name : {"abc", "def"})
    EXPECT_EQ(CountOf(r.output, std::string("Not a plain File: save/") + name + "\n\tTrying " +
                                    name + ".rep\n"),
              1)
        << name << r.output;
  EXPECT_EQ(r.output.find("Fatal Error: Could not open File\n"), std::string::npos) << r.output;
  EXPECT_EQ(CountOf(r.output, "Generating Char 0 "), 2) << r.output;
}

TEST(CharTool, TheSameSeedGivesTheSameCharacter) {
  ShellRun first = CharTool("0", "5", "3");
  ShellRun second = CharTool("0", "5", "3");
  ASSERT_EQ(first.status, 0) << first.output;
  EXPECT_EQ(first.output, second.output);
  for (const char* line : {"\nCR=5\n", "\nLevel=6\n", "\nTreasureOnly=0\n", "\nRegion="})
    EXPECT_NE(first.output.find(line), std::string::npos) << line;
}

TEST(CharTool, PrintsTheCreatureTypesRecord) {
  ShellRun npc = CharTool("4", "9", "0");
  ASSERT_EQ(npc.status, 0) << npc.output;
  // NPC classes get the level of their HG as the standard classes do.
  EXPECT_NE(npc.output.find("\nLevel=10\n"), std::string::npos);
  EXPECT_NE(npc.output.find("\nNPCClasses=1\n"), std::string::npos);
  ShellRun treasure = CharTool("3", "9", "0");
  ASSERT_EQ(treasure.status, 0) << treasure.output;
  EXPECT_NE(treasure.output.find("\nTreasureOnly=1\n"), std::string::npos);
  EXPECT_NE(treasure.output.find("\nCR=0\n"), std::string::npos);
  EXPECT_EQ(CharTool("5", "9", "0").status, 2);
  EXPECT_EQ(CharTool("0", "51", "0").status, 2);
}

}  // namespace
