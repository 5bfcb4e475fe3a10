// Monsters: the HG ranges of their variants in the MonsterCR table, the monster choice, the
// set-up with size and hit dice, and the mixed creature's class part. Random decisions are driven
// through the replay stack.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "base/allocator.h"
#include "base/cp1252_literal.h"
#include "base/fatal.h"
#include "base/process.h"
#include "base/run_state.h"
#include "generator/generator.h"
#include "grammar/grammar.h"
#include "random/creation_record.h"
#include "ruledb/codes.h"
#include "ruledb/counted_array.h"
#include "ruledb/script_fields.h"
#include "ruledb/source.h"
#include "script/symbols.h"
#include "tests/generator/creation_world.h"
#include "tools/grammar_dev.h"

using namespace debugspace;

namespace {

// Creature types of the menu line.
constexpr int32_t MONSTER_KIND = 1;
constexpr int32_t MIXED_KIND = 2;

enum Type { HUMANOID, UNDEAD, ANIMAL, MAGICAL_BEAST, DRAGON };
enum Tmpl { NO_TEMPLATE, HALF_DRAGON, GHOST, ZOMBIE, FIENDISH };
// The orc of the worked example (HG 3, 4 hit dice, advanced 5 to 7 and 8 to 12), a bugbear that
// never advances, and a construct without Constitution that takes classes.
enum Monster { ORC, BUGBEAR, GOLEM, CAT };
constexpr int32_t MEDIUM = 4;
constexpr int32_t LAST_SIZE = 10;
constexpr int32_t CON = 2;

char NO_SPELLCHAR[] = "0";

// A list of names as the table reader stores it: each item ended by a NUL, an empty item last.
void SetNameList(String* list, const char* items, size_t bytes) {
  list->Alloc(int32_t(bytes + 1));
  memcpy(list->text, items, bytes);
  list->text[bytes] = 0;
  list->length = int32_t(strlen(items));
}

struct MonsterRow {
  const char* name;
  int32_t cr, type, size, hd, tp, hdMin, hdInc, hdInc2, hdMax;
  int32_t scores[ATTRIBUTE_COUNT];
  int32_t ref, wil, zaeh, ac, treasur;
};

class Monsters : public CreationWorld {
 protected:
  void SetUp() override {
    CreationWorld::SetUp();
    ASSERT_EQ(LoadScriptGrammarOnce(), 0);
    SetTypes();
    SetSizes();
    SetTemplates();
    SetMonsters();
    int32_t high;
    EXPECT_EQ(DetermineCR(0, 0, 0, &high, 0, 1), 0);
    // The contexts weigh every monster: they are made again for the new list.
    FreeCharContexts();
    CreateCharContexts();
  }

  void TearDown() override {
    Source& s = TheSource;
    freeloga(s.MonsterCR);
    s.MonsterCR = nullptr;
    freeloga(s.Monsters[CAT].Familiar);
    for (int32_t k = 1; k <= 6; k++) freeloga(s.Specials[k].Script);
    DeleteCountedArray(s.Specials);
    s.Specials = nullptr;
    s.SpecialsCount = 0;
    for (int32_t t = 0; t < s.TemplatesCount; t++) {
      freeloga(s.Templates[t].CRScript);
      freeloga(s.Templates[t].Script);
    }
    DeleteCountedArray(s.Templates);
    DeleteCountedArray(s.Monsters);
    DeleteCountedArray(s.MonsterTypes);
    DeleteCountedArray(s.Sizes);
    s.Templates = nullptr;
    s.Monsters = nullptr;
    s.MonsterTypes = nullptr;
    s.Sizes = nullptr;
    s.TemplatesCount = s.MonstersCount = s.MonsterTypesCount = s.SizesCount = 0;
    CreationWorld::TearDown();
  }

  static void SetTypes() {
    const char* names[] = {"Menschenartig", "Undead", "Animal", "MagicalBeast", "Dragon"};
    const int32_t hdPerCR[] = {4, 4, 3, 3, 2};
    TheSource.MonsterTypes = NewCountedArray<MonsterTypeSource>(5, "Monsters-types");
    TheSource.MonsterTypesCount = 5;
    for (int32_t t = 0; t < 5; t++) {
      MonsterTypeSource& type = TheSource.MonsterTypes[t];
      type.Name.Assign(names[t]);
      type.GA = 2;
      type.RWRef = type.RWWil = 2;
      type.RWZaeh = 1;
      type.Mixed = t != UNDEAD;
      type.HDPerCR = hdPerCR[t];
    }
  }

  // The size table of the shipped data: the changes for growing from a size to the next.
  static void SetSizes() {
    const int32_t rows[][5] = {{0, -2, 0, 0, -4}, {2, -2, 0, 0, -2}, {4, -2, 0, 0, -1},
                               {4, -2, 2, 0, -1}, {8, -2, 4, 2, -1}, {8, -2, 4, 3, -1},
                               {8, 0, 4, 4, -2},  {8, 0, 4, 5, -4},  {8, 0, 4, 6, 0},
                               {8, 0, 4, 6, 0},   {8, 0, 4, 6, 0}};
    TheSource.Sizes = NewCountedArray<SizeSource>(11, "Monsters-sizes");
    TheSource.SizesCount = 11;
    for (int32_t s = 0; s < 11; s++) {
      SizeSource& size = TheSource.Sizes[s];
      size.Name.Assign(s == MEDIUM ? "Medium" : s == LAST_SIZE ? "Colossal++" : "Size");
      size.St = rows[s][0];
      size.Ge = rows[s][1];
      size.Ko = rows[s][2];
      size.AC = rows[s][3];
      size.SizeMod = rows[s][4];
    }
  }

  static void SetTemplates() {
    struct {
      const char* name;
      const char* crScript;
      int32_t mixed;
      const char* newType;
    } rows[] = {{"Keins", "a = a;", 1, ";"},
                {"HalbDrache", "a = a + 2;", 1, ";"},
                {"Geist", "a = a + 2;", 1, ";"},
                {"Zombie", "a = a;", 0, "Undead"},
                {"Fiendish", "a = a;", 1, ";"}};
    TheSource.Templates = NewCountedArray<TemplateSource>(5, "Monsters-templates");
    TheSource.TemplatesCount = 5;
    for (int32_t t = 0; t < 5; t++) {
      TemplateSource& k = TheSource.Templates[t];
      k.Name.Assign(rows[t].name);
      k.Mixed = rows[t].mixed;
      k.NewType.Assign(rows[t].newType);
      ASSERT_EQ(CompileScriptField(rows[t].crScript, &k.CRScript), 0);
      ASSERT_EQ(CompileScriptField("v = 1;", &k.Script), 0);
    }
    // The ghost is only for the undead.
    SetNameList(&TheSource.Templates[GHOST].ForceType, "Undead\0", 7);
  }

  static void SetMonsters() {
    const MonsterRow rows[] = {
        {"Ork", 3, HUMANOID, MEDIUM, 4, 20, 5, 8, 0, 12, {14, 12, 14, 10, 10, 10}, 1, 1, 4, 14, 50},
        {"Grottenschrat", 2, HUMANOID, 5, 5, 30, 0, 0, 0, 0, {14, 12, 14, 10, 10, 10}, 1, 1, 6, 15, 100},
        {"Golem", 5, HUMANOID, MEDIUM, 6, 40, 0, 0, 0, 0, {18, 10, 0, 10, 10, 10}, 2, 2, 2, 16, 100},
        {"Katze", 1, ANIMAL, 2, 1, 2, 0, 0, 0, 0, {3, 15, 10, 2, 12, 7}, 4, 1, 2, 14, 0},
    };
    TheSource.Monsters = NewCountedArray<MonsterSource>(4, "Monsters-monsters");
    TheSource.MonstersCount = 4;
    for (int32_t i = 0; i < 4; i++) {
      const MonsterRow& row = rows[i];
      MonsterSource& m = TheSource.Monsters[i];
      m.Name.Assign(row.name);
      m.CR = row.cr;
      m.Type = row.type;
      m.Size = row.size;
      m.HD = row.hd;
      m.HDT = 8;
      m.TP = row.tp;
      m.HDMin = row.hdMin;
      m.HDInc = row.hdInc;
      m.HDInc2 = row.hdInc2;
      m.HDMax = row.hdMax;
      for (int32_t a = 0; a < ATTRIBUTE_COUNT; a++) m.Attributes[a] = row.scores[a];
      m.Ref = row.ref;
      m.Wil = row.wil;
      m.Zaeh = row.zaeh;
      m.AC = row.ac;
      m.Treasur = row.treasur;
      m.Speed = 30;
      m.Mixed = 1;
      m.SpellChar = NO_SPELLCHAR;
      // One claw of 1 die of 4.
      m.AttackCount = 1;
      m.Attack[0] = 5;
      m.Number[0] = 2;
      m.DmgA[0] = 1;
      m.DmgB[0] = 4;
      m.DmgC[0] = 2;
      m.AttackName[0].Assign("Klaue");
    }
    // The cat serves as a familiar, the bugbear as a servant.
    ASSERT_EQ(CompileScriptField("v = 1;", &TheSource.Monsters[CAT].Familiar), 0);
    // The servant special, six tricks, and the bugbear as a mount from paladin level 5.
    TheSource.Specials = NewCountedArray<SpezialSource>(8, "Monsters-specials");
    TheSource.SpecialsCount = 8;
    TheSource.Specials[0].Name.Assign("Grottenschrat");
    TheSource.Specials[0].Type = 7;
    TheSource.Specials[7].Name.Assign("Grottenschrat");
    TheSource.Specials[7].Type = 6;
    TheSource.Specials[7].SpellLevel = 5;
    const char* tricks[] = {"Apport", "Bleib", "Fass", "Komm", "Platz", "Such"};
    for (int32_t k = 1; k < 7; k++) {
      SpezialSource& trick = TheSource.Specials[k];
      trick.Name.Assign(tricks[k - 1]);
      trick.Type = 5;
      ASSERT_EQ(CompileScriptField("v = 1;", &trick.Script), 0);
    }
  }

