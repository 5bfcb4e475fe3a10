// The enhancement draw: the weights of the seven bonuses by level and the artifact question,
// read from the decisions it offers while its answers are replayed.
#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "base/run_state.h"
#include "generator/generator.h"
#include "random/creation_record.h"
#include "tests/generator/generator_test_support.h"

namespace {

using namespace ZUV_RT;

// One offered decision: its prompt and the weight of each option (0 for an option not listed).
struct Offer {
  std::string prompt;
  std::vector<int64_t> weights;
  bool operator==(const Offer& o) const { return prompt == o.prompt && weights == o.weights; }
};

void PrintTo(const Offer& o, std::ostream* os) {
  *os << o.prompt << ":";
  for (int64_t w : o.weights) *os << " " << w;
}

// The weighted decisions of a trace: a line "(prompt:)" opens one, lines "i: (w / total): name"
// list its options.
std::vector<Offer> OffersIn(const std::string& trace) {
  std::vector<Offer> offers;
  std::istringstream in(trace);
  for (std::string line; std::getline(in, line);) {
    if (line.size() > 3 && line.front() == '(' && line.compare(line.size() - 2, 2, ":)") == 0) {
      offers.push_back({line.substr(1, line.size() - 3), {}});
      continue;
    }
    int option = 0;
    long long weight = 0;
    if (offers.empty() || sscanf(line.c_str(), "%d: (%lld /", &option, &weight) != 2) continue;
    std::vector<int64_t>& weights = offers.back().weights;
    if (weights.size() <= size_t(option)) weights.resize(size_t(option) + 1);
    weights[size_t(option)] = weight;
  }
  return offers;
}

// Decisions are answered from a replayed stack, and the debug trace lists what each offered.
class EnhancementTest : public SmallRules {
 protected:
  void SetUp() override {
    SmallRules::SetUp();
    IsaacPath = 0;
    ReproduceMode = 0;
    ChooseAll = ChooseAllSetting = 0;
    calctype = 0;
    DebugOutput = 1;
    UpdateLogLevels();
  }
  void TearDown() override {
    CurrentStack = SetupStack;
    CurrentStackCount = &SetupStackCount;
    ReplayActive = 0;
    IsaacPath = 0;
    ChooseAll = ChooseAllSetting = 0;
    DebugOutput = 0;
    UpdateLogLevels();
    SmallRules::TearDown();
  }

  // ChooseEnhancement with its decisions answered in turn; every answer must be used.
  int32_t Choose(int32_t level, int32_t ask, const std::vector<int32_t>& answers,
                 std::vector<Offer>* offers) {
    std::vector<int32_t> stack;
    for (int32_t answer : answers) stack.insert(stack.end(), {ChooseAll, answer});
    stack.insert(stack.end(), {ChooseAll, STACK_END_MARKER, 0});
    uint32_t count = 1;
    CurrentStack = stack.data();
    CurrentStackCount = &count;
    ReplayActive = 1;
    testing::internal::CaptureStdout();
    int32_t result = ChooseEnhancement(&generator, level, ask);
    *offers = OffersIn(testing::internal::GetCapturedStdout());
    EXPECT_EQ(count, 2 * answers.size() + 1) << "answers left for level " << level;
    CurrentStack = SetupStack;
    CurrentStackCount = &SetupStackCount;
    ReplayActive = 0;
    return result;
  }
};

const char ENHANCEMENT[] = "Verbesserung Auswählen!";
const char ARTIFACT[] = "Artifakt?";

TEST_F(EnhancementTest, TheWeightsPeakAtAQuarterOfTheLevel) {
  struct Case {
    int32_t level;
    std::vector<int64_t> weights;
  } cases[] = {
      {1, {47058, 18604, 2228, 593, 235, 116}},  // 6 weighs 0 and is not offered
      {8, {1515, 10000, 50000, 10000, 1515, 458}},
      {20, {99, 194, 458, 1515, 10000, 50000, 10}},
  };
  for (const Case& k : cases) {
    std::vector<Offer> offers;
    EXPECT_EQ(Choose(k.level, 0, {3}, &offers), 3);
    EXPECT_EQ(offers, (std::vector<Offer>{{ENHANCEMENT, k.weights}})) << k.level;
  }
}

TEST_F(EnhancementTest, AboveLevel20AnArtifactIsAskedForFirst) {
  std::vector<Offer> offers;
  EXPECT_EQ(Choose(21, 0, {1}, &offers), 6);
  EXPECT_EQ(offers, (std::vector<Offer>{{ARTIFACT, {34, 1}}}));

  EXPECT_EQ(Choose(21, 0, {0, 5}, &offers), 5);
  EXPECT_EQ(offers, (std::vector<Offer>{{ARTIFACT, {34, 1}},
                                        {ENHANCEMENT, {86, 162, 361, 1073, 5673, 47058, 18}}}));

  // The weight of no never drops below 1.
  EXPECT_EQ(Choose(60, 0, {1}, &offers), 6);
  EXPECT_EQ(offers, (std::vector<Offer>{{ARTIFACT, {1, 40}}}));
}

TEST_F(EnhancementTest, NoArtifactIsAskedForWhenTheCallerAsksOtherwiseOrTheUserChoosesAll) {
  std::vector<Offer> offers;
  EXPECT_EQ(Choose(21, -1, {4}, &offers), 4);
  ASSERT_EQ(offers.size(), 1u);
  EXPECT_EQ(offers[0].prompt, ENHANCEMENT);
  ChooseAll = ChooseAllSetting = 1;
  EXPECT_EQ(Choose(21, 0, {6}, &offers), 6);
  ASSERT_EQ(offers.size(), 1u);
  EXPECT_EQ(offers[0].prompt, ENHANCEMENT);
}

TEST_F(EnhancementTest, AtLevel1SixNeverComes) {
  DebugOutput = 0;
  UpdateLogLevels();
  IsaacPath = 1;
  int counts[7] = {};
  for (int i = 0; i < 3000; i++) counts[ChooseEnhancement(&generator, 1, 0)]++;
  EXPECT_EQ(counts[6], 0);
  EXPECT_GT(counts[0], counts[1]);
  EXPECT_GT(counts[1], counts[2]);
}

}  // namespace
