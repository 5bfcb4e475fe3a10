// The creation driver: what it draws and in which order, what it keeps, and the later changes
// with their console orders. Random decisions are driven through the replay stack.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <vector>

#include "base/allocator.h"
#include "base/cp1252_literal.h"
#include "base/fatal.h"
#include "base/run_state.h"
#include "generator/generator.h"
#include "generator/profiling_run.h"
#include "random/creation_record.h"
#include "ruledb/counted_array.h"
#include "ruledb/script_fields.h"
#include "ruledb/source.h"
#include "script/interpreter.h"
#include "tests/generator/creation_world.h"

using namespace debugspace;

namespace {

// Creature types of the menu line.
constexpr int32_t CLASSES = 0;
constexpr int32_t MONSTER = 1;
constexpr int32_t TREASURE = 3;
constexpr int32_t NPC = 4;
constexpr int32_t RANDOM_KIND = -1;
// The option of the level menu that adds a new class.
constexpr int32_t NEW_CLASS = 32;

// RandYesNo's answer index for yes, and for no.
constexpr int32_t YES = 1;
constexpr int32_t NO = 0;

// Rule codes of a base attack and of saves.
constexpr int32_t FULL_ATTACK = 1;
constexpr int32_t GOOD_SAVE = 1;
constexpr int32_t POOR_SAVE = 2;
// The world's one monster type.
constexpr int32_t BEAST = 0;
// A size two steps above medium, and its attack modifier.
constexpr int32_t HUGE_SIZE = 6;
constexpr int32_t HUGE_ATTACK = -2;

// The world with one monster type for the creatures that the tests make of its characters: full
// base attack, good Ref and Zäh saves, poor Wil, no skills or feats by hit dice.
class Creation : public CreationWorld {
 protected:
  void SetUp() override {
    CreationWorld::SetUp();
    TheSource.MonsterTypes = NewCountedArray<MonsterTypeSource>(1, "Creation-types");
    TheSource.MonsterTypesCount = 1;
    MonsterTypeSource& type = TheSource.MonsterTypes[BEAST];
    type.Name.Assign("Bestie");
    type.GA = FULL_ATTACK;
    type.RWRef = type.RWZaeh = GOOD_SAVE;
    type.RWWil = POOR_SAVE;
    // The contexts' scratch arrays are sized by the lists, this one included.
    FreeCharContexts();
    CreateCharContexts();
  }