  // The monster with its one variant of HG cr, set up with these decisions.
  Character* SetUpMonster(int32_t monster, int32_t cr, int32_t tmpl,
                          std::initializer_list<int32_t> decisions) {
    return SetUpVariant(monster, tmpl, 0, cr, std::vector<int32_t>(decisions));
  }

  // The monster with one variant of the template and hit-dice step, whose HG the table gives,
  // for the wanted HG cr; the decisions are the money's percent, the hit-dice draws (none when
  // the record presets the hit dice) and the rest.
  Character* SetUpVariant(int32_t monster, int32_t tmpl, int32_t step, int32_t cr,
                          const std::vector<int32_t>& decisions, int32_t presetHD = 0) {
    Character* c = NewCharacter(MONSTER_KIND, cr, cr);
    c->Record->PresetHD = presetHD;
    ResetCharacter(c);
    c->IsMonster = 1;
    c->CR = cr;
    c->Monster = monster;
    c->VariantCount = 1;
    c->VariantHDStep[0] = step;
    c->VariantTemplate[0] = tmpl;
    int32_t high;
    c->VariantCR[0] = step == 0 ? cr : DetermineCR(monster, step, tmpl, &high, 0, 0);
    ReplayNow(c->Record, decisions);
    SetMonster(c);
    return c;
  }

  // A requirement of the base attack for the feat.
  static void AskBaseAttack(int32_t feat, int32_t bab) {
    int32_t* code = static_cast<int32_t*>(mallocloga(3 * sizeof(int32_t), "Monsters-code"));
    code[0] = 2;
    code[1] = RequirementCode('G', 'A');
    code[2] = bab;
    TheSource.Feats[feat].Req.Free();
    TheSource.Feats[feat].Req.Set(code);
  }

