// The random front ends: weighted choice and its modes, typed, remembered and special
// answers, the failures that end the program, and equal draws in all five runtimes.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "base/allocator.h"
#include "base/fatal.h"
#include "base/print.h"
#include "base/run_state.h"
#include "random/creation_record.h"
#include "random/front_ends.h"
#include "random/isaac.h"
#include "tests/random/random_fixture.h"
#include "tests/random/runtimes.h"

namespace {

using namespace genericspace;

class FrontEndsTest : public RandomTest {
 protected:
  // A weighted choice asked from one place, over the weights, names "A", "B", ...
  int32_t Choose(const std::vector<int32_t>& weights, int32_t ask = 0, int32_t fail = 0) {
    static const char* const NAMES[] = {"A", "B", "C", "D", "E", "F", "G", "H"};
    return AdvancedRand(&generator_, int32_t(weights.size()), weights.data(), sizeof(int32_t),
                        NAMES, sizeof(char*), "Wahl", ask, 1, 0, fail);
  }

  // A number asked from one place.
  uint32_t Ask(uint32_t min, uint32_t max, int32_t ask = 1) {
    return RandRange(&generator_, min, max, "Zahl", ask);
  }

  // How often each option comes in n draws.
  std::vector<int> Frequencies(const std::vector<int32_t>& weights, int n) {
    std::vector<int> counts(weights.size());
    for (int i = 0; i < n; i++) counts[size_t(Choose(weights))]++;
    return counts;
  }
};

// Both paths are run: IsaacPath 1 draws from the ISAAC generator, 0 the interactive path with
// nothing asked. With 4000 draws over two equal weights each option expects 2000, with a standard
// deviation near 32, so the bound 1800 sits about six deviations below.
TEST_F(FrontEndsTest, ZeroWeightsAreNeverDrawn) {
  for (int path : {1, 0}) {
    IsaacPath = path;
    std::vector<int> counts = Frequencies({0, 5, 0, 5}, 4000);
    EXPECT_EQ(counts[0], 0);
    EXPECT_EQ(counts[2], 0);
    EXPECT_GT(counts[1], 1800);
    EXPECT_GT(counts[3], 1800);
  }
}

TEST_F(FrontEndsTest, TypedOptionsOfZeroWeightAreRefused) {
  ChooseAll = 1;
  // 0 and 2 have weight 0 and 7 is out of range, so all three are refused and the fourth line, 3,
  // is taken.
  Input("0\n2\n7\n3\n");
  testing::internal::CaptureStdout();
  EXPECT_EQ(Choose({0, 5, 0, 5}), 3);
  std::string out = testing::internal::GetCapturedStdout();
  // The listing skips options of weight 0, numbers the rest by their own index and shows each
  // weight over the total, 5 + 5 = 10.
  EXPECT_NE(out.find("(Wahl:)\n1: (5 / 10): B\n3: (5 / 10): D\n"), std::string::npos) << out;
  EXPECT_EQ(out.find("0: ("), std::string::npos);
}

// Each weight mode draws option i with the chance drawing weight i / total.
TEST_F(FrontEndsTest, WeightModesFollowTheirFormulas) {
  // Mode 1 squares each weight and mode -1 takes its integer square root (3 gives 1, 8 gives 2).
  // Mode 2 takes only the first heaviest option, so {3, 7, 7} always gives option 1.
  IsaacPath = 1;
  struct Case {
    int32_t mode;
    std::vector<int32_t> weights;
    std::vector<double> drawing;
  } cases[] = {
      {0, {1, 2, 3, 4}, {1, 2, 3, 4}},
      {1, {1, 2, 3, 4}, {1, 4, 9, 16}},
      {-1, {1, 4, 9, 16, 3, 8}, {1, 2, 3, 4, 1, 2}},
      {1, {2, 3, 5}, {4, 9, 25}},
      {2, {3, 7, 7}, {0, 1, 0}},
  };
  // With 200000 draws the standard deviation of any share is at most 0.0011, so a tolerance of
  // 0.005 is over four deviations.
  const int n = 200000;
  for (const Case& c : cases) {
    calctype = c.mode;
    std::vector<int> counts = Frequencies(c.weights, n);
    double total = 0;
    for (double d : c.drawing) total += d;
    for (size_t i = 0; i < counts.size(); i++)
      EXPECT_NEAR(double(counts[i]) / n, c.drawing[i] / total, 0.005)
          << "mode " << c.mode << " option " << i;
  }
}

// Square mode divides weights by max(1, largest / 16384) once the largest passes 30000. 40000
// gives divisor 2: 20000 squared is 400000000 and 3 / 2 = 1 squares to 1. 20000 gives divisor 1,
// so 3 squares to 9. 10000 is below 30000 and is not divided.
TEST_F(FrontEndsTest, SquareModeDividesLargeWeights) {
  calctype = 1;
  ChooseAll = 1;
  struct Case {
    int32_t largest;
    const char* lines;
  } cases[] = {
      {40000, "0: (400000000 / 400000001): A\n1: (1 / 400000001): B\n"},  // divisor 2
      {20000, "0: (400000000 / 400000009): A\n1: (9 / 400000009): B\n"},  // divisor 1
      {10000, "0: (100000000 / 100000009): A\n1: (9 / 100000009): B\n"},  // none
  };
  for (const Case& c : cases) {
    ChooseAll = 1;
    // The answer -1 makes the listed choice be drawn, so the test reads only the printed listing.
    Input("-1\n");
    testing::internal::CaptureStdout();
    Choose({c.largest, 3});
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find(c.lines), std::string::npos) << out;
  }
}