  void TearDown() override {
    if (TheSource.Monsters) DeleteCountedArray(TheSource.Monsters);
    TheSource.Monsters = nullptr;
    TheSource.MonstersCount = 0;
    DeleteCountedArray(TheSource.MonsterTypes);
    TheSource.MonsterTypes = nullptr;
    TheSource.MonsterTypesCount = 0;
    CreationWorld::TearDown();
  }
};

// A made character turned into a creature of the world's monster type with these hit dice of
// this die, on top of its class levels.
Character* AsMonster(Character* c, int32_t hd, int32_t die) {
  // A hit die added later reads the feat rate of the monster's own record: the world gets one
  // of its type, which only creatures made here use (a monster's creation finds none that fits).
  if (!TheSource.Monsters) {
    TheSource.Monsters = NewCountedArray<MonsterSource>(1, "Creation-monsters");
    TheSource.MonstersCount = 1;
    TheSource.Monsters[0].Type = BEAST;
  }
  c->IsMonster = 1;
  c->Monster = 0;
  c->MonsterType = BEAST;
  c->MonsterTWType = die;
  c->Level += hd - c->HD;
  c->HD = hd;
  return c;
}

// The decisions joined in order.
std::vector<int32_t> Joined(std::initializer_list<std::vector<int32_t>> parts) {
  std::vector<int32_t> all;
  for (const std::vector<int32_t>& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

// Every die of 4W6 a six: good scores, rolled once.
const std::vector<int32_t> ALL_SIXES(24, 6);
// For a class whose NoEq lets it fight with its fists: the fists, the equipment budget in
// percent, eight wondrous items that the level's mark drops (a roll of 14 each), no vest.
const std::vector<int32_t> NO_EQUIPMENT = {YES, 100, 14, 14, 14, 14, 14, 14, 14, 14, NO};

TEST_F(Creation, TreasureOnlyDrawsNoRegionKindOrHG) {
  // The same first decisions make a character of region 1 and HG 7 when it is no treasure; a
  // treasure takes them as its own HG and value and draws no items.
  for (int32_t type : {TREASURE, CLASSES}) {
    Character* c = NewCharacter(type, 2, 9);
    c->Record->ItemsMax = 1;
    bool treasure = type == TREASURE;
    // Treasure: its HG, the value in percent, no items. Character: region, HG, no profile, no
    // template.
    if (treasure)
      ReplayOnCreation(c->Record, {7, 100, 0});
    else
      ReplayOnCreation(c->Record, {1, 7, NO, NO});
    CreateCharacter(c, 0);
    EXPECT_EQ(c->TreasureOnly, treasure ? 1 : 0);
    EXPECT_EQ(c->Region, treasure ? 0 : 1) << type;
    EXPECT_EQ(c->CR, treasure ? 0 : 7) << type;
    EXPECT_EQ(c->Level, treasure ? 7 : 8) << type;
  }
}

TEST_F(Creation, KeepsTreasureOnlyWhenItsRecordIsReused) {
  Character* c = NewCharacter(TREASURE, 3, 3);
  c->Record->ItemsMax = 1;
  // The value in percent, no items.
  ReplayOnCreation(c->Record, {100, 0});
  CreateCharacter(c, 0);
  c->Record->TreasureOnly = 0;
  EXPECT_EQ(c->TreasureOnly, 1);
}

struct LevelCase {
  int32_t type;
  int32_t hg;
  int32_t level;
};

TEST_F(Creation, LevelFollowsHGAndNPCClasses) {
  // NPC classes have the level of their HG as the standard classes do: HG 9 gives Level 10.
  const LevelCase cases[] = {{NPC, 9, 10}, {CLASSES, 9, 10}, {NPC, 0, 1}, {NPC, 50, 51}};
  for (const LevelCase& k : cases) {
    Character* c = NewCharacter(k.type, k.hg, k.hg);
    CreateCharacter(c, 0);
    EXPECT_EQ(c->CR, k.hg);
    EXPECT_EQ(c->Level, k.level) << k.type << " " << k.hg;
    EXPECT_EQ(c->NPCClasses, k.type == NPC ? 1 : 0);
    int32_t levels = 0;
    for (int32_t slot = 0; slot < c->ClassCount; slot++) levels += c->ClassLevels[slot];
    EXPECT_EQ(levels, c->Level - c->HD) << k.type << " " << k.hg;
  }
}

TEST_F(Creation, RandomKindAsksForCharacterAndNPCClasses) {
  // Region, kind (a character), HG, no profile, no template, dice method, NPC classes (yes),
  // the dice, no subrace, the warrior (no other class is left to ask for), the attribute point
  // at level 4, no equipment, the treasure percentage.
  TheSource.Chars[WARRIOR].NoEq = 1;
  Character* c = NewCharacter(RANDOM_KIND, 0, 10);
  ReplayOnCreation(c->Record, Joined({{2, 0, 4, NO, NO, 2, YES}, ALL_SIXES, {NO, WARRIOR, 0},
                                      NO_EQUIPMENT, {100}}));
  CreateCharacter(c, 0);
  EXPECT_EQ(c->Region, 2);
  EXPECT_EQ(c->IsMonster, 0);
  EXPECT_EQ(c->CR, 4);
  EXPECT_EQ(c->NPCClasses, 1);
  EXPECT_EQ(c->Level, 5);
  EXPECT_EQ(c->TreasureBudget, 2 * (100 * 4000 / 100));
}

struct BudgetCase {
  int32_t treasure;
  int32_t percent;
  int32_t budget;
};

TEST_F(Creation, TreasureBudgetIsTwicePercentOfTheTableAndCapped) {
  const BudgetCase cases[] = {{1000, 80, 1600},
                              {1001, 75, 2 * (75 * 1001 / 100)},
                              {INT32_MAX, 125, INT32_MAX},
                              {INT32_MAX / 2, 125, INT32_MAX}};
  for (const BudgetCase& k : cases) {
    TheSource.Treasure[6] = k.treasure;
    Character* c = NewCharacter(CLASSES, 6, 6);
    c->Record->DiceMethod = 2;
    // Region, no profile, no template, the dice, no subrace, the fighter, no further class,
    // the attribute point at level 4, no equipment, the percentage.
    TheSource.Chars[FIGHTER].NoEq = 1;
    ReplayOnCreation(c->Record, Joined({{0, NO, NO}, ALL_SIXES, {NO, FIGHTER, NO, 0},
                                        NO_EQUIPMENT, {k.percent}}));
    CreateCharacter(c, 0);
    EXPECT_EQ(c->TreasureBudget, k.budget) << k.treasure << " " << k.percent;
  }
}

TEST_F(Creation, ZeroesTheScriptRegistersAndMeasuresItsTime) {
  ScriptRegisters[0] = 42;
  ScriptRegisters[25] = -7;
  Character* c = NewCharacter(CLASSES, 1, 1);
  CreateCharacter(c, 0);
  EXPECT_EQ(ScriptRegisters[0], 0);
  EXPECT_EQ(ScriptRegisters[25], 0);
  EXPECT_GE(c->CreateTime, 1);
  EXPECT_EQ(c->HPShown, c->HPTotal);
  EXPECT_EQ(c->Record->HitPoints, c->HPTotal);
}

// The remaining hit points start at the total, with the hit points added on top of the roll (by
// the race's script here), on the sheet and on the record that a save keeps.
TEST_F(Creation, TheRemainingHitPointsStartAtTheTotalWithTheAddedHitPoints) {
  ASSERT_EQ(LoadScriptGrammarOnce(), 0);
  CompiledScript toughness = nullptr;
  ASSERT_EQ(CompileScriptField("TP += 3;", &toughness), 0);
  CompiledScript kept = TheSource.Races[0].EffectScript;
  TheSource.Races[0].EffectScript = toughness;
  Character* c = NewCharacter(CLASSES, 1, 1);
  CreateCharacter(c, 0);
  TheSource.Races[0].EffectScript = kept;
  freeloga(toughness);
  EXPECT_EQ(c->HPBonus, 3);
  EXPECT_EQ(c->HPTotal, c->HP + 3);
  EXPECT_EQ(c->HPShown, c->HPTotal);
  EXPECT_EQ(c->Record->HitPoints, c->HPTotal);
}

// A creation at a dead end of the generator (this world has no monster, which names the empty
// table; a class choice where no class weighs anything) ends the program with its message;
// inside the profiling run of a rebuild it gives up that character only, with the same message.
TEST_F(Creation, DeadEndsEndTheProgramAndInTheProfilingRunGiveUpTheCharacter) {
  struct Case {
    int32_t kind;
    const char* message;
  } cases[] = {{MONSTER, "No Monsters in Build/Data/Monsters.txt\n"},
               {CLASSES, "Could not find an apropriate class\n"}};
  for (int32_t k = 0; k < TheSource.CharsCount; k++) TheSource.Chars[k].Probability = 0;
  for (const Case& k : cases) {
    Character* c = NewCharacter(k.kind, 3, 3);
    std::string output = FatalOutputOf([&] { CreateCharacter(c, 0); });
    EXPECT_NE(output.find(k.message), std::string::npos) << output;
    EXPECT_NE(output.find("Quitting due to error\n"), std::string::npos) << output;
    AbandonAtDeadEnd = 1;
    testing::internal::CaptureStdout();
    EXPECT_THROW(CreateCharacter(c, 0), xRestartChar) << k.message;
    std::string printed = testing::internal::GetCapturedStdout();
    AbandonAtDeadEnd = 0;
    EXPECT_NE(printed.find(k.message), std::string::npos) << printed;
  }
}

// The profiling run goes on past a character given up, and ends after 100 given up in a row
// whatever input is left (in this world no monster fits any HG).
TEST_F(Creation, AHundredCharactersGivenUpInARowEndTheProfilingRun) {
  ASSERT_EQ(LoadScriptGrammarOnce(), 0);
  Character* c = NewCharacter(MONSTER, 3, 3);
  Input(std::string(200, 'x'));
  testing::internal::CaptureStdout();
  ProfilingRun(c, c->Record);
  std::string printed = testing::internal::GetCapturedStdout();
  const std::string givenUpMessage = "No Monsters in Build/Data/Monsters.txt\n";
  int givenUp = 0;
  for (size_t at = printed.find(givenUpMessage); at != std::string::npos;
       at = printed.find(givenUpMessage, at + 1))
    givenUp++;
  EXPECT_EQ(givenUp, 100);
  EXPECT_NE(printed.find("100 Chars given up in a row\n"
                         "Profiled 0 Chars: 0 of the classes, 0 monsters, 0 mixed, 100 given up\n"
                         "Char Generation for Profiling Finished\n"),
            std::string::npos)
      << printed;
  EXPECT_EQ(AbandonAtDeadEnd, 0);
}

// --- AddLevels ---

TEST_F(Creation, AddLevelsBeyondFiftyRecordsTheOrderAndDoesNothing) {
  Character* c = NewCharacter(CLASSES, 5, 5);
  CreateCharacter(c, 0);
  c->Level = 49;
  std::string before = BytesOf(*c);
  AddLevels(c, 3, 0);
  EXPECT_EQ(BytesOf(*c), before);
  ASSERT_EQ(c->Record->OrderCount, 1u);
  const ConsoleOrder& o = c->Record->Orders[0];
  EXPECT_EQ(o.Order, ORDER_ADD_LEVELS);
  EXPECT_EQ(o.Argument, 3);
  EXPECT_EQ(o.IsaacPath, 1);
  EXPECT_EQ(o.ChooseClass, 0);
  EXPECT_EQ(o.ChooseAll, 0);
}

TEST_F(Creation, AddLevelsWithoutCountAtFiftyDrawsNothing) {
  Character* c = NewCharacter(CLASSES, 5, 5);
  CreateCharacter(c, 0);
  c->Level = 50;
  ChooseClass = 1;
  // A draw from 1 to 0 would end the program.
  std::string before = BytesOf(*c);
  AddLevels(c, 0, 0);
  EXPECT_EQ(BytesOf(*c), before);
  EXPECT_EQ(c->Record->OrderCount, 1u);
}

TEST_F(Creation, NonMixedMonsterGetsNoLevels) {
  Character* c = NewCharacter(CLASSES, 5, 5);
  CreateCharacter(c, 0);
  c->IsMonster = 1;
  std::string before = BytesOf(*c);
  AddLevels(c, 2, 0);
  EXPECT_EQ(BytesOf(*c), before);
}

// A character whose classes are set as the class stages would have set them.
Character* WithClasses(Character* c, int32_t level, std::initializer_list<int32_t> classes,
                       std::initializer_list<int32_t> levels) {
  c->Level = level;
  c->ClassCount = 0;
  for (int32_t cls : classes) c->Classes[c->ClassCount++] = cls;
  int32_t slot = 0;
  for (int32_t n : levels) {
    c->ClassLevels[slot] = n;
    c->PreEpicLevels[slot++] = n < 20 ? n : 20;
  }
  return c;
}

TEST_F(Creation, AddLevelsToAMixedCreatureDrawsUpToTheClassLevelsLeft) {
  Character* c = NewCharacter(CLASSES, 5, 5);
  CreateCharacter(c, 0);
  // Ten hit dice of d4, the monster's own spellcasting class and 35 fighter levels.
  WithClasses(c, 35, {MAGE, FIGHTER}, {7, 35});
  c->CasterOnly[0] = 1;
  AsMonster(c, 10, 4);
  c->IsMixed = 1;
  c->ClassCR = 5;
  ChooseClass = 1;
  // 12 levels (of up to 50 - 35 class levels), the fighter, its cap; attribute points at class
  // levels 36, 40 and 44, to Stärke; a 10 on each of the twelve new fighter levels' d10.
  ReplayNow(c->Record, Joined({{12, 1, YES, 0, 0, 0}, std::vector<int32_t>(12, 10)}));
  AddLevels(c, 0, 0);
  EXPECT_EQ(c->Level, 57);
  EXPECT_EQ(c->ClassCR, 17);
  EXPECT_EQ(c->CR, 5);
  EXPECT_EQ(c->ClassLevels[0], 7);
  EXPECT_EQ(c->ClassLevels[1], 47);
  EXPECT_EQ(c->PreEpicLevels[1], 20);
}

// A mixed creature's base values are those of its hit dice and of its class levels before 20,
// which its hit dice take none of; its spellcasting class gives neither base values nor hit
// points, and its class levels roll their class's die. The size keeps its attack modifier.
TEST_F(Creation, AddLevelsToAMixedCreatureKeepsItsHitDiceValues) {
  Character* c = NewCharacter(CLASSES, 5, 5);
  CreateCharacter(c, 0);
  WithClasses(c, 12, {MAGE, FIGHTER}, {7, 12});
  c->CasterOnly[0] = 1;
  AsMonster(c, 10, 4);
  c->IsMixed = 1;
  c->Size = HUGE_SIZE;
  c->SizeAttack = HUGE_ATTACK;
  int32_t hp = c->HP;
  // The fighter, its cap of 15 levels; no attribute point below class level 16; a 10 on each of
  // the three new levels' d10.
  ReplayNow(c->Record, {1, YES, 10, 10, 10});
  AddLevels(c, 3, 0);
  ASSERT_EQ(c->ClassLevels[1], 15);
  EXPECT_EQ(c->ClassLevels[0], 7);
  EXPECT_EQ(c->PreEpicLevels[1], 15);
  // Ten hit dice give 10, Ref and Zäh 10 / 2 + 2, Wil 10 / 3; fifteen fighter levels 15 and
  // 15 / 3 for each of his poor saves.
  EXPECT_EQ(c->BAB, 10 + 15);
  EXPECT_EQ(c->RWRefBase, 7 + 5);
  EXPECT_EQ(c->RWWilBase, 3 + 5);
  EXPECT_EQ(c->RWZaehBase, 7 + 5);
  EXPECT_EQ(c->SizeAttack, HUGE_ATTACK);
  EXPECT_EQ(c->HP, hp + 3 * std::max(1, 10 + c->MKO));
}

struct PointCase {
  int32_t hd, classLevels, points;
};

// The attribute points of added levels come at every fourth class level, from the first new
// one on: a character of level 8 gains none at 9, one of level 7 one at 8, and a creature's hit
// dice count for nothing.
TEST_F(Creation, AddLevelsGivesAttributePointsByTheNewClassLevels) {
  const PointCase cases[] = {{0, 8, 0}, {0, 7, 1}, {10, 7, 1}, {10, 8, 0}};
  for (const PointCase& k : cases) {
    Character* c = NewCharacter(CLASSES, 5, 5);
    CreateCharacter(c, 0);
    WithClasses(c, k.classLevels, {FIGHTER}, {k.classLevels});
    if (k.hd) {
      AsMonster(c, k.hd, 8);
      c->IsMixed = 1;
    }
    int32_t scores = c->ST + c->GE + c->KO + c->IN + c->WE + c->CH;
    // The fighter, his cap of one level more; a point goes to Charisma; the new level's die.
    if (k.points)
      ReplayNow(c->Record, {0, YES, 5, 5});
    else
      ReplayNow(c->Record, {0, YES, 5});
    AddLevels(c, 1, 0);
    ASSERT_EQ(c->ClassLevels[0], k.classLevels + 1) << k.hd << " " << k.classLevels;
    EXPECT_EQ(c->ST + c->GE + c->KO + c->IN + c->WE + c->CH - scores, k.points)
        << k.hd << " " << k.classLevels;
  }
}

struct SpreadCase {
  const char* name;
  int32_t level;
  std::initializer_list<int32_t> classes;
  std::initializer_list<int32_t> levels;
  int32_t count;
  std::initializer_list<int32_t> decisions;
  std::initializer_list<int32_t> newLevels;
  std::initializer_list<int32_t> newPreEpic;
};

TEST_F(Creation, AddLevelsSpreadsLevelsUpToTheCaps) {
  const SpreadCase cases[] = {
      // Two levels to a fighter of level 8: both below level 20.
      {"PreEpic", 8, {FIGHTER}, {8}, 2, {0, YES}, {10}, {10}},
      // An archmage stops at 5 and the mage takes the rest; the archmage took the two levels
      // left below character level 20.
      {"Capped", 18, {MAGE, ARCHMAGE}, {15, 3}, 4, {1, YES, 0, YES}, {17, 5}, {15, 5}},
      // A knight passes 20 only as far as ten epic levels allow: with 5 epic levels to give
      // his cap is 15 and he takes 2; with 3 left his cap of 13 is reached, and the fighter
      // takes the other 3.
      {"Knight", 20, {FIGHTER, KNIGHT}, {8, 12}, 5, {1, 0, 14, 0, YES}, {11, 14}, {8, 12}},
  };
  for (const SpreadCase& k : cases) {
    Character* c = NewCharacter(CLASSES, 5, 5);
    CreateCharacter(c, 0);
    WithClasses(c, k.level, k.classes, k.levels);
    ReplayNow(c->Record, k.decisions);
    AddLevels(c, k.count, 0);
    EXPECT_EQ(c->Level, k.level + k.count) << k.name;
    EXPECT_EQ(c->CR, 5 + k.count) << k.name;
    int32_t slot = 0;
    for (int32_t n : k.newLevels) EXPECT_EQ(c->ClassLevels[slot++], n) << k.name;
    slot = 0;
    for (int32_t n : k.newPreEpic) EXPECT_EQ(c->PreEpicLevels[slot++], n) << k.name;
  }
}

// The feature text of the figure the fighter counts up.
const char* const FLANKED = "Kann nicht in die Zange genommen werden";

int32_t CountOf(const char* text, const char* part) {
  int32_t n = 0;
  for (const char* at = strstr(text, part); at; at = strstr(at + 1, part)) n++;
  return n;
}

int32_t FeatEntries(const Character* c, int32_t feat) {
  int32_t n = 0;
  for (int32_t i = 0; i < c->FeatCount; i++) n += c->Feats[i] == feat;
  return n;
}

// The world's fighter counts a figure up by its levels, writes a text and gives a feat from
// level 10; its knight sets a figure, adds armour, writes a text and gives that feat at once.
// Only the fighter is drawn at creation, and the feat is never chosen.
class ClassScripts : public Creation {
 protected:
  void SetUp() override {
    Creation::SetUp();
    ASSERT_EQ(LoadScriptGrammarOnce(), 0);
    Compile("UncannyDodge += (ClassLevel + 1) / 2; func_appendtext_b('Kampfgeist');",
            &TheSource.Chars[FIGHTER].EffectScript);
    Compile("if (ClassLevel > 9) { func_addfeat_b('ZenArchery'); }",
            &TheSource.Chars[FIGHTER].GiveFeats);
    Compile("Smite = ClassLevel; AC += 2; func_appendtext_b('Ritterlich');",
            &TheSource.Chars[KNIGHT].EffectScript);
    Compile("func_addfeat_b('ZenArchery');", &TheSource.Chars[KNIGHT].GiveFeats);
    TheSource.Chars[MAGE].Probability = 0;
    TheSource.Chars[KNIGHT].Prest = 1;
    // The classes' feat is never chosen, only given; the proficiencies are the other feat.
    for (int32_t k = 0; k < TheSource.CharsCount; k++) TheSource.Feats[0].Probability[k] = 0;
    for (auto& grades : TheSource.ProficiencyFeats)
      for (int32_t& feat : grades) feat = 1;
  }

  void TearDown() override {
    for (CompiledScript* script : compiled_) {
      freeloga(*script);
      *script = nullptr;
    }
    Creation::TearDown();
  }

  void Compile(const char* text, CompiledScript* script) {
    ASSERT_EQ(CompileScriptField(text, script), 0) << text;
    compiled_.push_back(script);
  }

  // A fighter of level 6 as the creation made him, with his script's figure and texts.
  Character* Fighter() {
    Character* c = NewCharacter(CLASSES, 5, 5);
    CreateCharacter(c, 0);
    EXPECT_EQ(c->ClassCount, 1);
    EXPECT_EQ(c->Classes[0], FIGHTER);
    EXPECT_EQ(c->UncannyDodge, 3);
    EXPECT_EQ(CountOf(c->Notes.Text(), FLANKED), 1);
    EXPECT_EQ(CountOf(c->Notes.Text(), "Schurken ab Stufe 7\n"), 1);
    return c;
  }

  std::vector<CompiledScript*> compiled_;
};

// A class that only rises grows its script's figure by the difference its levels make and gives
// the feat of its new levels, its text written once; the feature text shows the figure.
TEST_F(ClassScripts, ARaisedClassGrowsItsFiguresWithoutRunningItsScriptTwice) {
  Character* c = Fighter();
  ASSERT_EQ(CountOf(c->Notes.Text(), "Kampfgeist"), 1);
  ASSERT_EQ(FeatEntries(c, 0), 0);
  // The fighter, to his cap of ten.
  ReplayNow(c->Record, {0, YES});
  AddLevels(c, 4, 0);
  ASSERT_EQ(c->ClassLevels[0], 10);
  EXPECT_EQ(c->UncannyDodge, 5);
  EXPECT_EQ(CountOf(c->Notes.Text(), "Kampfgeist"), 1);
  EXPECT_EQ(CountOf(c->Notes.Text(), FLANKED), 1) << c->Notes.Text();
  EXPECT_EQ(CountOf(c->Notes.Text(), "Schurken ab Stufe 9\n"), 1) << c->Notes.Text();
  EXPECT_EQ(FeatEntries(c, 0), 1);
}

// However a script makes its figure (added, summed up to a cap, raised to a least value, set,
// set by steps), the raised fighter of level 10 holds what the script gives a fighter of 10
// from the same start: from none, or from what the race's script gave before it ran.
TEST_F(ClassScripts, ARaisedClasssFiguresAreThoseOfItsNewLevel) {
  const char* const STEPS =
      "if (ClassLevel > 8) { Evasion = 2; } else if (ClassLevel > 1) { if (Evasion < 1) { Evasion = 1; } }";
  const struct {
    const char* script;
    const char* race;
    int32_t Character::*figure;
    int32_t atSix, atTen;
  } cases[] = {
      {"UncannyDodge += ClassLevel;", nullptr, &Character::UncannyDodge, 6, 10},
      {"UncannyDodge += ClassLevel;", "UncannyDodge += 3;", &Character::UncannyDodge, 9, 13},
      {"BeatMR = func_min((BeatMR + ClassLevel), 8);", nullptr, &Character::BeatMR, 6, 8},
      {"BeatMR = func_min((BeatMR + ClassLevel), 12);", "BeatMR = 1;", &Character::BeatMR, 7, 11},
      {"DarkVision = func_max(DarkVision, (ClassLevel * 2));", nullptr, &Character::DarkVision, 12, 20},
      {"DarkVision = func_max(DarkVision, (ClassLevel * 2));", "DarkVision = 30;",
       &Character::DarkVision, 30, 30},
      {"Smite = ClassLevel;", nullptr, &Character::Smite, 6, 10},
      {STEPS, nullptr, &Character::Evasion, 1, 2},
      {STEPS, "Evasion = 1;", &Character::Evasion, 1, 2},
      // A figure the fighter only has unarmoured (as a monk's armour bonus): he wears armour.
      {"if (func_getarmortype() < 0) { UncannyDodge += ClassLevel; }", nullptr,
       &Character::UncannyDodge, 0, 0},
  };
  CompiledScript& raceScript = TheSource.Races[0].EffectScript;
  const CompiledScript noRaceScript = raceScript;
  for (const auto& k : cases) {
    CompiledScript& script = TheSource.Chars[FIGHTER].EffectScript;
    freeloga(script);
    ASSERT_EQ(CompileScriptField(k.script, &script), 0) << k.script;
    if (k.race) {
      ASSERT_EQ(CompileScriptField(k.race, &raceScript), 0) << k.race;
    }
    Character* c = NewCharacter(CLASSES, 5, 5);
    CreateCharacter(c, 0);
    EXPECT_EQ(c->*k.figure, k.atSix) << k.script << " after " << (k.race ? k.race : "nothing");
    ReplayNow(c->Record, {0, YES});
    AddLevels(c, 4, 0);
    EXPECT_EQ(c->ClassLevels[0], 10);
    EXPECT_EQ(c->*k.figure, k.atTen) << k.script << " after " << (k.race ? k.race : "nothing");
    if (k.race) freeloga(raceScript);
    raceScript = noRaceScript;
  }
}

// A class new to the character runs its scripts once, as at creation, and the raised class's
// figures stay; the knight's figure gets its feature text beside the fighter's.
TEST_F(ClassScripts, ANewClassRunsItsScriptsOnce) {
  Character* c = Fighter();
  TheSource.Chars[KNIGHT].Probability = 10;
  int32_t ac = c->AC;
  // A new class: the knight, who takes both levels.
  ReplayNow(c->Record, {NEW_CLASS, KNIGHT});
  AddLevels(c, 2, 0);
  ASSERT_EQ(c->ClassCount, 2);
  ASSERT_EQ(c->Classes[1], KNIGHT);
  ASSERT_EQ(c->ClassLevels[1], 2);
  EXPECT_EQ(c->Smite, 2);
  EXPECT_EQ(c->AC, ac + 2);
  EXPECT_EQ(c->UncannyDodge, 3);
  EXPECT_EQ(CountOf(c->Notes.Text(), "Ritterlich"), 1);
  EXPECT_EQ(CountOf(c->Notes.Text(), "Kampfgeist"), 1);
  EXPECT_EQ(CountOf(c->Notes.Text(), " +2 Auf Schaden"), 1) << c->Notes.Text();
  EXPECT_EQ(CountOf(c->Notes.Text(), "Schurken ab Stufe 7\n"), 1) << c->Notes.Text();
  EXPECT_EQ(FeatEntries(c, 0), 1);
}

// A new class's script judges the items worn, not those in the treasure: the fighter, who
// wears nothing of his own and carries clothes as loot, is unarmoured to the knight's script.
TEST_F(ClassScripts, ANewClasssScriptSeesTheItemsWornNotTheTreasure) {
  Character* c = Fighter();
  ASSERT_GT(c->EquipCount, 0);
  c->OwnItemCount = 0;
  TheSource.Chars[KNIGHT].Probability = 10;
  int32_t items = c->EquipCount, dodge = c->UncannyDodge;
  CompiledScript& script = TheSource.Chars[KNIGHT].EffectScript;
  freeloga(script);
  ASSERT_EQ(CompileScriptField("if (func_getarmortype() < 0) { UncannyDodge += 7; }", &script), 0);
  ReplayNow(c->Record, {NEW_CLASS, KNIGHT});
  AddLevels(c, 2, 0);
  ASSERT_EQ(c->Classes[1], KNIGHT);
  EXPECT_EQ(c->UncannyDodge, dodge + 7);
  EXPECT_EQ(c->EquipCount, items);
}

// --- ChangeHD ---

// A character has neither hit dice nor a size to change: each key says so, changes nothing and
// is not recorded; such an order in an earlier record replays as no change, silently.
TEST_F(Creation, HitDiceAndSizeOnACharacterAreRefusedAndNotRecorded) {
  const std::string REFUSAL = "Keine TW und keine Gr\xC3\xB6\xC3\x9F"
                              "e: ein Charakter \xC3\xA4ndert nur seine Stufen (C)\n";
  for (int32_t key : {'*', '+', '-'}) {
    Character* c = NewCharacter(CLASSES, 5, 5);
    CreateCharacter(c, 0);
    std::string before = BytesOf(*c);
    testing::internal::CaptureStdout();
    ChangeHD(c, key, 0);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), REFUSAL) << char(key);
    EXPECT_EQ(BytesOf(*c), before) << char(key);
    EXPECT_EQ(c->Record->OrderCount, 0u);
    c->Record->Orders[0] = {uint8_t(ORDER_CHANGE_HD), 0, 0, 1, key};
    c->Record->OrderCount = 1;
    testing::internal::CaptureStdout();
    ReplayConsoleOrders(c);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "") << char(key);
    EXPECT_EQ(c->Record->OrderCount, 1u);
    EXPECT_EQ(BytesOf(*c), before) << char(key);
  }
}

