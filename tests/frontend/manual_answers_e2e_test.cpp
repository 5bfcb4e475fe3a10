// The special answers of the manual modes driven through the menu line with the shipped rule
// data: a step back and "all random" at the party's questions, the random path and the modes
// that a creature's later changes keep, and a sweep of -1, -2 and -3 at the questions of both
// manual modes for every kind, each run changed, saved and brought back.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "tests/e2e/harness.h"

namespace {

const char MENU_END[] = "\tq   = Quit\n\n";
const char QUESTION[] = "\nManuel Random (";

// The tail of every session: the run exported from the overview and saved, then brought back
// with 404 and exported again. A question asked while it comes back would take the export's
// line as its answer, and b.exp would be missing.
const char SAVE_AND_RELOAD[] = "0xa\nvs\nn404\ns\n0xb\nq";

void InstallShippedData(const ProgramRun& run) {
  ASSERT_EQ(symlink(ZUV_BUILD_FOLDER "/Build", run.PathOf("Build").c_str()), 0);
  ASSERT_EQ(symlink(ZUV_BUILD_FOLDER "/source.zuv", run.PathOf("source.zuv").c_str()), 0);
}

void ExpectCleanEnd(const RunResult& r, const std::string& at) {
  EXPECT_FALSE(r.timedOut) << at;
  EXPECT_EQ(r.status, 0) << at << "\n" << r.output.substr(0, 4000);
  EXPECT_EQ(r.output.find("Fatal error"), std::string::npos) << at;
  EXPECT_EQ(r.output.find("Memmory Leak"), std::string::npos) << at;
  EXPECT_NE(r.output.find("\nExiting...\n"), std::string::npos) << at;
}

// The session ended normally and the run came back from its save as it was exported.
void ExpectSameRunAfterReload(const ProgramRun& run, const RunResult& r, const std::string& at) {
  ExpectCleanEnd(r, at);
  EXPECT_EQ(r.output.find("Invalid Reproduction"), std::string::npos) << at;
  std::string first = run.ReadFile("export/a.exp");
  EXPECT_NE(first.find("STARTCHARACTER"), std::string::npos) << at;
  EXPECT_TRUE(first == run.ReadFile("export/b.exp")) << at;
}

// The prompts of the numbered questions in the order they were shown (a replayed question
// shows its prompt too).
std::vector<std::string> RangeQuestions(const std::string& output) {
  std::vector<std::string> prompts;
  for (size_t at = output.find(QUESTION); at != std::string::npos;
       at = output.find(QUESTION, at + 1)) {
    size_t start = at + strlen(QUESTION);
    prompts.push_back(output.substr(start, output.find("):\n", start) - start));
  }
  return prompts;
}

// The .rep layout: a header of 12 bytes (the base HG at 8), then records of 84,092 bytes, each
// with the lowest HG its creature may have at 8.
constexpr size_t REP_HEADER = 12;
constexpr size_t RECORD_SIZE = 84092;
constexpr size_t BASE_HG_AT = 8;
constexpr size_t CR_MIN_AT = 8;

int32_t Int32At(const std::string& bytes, size_t at) {
  int32_t value = 0;
  if (at + 4 <= bytes.size()) memcpy(&value, bytes.data() + at, 4);
  return value;
}

// The HG of each member of a saved party, in order.
std::vector<int32_t> SavedHG(const std::string& saved) {
  std::vector<int32_t> hg;
  for (size_t at = REP_HEADER; at + RECORD_SIZE <= saved.size(); at += RECORD_SIZE)
    hg.push_back(Int32At(saved, at + CR_MIN_AT));
  return hg;
}

std::string Repeated(const std::string& line, int32_t times) {
  std::string text;
  for (int32_t i = 0; i < times; i++) text += line;
  return text;
}

const char HG[] = "HG Eingeben!";
const char DEVIATION[] = "HG Abweichung bei Gegner";
const char INVERT[] = "Abweichung umkehren?";

// A step back at the party's first question shows the menu line again, where the next line
// starts another run.
TEST(PartyQuestions, AStepBackAtTheFirstShowsTheMenuLineAgain) {
  ProgramRun run;
  InstallShippedData(run);
  RunResult r = run.Run({"1"}, "0 5 6 2 2 0 2 0 0 0\n-3\n0 5 6 1 1 0 0 0 0 0\nq");
  ExpectCleanEnd(r, "");
  EXPECT_EQ(RangeQuestions(r.output), std::vector<std::string>{HG});
  EXPECT_EQ(CountOf(r.output, MENU_END), 2);
  EXPECT_NE(r.output.find("\nRestarting\n"), std::string::npos);
  EXPECT_EQ(CountOf(r.output, "Generating Char 0 "), 1);
}

// A later step back asks the question before it again, the answers before that one replayed;
// the party is made of the answers given last.
TEST(PartyQuestions, AStepBackAsksTheQuestionBeforeAgain) {
  ProgramRun run;
  InstallShippedData(run);
  RunResult r = run.Run(
      {"1"}, "0 5 9 3 3 0 2 0 0 0\n7\n1\n-3\n-3\n8\n1\n0\n-2\n" + std::string(SAVE_AND_RELOAD));
  ExpectSameRunAfterReload(run, r, "");
  std::vector<std::string> asked = RangeQuestions(r.output);
  asked.resize(8);
  EXPECT_EQ(asked, (std::vector<std::string>{HG, DEVIATION, INVERT, HG, DEVIATION, HG, DEVIATION,
                                             INVERT}));
  // Base HG 8: every member starts at 6, and the first pair moves by 1.
  std::string saved = run.ReadFile("save/s.rep");
  EXPECT_EQ(Int32At(saved, BASE_HG_AT), 8);
  EXPECT_EQ(SavedHG(saved), (std::vector<int32_t>{7, 6, 5}));
}

// "All random" at any party question: the characters are made from seeded generators, so that
// the save brings them back.
TEST(PartyQuestions, AllRandomAtAnyOfThemSeedsTheGenerators) {
  for (int32_t question = 0; question < 3; question++) {
    ProgramRun run;
    InstallShippedData(run);
    RunResult r = run.Run({"1"}, "0 5 9 2 2 0 2 0 0 0\n" + Repeated("-1\n", question) + "-2\n" +
                                     SAVE_AND_RELOAD);
    ExpectSameRunAfterReload(run, r, "question " + std::to_string(question));
  }
}

struct PathCase {
  const char* name;
  const char* made;     // menu line and the answers of the creation
  const char* changes;  // menu keys
};

class ChangesKeepTheirPath : public ::testing::TestWithParam<PathCase> {};

// Each change runs on the random path and under the manual modes of the creature it changes,
// whatever another creature of the run left: its save comes back the same and asks nothing.
TEST_P(ChangesKeepTheirPath, TheChangedRunComesBackTheSame) {
  const PathCase& k = GetParam();
  ProgramRun run;
  InstallShippedData(run);
  RunResult r = run.Run({"1"}, std::string(k.made) + k.changes + SAVE_AND_RELOAD);
  ExpectSameRunAfterReload(run, r, k.name);
}

const PathCase PATH_CASES[] = {
    // The first creature made by hand (-2 at its first question), the second on the generator:
    // levels and hit dice on both.
    {"ManualThenRandom", "2 6 6 2 2 0 2 0 0 0\n0\n0\n-2\n", "1c2\n+2c2\n+"},
    // The manual mode switched on: the first creature's change is drawn (-2); with the mode
    // switched on again, the second's steps back at its first question, which is asked again.
    {"StepBackAfterAnotherCreaturesChange", "0 3 3 2 2 0 2 0 0 0\n0\n0\n-2\n",
     "e1c1\n-2\ne2c1\n-3\n-2\n"},
};

INSTANTIATE_TEST_SUITE_P(Sessions, ChangesKeepTheirPath, ::testing::ValuesIn(PATH_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

// "All random" in a change ends the run's manual mode as it does in a creation: the creature
// made again afterwards asks nothing.
TEST(ChangeAnswers, AllRandomEndsTheRunsManualMode) {
  ProgramRun run;
  InstallShippedData(run);
  RunResult r = run.Run({"1"}, "0 3 3 2 2 0 0 0 0 0\ne1c1\n-2\n2rq");
  ExpectCleanEnd(r, "");
  EXPECT_EQ(CountOf(r.output, "Manual mode set to: 1\n"), 1) << r.output;
  EXPECT_EQ(CountOf(r.output, "\nManuel AdvancedRand "), 1) << r.output;
}

// The words in use of a save's first record.
constexpr size_t STACK_COUNT_AT = 67700;

struct TreasureRun {
  const char* input;  // the menu line and the answers of the creation
  int32_t items;
};

// A treasure made in a manual mode records each item's tries as one decision, so that the
// largest the menu line allows holds a few words per item: the run comes back from its save
// the same and asks nothing.
TEST(ManualTreasure, TheLargestComesBackFromItsSave) {
  // Besides the items: the treasure's HG, value and count, plain items and trade goods.
  const int32_t WORDS_PER_ITEM = 4, OTHER_WORDS = 100;
  const TreasureRun RUNS[] = {{"3 10 10 20 20 0 1 0 0 0\n", 20},
                              {"3 50 50 99 99 0 1 0 0 0\n", 99},
                              // every decision: -1 at the first question draws the rest
                              {"3 50 50 99 99 0 2 0 0 0\n-1\n", 99}};
  for (const TreasureRun& k : RUNS) {
    ProgramRun run;
    InstallShippedData(run);
    RunResult r = run.Run({"1"}, std::string(k.input) + SAVE_AND_RELOAD, 120);
    ExpectSameRunAfterReload(run, r, k.input);
    EXPECT_EQ(r.output.find("Random Stack voll"), std::string::npos) << k.input;
    EXPECT_GE(CountOf(run.ReadFile("export/a.exp"), "TREASURESTART="), k.items) << k.input;
    int32_t words = Int32At(run.ReadFile("save/s.rep"), REP_HEADER + STACK_COUNT_AT);
    EXPECT_GT(words, 0) << k.input;
    EXPECT_LE(words, WORDS_PER_ITEM * k.items + OTHER_WORDS) << k.input;
  }
}

// One kind in one manual mode: its menu line, whether the party's questions come first, and
// how many questions a run asks at least when each is answered -1.
struct SweepRow {
  const char* menuLine;
  bool partyFirst;
  int32_t questions;
};

const SweepRow SWEEP_ROWS[] = {
    {"-1 3 8 1 1 0 1 0 0 0\n", false, 4},  {"-1 3 8 1 1 0 2 0 0 0\n", false, 6},
    {"0 3 8 1 2 0 1 0 0 0\n", false, 3},   {"0 3 8 1 2 0 2 0 0 0\n", true, 11},
    {"1 3 8 1 1 0 1 0 0 0\n", false, 2},   {"1 3 8 1 1 0 2 0 0 0\n", false, 4},
    {"2 3 8 2 2 0 1 0 0 0\n", false, 11},  {"2 3 8 2 2 0 2 0 0 0\n", true, 21},
    {"3 3 8 1 1 0 1 0 0 0\n", false, 1},   {"3 3 8 1 1 0 2 0 0 0\n", false, 1},
    {"4 3 8 1 1 0 1 0 0 0\n", false, 4},   {"4 3 8 1 1 0 2 0 0 0\n", false, 11},
};

// Every sixth question of a run is tried.
constexpr int32_t SWEEP_STRIDE = 6;

// The changes after the run: a hit die up, down, a size up and a level on each creature, then
// with the manual mode switched on a hit die and a level again, their questions drawn (-2).
const char SWEEP_CHANGES[] = "1+-*c1\n2+-*c1\ne1+c1\n-2\n2+c1\n-2\n";

// The questions before the tried one are drawn one by one (-1), the tried one takes the special
// answer, and every later one is drawn (-2). A step back at the party's first question shows
// the menu line, which takes the run's line again.
std::string SweepInput(const SweepRow& row, int32_t question, const std::string& answer) {
  std::string input = row.menuLine + Repeated("-1\n", question) + answer + "\n";
  if (answer == "-3" && question == 0 && row.partyFirst) input += row.menuLine;
  if (answer != "-2") input += "-2\n";
  return input + SWEEP_CHANGES + SAVE_AND_RELOAD;
}

// -1, -2 and -3 at the questions of both manual modes for every kind: each run is changed,
// saved and brought back the same. A run that asks fewer questions than the tried one takes
// the rest of its answers as menu keys, which change it further.
TEST(ManualAnswerSweep, EveryRunComesBackTheSame) {
  for (const SweepRow& row : SWEEP_ROWS)
    for (int32_t question = 0; question < row.questions; question += SWEEP_STRIDE)
      for (const char* answer : {"-1", "-2", "-3"}) {
        ProgramRun run;
        InstallShippedData(run);
        RunResult r = run.Run({"1"}, SweepInput(row, question, answer));
        std::string at = std::string(row.menuLine) + "question " + std::to_string(question) +
                         " answer " + answer;
        ExpectSameRunAfterReload(run, r, at);
      }
}

}  // namespace