TEST_F(FrontEndsTest, MaximumModeTakesTheHeaviestUnlessSomeoneChooses) {
  calctype = 2;
  ReproduceMode = 1;
  // Drawing by weight in the maximum mode records no pair even with ReproduceMode on.
  EXPECT_EQ(Choose({3, 7, 7}), 1);
  EXPECT_EQ(SetupStackCount, 0u);
  // All weights 0: no option is taken by weight.
  EXPECT_EQ(Choose({0, 0, 0}), -1);

  ChooseAll = 1;
  Input("-1\n");
  testing::internal::CaptureStdout();
  // Here ChooseAll shows the listing and the answer -1 draws. The draw then ends ChooseAll and is
  // recorded as one pair whose second word is the option taken.
  int32_t drawn = Choose({3, 7, 7});
  std::string out = testing::internal::GetCapturedStdout();
  EXPECT_NE(out.find("1: (7 / 17): B\n"), std::string::npos) << out;
  EXPECT_EQ(ChooseAll, 0);
  EXPECT_EQ(SetupStackCount, 2u);
  EXPECT_EQ(SetupStack[1], drawn);
}

TEST_F(FrontEndsTest, WeightsSumBeyondThirtyTwoBits) {
  IsaacPath = 1;
  // Three weights of 2000000000 sum to 6000000000, past UINT32_MAX. Each option expects 10000 of
  // 30000 draws with a deviation near 82, so 500 is about six deviations.
  std::vector<int> counts = Frequencies({2000000000, 2000000000, 2000000000}, 30000);
  for (int c : counts) EXPECT_NEAR(c, 10000, 500);

  IsaacPath = 0;
  ChooseAll = 1;
  Input("-1\n");
  testing::internal::CaptureStdout();
  Choose({2000000000, 2000000000, 2000000000});
  // The listing prints the total as a 64-bit number.
  EXPECT_NE(testing::internal::GetCapturedStdout().find("0: (2000000000 / 6000000000): A"),
            std::string::npos);
}

