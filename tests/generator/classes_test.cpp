// Classes and levels: the first class, further classes with their shares and caps, the class
// that a prestige class is entered from, profiles and their caps. Decisions are driven through
// the replay stack.
#include <gtest/gtest.h>

#include <climits>
#include <initializer_list>
#include <ostream>
#include <vector>

#include "base/allocator.h"
#include "base/run_state.h"
#include "generator/generator.h"
#include "random/creation_record.h"
#include "ruledb/counted_array.h"
#include "ruledb/source.h"
#include "tests/base/fatal_output.h"
#include "tests/generator/creation_world.h"

using namespace debugspace;

namespace {

constexpr int32_t YES = 1;
constexpr int32_t NO = 0;

class Classes : public CreationWorld {
 protected:
  // A reset character of the classes with good scores and this class-level total.
  Character* Fresh(int32_t level) {
    Character* c = NewCharacter(0, 5, 5);
    ResetCharacter(c);
    c->Level = level;
    c->ST = c->GE = c->KO = c->IN = c->WE = c->CH = 14;
    CalcModifiers(c);
    return c;
  }

  void TearDown() override {
    DeleteCountedArray(TheSource.Profiles);
    TheSource.Profiles = nullptr;
    TheSource.ProfilesCount = 0;
    CreationWorld::TearDown();
  }
};

struct Slot {
  int32_t cls, levels, preEpic;
  bool operator==(const Slot& o) const {
    return cls == o.cls && levels == o.levels && preEpic == o.preEpic;
  }
};

std::ostream& operator<<(std::ostream& out, const Slot& s) {
  return out << "{" << s.cls << ", " << s.levels << ", " << s.preEpic << "}";
}

// A code of these words behind their count, in a block of the logged allocator as the resolver
// makes one; the block held before is freed.
void SetCode(CodeBlock* block, std::initializer_list<int32_t> words) {
  block->Free();
  int32_t* code = static_cast<int32_t*>(
      mallocloga((words.size() + 1) * sizeof(int32_t), "ClassesTest-code"));
  code[0] = int32_t(words.size());
  int32_t k = 1;
  for (int32_t word : words) code[k++] = word;
  block->Set(code);
}

std::vector<Slot> SlotsOf(const Character* c) {
  std::vector<Slot> slots;
  for (int32_t k = 0; k < c->ClassCount; k++)
    slots.push_back({c->Classes[k], c->ClassLevels[k], c->PreEpicLevels[k]});
  return slots;
}

TEST_F(Classes, TwoLevelsNeverAskForASecondClass) {
  Character* c = Fresh(2);
  ReplayNow(c->Record, {MAGE});
  ChooseClasses(c, 0, 0);
  EXPECT_EQ(SlotsOf(c), (std::vector<Slot>{{MAGE, 2, 2}}));
}

TEST_F(Classes, NoGoodModifierNeverAddsAClass) {
  Character* c = Fresh(12);
  c->ST = c->GE = c->KO = c->IN = c->WE = c->CH = 11;
  CalcModifiers(c);
  ReplayNow(c->Record, {FIGHTER});
  ChooseClasses(c, 0, 0);
  EXPECT_EQ(SlotsOf(c), (std::vector<Slot>{{FIGHTER, 12, 12}}));
}

TEST_F(Classes, FurtherClassesShareTheLevelsAndTheLastTakesTheRest) {
  Character* c = Fresh(25);
  // Fighter; another class; 7 fighter levels; the mage, after whom no class is left to ask
  // for.
  ReplayNow(c->Record, {FIGHTER, YES, 7, MAGE});
  ChooseClasses(c, 0, 0);
  EXPECT_EQ(SlotsOf(c), (std::vector<Slot>{{FIGHTER, 7, 7}, {MAGE, 18, 13}}));
}

TEST_F(Classes, APrestigeClassIsNeverTheFirstClass) {
  TheSource.Chars[KNIGHT].Prest = 1;
  TheSource.Chars[KNIGHT].Probability = 100000;
  for (int32_t k = 0; k < 50; k++) {
    Character* c = Fresh(10);
    ASSERT_EQ(RandClass(c, 0, 0, nullptr, 10, 0), 0);
    EXPECT_NE(c->Classes[0], KNIGHT);
  }
}

TEST_F(Classes, APrestigeClassIsEnteredFromItsAttachClassWithOneLevel) {
  TheSource.Chars[KNIGHT].Prest = 1;
  TheSource.Chars[KNIGHT].Probability = 10;
  TheSource.Chars[KNIGHT].AttachClass = PALADIN;
  Character* c = Fresh(10);
  // Mage; another class; 3 mage levels; the knight, whose paladin comes first; no further
  // class.
  ReplayNow(c->Record, {MAGE, YES, 3, KNIGHT, NO});
  ChooseClasses(c, 0, 0);
  EXPECT_EQ(SlotsOf(c), (std::vector<Slot>{{MAGE, 3, 3}, {PALADIN, 1, 1}, {KNIGHT, 6, 6}}));
}

TEST_F(Classes, ACappedClassForcesAFurtherClassWithoutAsking) {
  TheSource.Chars[ARCHMAGE].Probability = 10;
  Character* c = Fresh(12);
  // Fighter; another class; 3 fighter levels; the archmage (5 levels at most, 9 left); no
  // question: 5 archmage levels; the mage, the last class left.
  ReplayNow(c->Record, {FIGHTER, YES, 3, ARCHMAGE, 5, MAGE});
  ChooseClasses(c, 0, 0);
  EXPECT_EQ(SlotsOf(c), (std::vector<Slot>{{FIGHTER, 3, 3}, {ARCHMAGE, 5, 5}, {MAGE, 4, 4}}));
}

// A cap below two levels would make the lowest share above the highest.
TEST_F(Classes, AClassCappedAtOneLevelTakesOne) {
  TheSource.Chars[ARCHMAGE].Probability = 10;
  TheSource.Chars[ARCHMAGE].MaxLvl = 1;
  Character* c = Fresh(6);
  // The archmage first; it cannot take all levels, so its one level is given without asking;
  // the fighter; no further class.
  ReplayNow(c->Record, {ARCHMAGE, FIGHTER, NO});
  ChooseClasses(c, 0, 0);
  EXPECT_EQ(SlotsOf(c), (std::vector<Slot>{{ARCHMAGE, 1, 1}, {FIGHTER, 5, 5}}));
}

TEST_F(Classes, NPCClassesOnlyForNPCs) {
  for (int32_t npc : {0, 1}) {
    Character* c = Fresh(5);
    c->NPCClasses = npc;
    int32_t out = -5;
    ASSERT_EQ(RandClass(c, 0, 0, &out, 5, 0), 0);
    EXPECT_EQ(c->Classes[0] == WARRIOR, npc == 1);
    // Fighter and mage, or the warrior alone.
    EXPECT_EQ(out, npc ? 0 : 1);
  }
}

// Probability x fit x 100 leaves 32 bits for classes of great weight; the weight is held at
// the largest one instead.
TEST_F(Classes, AHeavyPrestigeClassKeepsAValidWeight) {
  TheSource.Chars[KNIGHT].Prest = 1;
  TheSource.Chars[KNIGHT].Probability = INT32_MAX / 4;
  TheSource.Chars[MAGE].Probability = 0;
  Character* c = Fresh(10);
  c->Classes[0] = FIGHTER;
  c->ClassLevels[0] = c->PreEpicLevels[0] = 5;
  c->ClassCount = 1;
  ASSERT_EQ(RandClass(c, 0, 1, nullptr, 5, 0), 0);
  EXPECT_EQ(c->Classes[1], KNIGHT);
}

// At creation a further class's ranks need only be reachable, since the skill and feat stages
// follow; a class added to a finished character must find its ranks, its feats and its feat
// groups held already. The knight is the only class left to choose, so the choice either takes
// it or finds none.
TEST_F(Classes, AClassAddedLaterNeedsItsRanksAndFeatsHeld) {
  constexpr int32_t SKILL = 0, RANKS = 4, TOUGHNESS = 1, METAMAGIC_GROUP = -1, METAMAGIC = 1;
  const struct {
    const char* what;
    int32_t requirementsHeld, ranks, feat, metamagicFeats;
    bool knight;
  } cases[] = {
      {"at creation, reachable ranks", 0, 0, 0, 0, true},
      {"later, nothing held", 1, 0, 0, 0, false},
      {"later, ranks short by one", 1, RANKS - 1, 1, 1, false},
      {"later, the feat missing", 1, RANKS, 0, 1, false},
      {"later, the group's feat missing", 1, RANKS, 1, 0, false},
      {"later, everything held", 1, RANKS, 1, 1, true},
  };
  for (const auto& k : cases) {
    TheSource.Chars[KNIGHT].Prest = 1;
    TheSource.Chars[KNIGHT].Probability = 10;
    TheSource.Chars[MAGE].Probability = 0;
    SetCode(&TheSource.Chars[KNIGHT].SkillReq, {SKILL, RANKS});
    SetCode(&TheSource.Chars[KNIGHT].FeatReq, {TOUGHNESS, METAMAGIC_GROUP, 1});
    TheSource.Feats[0].FeatType = METAMAGIC;
    Character* c = Fresh(10);
    c->Classes[0] = FIGHTER;
    c->ClassLevels[0] = c->PreEpicLevels[0] = 5;
    c->ClassCount = 1;
    c->Skills[0] = SKILL;
    c->SkillRanks[0] = k.ranks;
    c->SkillCount = 1;
    if (k.feat) AddFeat(c, TOUGHNESS, nullptr, PARAM_NONE);
    if (k.metamagicFeats) AddFeat(c, 0, nullptr, PARAM_NONE);
    int32_t chosen = RandClass(c, 0, 1, nullptr, 5, k.requirementsHeld);
    EXPECT_EQ(chosen == 0 && c->Classes[1] == KNIGHT, k.knight) << k.what;
    EXPECT_EQ(chosen, k.knight ? 0 : -1) << k.what;
  }
}

// At creation a further class is offered only when what all the character's classes then
// require fits what the creation gives: their required feats the feat entries of the level
// (four general ones at level 10 and the human's), their ranks the skill points (of a human
// with Intelligence 3 and fighter 5: 17 at the first level, 4 for the other fighter levels,
// 5 for the knight's). The knight is the only class left to choose.
TEST_F(Classes, AtCreationAClassNeedsFeatEntriesAndSkillPointsForItsRequirements) {
  constexpr int32_t TOUGHNESS = 1, METAMAGIC_GROUP = -1, METAMAGIC = 1, SKILLS = 3, RANKS = 8;
  constexpr int32_t CROSS_CLASS = 1, CLASS_SKILL = 2;
  const struct {
    const char* what;
    int32_t metamagicFeats, skillKind;
    bool knight;
  } cases[] = {
      {"the feats fill every entry", 4, CLASS_SKILL, true},
      {"one feat more than the entries", 5, CLASS_SKILL, false},
      {"ranks of 24 points", 0, CLASS_SKILL, true},
      {"ranks of 48 points", 0, CROSS_CLASS, false},
  };
  TheSource.Skills = NewCountedArray<SkillSource>(SKILLS, "ClassesTest-skills");
  TheSource.SkillsCount = SKILLS;
  std::vector<std::vector<int32_t>> prob(SKILLS,
                                         std::vector<int32_t>(size_t(TheSource.CharsCount)));
  for (int32_t s = 0; s < SKILLS; s++) TheSource.Skills[s].Prob = prob[size_t(s)].data();
  TheSource.Feats[0].FeatType = METAMAGIC;
  // The contexts' scratch arrays are sized by the lists: made again for the skills.
  FreeCharContexts();
  CreateCharContexts();
  for (const auto& k : cases) {
    TheSource.Chars[KNIGHT].Prest = 1;
    TheSource.Chars[KNIGHT].Probability = 10;
    TheSource.Chars[MAGE].Probability = 0;
    SetCode(&TheSource.Chars[KNIGHT].SkillReq, {0, RANKS, 1, RANKS, 2, RANKS});
    SetCode(&TheSource.Chars[KNIGHT].FeatReq, {TOUGHNESS, METAMAGIC_GROUP, k.metamagicFeats});
    for (auto& skill : prob) skill[KNIGHT] = k.skillKind;
    Character* c = Fresh(10);
    c->IN = 3;
    c->Classes[0] = FIGHTER;
    c->ClassLevels[0] = c->PreEpicLevels[0] = 5;
    c->ClassCount = 1;
    int32_t chosen = RandClass(c, 0, 1, nullptr, 5, 0);
    EXPECT_EQ(chosen == 0 && c->Classes[1] == KNIGHT, k.knight) << k.what;
    EXPECT_EQ(chosen, k.knight ? 0 : -1) << k.what;
  }
  for (int32_t s = 0; s < SKILLS; s++) TheSource.Skills[s].Prob = nullptr;
  DeleteCountedArray(TheSource.Skills);
  TheSource.Skills = nullptr;
  TheSource.SkillsCount = 0;
  FreeCharContexts();
  CreateCharContexts();
}

// Classes given in advance take slot 0 on without a choice; the levels are handed out from
// there as after a drawn first class, so the first given class takes them all unless its cap
// forces a further, drawn class, which fills slot 1. Without the pointer nothing is given,
// whatever the count.
TEST_F(Classes, PresetClassesFillTheFirstSlotsAndThePassesHandOutTheLevels) {
  TheSource.Chars[ARCHMAGE].Probability = 10;
  struct Case {
    const char* name;
    std::vector<int32_t> preset;
    bool pointer;
    int32_t level;
    std::vector<int32_t> decisions;
    std::vector<Slot> slots;
  } cases[] = {
      {"two classes", {MAGE, FIGHTER}, true, 10, {}, {{MAGE, 10, 10}}},
      // The archmage's 5 levels without asking; the mage drawn for slot 1 over the fighter; no
      // further class.
      {"a capped first class",
       {ARCHMAGE, FIGHTER},
       true,
       12,
       {5, MAGE, NO},
       {{ARCHMAGE, 5, 5}, {MAGE, 7, 7}}},
      {"no pointer", {MAGE, FIGHTER}, false, 10, {FIGHTER, NO}, {{FIGHTER, 10, 10}}},
  };
  for (const Case& k : cases) {
    Character* c = Fresh(k.level);
    c->PresetClasses = k.pointer ? k.preset.data() : nullptr;
    c->Record->PresetClassCount = int32_t(k.preset.size());
    ReplayNow(c->Record, k.decisions);
    ChooseClasses(c, 0, 0);
    EXPECT_EQ(SlotsOf(c), k.slots) << k.name;
    // Every decision of the case was taken, and no other.
    EXPECT_EQ(c->Record->StackCount, 1 + 2 * k.decisions.size()) << k.name;
    c->PresetClasses = nullptr;
  }
}

TEST_F(Classes, MoreThanThirtyTwoPresetClassesEndTheProgram) {
  std::vector<int32_t> preset(MAX_CLASSES + 1, FIGHTER);
  Character* c = Fresh(40);
  c->PresetClasses = preset.data();
  c->Record->PresetClassCount = MAX_CLASSES + 1;
  EXPECT_EQ(FatalOutputOf([&] { ChooseClasses(c, 0, 0); }),
            "Class Array Overflow, Increase MAX_CLASSES!\nQuitting due to error\n");
  c->PresetClasses = nullptr;
}

class ClassProfiles : public Classes {
 protected:
  // One profile of these (class, levels) entries; -1 levels: all remaining.
  void SetProfile(std::initializer_list<std::pair<int32_t, int32_t>> entries) {
    TheSource.Profiles = NewCountedArray<ProfileSource>(1, "ClassProfiles-profile");
    TheSource.ProfilesCount = 1;
    ProfileSource& p = TheSource.Profiles[0];
    for (const auto& e : entries) {
      p.Classes[p.ClassCount][0] = e.first;
      p.Classes[p.ClassCount][1] = e.second;
      p.ClassCount++;
    }
    for (int32_t a = 0; a < ATTRIBUTE_COUNT; a++) p.Attributes[a] = a + 1;
    p.MinLevel = 1;
  }
  Character* WithProfile(int32_t level) {
    Character* c = Fresh(level);
    c->UseProfile = 1;
    c->Profile = 0;
    return c;
  }
};

TEST_F(ClassProfiles, EntriesTakeTheirLevelsAndMinusOneTheRest) {
  SetProfile({{FIGHTER, 4}, {MAGE, -1}});
  Character* c = WithProfile(25);
  ChooseClasses(c, 1, 0);
  EXPECT_EQ(SlotsOf(c), (std::vector<Slot>{{FIGHTER, 4, 4}, {MAGE, 21, 16}}));
}

TEST_F(ClassProfiles, FewerLevelsThanTheCharacterHasLeaveTheRest) {
  SetProfile({{FIGHTER, 4}, {MAGE, 3}});
  Character* c = WithProfile(10);
  ChooseClasses(c, 1, 0);
  EXPECT_EQ(SlotsOf(c), (std::vector<Slot>{{FIGHTER, 4, 4}, {MAGE, 3, 3}}));
}

// A rogue and assassin profile at HG 15 would give the assassin 11 levels of its 10.
TEST_F(ClassProfiles, AClassOfTheProfileStopsAtItsCap) {
  SetProfile({{FIGHTER, 5}, {KNIGHT, -1}});
  Character* c = WithProfile(16);
  // Five equal scores placed by the profile's priorities (the last goes to its top attribute);
  // the level beyond the knight's cap goes to a class chosen as usual: the mage.
  ReplayNow(c->Record, {0, 1, 2, 3, 4, MAGE});
  ChooseClasses(c, 1, 0);
  EXPECT_EQ(SlotsOf(c), (std::vector<Slot>{{FIGHTER, 5, 5}, {KNIGHT, 10, 10}, {MAGE, 1, 1}}));
}

TEST_F(ClassProfiles, WhatACapLeavesGoesToTheNextEntry) {
  SetProfile({{KNIGHT, 12}, {FIGHTER, 2}, {MAGE, 1}});
  Character* c = WithProfile(15);
  ChooseClasses(c, 1, 0);
  EXPECT_EQ(SlotsOf(c), (std::vector<Slot>{{KNIGHT, 10, 10}, {FIGHTER, 4, 4}, {MAGE, 1, 1}}));
}

}  // namespace
