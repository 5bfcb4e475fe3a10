// Creatures of the shipped data made in a manual mode, answered with "this random" (-1), "all
// random" (-2), typed numbers and steps back (-3), then saved and read back as the menu's 404
// reads a file: the replay makes the same creature, export for export, and saving it again
// writes the same file.
#include <gtest/gtest.h>

#include <cstdio>
#include <ostream>
#include <string>

#include "base/fatal.h"
#include "random/simple_rand.h"
#include "tests/generator/manual_runs.h"

using namespace debugspace;

namespace {

// Seeds of the simple generator, which draws every decision not answered by a number.
constexpr uint32_t SEEDS = 16;
// Manual questions a creation of each case asks at least: the answers are really taken.
constexpr int QUESTIONS = 2;
const char QUESTION[] = "Manuel ";
const char SAVED[] = "manual.rep";

int CountOf(const std::string& text, const std::string& part) {
  int n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) n++;
  return n;
}

std::string Repeated(const std::string& text, int times) {
  std::string all;
  for (int k = 0; k < times; k++) all += text;
  return all;
}

struct ManualCase {
  const char* name;
  int32_t choose;  // the menu line's choice: 1 classes and monsters, 2 every decision
  int32_t kind;    // the menu line's creature type
  int32_t hg;
  std::string answers;  // one a line; where they end, every later decision is drawn
};

const ManualCase CASES[] = {
    {"ThisRandomAtEveryQuestion", 2, shipped::CLASSES, 3, Repeated("-1\n", 80)},
    {"ThisRandomThenAllRandom", 2, shipped::CLASSES, 3, "-1\n-1\n-1\n-1\n-2\n"},
    {"TypedAndThisRandomInTurn", 2, shipped::CLASSES, 5, Repeated("1\n-1\n0\n-1\n", 20)},
    {"StepBackAfterThisRandom", 2, shipped::CLASSES, 3,
     Repeated("-1\n", 10) + "-3\n" + Repeated("-1\n", 70)},
    {"StepsBackBetweenThisRandom", 2, shipped::CLASSES, 3, Repeated("-1\n-1\n-3\n-1\n", 20)},
    {"ClassesChosenThisRandom", 1, shipped::CLASSES, 6, Repeated("-1\n", 40)},
    {"MonsterEveryDecisionThisRandom", 2, shipped::MONSTER, 4, Repeated("-1\n", 80)},
    {"MixedCreatureThisRandomThenAllRandom", 2, shipped::MIXED, 8,
     Repeated("-1\n", 6) + "-2\n"},
    // The value, the count and the first item's kind typed: that item's tries are asked, and
    // the rest are drawn from a seed each.
    {"TreasureTypedThenThisRandom", 2, shipped::TREASURE, 12, "100\n3\n0\n-1\n"},
};

void PrintTo(const ManualCase& k, std::ostream* os) { *os << k.name; }

class ManualReplay : public shipped::ManualRuns,
                     public ::testing::WithParamInterface<ManualCase> {};

TEST_P(ManualReplay, TheSavedCreatureComesBackAsItWasMade) {
  const ManualCase& k = GetParam();
  for (uint32_t seed = 1; seed <= SEEDS; seed++) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    CreatureType = k.kind;
    LargeCR = 0;
    SetModes(k.choose, 1);
    FillCreationRecord(&made_, k.hg, k.hg);
    Input(k.answers);
    SeedSimpleRand(seed);
    Character* made = NewCharacter(&made_);
    testing::internal::CaptureStdout();
    CreateAgain(made);
    std::string asked = testing::internal::GetCapturedStdout();
    EXPECT_GE(CountOf(asked, QUESTION), QUESTIONS);
    std::string first = shipped::ExportOf(made);
    Save(SAVED, &made_);
    std::string file = ReadSaved(SAVED);

    ASSERT_EQ(Load(SAVED), 0);
    Character* again = NewCharacter(&loaded_);
    testing::internal::CaptureStdout();
    int replayed = ReplayRecordOfFile(again, 0);
    std::string replay = testing::internal::GetCapturedStdout();
    ASSERT_EQ(replayed, 1) << replay.substr(replay.size() > 2000 ? replay.size() - 2000 : 0);
    EXPECT_TRUE(first == shipped::ExportOf(again)) << first.substr(0, 1500);
    Save(SAVED, &loaded_);
    EXPECT_TRUE(file == ReadSaved(SAVED));
    DeleteCharacter(made);
    DeleteCharacter(again);
  }
}

INSTANTIATE_TEST_SUITE_P(Answers, ManualReplay, ::testing::ValuesIn(CASES),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