// Every draw takes the first option whose running total of drawing weights reaches the number
// drawn from 1 to the total, whatever the length of the list, its runs of zeros, its largest
// weight and the spacing of the weights.
TEST_F(FrontEndsTest, TheDrawTakesTheFirstOptionWhoseRunningTotalReachesThePick) {
  IsaacPath = 1;
  static const char* const NAMES[64] = {};
  IsaacState lists;
  // Lists are built from a copy of the generator's state, so building them never advances
  // generator_ itself.
  IsaacStoreState(&generator_, &lists);
  for (int32_t mode : {0, 1, -1}) {
    calctype = mode;
    for (int round = 0; round < 400; round++) {
      // At most 64 options, the size of NAMES, which holds only null names.
      int32_t count = int32_t(IsaacRange(&lists, 2, 64));
      // One list in four has weights up to 2000000, so square mode must divide them.
      uint32_t largest = IsaacRange(&lists, 0, 3) == 0 ? 2000000 : 50;
      std::vector<int32_t> weights(size_t(count), 0);
      // spaced keeps each weight at an even position with -1 between. A stride of 8 bytes must
      // read the weights and never the fillers.
      std::vector<int32_t> spaced(2 * size_t(count), -1);
      for (int32_t i = 0; i < count; i++) {
        // Options below round % 5 are forced to 0, giving leading runs of zeros from none up to
        // four.
        bool zero = IsaacRange(&lists, 0, 2) == 0 || i < round % 5;
        weights[size_t(i)] = zero ? 0 : int32_t(IsaacRange(&lists, 1, largest));
        spaced[2 * size_t(i)] = weights[size_t(i)];
      }
      std::vector<int64_t> running;
      int64_t total = 0;
      int32_t top = *std::max_element(weights.begin(), weights.end());
      // This mirrors square mode's divisor. For a top weight of 2000000 it is 2000000 / 16384 =
      // 122, so that weight draws 16393 squared, 268730449.
      int64_t divisor = top > 30000 ? std::max(1, top / 16384) : 1;
      for (int32_t w : weights) {
        int64_t drawing = mode == 1    ? (w / divisor) * (w / divisor)
                          : mode == -1 ? int64_t(std::sqrt(double(w)))
                                       : w;
        running.push_back(total += drawing);
      }
      // A list is skipped when its total is 0 or too large for the uint32 bound of IsaacRange. The
      // skip happens before generator_ is touched.
      if (total == 0 || total > int64_t(UINT32_MAX)) continue;
      IsaacState saved, afterDraw;
      IsaacStoreState(&generator_, &saved);
      // saved restores generator_ before each of the three draws. afterDraw predicts the pick with
      // exactly one IsaacRange call from 1 to the total.
      IsaacStoreState(&generator_, &afterDraw);
      int64_t pick = IsaacRange(&afterDraw, 1, uint32_t(total));
      // lower_bound finds the first running total at or above the pick. Running totals {0, 2, 5}
      // and pick 3 give option 2. A zero-weight option repeats the total before it, so it is never
      // chosen over that earlier option.
      int32_t expected =
          int32_t(std::lower_bound(running.begin(), running.end(), pick) - running.begin());
      // The listed draw passes over the options of weight other than 0 and some of weight 0.
      std::vector<int32_t> listed;
      // The listed draw gets every option with weight and every third zero option, shifted by the
      // round.
      for (int32_t i = 0; i < count; i++)
        if (weights[size_t(i)] != 0 || i % 3 == round % 3) listed.push_back(i);
      // Stride 0 stands for the listed draw here.
      for (int32_t stride : {4, 8, 0}) {
        // Each stride starts from the same state, so all three must give the same option.
        IsaacRestoreState(&generator_, &saved);
        const void* at = stride == 4 ? static_cast<const void*>(weights.data()) : spaced.data();
        int32_t chosen =
            stride == 0 ? AdvancedRandListed(&generator_, count, weights.data(), listed.data(),
                                             int32_t(listed.size()), NAMES, sizeof(char*),
                                             "Wahl", 0, 1, 0, 1)
                        : AdvancedRand(&generator_, count, at, stride, NAMES, sizeof(char*),
                                       "Wahl", 0, 1, 0, 1);
        EXPECT_EQ(chosen, expected) << "mode " << mode << " round " << round << " stride " << stride;
        // One number drawn, no more.
        IsaacState next;
        IsaacStoreState(&afterDraw, &next);
        // Equal next numbers show that generator_ stands where afterDraw does, one number past
        // saved.
        EXPECT_EQ(IsaacRange(&generator_, 0, 1000000), IsaacRange(&next, 0, 1000000));
      }
    }
  }
}

TEST_F(FrontEndsTest, RememberedAnswerIsReusedAtTheSamePlace) {
  // "*4" answers 4 and remembers it for the place "Zahl", so the next Ask there returns 4 without
  // reading a line.
  Input("*4\n5\n9\n2\n");
  EXPECT_EQ(Ask(0, 10), 4u);
  EXPECT_EQ(StackTableCount, 1);
  EXPECT_EQ(Ask(0, 10), 4u);  // taken without reading
  // Another place reads its own answer.
  EXPECT_EQ(RandRange(&generator_, 0, 10, "Andere", 1), 5u);
  // Out of range here: asked again, and 9 is refused.
  EXPECT_EQ(Ask(0, 3), 2u);
  EXPECT_EQ(StackTableCount, 1);
}

