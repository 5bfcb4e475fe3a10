// The result menu's changes on a run made on several threads: each change continues from the
// state its own character's creation or last change left, so that the record replays it.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "base/process.h"
#include "base/run_state.h"
#include "base/screens.h"
#include "frontend/result_menu.h"
#include "frontend/run_control.h"
#include "frontend/threads.h"
#include "generator/generator.h"
#include "random/creation_record.h"
#include "ruledb/records.h"
#include "tests/e2e/harness.h"
#include "tests/generator/creation_world.h"

using namespace debugspace;

namespace {

class ResultMenu : public CreationWorld {
 protected:
  // A run of n characters at the HG made on the threads, with its screen buffers.
  void MakeRun(int32_t n, int32_t threads, int32_t hg) {
    ThreadCount = threads;
    CharCount = n;
    run_alloc();
    for (int32_t i = 0; i < n; i++) FillCreationRecord(&CT[i], hg, hg);
    CreateScreenBuffers();
    testing::internal::CaptureStdout();
    run_main();
    testing::internal::GetCapturedStdout();
  }
  // The menu with these keys; returns what it printed.
  std::string Menu(const std::string& keys) {
    Input(keys);
    testing::internal::CaptureStdout();
    run_menu(0);
    return testing::internal::GetCapturedStdout();
  }
  void TearDown() override {
    if (Characters) run_free(1, 1, 0);
    CreationWorld::TearDown();
  }

  // The figures that the creation and the changes decide: scores, levels, classes, hit
  // points, base values, feats and skills.
  static std::string Figures(const Character* c) {
    std::string text;
    auto add = [&](const char* name, const int32_t* values, int32_t n) {
      text += name;
      for (int32_t k = 0; k < n; k++) text += " " + std::to_string(values[k]);
      text += "\n";
    };
    add("scores", &c->ST, ATTRIBUTE_COUNT);
    add("level", &c->Level, 1);
    add("classes", c->Classes, c->ClassCount);
    add("class levels", c->ClassLevels, c->ClassCount);
    add("hit points", &c->HP, 1);
    add("total", &c->HPTotal, 1);
    add("base attack", &c->BAB, 1);
    add("saves", &c->RWRefBase, 3);
    add("feats", c->Feats, c->FeatCount);
    add("feat parameters", c->FeatParams, c->FeatCount);
    add("skills", c->Skills, c->SkillCount);
    add("ranks", c->SkillRanks, c->SkillCount);
    return text;
  }

  // The character made again from a copy of its record, as a reproduction makes it.
  static std::string ReplayedFiguresOf(const Character* original) {
    CreationRecord* copy = new CreationRecord(*original->Record);
    copy->ReplayFlag = 1;
    Character* c = NewOwnContextCharacter(0);
    c->Record = copy;
    CreateCharacter(c, 0);
    std::string text = Figures(c);
    DeleteOwnContextCharacter(c);
    delete copy;
    return text;
  }
};

TEST_F(ResultMenu, ChangesAlternatingBetweenCharactersReplayFromTheirRecords) {
  MakeRun(8, 4, 2);
  std::string before[8];
  for (int32_t i = 0; i < 8; i++) before[i] = Figures(&Characters[i]);
  Menu("3c2\n6c1\n3+6+3c1\n3-q");
  // The hit-die keys change no character and are not recorded: only the added levels count.
  EXPECT_EQ(CT[2].OrderCount, 2u);
  EXPECT_EQ(CT[5].OrderCount, 1u);
  EXPECT_EQ(Characters[2].Level, 3 + 2 + 1);
  EXPECT_EQ(Characters[5].Level, 3 + 1);
  for (int32_t i = 0; i < 8; i++) {
    std::string now = Figures(&Characters[i]);
    EXPECT_EQ(now, ReplayedFiguresOf(&Characters[i])) << "character " << i;
    if (i != 2 && i != 5) {
      EXPECT_EQ(now, before[i]) << "character " << i;
    }
  }
}

// A change draws from the character's own generator: the main thread's goes on unchanged, so
// a later creation does not depend on the changes made before it.
TEST_F(ResultMenu, AChangeLeavesTheMainThreadsGeneratorAsItWas) {
  MakeRun(3, 2, 2);
  IsaacState before = *CharContexts[0].Isaac;
  Menu("2c3\n3+q");
  EXPECT_EQ(memcmp(&before, CharContexts[0].Isaac, sizeof(IsaacState)), 0);
}

// A step back (-3) inside a change creates the character again by replay, the change's order
// included, and asks again from there; the order is recorded once, and the record replays
// the result.
TEST_F(ResultMenu, AStepBackInAddedLevelsReplaysTheCharacter) {
  MakeRun(1, 1, 2);
  std::string output = Menu("1ec2\n-3\n-2\nq");
  EXPECT_EQ(CountOf(output, "Neue Klasse(n) w"), 2) << output;
  EXPECT_EQ(Characters[0].Level, 3 + 2);
  EXPECT_EQ(CT[0].OrderCount, 1u);
  EXPECT_EQ(Figures(&Characters[0]), ReplayedFiguresOf(&Characters[0]));
}

// This world has no profiles: their questions are not offered, and the subrace is the first
// question asked.
TEST_F(ResultMenu, AStepBackInARecreationAsksAgain) {
  MakeRun(1, 1, 2);
  std::string output = Menu("1er-3\n-2\nq");
  EXPECT_EQ(CountOf(output, "(Subrace?:)"), 2) << output;
  EXPECT_EQ(CountOf(output, "Create Char According to Profile"), 0) << output;
  EXPECT_EQ(CountOf(output, "Profilwahrscheinlichkeit"), 0) << output;
  EXPECT_EQ(Characters[0].Level, 3);
}

// A treasure has nothing to change: no order, no prompt.
TEST_F(ResultMenu, ChangesOfATreasureDoNothing) {
  CreatureType = 3;
  MakeRun(2, 1, 2);
  std::string before = Figures(&Characters[1]);
  std::string output = Menu("2c2\n+-*q");
  EXPECT_EQ(CT[1].OrderCount, 0u);
  EXPECT_EQ(output.find("Stufen"), std::string::npos) << output;
  EXPECT_EQ(Figures(&Characters[1]), before);
}

// A creature that cannot take class levels (a monster without classes, a mindless one) says
// so at 'C', is not asked for a count and records nothing.
TEST_F(ResultMenu, ClassLevelsForACreatureThatCannotTakeThemAreRefusedWithAMessage) {
  MakeRun(2, 1, 2);
  Characters[0].IsMonster = 1;
  Characters[1].Absent[INT] = 1;
  std::string before[2] = {Figures(&Characters[0]), Figures(&Characters[1])};
  std::string output = Menu("1c2cq");
  EXPECT_EQ(CountOf(output, "Keine Klassenstufen"), 2) << output;
  EXPECT_EQ(output.find("Wie viele Stufen"), std::string::npos) << output;
  for (int32_t i = 0; i < 2; i++) {
    EXPECT_EQ(CT[i].OrderCount, 0u) << i;
    EXPECT_EQ(Figures(&Characters[i]), before[i]) << i;
  }
}

}  // namespace