  // The feat weighs for the class only.
  static void WeighFor(int32_t feat, int32_t cls) {
    for (int32_t k = 0; k < TheSource.CharsCount; k++) TheSource.Feats[feat].Probability[k] = k == cls;
  }
};

// The world's feats: one with a rule of its own (Wisdom above Dexterity), one for any number
// of times.
constexpr int32_t ZEN_ARCHERY = 0;
constexpr int32_t TOUGHNESS = 1;
constexpr int32_t INTELLIGENCE = 3;
constexpr int32_t CHARISMA = 5;

// The part of a variant's HG that the hit dice give, and the table's pairs for the orc: one HG
// for every four hit dice added, one more once it grows to Large (from 9 hit dice).
TEST_F(Monsters, TheTableHoldsTheRangesOfEveryStepAndTemplate) {
  struct Case {
    int32_t tmpl, step, low, high;
  } cases[] = {
      {NO_TEMPLATE, 0, 3, 3}, {NO_TEMPLATE, 1, 3, 3}, {NO_TEMPLATE, 2, 4, 6},
      {HALF_DRAGON, 0, 5, 5}, {HALF_DRAGON, 1, 5, 5}, {HALF_DRAGON, 2, 6, 8},
  };
  for (const Case& k : cases) {
    int32_t high;
    EXPECT_EQ(DetermineCR(ORC, k.step, k.tmpl, &high, 0, 0), k.low) << k.tmpl << " " << k.step;
    EXPECT_EQ(high, k.high) << k.tmpl << " " << k.step;
  }
  // No third step (HDInc2 0), the ghost only for the undead, a bugbear that never advances.
  struct Impossible {
    int32_t monster, tmpl, step;
  } impossible[] = {{ORC, NO_TEMPLATE, 3}, {ORC, GHOST, 0}, {ORC, GHOST, 2}, {BUGBEAR, NO_TEMPLATE, 1}};
  for (const Impossible& k : impossible) {
    int32_t high;
    EXPECT_GE(DetermineCR(k.monster, k.step, k.tmpl, &high, 0, 0), IMPOSSIBLE_CR) << k.tmpl;
    EXPECT_GE(high, IMPOSSIBLE_CR);
  }
}

// Each HG script starts from the monster's scores and from registers that hold only a and b,
// whatever the scripts before it changed: a fiendish variant lies the monster's Strength above
// the plain one, at every step.
TEST_F(Monsters, EveryHGScriptSeesTheMonstersScoresAndFreshRegisters) {
  TemplateSource& fiendish = TheSource.Templates[FIENDISH];
  freeloga(fiendish.CRScript);
  ASSERT_EQ(CompileScriptField("a += ST; ST += 5; a += c; c += 7;", &fiendish.CRScript), 0);
  freeloga(TheSource.MonsterCR);
  int32_t high;
  ASSERT_EQ(DetermineCR(0, 0, 0, &high, 0, 1), 0);
  for (int32_t m = 0; m < TheSource.MonstersCount; m++)
    for (int32_t step = 0; step < MONSTER_CR_STEPS; step++) {
      int32_t plainHigh, fiendishHigh;
      int32_t plain = DetermineCR(m, step, NO_TEMPLATE, &plainHigh, 0, 0);
      int32_t strength = TheSource.Monsters[m].Attributes[0];
      EXPECT_EQ(DetermineCR(m, step, FIENDISH, &fiendishHigh, 0, 0), plain + strength)
          << m << " " << step;
      EXPECT_EQ(fiendishHigh, plainHigh + strength) << m << " " << step;
    }
}

// A template's share of the HG at some hit dice is worked out once on a thread and then read:
// every search gives the hit dice that running the script each time gives, and a share kept
// runs no script (the scratch character keeps what was put on it). The script reads the
// monster's Strength, so that each monster has shares of its own.
TEST_F(Monsters, TemplateSharesAreWorkedOutOnceAndGiveTheScriptsAnswers) {
  TemplateSource& fiendish = TheSource.Templates[FIENDISH];
  freeloga(fiendish.CRScript);
  ASSERT_EQ(CompileScriptField("a += ST; a += b;", &fiendish.CRScript), 0);
  freeloga(TheSource.MonsterCR);
  int32_t high;
  ASSERT_EQ(DetermineCR(0, 0, 0, &high, 0, 1), 0);
  Character* kept = NewCharacter(MONSTER_KIND, 0, 0);
  // Without a table the script runs at every hit dice asked for.
  Character* running = NewCharacter(MONSTER_KIND, 0, 0);
  running->Context.TemplateShareStarts = nullptr;
  running->Context.TemplateShares = nullptr;
  int32_t searches = 0;
  for (int32_t pass = 0; pass < 2; pass++)
    for (int32_t m = 0; m < TheSource.MonstersCount; m++)
      for (int32_t step = 0; step < MONSTER_CR_STEPS; step++)
        for (int32_t t : {HALF_DRAGON, FIENDISH}) {
          int32_t low = DetermineCR(m, step, t, &high, 0, 0);
          for (int32_t cr = low; cr <= high && low < IMPOSSIBLE_CR; cr++) {
            HitDiceRange read = HitDiceGivingCR(kept, m, step, t, low, cr);
            HitDiceRange ran = HitDiceGivingCR(running, m, step, t, low, cr);
            std::string at = std::to_string(m) + " " + std::to_string(step) + " " +
                             std::to_string(t) + " HG " + std::to_string(cr);
            EXPECT_EQ(read.impossible, ran.impossible) << at;
            EXPECT_EQ(read.lowest, ran.lowest) << at;
            EXPECT_EQ(read.highest, ran.highest) << at;
            searches++;
          }
        }
  EXPECT_GT(searches, 10);
  Character* scratch = kept->Context.TemplateChar;
  int32_t low = DetermineCR(ORC, 2, FIENDISH, &high, 0, 0);
  scratch->ST = -1;
  HitDiceGivingCR(kept, ORC, 2, FIENDISH, low, high);
  EXPECT_EQ(scratch->ST, -1);
  HitDiceGivingCR(running, ORC, 2, FIENDISH, low, high);
  EXPECT_EQ(scratch->ST, TheSource.Monsters[ORC].Attributes[0]);
}

TEST_F(Monsters, AMixedCreatureCannotTakeATemplateOrTypeWithoutClasses) {
  int32_t high;
  EXPECT_EQ(DetermineCR(ORC, 0, NO_TEMPLATE, &high, 1, 0), 3);
  EXPECT_EQ(DetermineCR(ORC, 0, ZOMBIE, &high, 1, 0), 3 + IMPOSSIBLE_CR);
  EXPECT_EQ(high, 3);
  TheSource.MonsterTypes[HUMANOID].Mixed = 0;
  EXPECT_EQ(DetermineCR(ORC, 0, ZOMBIE, &high, 1, 0), 3 + 2 * IMPOSSIBLE_CR);
}

// The advancement rule by the type's hit dice per HG, the hit dice added and the size grown:
// rounded toward zero, so that hit dice taken away count as added ones do; the size adds 1 once,
// and only from Large on.
TEST_F(Monsters, TheAdvancementRuleGoesByTypeHitDiceAndGrowth) {
  constexpr int32_t TINY = 2, SMALL = 3, LARGE = 5, HUGE = 6, GARGANTUAN = 7;
  struct Case {
    const char* what;
    int32_t hdPerCR, added, listed, size, cr;
  } cases[] = {
      {"construct: a homunculus of 3 hit dice", 4, 1, TINY, TINY, 0},
      {"construct: an anaxim of 140 hit dice", 4, 102, MEDIUM, LARGE, 26},
      {"giant: a stone giant of 18 hit dice", 4, 4, LARGE, LARGE, 1},
      {"giant: 3 hit dice added", 4, 3, LARGE, LARGE, 0},
      {"animal: 3 hit dice added", 3, 3, MEDIUM, MEDIUM, 1},
      {"animal: 5 hit dice added", 3, 5, MEDIUM, MEDIUM, 1},
      {"outsider: 5 hit dice added", 2, 5, MEDIUM, MEDIUM, 2},
      {"dragon: 1 hit die added, grown to Large", 2, 1, MEDIUM, LARGE, 1},
      {"grown from Small to Medium", 4, 4, SMALL, MEDIUM, 1},
      {"grown twice, from Large to Gargantuan", 4, 8, LARGE, GARGANTUAN, 3},
      {"listed Huge, not grown", 3, 6, HUGE, HUGE, 2},
      {"one hit die taken away", 4, -1, MEDIUM, MEDIUM, 0},
      {"four hit dice taken away", 4, -4, MEDIUM, MEDIUM, -1},
      {"a type without a rate", 0, 7, MEDIUM, MEDIUM, 0},
  };
  for (const Case& k : cases)
    EXPECT_EQ(AdvancementCR(k.hdPerCR, k.added, k.listed, k.size), k.cr) << k.what;
  // The orc's size and HG at each of its hit dice: 4 listed, Large past HDInc (8).
  const int32_t sizes[] = {MEDIUM, MEDIUM, MEDIUM, MEDIUM, MEDIUM, LARGE, LARGE, LARGE, LARGE};
  const int32_t crs[] = {0, 0, 0, 0, 1, 2, 2, 2, 3};
  for (int32_t hd = 4; hd <= 12; hd++) {
    EXPECT_EQ(SizeAtHitDice(ORC, hd), sizes[hd - 4]) << hd;
    EXPECT_EQ(HitDiceCR(ORC, hd), crs[hd - 4]) << hd;
  }
}

// A type without a rate (a MonsterTypes table without the column HDPerCR) advances by 4 HG for
// every doubling of the listed hit dice, at least the step's number: the orc of HG 3 and 4 hit
// dice is HG 4 to 6 with 5 to 7 hit dice and HG 7 to 9 with 8 to 12.
TEST_F(Monsters, ATypeWithoutARateAdvancesByFourHGForEveryDoubling) {
  TheSource.MonsterTypes[HUMANOID].HDPerCR = 0;
  freeloga(TheSource.MonsterCR);
  int32_t high;
  ASSERT_EQ(DetermineCR(0, 0, 0, &high, 0, 1), 0);
  struct Case {
    int32_t step, low, high;
  } cases[] = {{0, 3, 3}, {1, 4, 6}, {2, 7, 9}};
  for (const Case& k : cases) {
    EXPECT_EQ(DetermineCR(ORC, k.step, NO_TEMPLATE, &high, 0, 0), k.low) << k.step;
    EXPECT_EQ(high, k.high) << k.step;
  }
  const int32_t crs[] = {0, 1, 2, 3, 4, 5, 5, 6, 6};
  for (int32_t hd = 4; hd <= 12; hd++) EXPECT_EQ(HitDiceCR(ORC, hd), crs[hd - 4]) << hd;
}

// The 3.5 size table: a Medium attack one size up and one size down (a weapon's small column).
TEST_F(Monsters, DamageDiceFollowTheSizeTable) {
  struct Case {
    int32_t dice, die, upDice, upDie, downDice, downDie;
  } cases[] = {
      {1, 2, 1, 3, 1, 1},     {1, 3, 1, 4, 1, 2},     {1, 4, 1, 6, 1, 3},   {1, 6, 1, 8, 1, 4},
      {1, 8, 2, 6, 1, 6},     {1, 10, 2, 8, 1, 8},    {1, 12, 3, 6, 1, 10}, {2, 4, 2, 6, 1, 6},
      {2, 6, 3, 6, 1, 10},    {2, 8, 3, 8, 2, 6},     {2, 10, 4, 8, 2, 8},  {3, 6, 4, 6, 2, 6},
      {4, 6, 6, 6, 3, 6},     {6, 8, 8, 8, 4, 8},     {8, 6, 12, 6, 6, 6},  {12, 8, 16, 8, 8, 8},
      {5, 6, 6, 6, 4, 6},     {1, 1, 1, 2, 1, 1},     {1, 20, 1, 20, 1, 20}, {0, 0, 0, 0, 0, 0},
  };
  for (const Case& k : cases) {
    int32_t dice = k.dice, die = k.die;
    StepUpDamageDie(&dice, &die);
    EXPECT_EQ(dice * 100 + die, k.upDice * 100 + k.upDie) << k.dice << "W" << k.die << " up";
    dice = k.dice;
    die = k.die;
    StepDownDamageDie(&dice, &die);
    EXPECT_EQ(dice * 100 + die, k.downDice * 100 + k.downDie) << k.dice << "W" << k.die << " down";
  }
}

// The further steps of the same table: a greataxe (1W12) for Huge and Gargantuan wielders, a
// longsword for Tiny, and the two progressions (1W8 and 1W10) from Medium to Colossal.
TEST_F(Monsters, WeaponsResizeStepByStep) {
  struct Case {
    int32_t dice, die, steps, dice2, die2;
  } cases[] = {{1, 12, 2, 4, 6}, {1, 12, 3, 6, 6}, {1, 8, -2, 1, 4}, {1, 8, 4, 6, 6},
               {1, 10, 4, 6, 8}, {2, 6, -2, 1, 8}, {1, 4, 0, 1, 4}};
  for (const Case& k : cases) {
    EquipSlot slot;
    slot.Clear();
    slot.Damage1 = k.dice;
    slot.Damage2 = k.die;
    ResizeWeaponDamage(&slot, k.steps);
    EXPECT_EQ(slot.Damage1 * 100 + slot.Damage2, k.dice2 * 100 + k.die2)
        << k.dice << "W" << k.die << " by " << k.steps;
  }
}

TEST_F(Monsters, NoMonsterAtAWantedHGOfZero) {
  Character* c = NewCharacter(MONSTER_KIND, 0, 0);
  ResetCharacter(c);
  c->IsMonster = 1;
  c->CR = 0;
  c->Monster = -1;
  for (int32_t templates : {0, 1}) {
    ReplayNow(c->Record, {templates});
    EXPECT_EQ(DetermineMonster(c), 1);
    EXPECT_EQ(c->Monster, -1);
  }
  EXPECT_EQ(FirstMonster, -1);
}

// The option numbers of each weighted choice's listing in a debug trace, in the order listed.
std::vector<std::vector<int32_t>> ListedOptions(const std::string& trace) {
  std::vector<std::vector<int32_t>> choices;
  size_t at = 0;
  while ((at = trace.find(":)\n", at)) != std::string::npos) {
    choices.emplace_back();
    at += 3;
    int32_t option;
    char bracket;
    while (sscanf(trace.c_str() + at, "%d: %c", &option, &bracket) == 2 && bracket == '(') {
      choices.back().push_back(option);
      at = trace.find('\n', at) + 1;
    }
  }
  return choices;
}

// Every wanted HG, plain and mixed, with and without templates: the choice offers exactly the
// types that have a monster with a fitting variant, and of the drawn type exactly those
// monsters, as the MonsterCR table gives them variant by variant.
TEST_F(Monsters, TheChoiceOffersEveryMonsterWithAFittingVariantAndNoOther) {
  // The monster choice for a wanted HG with the decisions given, its debug trace into *trace.
  auto ChooseAt = [this](int32_t hg, int32_t mixed, std::initializer_list<int32_t> decisions,
                         std::string* trace) {
    Character* c = NewCharacter(mixed ? MIXED_KIND : MONSTER_KIND, hg, hg);
    ResetCharacter(c);
    c->IsMonster = 1;
    c->IsMixed = mixed;
    c->CR = hg;
    c->Record->Options.LargeCR = 1;
    ReplayNow(c->Record, decisions);
    int32_t keptDebugOutput = DebugOutput;
    DebugOutput = 1;
    UpdateLogLevels();
    testing::internal::CaptureStdout();
    int32_t result = DetermineMonster(c);
    std::string printed = testing::internal::GetCapturedStdout();
    if (trace) *trace = printed;
    DebugOutput = keptDebugOutput;
    UpdateLogLevels();
    FirstMonster = -1;
    return result;
  };
  for (int32_t hg = 0; hg <= 20; hg++)
    for (int32_t mixed : {0, 1})
      for (int32_t templates : {0, 1}) {
        std::vector<int32_t> fitting, types;
        for (int32_t m = 0; m < TheSource.MonstersCount; m++) {
          bool fits = false;
          // The choice tries templates 1 to 10 when it uses templates.
          int32_t last = templates ? std::min(10, TheSource.TemplatesCount - 1) : 0;
          for (int32_t step = 0; step < MONSTER_CR_STEPS; step++)
            for (int32_t t = templates ? 1 : 0; t <= last; t++) {
              int32_t high;
              int32_t low = DetermineCR(m, step, t, &high, mixed, 0);
              fits |= low <= hg && hg <= high;
            }
          if (!fits) continue;
          fitting.push_back(m);
          int32_t type = TheSource.Monsters[m].Type;
          if (std::find(types.begin(), types.end(), type) == types.end()) types.push_back(type);
        }
        std::sort(types.begin(), types.end());
        std::string where = "HG " + std::to_string(hg) + " mixed " + std::to_string(mixed) +
                            " templates " + std::to_string(templates);
        if (fitting.empty()) {
          EXPECT_EQ(ChooseAt(hg, mixed, {templates}, nullptr), 1) << where;
          continue;
        }
        // Each type in turn, so that every fitting monster is seen in its type's listing.
        for (int32_t type : types) {
          std::string trace;
          ASSERT_EQ(ChooseAt(hg, mixed, {templates, type}, &trace), 0) << where;
          std::vector<std::vector<int32_t>> listed = ListedOptions(trace);
          ASSERT_GE(listed.size(), 3u) << where << "\n" << trace;
          EXPECT_EQ(listed[1], types) << where;
          std::vector<int32_t> ofType;
          for (int32_t m : fitting)
            if (TheSource.Monsters[m].Type == type) ofType.push_back(m);
          EXPECT_EQ(listed[2], ofType) << where << " type " << type;
        }
      }
}

TEST_F(Monsters, TheFirstMonsterOfARunIsSetOnce) {
  Character* orc = NewCharacter(MONSTER_KIND, 3, 3);
  ResetCharacter(orc);
  orc->IsMonster = 1;
  orc->CR = 3;
  orc->Record->Options.FirstMonster = -1;
  ASSERT_EQ(DetermineMonster(orc), 0);
  EXPECT_EQ(orc->Monster, ORC);
  EXPECT_EQ(FirstMonster, ORC);
  // Without templates only the plain variant of the listed hit dice fits HG 3.
  for (int32_t v = 0; v < orc->VariantCount; v++) {
    int32_t high;
    int32_t low = DetermineCR(ORC, orc->VariantHDStep[v], orc->VariantTemplate[v], &high, 0, 0);
    EXPECT_LE(low, 3);
    EXPECT_GE(high, 3);
    EXPECT_EQ(orc->VariantCR[v], low);
  }

  Character* bugbear = NewCharacter(MONSTER_KIND, 2, 2);
  ResetCharacter(bugbear);
  bugbear->IsMonster = 1;
  bugbear->CR = 2;
  bugbear->Record->Options.FirstMonster = ORC;
  ASSERT_EQ(DetermineMonster(bugbear), 0);
  EXPECT_EQ(bugbear->Monster, BUGBEAR);
  EXPECT_EQ(FirstMonster, ORC);
}

TEST_F(Monsters, TheSetUpTakesTheListedFiguresAndTheListedClaw) {
  // Money: 100 percent of the orc's treasure, half the table's value for its HG.
  Character* c = SetUpMonster(ORC, 3, NO_TEMPLATE, {100});
  EXPECT_EQ(c->Money, 1500);
  EXPECT_EQ(c->TreasureBudget, 1500);
  EXPECT_EQ(c->HD, 4);
  EXPECT_EQ(c->Level, 4);
  EXPECT_EQ(c->HP, 20);
  EXPECT_EQ(c->ACTotal, 14);
  EXPECT_EQ(c->AttackStyle, 5);
  EXPECT_FLOAT_EQ(c->Range, 9.0f);
  ASSERT_EQ(c->NatCount, 1);
  // The listed damage is that of the listed size.
  EXPECT_EQ(c->NatDice[0], 1);
  EXPECT_EQ(c->NatDie[0], 4);
  EXPECT_EQ(c->NatAttack[0], 5);
  EXPECT_EQ(c->SizeAttack, 0);
  EXPECT_EQ(c->BAB, 3);
  EXPECT_EQ(c->MeleeAttack, 3 + 2);
  EXPECT_NE(std::string(c->Notes.Text()).find("Template: Keins, Bonus TW Level: 0\n"),
            std::string::npos);
}

TEST_F(Monsters, TheSizeGivesTheAttackAndArmourModifier) {
  struct Case {
    int32_t size, modifier;
  } cases[] = {{0, 8}, {1, 4}, {3, 1}, {4, 0}, {5, -1}, {7, -4}, {8, -8}, {9, -8}};
  for (const Case& k : cases) {
    TheSource.Monsters[BUGBEAR].Size = k.size;
    Character* c = SetUpMonster(BUGBEAR, 2, NO_TEMPLATE, {100});
    EXPECT_EQ(c->SizeAttack, k.modifier) << k.size;
    EXPECT_EQ(c->ACSize, k.modifier) << k.size;
  }
}

// A zombie has two twelve-sided hit dice for each of the base creature's, without Constitution,
// and its Toughness: 5 hit dice of Con 14 become 10 of 6.5 each, +3.
TEST_F(Monsters, AZombieHasTwiceTheHitDiceAsD12WithoutConstitution) {
  Character* c = SetUpMonster(BUGBEAR, 2, ZOMBIE, {100});
  EXPECT_EQ(c->HD, 10);
  EXPECT_EQ(c->MonsterTWType, 12);
  EXPECT_EQ(c->HP, 10 * 13 / 2 + 3);
  EXPECT_EQ(c->Absent[CON], 1);
  EXPECT_EQ(c->KO, 0);
  EXPECT_EQ(c->RWZaeh, CalcSave(10, TheSource.MonsterTypes[UNDEAD].RWZaeh));
  EXPECT_EQ(c->MonsterType, UNDEAD);
}

// A skeleton or zombie has no Intelligence, Wisdom 10 and Charisma 1, no skill ranks and only
// its template's feat. The orc advanced to 9 hit dice has grown large (St 22, +6); a skeleton
// keeps the 9 hit dice, a zombie has 18, each as an undead of half base attack (4, 9) and a good
// Will save (6, 11) with nothing else but Wisdom 10's +0. A skeleton's claws are at 4 + 6 - 1
// for the size.
TEST_F(Monsters, ASkeletonOrZombieIsMindlessAndKeepsOnlyItsTemplatesFeat) {
  TheSource.MonsterTypes[UNDEAD].GA = 3;
  TheSource.MonsterTypes[UNDEAD].RWWil = 1;
  TheSource.Templates[FIENDISH].Name.Assign("Skelleton");
  TheSource.Templates[FIENDISH].NewType.Assign("Undead");
  TheSource.Feats[ZEN_ARCHERY].Name.Assign("VerbesserteInitiative");
  MonsterSource& orc = TheSource.Monsters[ORC];
  orc.Attributes[WIS] = 14;
  orc.Attributes[CHARISMA] = 14;
  orc.FeatCount = 1;
  orc.Feat[0] = ZEN_ARCHERY;
  orc.SkillCount = 1;
  orc.Skill[0] = 0;
  orc.SkillRanks[0] = 5;
  struct Case {
    int32_t tmpl, onlyFeat, hd, will, bab;
  } cases[] = {{FIENDISH, ZEN_ARCHERY, 9, 6, 4}, {ZOMBIE, TOUGHNESS, 18, 11, 9}};
  for (const Case& k : cases) {
    Character* c = SetUpVariant(ORC, k.tmpl, 2, 7, {100, 1, 1, 1, 1, 1}, 9);
    ASSERT_EQ(c->Size, MEDIUM + 1) << k.tmpl;
    EXPECT_EQ(c->Absent[INTELLIGENCE], 1) << k.tmpl;
    EXPECT_EQ(c->IN, 0) << k.tmpl;
    EXPECT_EQ(c->MIN, 0) << k.tmpl;
    EXPECT_EQ(c->WE, 10) << k.tmpl;
    EXPECT_EQ(c->CH, 1) << k.tmpl;
    EXPECT_EQ(c->MCH, -5) << k.tmpl;
    EXPECT_EQ(c->HD, k.hd) << k.tmpl;
    EXPECT_EQ(c->RWWil, k.will) << k.tmpl;
    EXPECT_EQ(c->RWWilAttr, 0) << k.tmpl;
    EXPECT_EQ(c->BAB, k.bab) << k.tmpl;
    EXPECT_EQ(c->SkillCount, 0) << k.tmpl;
    ASSERT_EQ(c->FeatCount, 1) << k.tmpl;
    EXPECT_EQ(c->Feats[0], k.onlyFeat) << k.tmpl;
  }
  Character* skeleton = SetUpVariant(ORC, FIENDISH, 2, 7, {100, 1, 1, 1, 1, 1}, 9);
  ASSERT_EQ(skeleton->NatCount, 1);
  EXPECT_EQ(skeleton->NatAttack[0], 4 + 6 - 1);
  EXPECT_EQ(skeleton->NatDmgBonus[0], 6);
  EXPECT_EQ(skeleton->NatDice[0], 1);
  EXPECT_EQ(skeleton->NatDie[0], 6);
}

TEST_F(Monsters, GrowingASizeChangesScoresArmourAndClaws) {
  Character* c = SetUpMonster(ORC, 3, NO_TEMPLATE, {100});
  int32_t attack = c->NatAttack[0], damage = c->NatDmgBonus[0], ac = c->ACTotal, hp = c->HP;
  IncreaseSize(c);
  // Medium to large: St +8 (+4), Ge -2 (-1), Ko +4 (+2), AC +2, size modifier -1.
  EXPECT_EQ(c->Size, MEDIUM + 1);
  EXPECT_EQ(c->SizeShown, MEDIUM + 1);
  EXPECT_EQ(c->ST, 22);
  EXPECT_EQ(c->GE, 10);
  EXPECT_EQ(c->KO, 18);
  EXPECT_EQ(c->NatAttack[0], attack - 1 + 4);
  EXPECT_EQ(c->NatDmgBonus[0], damage + 4);
  EXPECT_EQ(c->NatDice[0], 1);
  EXPECT_EQ(c->NatDie[0], 6);
  EXPECT_EQ(c->ACTotal, ac + 2 - 1 - 1);
  EXPECT_EQ(c->HP, hp + 2 * 4);
  // The last size row has no size beyond it.
  c->Size = c->SizeShown = LAST_SIZE;
  std::string before = BytesOf(*c);
  IncreaseSize(c);
  EXPECT_EQ(BytesOf(*c), before);
}

// The orc advances from 8 hit dice (size from 9, a second size from 10 in this test): its claw
// of 1W4 steps up once per size grown, and a template that changes scores but no size keeps it.
TEST_F(Monsters, TheClawStepsUpOncePerSizeGrownAndOnlyThen) {
  TheSource.Monsters[ORC].HDInc2 = 10;
  TheSource.Templates[HALF_DRAGON].AttrMod[0] = 8;
  freeloga(TheSource.MonsterCR);
  int32_t built;
  ASSERT_EQ(DetermineCR(0, 0, 0, &built, 0, 1), 0);
  struct Case {
    int32_t tmpl, step, hd, size, dice, die;
  } cases[] = {{NO_TEMPLATE, 0, 4, MEDIUM, 1, 4},     {HALF_DRAGON, 0, 4, MEDIUM, 1, 4},
               {NO_TEMPLATE, 2, 8, MEDIUM, 1, 4},     {NO_TEMPLATE, 2, 9, MEDIUM + 1, 1, 6},
               {NO_TEMPLATE, 3, 11, MEDIUM + 2, 1, 8}};
  for (const Case& k : cases) {
    int32_t high;
    int32_t variantCR = DetermineCR(ORC, k.step, k.tmpl, &high, 0, 0);
    int32_t cr = variantCR + HitDiceCR(ORC, k.hd) - HitDiceCR(ORC, HitDiceOfStep(ORC, k.step).lowest);
    // The hit dice are drawn only where more than one gives the HG.
    HitDiceRange giving = HitDiceGivingCR(nullptr, ORC, k.step, 0, variantCR, cr);
    std::vector<int32_t> decisions = {100};
    if (k.step > 0 && giving.lowest < giving.highest) decisions.push_back(k.hd);
    Character* c = SetUpVariant(ORC, k.tmpl, k.step, cr, decisions);
    ASSERT_EQ(c->HD, k.hd) << k.tmpl << " " << k.hd;
    EXPECT_EQ(c->Size, k.size) << k.tmpl << " " << k.hd;
    EXPECT_EQ(c->NatDice[0], k.dice) << k.tmpl << " " << k.hd;
    EXPECT_EQ(c->NatDie[0], k.die) << k.tmpl << " " << k.hd;
  }
}

// The step's HG holds the part of its lowest hit dice; the hit dice are drawn among those that
// give the wanted HG. The orc's second step (8 to 12 hit dice) starts at HG 4; it is Large from
// 9 hit dice, which give 5 as 10 and 11 do; 12 give 6. Its first step (5 to 7) stays at 3.
TEST_F(Monsters, AdvancedHitDiceAreDrawnAmongThoseOfTheWantedHG) {
  struct Case {
    int32_t step, cr, lowest, highest;
    bool impossible;
  } cases[] = {{2, 4, 8, 8, false},  {2, 5, 9, 11, false}, {2, 6, 12, 12, false},
               {2, 3, 0, 0, true},   {2, 7, 0, 0, true},   {1, 3, 5, 7, false},
               {1, 4, 0, 0, true},   {3, 3, 0, 0, true}};
  for (const Case& k : cases) {
    int32_t high;
    int32_t variantCR = DetermineCR(ORC, k.step, NO_TEMPLATE, &high, 0, 0);
    HitDiceRange giving = HitDiceGivingCR(nullptr, ORC, k.step, 0, variantCR, k.cr);
    std::string where = "step " + std::to_string(k.step) + " HG " + std::to_string(k.cr);
    ASSERT_EQ(giving.impossible, k.impossible) << where;
    if (k.impossible) continue;
    EXPECT_EQ(giving.lowest, k.lowest) << where;
    EXPECT_EQ(giving.highest, k.highest) << where;
    // Either end of the range is drawn; a range of one hit die draws nothing.
    for (int32_t hd : {k.lowest, k.highest}) {
      std::vector<int32_t> decisions = {100};
      if (k.lowest < k.highest) decisions.push_back(hd);
      Character* c = SetUpVariant(ORC, NO_TEMPLATE, k.step, k.cr, decisions);
      EXPECT_EQ(c->HD, hd) << where;
      EXPECT_EQ(c->Level, hd) << where;
    }
  }
}

// An orc that grows to Large at its ninth hit die (HDInc 7, one fewer than the listed end of its
// size) jumps from HG 3 at 7 hit dice to 5 at 8: no variant of it is offered for HG 4, though HG 4
// lies inside its second step's range.
TEST_F(Monsters, AnHGThatNoHitDiceGiveIsNotOffered) {
  TheSource.Monsters[ORC].HDInc = 7;
  freeloga(TheSource.MonsterCR);
  int32_t high;
  ASSERT_EQ(DetermineCR(0, 0, 0, &high, 0, 1), 0);
  FreeCharContexts();
  CreateCharContexts();
  int32_t low = DetermineCR(ORC, 2, NO_TEMPLATE, &high, 0, 0);
  ASSERT_LE(low, 4);
  ASSERT_GE(high, 4);
  EXPECT_TRUE(HitDiceGivingCR(nullptr, ORC, 2, 0, low, 4).impossible);
  Character* c = NewCharacter(MONSTER_KIND, 4, 4);
  ResetCharacter(c);
  c->IsMonster = 1;
  c->CR = 4;
  c->Monster = -1;
  ReplayNow(c->Record, {0});
  EXPECT_EQ(DetermineMonster(c), 1);
  EXPECT_EQ(c->Monster, -1);
  EXPECT_EQ(HitDiceGivingCR(nullptr, ORC, 2, 0, low, 5).lowest, 8);
}

// Each added hit die gives its roll and the Constitution modifier that the size left, at least
// 1; the listed hit points change by what the size gave the listed hit dice. The orc of 9 hit
// dice grew to large (Ko +4).
TEST_F(Monsters, AddedHitDiceRollWithTheConstitutionOfTheGrownSize) {
  struct Case {
    int32_t ko, roll, hp;
  } cases[] = {
      {14, 1, 20 + 2 * 4 + 5 * (1 + 4)},  // +2 listed, +4 grown
      {14, 8, 20 + 2 * 4 + 5 * (8 + 4)},
      {3, 1, 20 + 2 * 4 + 5 * 1},  // -4 listed, -2 grown: at least 1 a die
      {3, 8, 20 + 2 * 4 + 5 * (8 - 2)},
      {0, 3, 20 + 5 * 3},  // no Constitution
  };
  for (const Case& k : cases) {
    TheSource.Monsters[ORC].Attributes[CON] = k.ko;
    Character* c =
        SetUpVariant(ORC, NO_TEMPLATE, 2, 8, {100, k.roll, k.roll, k.roll, k.roll, k.roll}, 9);
    ASSERT_EQ(c->HD, 9) << k.ko;
    EXPECT_EQ(c->HP, k.hp) << k.ko << " " << k.roll;
  }
}

// The feats of added hit dice ask for the base attack those bring (the orc's 8 hit dice: 6); a
// feat that asks for it is taken and stays open. Without it, the only feat the orc weighs
// would be refused for good and another drawn.
TEST_F(Monsters, FeatsOfAddedHitDiceKnowTheirBaseAttack) {
  TheSource.MonsterTypes[HUMANOID].Feats = 3;
  TheSource.Monsters[ORC].Attributes[WIS] = 14;
  AskBaseAttack(ZEN_ARCHERY, 6);
  WeighFor(ZEN_ARCHERY, FIGHTER);
  WeighFor(TOUGHNESS, MAGE);
  Character* c = SetUpVariant(ORC, NO_TEMPLATE, 2, 7, {100}, 8);
  ASSERT_EQ(c->HD, 8);
  // 8 / 3 - 4 / 3 feats.
  ASSERT_EQ(c->FeatCount, 1);
  EXPECT_EQ(c->Feats[0], ZEN_ARCHERY);
  EXPECT_EQ(c->Context.FeatNotAgain[ZEN_ARCHERY], 0);
  EXPECT_EQ(c->BAB, 6);
}

// Hit dice and size changed in the result menu move the orc's HG by the advancement rule,
// counted from its listed 4 hit dice and Medium size: a change undone gives the HG back, and
// '-' stops at the listed hit dice.
TEST_F(Monsters, ResultMenuChangesMoveTheHGByTheRule) {
  struct Step {
    int32_t key, hd, size, cr;
  } steps[] = {{'+', 5, MEDIUM, 3},     {'+', 6, MEDIUM, 3},     {'+', 7, MEDIUM, 3},
               {'+', 8, MEDIUM, 4},     {'*', 8, MEDIUM + 1, 5}, {'-', 7, MEDIUM + 1, 4},
               {'*', 7, MEDIUM + 2, 4}, {'-', 6, MEDIUM + 2, 4}, {'-', 5, MEDIUM + 2, 4},
               {'-', 4, MEDIUM + 2, 4}, {'-', 4, MEDIUM + 2, 4}, {'+', 5, MEDIUM + 2, 4}};
  Character* c = SetUpMonster(ORC, 3, NO_TEMPLATE, {100});
  // Every hit-point roll of a change takes 4.
  ReplayNow(c->Record, std::vector<int32_t>(16, 4));
  for (const Step& k : steps) {
    ChangeHD(c, k.key, 0);
    std::string at = std::string(1, char(k.key)) + " to " + std::to_string(k.hd);
    ASSERT_EQ(c->HD, k.hd) << at;
    ASSERT_EQ(c->Size, k.size) << at;
    EXPECT_EQ(c->CR, k.cr) << at;
  }
}

// A hit die added in the result menu gives feats at the rate of the set-up's added hit dice:
// one at every third hit die of the monster.
TEST_F(Monsters, AHitDieAddedLaterGivesFeatsAtTheSetUpsRate) {
  TheSource.MonsterTypes[HUMANOID].Feats = 3;
  TheSource.Monsters[ORC].Attributes[WIS] = 14;
  Character* c = SetUpMonster(ORC, 3, NO_TEMPLATE, {100});
  ASSERT_EQ(c->FeatCount, 0);
  const int32_t feats[] = {0, 1, 1, 1, 2, 2, 2, 3};  // at 5 to 12 hit dice
  for (int32_t hd = 5; hd <= 12; hd++) {
    ChangeHD(c, '+', 0);
    ASSERT_EQ(c->HD, hd);
    EXPECT_EQ(c->FeatCount, feats[hd - 5]) << hd;
  }
}

// A dragon without listed feats: 1 + HD / 3 feats, the first half (rounded up) chosen as a
// fighter, the rest as a sorcerer; (HD + 3) x (6 + Int modifier) skill points.
TEST_F(Monsters, ADragonWithoutListedFeatsGetsTheFeatsAndSkillPointsOfItsHitDice) {
  const int32_t SORCERER = ARCHMAGE;
  TheSource.Chars[SORCERER].Name.Clear();
  TheSource.Chars[SORCERER].Name.Assign("Hexenmeister");
  TheSource.Feats[ZEN_ARCHERY].Multi = 2;
  WeighFor(ZEN_ARCHERY, FIGHTER);
  WeighFor(TOUGHNESS, SORCERER);
  const char* skills[] = {"Lauschen",     "Entdecken",      "Suchen",
                          "Bluffen",      "Konzentration",  "Diplomatie",
                          "Entfesselungskünstler"_cp, "WissenArkanes", "Ausspähen"_cp};
  TheSource.Skills = NewCountedArray<SkillSource>(9, "Monsters-skills");
  TheSource.SkillsCount = 9;
  for (int32_t s = 0; s < 9; s++) TheSource.Skills[s].Name.Assign(skills[s]);
  FreeCharContexts();
  CreateCharContexts();
  MonsterSource& dragon = TheSource.Monsters[BUGBEAR];
  dragon.Type = DRAGON;
  dragon.Attributes[WIS] = 14;
  struct Case {
    int32_t hd, in, points, asFighter, asSorcerer;
  } cases[] = {{5, 10, 8 * 6, 1, 1},   {7, 14, 10 * 8, 2, 1},  {22, 16, 25 * 9, 4, 4},
               {12, 11, 15 * 6, 3, 2}, {3, 1, 6 * 1, 1, 1}};
  for (const Case& k : cases) {
    dragon.HD = k.hd;
    dragon.Attributes[INTELLIGENCE] = k.in;
    Character* c = SetUpMonster(BUGBEAR, 2, NO_TEMPLATE, {100});
    EXPECT_EQ(c->SkillPoints, k.points) << k.hd;
    EXPECT_EQ(c->FeatCount, k.asFighter + k.asSorcerer) << k.hd;
    for (int32_t i = 0; i < c->FeatCount && c->FeatCount == k.asFighter + k.asSorcerer; i++)
      EXPECT_EQ(c->Feats[i], i < k.asFighter ? ZEN_ARCHERY : TOUGHNESS) << k.hd << " " << i;
    EXPECT_EQ(c->ClassCount, 0);
  }
  DeleteCountedArray(TheSource.Skills);
  TheSource.Skills = nullptr;
  TheSource.SkillsCount = 0;
}

TEST_F(Monsters, SkillsMergeWithHalfRanks) {
  Character* c = NewCharacter(MONSTER_KIND, 1, 1);
  ResetCharacter(c);
  MergeSkill(c, 3, 2, HALF_RANK, 1, -1);
  ASSERT_EQ(c->SkillCount, 1);
  EXPECT_EQ(c->SkillRanks[0], 2);
  EXPECT_EQ(c->SkillHalf[0], HALF_RANK);
  MergeSkill(c, 3, 1, HALF_RANK, 2, -2);
  EXPECT_EQ(c->SkillCount, 1);
  EXPECT_EQ(c->SkillRanks[0], 4);
  EXPECT_EQ(c->SkillHalf[0], 0);
  EXPECT_EQ(c->SkillBoost[0], 3);
  EXPECT_EQ(c->SkillMalus[0], -3);
  MergeSkill(c, 5, 1, 0, 0, 0);
  EXPECT_EQ(c->SkillCount, 2);
}

TEST_F(Monsters, AMixedCreatureTakesItsClassPartOnTheMonstersScores) {
  // Without treasure no items are made for the creature on the thread's scratch character,
  // which so keeps the class part to look at.
  for (int32_t& value : TheSource.Treasure) value = 0;
  Character* c = NewCharacter(MIXED_KIND, 4, 4);
  c->Record->Monster = GOLEM;
  CreateCharacter(c, 0);
  ASSERT_EQ(c->IsMixed, 1);
  int32_t classLevels = 0;
  for (int32_t slot = 0; slot < c->ClassCount; slot++) classLevels += c->ClassLevels[slot];
  EXPECT_EQ(classLevels, c->ClassCR + 1);
  EXPECT_EQ(c->Level, c->HD + classLevels);
  EXPECT_EQ(c->Race, TheSource.RacesCount);
  // The golem has no Constitution, and its class part none either.
  EXPECT_EQ(c->Absent[CON], 1);
  EXPECT_EQ(c->KO, 0);
  // The class part's record is a scratch record: its preset field stays 0, the scores lived
  // beside it only while it was made.
  const Character* part = c->Context.ScratchChar;
  EXPECT_EQ(part->Record->PresetScores, 0u);
  EXPECT_EQ(part->PresetScores, nullptr);
  EXPECT_EQ(part->Absent[CON], 1);
  EXPECT_EQ(part->EquipCount, 0);
}

// The notice of a mixed creature's class part is left out in the loop mode and while creations
// are quiet (the consistency check, the profiling run of a rebuild).
TEST_F(Monsters, TheMixedCreatureNoticeKeepsQuietInTheLoopModeAndInQuietCreations) {
  struct Case {
    int32_t loop;
    uint8_t quiet;
    bool notice;
  } cases[] = {{0, 0, true}, {0, 1, false}, {1, 0, false}};
  for (const Case& k : cases) {
    Character* c = NewCharacter(MIXED_KIND, 4, 4);
    c->Record->Monster = GOLEM;
    LoopMode = k.loop;
    QuietCreation = k.quiet;
    testing::internal::CaptureStdout();
    CreateCharacter(c, 0);
    std::string printed = testing::internal::GetCapturedStdout();
    LoopMode = 0;
    QuietCreation = 0;
    ASSERT_EQ(c->IsMixed, 1);
    EXPECT_EQ(printed.find("Creating Mixed Char\n") != std::string::npos, k.notice)
        << k.loop << " " << int(k.quiet) << "\n" << printed;
  }
}

// The class part's figures add to the monster's: natural attacks by its base attack and the
// change of the better attack score, the totals and saves by what its classes gave; its domains
// follow the monster's own.
TEST_F(Monsters, TheMergeAddsTheClassPartsFiguresToTheMonster) {
  for (int32_t& value : TheSource.Treasure) value = 0;
  Character* c = NewCharacter(MONSTER_KIND, 3, 3);
  c->Record->Monster = ORC;
  CreateCharacter(c, 0);
  ASSERT_EQ(c->IsMixed, 0);
  ASSERT_GT(c->NatCount, 0);
  struct Figures {
    int32_t NatAttack[MAX_NATURAL_ATTACKS], NatDmgBonus[MAX_NATURAL_ATTACKS];
    int32_t ST, GE, MST, MGE, MWE, MKO, BAB, HPTotal, ACTotal, RWRef, RWWil, RWZaeh, RWRefBase;
    int32_t Level, ClassCount;
  } before = {{}, {}, c->ST, c->GE, c->MST, c->MGE, c->MWE, c->MKO, c->BAB, c->HPTotal,
               c->ACTotal, c->RWRef, c->RWWil, c->RWZaeh, c->RWRefBase, c->Level, c->ClassCount};
  memcpy(before.NatAttack, c->NatAttack, sizeof before.NatAttack);
  memcpy(before.NatDmgBonus, c->NatDmgBonus, sizeof before.NatDmgBonus);
  c->DomainCount = 2;
  c->Domains[0] = 4;
  c->Domains[1] = 5;
  c->IsMixed = 1;
  c->ClassCR = 4;
  CreateMixedChar(c);
  const Character* part = c->Context.ScratchChar;
  ASSERT_GT(part->BAB, 0);
  // Natural attacks use the better modifier of Strength and Dexterity.
  int32_t rise = part->BAB + (part->ST >= part->GE ? part->MST : part->MGE) -
                 (before.ST >= before.GE ? before.MST : before.MGE);
  for (int32_t k = 0; k < c->NatCount; k++) {
    EXPECT_EQ(c->NatAttack[k], before.NatAttack[k] + rise) << k;
    EXPECT_EQ(c->NatDmgBonus[k], before.NatDmgBonus[k] + part->MST - before.MST) << k;
  }
  EXPECT_EQ(c->BAB, before.BAB + part->BAB);
  EXPECT_EQ(c->HPTotal, before.HPTotal + part->HPTotal);
  EXPECT_EQ(c->ACTotal, before.ACTotal + part->ACTotal - before.MGE - 10);
  EXPECT_EQ(c->RWRef, before.RWRef + part->RWRef - before.MGE);
  EXPECT_EQ(c->RWWil, before.RWWil + part->RWWil - before.MWE);
  EXPECT_EQ(c->RWZaeh, before.RWZaeh + part->RWZaeh - before.MKO);
  EXPECT_EQ(c->RWRefBase, before.RWRefBase + part->RWRefBase);
  EXPECT_EQ(c->Level, before.Level + part->Level);
  EXPECT_EQ(c->ClassCount, before.ClassCount + part->ClassCount);
  ASSERT_EQ(c->DomainCount, 2 + part->DomainCount);
  EXPECT_EQ(c->Domains[0], 4);
  EXPECT_EQ(c->Domains[1], 5);
  for (int32_t k = 0; k < part->DomainCount; k++) EXPECT_EQ(c->Domains[2 + k], part->Domains[k]);
}

// The class part's servant becomes the monster's, and the class part keeps none: it is owned
// once and goes with the monster.
TEST_F(Monsters, TheClassPartsServantMovesToTheMonster) {
  for (int32_t& value : TheSource.Treasure) value = 0;
  CompiledScript servant = nullptr;
  ASSERT_EQ(CompileScriptField("Servant = 10;", &servant), 0);
  CompiledScript kept = TheSource.Chars[0].EffectScript;
  for (int32_t k = 0; k < TheSource.CharsCount; k++) TheSource.Chars[k].EffectScript = servant;
  int32_t moved = 0;
  for (int32_t n = 0; n < 8; n++) {
    Character* c = NewCharacter(MONSTER_KIND, 3, 3);
    c->Record->Monster = ORC;
    CreateCharacter(c, 0);
    ASSERT_EQ(c->ServantChar, nullptr);
    c->IsMixed = 1;
    c->ClassCR = 2;
    CreateMixedChar(c);
    const Character* part = c->Context.ScratchChar;
    EXPECT_EQ(part->ServantChar, nullptr);
    if (c->ServantChar) {
      moved++;
      EXPECT_EQ(c->ServantChar->Monster, BUGBEAR);
    }
  }
  for (int32_t k = 0; k < TheSource.CharsCount; k++) TheSource.Chars[k].EffectScript = kept;
  freeloga(servant);
  // The class part is asked whether it takes the servant: some of eight do.
  EXPECT_GT(moved, 0);
}

// A class part with domains on a monster whose domain list is full ends the program.
TEST_F(Monsters, DomainsBeyondTheLimitAfterTheMergeAreFatal) {
  for (int32_t& value : TheSource.Treasure) value = 0;
  const char* names[] = {"Gutes", "B\xF6ses", "Chaos", "Ordnung", "Krieg", "Feuer"};
  TheSource.Domains = NewCountedArray<DomainSource>(6, "Monsters-domains");
  TheSource.DomainsCount = 6;
  for (int32_t d = 0; d < 6; d++) TheSource.Domains[d].Name.Assign(names[d]);
  for (int32_t k = 0; k < TheSource.CharsCount; k++) TheSource.Chars[k].Domains = 1;
  FreeCharContexts();
  CreateCharContexts();
  Character* c = NewCharacter(MONSTER_KIND, 3, 3);
  c->Record->Monster = ORC;
  CreateCharacter(c, 0);
  c->IsMixed = 1;
  c->ClassCR = 2;
  c->DomainCount = MAX_DOMAINS - 1;
  std::string out = FatalOutputOf([&] { CreateMixedChar(c); });
  EXPECT_NE(out.find("Domain Array Overflow, Increase MAX_DOMAINS!\n"), std::string::npos) << out;
  c->DomainCount = MAX_DOMAINS - 3;
  CreateMixedChar(c);
  EXPECT_GT(c->Context.ScratchChar->DomainCount, 0);
  EXPECT_EQ(c->DomainCount, MAX_DOMAINS - 3 + c->Context.ScratchChar->DomainCount);
  DeleteCountedArray(TheSource.Domains);
  TheSource.Domains = nullptr;
  TheSource.DomainsCount = 0;
}

// A spell list of alternatives gives the monster one of them at the level named, as a caster
// only, with the monster's cleric list.
TEST_F(Monsters, ASpellCharOfTwoAlternativesGivesOneAtItsLevelAsCasterOnly) {
  static char alternatives[] = "Magier|Erzmagier 5\0";
  TheSource.Monsters[GOLEM].SpellChar = alternatives;
  TheSource.Monsters[GOLEM].ClericSpells = 1;
  for (int32_t chosen : {0, 1}) {
    Character* c = NewCharacter(MONSTER_KIND, 5, 5);
    ResetCharacter(c);
    c->Monster = GOLEM;
    ReplayNow(c->Record, {chosen});
    SetMonsterSpellChar(c);
    ASSERT_EQ(c->ClassCount, 1) << chosen;
    EXPECT_EQ(c->Classes[0], chosen ? ARCHMAGE : MAGE);
    EXPECT_EQ(c->ClassLevels[0], 5);
    EXPECT_EQ(c->PreEpicLevels[0], 5);
    EXPECT_EQ(c->CasterOnly[0], 1);
    EXPECT_EQ(c->ClericList[0], 1);
  }
  TheSource.Monsters[GOLEM].SpellChar = NO_SPELLCHAR;
}

// --- Companions ---

class Companions : public Monsters {
 protected:
  // The skills a familiar is better at; the contexts are made again for them.
  void SetUp() override {
    Monsters::SetUp();
    TheSource.Skills = NewCountedArray<SkillSource>(2, "Companions-skills");
    TheSource.SkillsCount = 2;
    TheSource.Skills[0].Name.Assign("Entdecken");
    TheSource.Skills[1].Name.Assign("Lauschen");
    FreeCharContexts();
    CreateCharContexts();
  }
  void TearDown() override {
    DeleteCountedArray(TheSource.Skills);
    TheSource.Skills = nullptr;
    TheSource.SkillsCount = 0;
    Monsters::TearDown();
  }