// Each case checks which of the three modes an answer ends. -1 ends only ChooseAll, -2 ends all
// three, and "*-1" acts as -1 and is also remembered. The value is drawn within 10 to 20 each
// time.
TEST_F(FrontEndsTest, SpecialAnswers) {
  struct Case {
    const char* input;
    int32_t chooseAll, chooseAllSetting, chooseClass, remembered;
  } cases[] = {
      {"-1\n", 0, 1, 1, 0},
      {"-2\n", 0, 0, 0, 0},
      {"*-1\n", 0, 1, 1, 1},
  };
  for (const Case& c : cases) {
    ChooseAll = ChooseAllSetting = ChooseClass = 1;
    StackTableCount = 0;
    Input(c.input);
    uint32_t v = Ask(10, 20, 0);
    EXPECT_GE(v, 10u);
    EXPECT_LE(v, 20u);
    EXPECT_EQ(ChooseAll, c.chooseAll) << c.input;
    EXPECT_EQ(ChooseAllSetting, c.chooseAllSetting) << c.input;
    EXPECT_EQ(ChooseClass, c.chooseClass) << c.input;
    EXPECT_EQ(StackTableCount, c.remembered) << c.input;
  }
}

TEST_F(FrontEndsTest, StepBackThrowsAndIsNeverRemembered) {
  // The highest allocator index taken before the loop must be back after every throw, including
  // multirand's.
  uint64_t before = uint64_t(AllocHighestIndex());
  for (const char* input : {"-3\n", "*-3\n"}) {
    Input(input);
    EXPECT_THROW(Ask(0, 5), xRestartChar);
    Input(input);
    // In multirand each weight comes before its name and -1 ends the list.
    EXPECT_THROW(multirand(&generator_, "Was?", 1, 0, -1, 1, "eins", 2, "zwei", -1), xRestartChar);
  }
  EXPECT_EQ(StackTableCount, 0);
  EXPECT_EQ(uint64_t(AllocHighestIndex()), before);  // the choice's blocks were freed
}

TEST_F(FrontEndsTest, EndOfInputDrawsEverythingFromThenOn) {
  ChooseAll = ChooseAllSetting = ChooseClass = 1;
  // At end of input every decision is drawn and all three modes are switched off.
  Input("");
  for (int i = 0; i < 5; i++) {
    EXPECT_LE(Ask(0, 9), 9u);
    EXPECT_GE(Choose({1, 1, 1}, 1), 0);
  }
  EXPECT_EQ(ChooseAll + ChooseAllSetting + ChooseClass, 0);
}

TEST_F(FrontEndsTest, RestOfAnOverlongAnswerLineIsDropped) {
  // The first line is refused (5 is out of range); the answer is the line right behind it,
  // whatever the first line's length around the line buffer's size.
  for (size_t length : {size_t(1500), size_t(1022), size_t(1023), size_t(1024), size_t(2047)}) {
    Input("5" + std::string(length, 'x') + "\n2\n3\n");
    EXPECT_EQ(Ask(0, 3), 2u) << length;
  }
  // The blank line after the overlong one is passed over and the spaces around 2 are ignored.
  Input("5" + std::string(1500, 'x') + "\n\n   2  \n");
  EXPECT_EQ(Ask(0, 3), 2u);
}

// Equal bounds and a single option return at once. Nothing is printed and no pair is recorded,
// even with ChooseAll and ReproduceMode on.
TEST_F(FrontEndsTest, EqualBoundsAndOneOptionTakeNoDecision) {
  ChooseAll = 1;
  ReproduceMode = 1;
  Input("1\n");
  testing::internal::CaptureStdout();
  EXPECT_EQ(Ask(7, 7), 7u);
  EXPECT_EQ(Choose({5}, 1), 0);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  EXPECT_EQ(SetupStackCount, 0u);
}

TEST_F(FrontEndsTest, YesNoAndThresholdWithoutDecision) {
  struct Case {
    int32_t no, yes, expected;
  } yesNo[] = {{0, 0, 1}, {0, 5, 1}, {5, 0, 0}};
  for (const Case& c : yesNo) EXPECT_EQ(RandYesNo(&generator_, "Ja?", c.no, c.yes, 1), c.expected);

  struct Threshold {
    int32_t low, high, value, invert, expected;
  } thresholds[] = {{0, 6, 6, 0, 1}, {0, 6, 6, 1, 0}, {0, 6, 9, 0, 1},
                    {0, 6, 0, 0, 0}, {0, 6, 0, 1, 1}, {2, 6, -4, 1, 1}};
  for (const Threshold& t : thresholds)
    EXPECT_EQ(RandThreshold(&generator_, "Schwelle", t.low, t.high, t.value, t.invert, 1),
              t.expected);
  EXPECT_EQ(SetupStackCount, 0u);
}