// '-' stops at the monster's listed hit dice (at 1 for a monster that lists none): the key says
// so, is not recorded and changes nothing, and its replay says nothing. Above them it takes a
// hit die.
TEST_F(Creation, AHitDieLessStopsAtTheListedHitDice) {
  struct Case {
    int32_t listed, hd;
    const char* message;
  } cases[] = {
      {0, 1, "Weniger TW geht nicht: 1 ist das Minimum\n"},
      {4, 4, "Weniger TW geht nicht: 4 ist das Minimum\n"},
      {4, 2, "Weniger TW geht nicht: 4 ist das Minimum\n"},
      {4, 5, ""},
  };
  for (const Case& k : cases) {
    Character* c = NewCharacter(CLASSES, 0, 0);
    CreateCharacter(c, 0);
    AsMonster(c, k.hd, 8);
    TheSource.Monsters[0].HD = k.listed;
    std::string before = BytesOf(*c);
    testing::internal::CaptureStdout();
    ChangeHD(c, '-', 0);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), k.message) << k.listed << " " << k.hd;
    bool taken = !*k.message;
    EXPECT_EQ(c->Record->OrderCount, taken ? 1u : 0u) << k.listed << " " << k.hd;
    EXPECT_EQ(c->HD, taken ? k.hd - 1 : k.hd) << k.listed << " " << k.hd;
    if (taken) continue;
    EXPECT_EQ(BytesOf(*c), before) << k.listed << " " << k.hd;
    testing::internal::CaptureStdout();
    ChangeHD(c, '-', 1);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "") << k.listed << " " << k.hd;
    EXPECT_EQ(BytesOf(*c), before) << k.listed << " " << k.hd;
  }
}