  // A human master with the companion levels and money given.
  Character* Master(int32_t familiar, int32_t money, int32_t servant) {
    Character* c = NewCharacter(0, 5, 5);
    ResetCharacter(c);
    c->Familiar = familiar;
    c->MoneyLeft = money;
    c->Servant = servant;
    return c;
  }
};

// The live blocks that the companions' creation allocated.
int32_t CompanionBlocks() {
  int32_t count = 0;
  for (int32_t i = 0; i <= AllocHighestIndex(); i++) {
    const AllocationRecord* r = AllocRecord(i);
    count += r && r->block && strstr(r->tag, "DoCompanions") != nullptr;
  }
  return count;
}

// A step back (-3) inside the familiar's own creation unwinds through it: the familiar made so
// far goes with it, and no block of it is left behind as a leak.
TEST_F(Companions, AStepBackInsideTheFamiliarLeavesNothingBehind) {
  Character* c = Master(13, 150, 0);
  int32_t before = CompanionBlocks();
  // Yes to the familiar, the cat, and a step back at the cat's own first question.
  ChooseAll = ChooseAllSetting = 1;
  Input("1\n3\n-3\n");
  testing::internal::CaptureStdout();
  EXPECT_THROW(DoCompanions(c), xRestartChar);
  testing::internal::GetCapturedStdout();
  ChooseAll = ChooseAllSetting = 0;
  EXPECT_EQ(c->FamiliarChar, nullptr);
  EXPECT_EQ(CompanionBlocks(), before);
}

TEST_F(Companions, AFamiliarOfALevelThirteenMasterHasItsGains) {
  Character* c = Master(13, 150, 0);
  c->Context.FeatNotAgain[0] = 1;
  ReplayNow(c->Record, {1});
  DoCompanions(c);
  EXPECT_EQ(c->MoneyLeft, 50);
  ASSERT_NE(c->FamiliarChar, nullptr);
  const Character* f = c->FamiliarChar;
  EXPECT_EQ(f->Monster, CAT);
  EXPECT_EQ(f->IsCompanion, 1);
  EXPECT_GE(f->IN, 12);
  EXPECT_GE(f->MR, 18);
  EXPECT_EQ(f->MonsterType, MAGICAL_BEAST);
  EXPECT_EQ(f->AC, 14 - 10 - f->ACDex - f->ACSize + 7);
  EXPECT_EQ(f->SpeakWithMaster, 1);
  EXPECT_EQ(f->ShareSpells, 1);
  EXPECT_EQ(f->Evasion, 2);
  std::string notes = f->Notes.Text();
  for (const char* note : {"Kann alle Fertigkeiten des Meisters nutzen", "Berührungsangriff"_cp,
                           "Kann mit Tieren seiner Art sprechen\n", "einmal pro Tag den Vertrauten"})
    EXPECT_NE(notes.find(note), std::string::npos) << note;
  // Its record is its own, and its master's arrays are as the master left them.
  EXPECT_EQ(f->Record, f->CompanionRecord);
  EXPECT_NE(f->Record, c->Context.ScratchRecord);
  EXPECT_EQ(f->Record->Options.FirstMonster, -1);
  EXPECT_EQ(c->Context.FeatNotAgain[0], 1);
}

TEST_F(Companions, NoFamiliarWithoutItsPrice) {
  Character* c = Master(2, 99, 0);
  uint32_t drawn = *CurrentStackCount;
  DoCompanions(c);
  EXPECT_EQ(c->FamiliarChar, nullptr);
  EXPECT_EQ(c->MoneyLeft, 99);
  EXPECT_EQ(*CurrentStackCount, drawn);
}

TEST_F(Companions, AServantGainsByItsLevelAndNeverLoses) {
  struct Case {
    int32_t level, hd, ac;
    bool note;
  } cases[] = {{7, 5 + 2, 1, false}, {10, 5 + 2, 1, false}, {16, 5 + 6, 5, true}};
  for (const Case& k : cases) {
    Character* c = Master(0, 0, k.level);
    ReplayNow(c->Record, {1});
    DoCompanions(c);
    ASSERT_NE(c->ServantChar, nullptr) << k.level;
    const Character* s = c->ServantChar;
    EXPECT_EQ(s->HD, k.hd) << k.level;
    EXPECT_EQ(s->Template, FIENDISH) << k.level;
    EXPECT_EQ(s->ACTotal - s->AC, s->ACDex + s->ACSize + 10) << k.level;
    EXPECT_EQ(std::string(s->Notes.Text()).find("meister Schützt"_cp) != std::string::npos,
              k.note)
        << k.level;
  }
}

TEST_F(Companions, AMountGainsFromTheLevelItIsOfferedAt) {
  struct Case {
    int32_t level, hd, ac;
    bool command;
  } cases[] = {{5, 5 + 2, 4, false}, {11, 5 + 6, 8, true}, {14, 5 + 6, 8, true}};
  for (const Case& k : cases) {
    Character* c = Master(0, 0, 0);
    c->Mount = k.level;
    ReplayNow(c->Record, {1});
    DoCompanions(c);
    ASSERT_NE(c->MountChar, nullptr) << k.level;
    const Character* mount = c->MountChar;
    EXPECT_EQ(mount->Monster, BUGBEAR);
    EXPECT_EQ(mount->HD, k.hd) << k.level;
    EXPECT_EQ(mount->ACTotal - mount->AC, mount->ACDex + mount->ACSize + 10) << k.level;
    EXPECT_EQ(std::string(mount->Notes.Text()).find("Command") != std::string::npos, k.command)
        << k.level;
  }
}

TEST_F(Companions, TheSpellResistanceAMasterGivesIsShown) {
  // The sheet and the export show SR, which the companion's own creation set from MR before
  // its master raised MR.
  struct Case {
    const char* what;
    int32_t familiar, mount, servant, resistance;
  } cases[] = {{"familiar of level 10", 10, 0, 0, 0}, {"familiar of level 13", 13, 0, 0, 18},
               {"mount of level 14", 0, 14, 0, 0},    {"mount of level 15", 0, 15, 0, 20},
               {"servant of level 18", 0, 0, 18, 0},  {"servant of level 19", 0, 0, 19, 24}};
  for (const Case& k : cases) {
    Character* c = Master(k.familiar, 150, k.servant);
    c->Mount = k.mount;
    ReplayNow(c->Record, {1});
    DoCompanions(c);
    const Character* companion = k.familiar ? c->FamiliarChar
                                 : k.mount  ? c->MountChar
                                            : c->ServantChar;
    ASSERT_NE(companion, nullptr) << k.what;
    EXPECT_EQ(companion->MR, k.resistance) << k.what;
    EXPECT_EQ(companion->SR, k.resistance) << k.what;
  }
}

// While it lives, the cat is no familiar: an animal of 1 hit die that may be a companion.
class CatOffTheFamiliarList {
 public:
  CatOffTheFamiliarList() : kept(TheSource.Monsters[CAT].Familiar) {
    TheSource.Monsters[CAT].Familiar = nullptr;
  }
  ~CatOffTheFamiliarList() { TheSource.Monsters[CAT].Familiar = kept; }