TEST_F(FrontEndsTest, ThresholdChanceRisesLinearly) {
  IsaacPath = 1;
  for (int32_t invert : {0, 1}) {
    int ones = 0;
    // Value 1 between 0 and 4 gives a chance of (1 - 0) / (4 - 0) = 0.25, or 0.75 inverted. The
    // deviation over 40000 draws is about 0.0022.
    for (int i = 0; i < 40000; i++) ones += RandThreshold(&generator_, "", 0, 4, 1, invert, 0);
    EXPECT_NEAR(ones / 40000.0, invert ? 0.75 : 0.25, 0.01);
  }
}

TEST_F(FrontEndsTest, MultirandChoosesAmongItsPairs) {
  IsaacPath = 1;
  int32_t before = AllocHighestIndex();
  int counts[3] = {};
  for (int i = 0; i < 3000; i++)
    counts[multirand(&generator_, "", 0, 0, -1, 1, "a", 0, "b", 2, "c", -1)]++;
  EXPECT_EQ(counts[1], 0);
  EXPECT_NEAR(counts[2], 2000, 150);
  EXPECT_EQ(AllocHighestIndex(), before);
}

// A listed draw takes what a draw over every option takes: the first heaviest option in the
// maximum mode, -1 without weight, and the options it lists by their own numbers.
TEST_F(FrontEndsTest, ListedDrawTakesTheOptionOfTheFullDraw) {
  static const char* const NAMES[] = {"A", "B", "C", "D", "E", "F"};
  const int32_t weights[] = {0, 3, 0, 7, 7, 0};
  // Only options 1, 3 and 4 are listed. They are exactly those with weight, totalling 3 + 7 + 7 =
  // 17.
  const int32_t listed[] = {1, 3, 4};
  auto drawListed = [&](int32_t n) {
    return AdvancedRandListed(&generator_, 6, weights, listed, n, NAMES, sizeof(char*), "Wahl",
                              0, 1, 0, 0);
  };
  calctype = 2;
  // In the maximum mode the first heaviest listed option, 3, is taken. An empty list has no weight
  // and gives -1.
  EXPECT_EQ(drawListed(3), 3);
  EXPECT_EQ(drawListed(0), -1);

  calctype = 0;
  ChooseAll = 1;
  Input("-1\n");
  testing::internal::CaptureStdout();
  int32_t drawn = drawListed(3);
  std::string out = testing::internal::GetCapturedStdout();
  EXPECT_NE(out.find("3: (7 / 17): D\n4: (7 / 17): E\n"), std::string::npos) << out;
  EXPECT_TRUE(drawn == 1 || drawn == 3 || drawn == 4) << drawn;
}

TEST_F(FrontEndsTest, NoWeightWithoutFailFlagGivesMinusOne) {
  ChooseAll = 1;
  testing::internal::CaptureStdout();
  EXPECT_EQ(Choose({0, 0, 0}), -1);
  // The message is matched byte for byte, its ü written as UTF-8.
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "R\xc3\xbc" "ckgabe -1 da keine wahrscheinlichkeit\n");
}

using FrontEndsDeathTest = FrontEndsTest;

// Each call runs in a child process with stdout sent to stderr, so the death matcher sees the
// printed message and exit code 1. Negative weights are checked in all three weight modes and in
// RandYesNo.
TEST_F(FrontEndsDeathTest, ImpossibleDecisionsEndTheProgram) {
  struct Case {
    std::function<void()> call;
    const char* message;
  } cases[] = {
      {[&] { RandRange(&generator_, 5, 4, "", 0); }, "Min Value Greater than Max Value!"},
      {[&] { Choose({0, 0}, 0, 1); }, "No Probability given"},
      {[&] { multirand(&generator_, "", 0, 0, -1, 0, "a", 0, "b", -1); }, "No Probability given"},
      {[&] { calctype = -1; Choose({4, -1}); }, "Negative Probability"},
      {[&] { calctype = 1; Choose({4, -1}); }, "Negative Probability"},
      {[&] { calctype = 2; Choose({4, -1}); }, "Negative Probability"},
      {[&] { RandYesNo(&generator_, "", -3, 1, 0); }, "Negative Probability"},
  };
  for (const Case& c : cases) {
    EXPECT_EXIT(
        {
          dup2(fileno(stderr), fileno(stdout));
          c.call();
        },
        testing::ExitedWithCode(1), c.message);
  }
}