TEST_F(Creation, HitDiceUpAndDownMoveLevelAndHitPoints) {
  Character* c = NewCharacter(CLASSES, 5, 5);
  CreateCharacter(c, 0);
  // Seven hit dice of d10, and a claw.
  AsMonster(c, 7, 10);
  c->NatCount = 1;
  c->NatAttack[0] = 9;
  c->HP = c->HPTotal = 30;
  c->MKO = 2;
  const int32_t level = c->Level, bab = c->BAB, ref = c->RWRefBase, wil = c->RWWilBase,
                zaeh = c->RWZaehBase;
  ReplayNow(c->Record, {7});
  ChangeHD(c, '+', 0);
  EXPECT_EQ(c->Level, level + 1);
  EXPECT_EQ(c->HD, 8);
  EXPECT_EQ(c->HP, 39);
  EXPECT_EQ(c->HPTotal, 39);
  // From 7 to 8 hit dice: full attack +1, the good saves 5 to 6, the poor one stays 2.
  EXPECT_EQ(c->BAB, bab + 1);
  EXPECT_EQ(c->NatAttack[0], 10);
  EXPECT_EQ(c->RWRefBase, ref + 1);
  EXPECT_EQ(c->RWWilBase, wil);
  EXPECT_EQ(c->RWZaehBase, zaeh + 1);
  // The hit die that '+' added goes with its hit points, without a roll.
  ChangeHD(c, '-', 0);
  EXPECT_EQ(c->Level, level);
  EXPECT_EQ(c->HD, 7);
  EXPECT_EQ(c->HP, 30);
  EXPECT_EQ(c->HPTotal, 30);
  EXPECT_EQ(c->BAB, bab);
  EXPECT_EQ(c->NatAttack[0], 9);
  EXPECT_EQ(c->RWRefBase, ref);
  EXPECT_EQ(c->RWWilBase, wil);
  EXPECT_EQ(c->RWZaehBase, zaeh);
  // A hit die the monster was made with takes a roll; hit points never fall below the level.
  ReplayNow(c->Record, {10});
  c->HP = c->HPTotal = 8;
  ChangeHD(c, '-', 0);
  EXPECT_EQ(c->HP, level - 1);
  EXPECT_EQ(c->HPTotal, level - 1);
}

