// Manual saves of the shipped data with an animal companion, a familiar, a mount and a mixed
// creature, damaged at each recorded decision in turn: replayed as the menu's 404 replays a file
// (the damage makes the replay fail there), and stepped back (-3) at that decision as a manual
// run steps back. Either way every block that the creation took is given back, so that the
// program's leak check at its end finds nothing.
#include <gtest/gtest.h>

#include <cstdio>
#include <ostream>
#include <string>

#include "base/allocator.h"
#include "random/simple_rand.h"
#include "tests/generator/manual_runs.h"

using namespace debugspace;

namespace {

// Seeds of the simple generator tried for a creature with what the case needs.
constexpr uint32_t SEEDS = 300;
// A recorded value that no choice holds: the replay fails at it.
constexpr int32_t NO_SUCH_VALUE = 99999;
const char SAVED[] = "damaged.rep";
const char QUESTION[] = "Manuel ";

int32_t Occurrences(const std::string& text, const std::string& part) {
  int32_t n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) n++;
  return n;
}

struct LeakCase {
  const char* name;
  int32_t kind;  // the menu line's creature type
  int32_t hg;
  bool (*fits)(const Character* c);
};

// The lowest HG at which each appears, so that the saves stay short.
const LeakCase CASES[] = {
    {"AnimalCompanionWithTricks", shipped::CLASSES, 2,
     [](const Character* c) {
       return c->CompanionCount > 0 && c->Companions[0].Notes.Contains("Gelernte Tricks");
     }},
    {"Familiar", shipped::CLASSES, 1, [](const Character* c) { return c->FamiliarChar != nullptr; }},
    {"Mount", shipped::CLASSES, 4, [](const Character* c) { return c->MountChar != nullptr; }},
    {"MixedCreature", shipped::MIXED, 2, [](const Character* c) { return c->IsMixed != 0; }},
};

void PrintTo(const LeakCase& k, std::ostream* os) { *os << k.name; }

// The tags of the blocks allocated since the ID was next, which a finished creation and its
// freed character must not leave behind. The thread's scratch characters keep the texts of the
// last creation that used them until the next one or the run's end: they are given back first.
std::string BlocksSince(int32_t firstId) {
  CharContexts[0].ScratchChar->ReleaseOwned();
  CharContexts[0].TemplateChar->ReleaseOwned();
  std::string tags;
  for (int32_t i = 0; i <= AllocHighestIndex(); i++) {
    const AllocationRecord* r = AllocRecord(i);
    if (r->id >= firstId) tags += std::string(r->tag) + "\n";
  }
  return tags;
}

class ReplayLeak : public shipped::ManualRuns,
                   public ::testing::WithParamInterface<LeakCase> {
 protected:
  // A creature of the case made in the mode of every decision, each answered "all random" as
  // the end of the input answers it; its decisions are in made_. False when no seed gives one.
  bool MakeManualSave(const LeakCase& k) {
    for (uint32_t seed = 1; seed <= SEEDS; seed++) {
      CreatureType = k.kind;
      LargeCR = 0;
      SetModes(2, 1);
      FillCreationRecord(&made_, k.hg, k.hg);
      Input("");
      SeedSimpleRand(seed);
      Character* made = NewCharacter(&made_);
      testing::internal::CaptureStdout();
      CreateAgain(made);
      testing::internal::GetCapturedStdout();
      bool fits = k.fits(made);
      DeleteCharacter(made);
      if (fits) return true;
    }
    return false;
  }

  // Saves made_ as the menu's V saves one creature and reads it back as 404 does.
  void SaveAndLoad() {
    Save(SAVED, &made_);
    ASSERT_EQ(Load(SAVED), 0);
  }
};

TEST_P(ReplayLeak, AFailedReplayAndAStepBackAtAnyDecisionLeaveNoBlock) {
  const LeakCase& k = GetParam();
  ASSERT_TRUE(MakeManualSave(k)) << "no seed makes one";
  SaveAndLoad();
  const CreationRecord saved = loaded_;
  uint32_t decisions = saved.StackCount / 2;
  int32_t failed = 0;
  for (uint32_t d = 0; d < decisions; d++) {
    SCOPED_TRACE("decision " + std::to_string(d) + " of " + std::to_string(decisions));
    // Replayed from the file with the decision's value damaged.
    loaded_ = saved;
    loaded_.Stack[2 * d + 1] = NO_SUCH_VALUE;
    SetModes(0, 0);
    Replaying = 1;
    int32_t firstId = AllocNextId();
    Character* again = NewCharacter(&loaded_);
    testing::internal::CaptureStdout();
    failed += ReplayRecordOfFile(again, 0) == 0;
    testing::internal::GetCapturedStdout();
    DeleteCharacter(again);
    EXPECT_EQ(BlocksSince(firstId), "") << "after the failed replay";

    // The same decision asked anew in the mode of every decision and answered with a step
    // back; the creation then replays up to it and draws on.
    made_ = saved;
    made_.Stack[2 * d] = 1;
    made_.Stack[2 * d + 1] = STACK_END_MARKER;
    made_.ReplayFlag = 1;
    SetModes(2, 1);
    Input("-3\n");
    firstId = AllocNextId();
    Character* stepped = NewCharacter(&made_);
    testing::internal::CaptureStdout();
    CreateAgain(stepped);
    // The text is a block of the logged heap too: it goes before the blocks are looked at.
    int32_t questions = Occurrences(testing::internal::GetCapturedStdout(), QUESTION);
    DeleteCharacter(stepped);
    EXPECT_EQ(BlocksSince(firstId), "") << "after the step back";
    // Asked, and answered with the step back.
    EXPECT_GE(questions, 1);
    if (HasFailure()) break;
  }
  printf("%s: %u decisions, %d replays failed\n", k.name, decisions, failed);
  EXPECT_GE(failed, int32_t(decisions) / 2);
}

INSTANTIATE_TEST_SUITE_P(Saves, ReplayLeak, ::testing::ValuesIn(CASES),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