// The lines of the allocator's trace in a text.
std::vector<std::string> AllocationLines(const std::string& text) {
  std::vector<std::string> lines;
  for (size_t at = 0, end; (end = text.find('\n', at)) != std::string::npos; at = end + 1) {
    std::string line = text.substr(at, end - at);
    // Only lines that begin with "Allocating " or "Freeing " count as the allocator's trace.
    if (line.rfind("Allocating ", 0) == 0 || line.rfind("Freeing ", 0) == 0) lines.push_back(line);
  }
  return lines;
}

// The debug runtime logs the cumulative array of every weighted draw and frees it on every way
// out; a choice of one option takes no decision and makes none. The release runtimes log
// nothing for a draw, and every runtime takes the same option.
TEST_F(FrontEndsTest, TheDebugRuntimeTracesTheCumulativeArrayOfEveryWeightedDraw) {
  const std::vector<std::string> array = {"Allocating 12 Bytes (AdvancedRand-tempvals)",
                                          "Freeing AdvancedRand-tempvals"};
  const int32_t DRAWN = -100;  // any option
  struct Case {
    ProbeWay way;
    const char* input;
    int32_t result;
    std::vector<std::string> debugTrace;
  } cases[] = {
      {WAY_DRAWN, "", DRAWN, array},
      {WAY_HEAVIEST, "", 2, array},
      {WAY_NO_WEIGHT, "", -1, array},
      {WAY_TYPED, "1\n", 1, array},
      {WAY_STEP_BACK, "-3\n", STEPPED_BACK, array},
      {WAY_ONE_OPTION, "", 0, {}},
      {WAY_MULTIRAND, "", DRAWN,
       {"Allocating 8 Bytes (multirand-prob)", "Allocating 16 Bytes (multirand-texts)",
        "Allocating 8 Bytes (AdvancedRand-tempvals)", "Freeing AdvancedRand-tempvals",
        "Freeing multirand-texts", "Freeing multirand-prob"}},
  };
  for (const Case& test : cases) {
    int32_t first = 0;
    for (int r = 0; r < RUNTIME_COUNT; r++) {
      Input(test.input);
      testing::internal::CaptureStdout();
      // Logging is on only around the probe, so the captured text holds just that one draw's
      // trace.
      UpdateLogLevels({1, 0, 0, 0});
      int32_t highest = AllocHighestIndex();
      int32_t result = ONE_DRAW_PROBES[r](test.way);
      int32_t highestAfter = AllocHighestIndex();
      UpdateLogLevels({0, 0, 0, 0});
      std::string trace = testing::internal::GetCapturedStdout();
      // Only runtime 0 may log allocations; every other runtime must log none.
      EXPECT_EQ(AllocationLines(trace), r == 0 ? test.debugTrace : std::vector<std::string>())
          << "way " << test.way << ", runtime " << r << ":\n"
          << trace;
      // Every way out, the step back included, must free what it allocated.
      EXPECT_EQ(highestAfter, highest) << "way " << test.way << ", runtime " << r;
      // The first runtime's result is the reference that the other runtimes must match for drawn
      // ways.
      if (r == 0) first = result;
      EXPECT_EQ(result, test.result == DRAWN ? first : test.result)
          << "way " << test.way << ", runtime " << r;
    }
    if (test.result == DRAWN) {
      EXPECT_TRUE(first >= 0 && first <= 2) << test.way;
    }
  }
}

// Every runtime takes the same decisions from the same generator state.
TEST(RuntimeTest, AllRuntimesDrawAlike) {
  std::vector<uint32_t> reference(PROBE_DRAWS), draws(PROBE_DRAWS);
  // Runtime 0's draws are the reference; each other runtime must give the same numbers in the same
  // order.
  RANDOM_PROBES[0](reference.data());
  for (int r = 1; r < RUNTIME_COUNT; r++) {
    RANDOM_PROBES[r](draws.data());
    EXPECT_EQ(draws, reference) << "runtime " << r;
  }
}

}  // namespace