// --- Console orders ---

TEST_F(Creation, ReplayedOrdersGiveTheCharacterOfTheChanges) {
  Character* c = NewCharacter(CLASSES, 4, 4);
  CreateCharacter(c, 0);
  AddLevels(c, 2, 0);
  // A hit die more is no change for a character and no order.
  testing::internal::CaptureStdout();
  ChangeHD(c, '+', 0);
  testing::internal::GetCapturedStdout();
  AddLevels(c, 1, 0);
  int32_t level = c->Level, cr = c->CR, hp = c->HP, region = c->Region;
  ASSERT_EQ(level, 8);
  ASSERT_EQ(c->Record->OrderCount, 2u);

  // The record as a file brings it back.
  c->Record->ReplayFlag = 1;
  c->Record->HitPoints = HIT_POINTS_UNSET;
  CreateCharacter(c, 0);
  EXPECT_EQ(c->Level, level);
  EXPECT_EQ(c->CR, cr);
  EXPECT_EQ(c->HP, hp);
  EXPECT_EQ(c->Region, region);
  EXPECT_EQ(c->Record->OrderCount, 2u);
}

TEST_F(Creation, UnknownConsoleOrderEndsTheProgram) {
  Character* c = NewCharacter(CLASSES, 4, 4);
  CreateCharacter(c, 0);
  c->Record->Orders[0] = {7, 0, 0, 1, 3};
  c->Record->OrderCount = 1;
  std::string output = FatalOutputOf([&] { ReplayConsoleOrders(c); });
  EXPECT_NE(output.find("Unknown Console Order in Reproduction File"), std::string::npos)
      << output;
}