 private:
  CompiledScript kept;
};

// A creature of the familiars' list is never built as an animal companion.
TEST_F(Companions, AFamiliarIsNoAnimalCompanion) {
  Character* c = Master(0, 0, 0);
  c->AnimalCompanion = 6;
  ReplayNow(c->Record, {1, 1});
  DoCompanions(c);
  EXPECT_EQ(c->CompanionCount, 0);
}

TEST_F(Companions, OneAnimalCompanionOfTheMostHitDiceThatFitLearnsSixTricks) {
  CatOffTheFamiliarList cat;
  // The bugbear stands for an animal of 5 hit dice and no more, the cat has 1. Hit dice drawn
  // that no animal has give the largest animal below them, alone.
  struct Case {
    int32_t drawn, monster, hd;
  } cases[] = {{1, CAT, 1}, {2, CAT, 1}, {4, CAT, 1}, {5, BUGBEAR, 5}, {7, BUGBEAR, 5}};
  TheSource.Monsters[BUGBEAR].Type = ANIMAL;
  for (const Case& k : cases) {
    Character* c = Master(0, 0, 0);
    c->AnimalCompanion = 6;
    ReplayNow(c->Record, {1, k.drawn});
    DoCompanions(c);
    ASSERT_EQ(c->CompanionCount, 1) << k.drawn;
    const Character& animal = c->Companions[0];
    EXPECT_EQ(animal.Monster, k.monster) << k.drawn;
    EXPECT_EQ(animal.HD, k.hd) << k.drawn;
    EXPECT_EQ(animal.CR, TheSource.Monsters[k.monster].CR) << k.drawn;
    EXPECT_EQ(animal.IsCompanion, 1) << k.drawn;
    std::string notes = animal.Notes.Text();
    ASSERT_NE(notes.find("Gelernte Tricks:\n"), std::string::npos) << k.drawn;
    for (const char* trick : {"Apport: ", "Bleib: ", "Fass: ", "Komm: ", "Platz: ", "Such: "})
      EXPECT_NE(notes.find(trick), std::string::npos) << trick;
  }
}

// The druid-level table: +2 natural armour, +1 Strength and Dexterity every three levels, and
// the abilities from their levels, on a cat of Str 3 and Dex 15 (+2).
TEST_F(Companions, AnAnimalCompanionGainsByItsMastersDruidLevel) {
  CatOffTheFamiliarList off;
  struct Case {
    int32_t level, gains, dexterityModifier, evasion;
    std::vector<const char*> notes;
  } cases[] = {{2, 0, 2, 0, {}},
               {3, 1, 3, 1, {"Entrinnen:"}},
               {6, 2, 3, 1, {"Entrinnen:", "Ergebenheit"}},
               {9, 3, 4, 1, {"Entrinnen:", "Ergebenheit", "Mehrfachangriff"}},
               {15, 5, 5, 2, {"Entrinnen:", "Ergebenheit", "Mehrfachangriff", "Verbessertes"}}};
  Character* plain = nullptr;
  for (const Case& k : cases) {
    Character* c = Master(0, 0, 0);
    c->AnimalCompanion = k.level;
    ReplayNow(c->Record, {1, 1});
    DoCompanions(c);
    ASSERT_EQ(c->CompanionCount, 1) << k.level;
    const Character& cat = c->Companions[0];
    if (!plain) plain = c;
    const Character& base = plain->Companions[0];
    EXPECT_EQ(cat.ST, 3 + k.gains) << k.level;
    EXPECT_EQ(cat.GE, 15 + k.gains) << k.level;
    int32_t dexterity = k.dexterityModifier - 2;
    EXPECT_EQ(cat.AC - base.AC, 2 * k.gains) << k.level;
    EXPECT_EQ(cat.ACTotal - base.ACTotal, 2 * k.gains + dexterity) << k.level;
    EXPECT_EQ(cat.ACDex, base.ACDex + dexterity) << k.level;
    EXPECT_EQ(cat.RWRef - base.RWRef, dexterity) << k.level;
    EXPECT_EQ(cat.RangedAttack - base.RangedAttack, dexterity) << k.level;
    EXPECT_EQ(cat.Initiative - base.Initiative, dexterity) << k.level;
    EXPECT_EQ(cat.NatDmgBonus[0] - base.NatDmgBonus[0], cat.MST - base.MST) << k.level;
    EXPECT_EQ(cat.Evasion, k.evasion) << k.level;
    EXPECT_EQ(cat.ShareSpells, 1) << k.level;
    EXPECT_EQ(cat.EmpathicLink, 1) << k.level;
    std::string notes = cat.Notes.Text();
    for (const char* note : {"Entrinnen:", "Ergebenheit", "Mehrfachangriff", "Verbessertes"}) {
      bool expected = false;
      for (const char* n : k.notes) expected = expected || std::string(n) == note;
      EXPECT_EQ(notes.find(note) != std::string::npos, expected) << k.level << " " << note;
    }
  }
}

// The companion's hit dice are drawn up to the druid level; when no animal has any of them,
// the druid goes without one.
TEST_F(Companions, NoCompanionWhenNoAnimalHasTheHitDiceDrawn) {
  Character* c = Master(0, 0, 0);
  c->AnimalCompanion = 1;
  TheSource.Monsters[CAT].Type = HUMANOID;
  ReplayNow(c->Record, {1, 1});
  DoCompanions(c);
  EXPECT_EQ(c->CompanionCount, 0);
  EXPECT_EQ(c->Companions, nullptr);
}

TEST_F(Companions, AFamiliarsHitPointsFollowItsMasters) {
  Character* c = Master(0, 0, 0);
  c->HP = 31;
  c->HPTotal = 31;
  c->BAB = 5;
  c->RWWilBase = 4;
  for (int32_t hp : {9, 20}) {
    c->DeleteCompanions();
    SetNewTag("Companions-familiar");
    c->FamiliarChar = new Character;
    Character* f = c->FamiliarChar;
    f->HP = f->HPTotal = hp;
    f->BAB = 1;
    f->MeleeAttack = 3;
    f->RWWilBase = 1;
    f->RWWil = 2;
    f->NatCount = 1;
    f->NatAttack[0] = 4;
    SyncCompanions(c);
    EXPECT_EQ(f->HP, hp < 15 ? 15 : hp);
    EXPECT_EQ(f->HPTotal, hp < 15 ? 15 : hp);
    EXPECT_EQ(f->BAB, 5);
    EXPECT_EQ(f->MeleeAttack, 7);
    EXPECT_EQ(f->NatAttack[0], 8);
    EXPECT_EQ(f->RWWilBase, 4);
    EXPECT_EQ(f->RWWil, 5);
  }
}

TEST_F(Companions, StrengthRaisesTheClawsByTheModifiersChange) {
  Character* c = SetUpMonster(ORC, 3, NO_TEMPLATE, {100});
  c->ST = 15;
  int32_t attack = c->NatAttack[0], damage = c->NatDmgBonus[0];
  RaiseStrength(c, 1);
  EXPECT_EQ(c->ST, 16);
  EXPECT_EQ(c->MST, 3);
  EXPECT_EQ(c->NatAttack[0], attack + 1);
  EXPECT_EQ(c->NatDmgBonus[0], damage + 1);
}

}  // namespace