// A full order list refuses every further change with a message and leaves the creature as it
// is, so that no key pressed on and on ends the program; a replay records nothing and goes on.
TEST_F(Creation, AFullOrderListRefusesTheChange) {
  const std::string FULL = "Keine \xC3\x84nderung mehr: 2048 Befehle sind das Maximum\n";
  struct Case {
    int32_t monsterHD;  // 0: a character
    int32_t key;        // 'C' adds a level
  } cases[] = {{0, 'C'}, {5, '+'}, {5, '-'}};
  for (const Case& k : cases) {
    Character* c = NewCharacter(CLASSES, 4, 4);
    CreateCharacter(c, 0);
    if (k.monsterHD) AsMonster(c, k.monsterHD, 8);
    c->Record->OrderCount = CONSOLE_SAVE - 1;
    EXPECT_EQ(RecordConsoleOrder(c, ORDER_ADD_LEVELS, 1, 0), 1);
    EXPECT_EQ(RecordConsoleOrder(c, ORDER_ADD_LEVELS, 1, 1), 1);
    ASSERT_EQ(c->Record->OrderCount, CONSOLE_SAVE);
    std::string before = BytesOf(*c);
    testing::internal::CaptureStdout();
    if (k.key == 'C')
      AddLevels(c, 1, 0);
    else
      ChangeHD(c, k.key, 0);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), FULL) << char(k.key) << k.monsterHD;
    EXPECT_EQ(BytesOf(*c), before) << char(k.key) << k.monsterHD;
  }
}

}  // namespace
