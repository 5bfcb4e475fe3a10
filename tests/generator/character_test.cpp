// The character record: typed bonuses, the reset that starts every creation, the contexts of
// the creating threads, and the limits of the character's lists.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "base/process.h"
#include "generator/generator.h"
#include "tests/generator/generator_test_support.h"

namespace {

using namespace ZUV_RT;

// The tests below work on the fixture's character c and on the rule counts in TheSource; nothing
// here builds either of them.
class CharacterTest : public SmallRules {};

// One addition to the armour class, as amount and bonus type: a case's input, and also what the
// stored bonus list must hold, entry by entry.
struct Bonus {
  int32_t amount, type;
};

// Traced through the cases: MORALE 2 then 4 raises AC from 10 to 14, because only the larger
// counts. DODGE 2 and 4 stack to 16. MORALE 2 and COMPETENCE 3 are separate types, so they add up
// to 15. A lone -2 leaves AC at 10 for either kind of type.
TEST_F(CharacterTest, OfOneTypeThatDoesNotStackOnlyTheLargestBonusCounts) {
  struct Case {
    const char* name;
    std::vector<Bonus> bonuses;
    int32_t rise;
  } cases[] = {
      {"2 then 4", {{2, MORALE}, {4, MORALE}}, 4},
      {"4 then 2", {{4, MORALE}, {2, MORALE}}, 4},
      {"3 twice", {{3, MORALE}, {3, MORALE}}, 3},
      {"stacking 2 and 4", {{2, DODGE}, {4, DODGE}}, 6},
      {"two types that do not stack", {{2, MORALE}, {3, COMPETENCE}}, 5},
      {"-2", {{-2, MORALE}}, 0},
      {"-2 of a stacking type", {{-2, DODGE}}, 0},
      {"0 then 3", {{0, MORALE}, {3, MORALE}}, 3},
  };
  for (const Case& k : cases) {
    // Each case starts from a reset, so bonuses from the previous case neither count toward the
    // rise nor appear in the list.
    ResetCharacter(c);
    // The rise is measured against a base of 10 set after the reset.
    c->AC = 10;
    for (const Bonus& b : k.bonuses) AddBonus(c, &c->AC, b.amount, b.type, "Segen");
    EXPECT_EQ(c->AC, 10 + k.rise) << k.name;
    // Every bonus is kept, in the order given, also those that changed nothing.
    size_t n = 0;
    // n counts the nodes walked from the head, so node n must match the n-th bonus added.
    for (const BonusNode* node = c->Bonuses; node; node = node->Next, n++) {
      // Stops the case before k.bonuses[n] is read past its end when the list holds more nodes
      // than were added.
      ASSERT_LT(n, k.bonuses.size()) << k.name;
      // A node's Target is the field's offset inside the character, not a pointer; FieldAt turns
      // the offset back into the field's address.
      EXPECT_EQ(node->Target, FieldOffset(c, &c->AC)) << k.name;
      EXPECT_EQ(FieldAt(c, node->Target), &c->AC) << k.name;
      EXPECT_EQ(node->Amount, k.bonuses[n].amount) << k.name;
      EXPECT_EQ(node->BonusType, k.bonuses[n].type) << k.name;
      EXPECT_STREQ(node->Source.Text(), "Segen") << k.name;
    }
    // The list has exactly one node per call, including calls that did not change AC.
    EXPECT_EQ(n, k.bonuses.size()) << k.name;
  }
}

// Three MORALE bonuses on three different fields: "only the largest counts" is decided per target
// field, so each field, starting at 0 here, rises by its own full amount.
TEST_F(CharacterTest, BonusesOfOneTypeOnDifferentFieldsCountEach) {
  AddBonus(c, &c->AC, 4, MORALE, nullptr);
  AddBonus(c, &c->Init, 2, MORALE, nullptr);
  AddBonus(c, &c->SkillBoost[3], 3, MORALE, nullptr);
  EXPECT_EQ(c->AC, 4);
  EXPECT_EQ(c->Init, 2);
  EXPECT_EQ(c->SkillBoost[3], 3);
  ASSERT_NE(c->Bonuses, nullptr);
  // A null source is stored as empty text.
  EXPECT_STREQ(c->Bonuses->Source.Text(), "");
}

TEST_F(CharacterTest, TheBonusKeepsItsOwnCopyOfTheSource) {
  char source[] = "Trank";
  AddBonus(c, &c->AC, 1, MORALE, source);
  source[0] = 'X';
  EXPECT_STREQ(c->Bonuses->Source.Text(), "Trank");
}

TEST_F(CharacterTest, ResetKeepsRecordMasterRolesAndContextAndDropsEverythingElse) {
  // The context's scratch record and scratch character give Record and Master real addresses to
  // compare after the reset.
  CreationRecord* record = c->Context.ScratchRecord;
  Character* master = c->Context.ScratchChar;
  c->Record = record;
  c->Master = master;
  c->IsSubChar = 1;
  c->IsCompanion = 1;
  // Companions own companions, bonuses and texts of their own; the fixture's leak check sees
  // any of them left.
  SetNewTag("test-familiar");
  // These are heap objects that the reset must release; a forgotten one shows up in the fixture's
  // leak check.
  c->FamiliarChar = new Character;
  c->FamiliarChar->Notes.Assign("Vertrauter");
  AddBonus(c->FamiliarChar, &c->FamiliarChar->AC, 2, MORALE, "Verbindung");
  SetNewTag("test-companions");
  c->Companions = new Character[2];
  c->CompanionCount = 2;
  c->Companions[1].Notes.Assign("Wolf");
  SetNewTag("test-mount");
  c->MountChar = new Character;
  SetNewTag("test-servant");
  c->ServantChar = new Character;
  // The servant owns a familiar of its own, so releasing companions has to go down more than one
  // level.
  c->ServantChar->FamiliarChar = new Character;
  AddBonus(c, &c->AC, 2, MORALE, "Segen");
  c->Notes.Assign("Notizen");
  c->PrimaryText.Assign("Langschwert +5");
  c->NatName[5].Assign("Biss");
  // Texts inside equipment slots and inside their effect parameters must be emptied too, not just
  // the character's own texts.
  c->Equipment[127].Description.Assign("Ring");
  c->Equipment[0].EffectParam[23].Assign("Feuer");
  c->SubRace = 3;
  c->MaxDex = 4;
  c->FeatCount = 7;
  c->Level = 9;
  c->Range = 6.5f;
  c->Attacks = 4;
  c->Domains[3] = 2;
  c->SpellsKnown[31][9] = 4;
  CharContext& context = c->Context;
  context.EffectDone[TheSource.EffectsCount - 1] = 1;
  context.AgainDep[TheSource.FeatsCount - 1] = 7;
  context.FeatNotAgain[0] = 1;
  context.ClassSkills[TheSource.SkillsCount - 1] = 3;
  context.SpecialCount[TheSource.SpecialsCount - 1] = 9;
  // Line is written here to show that the reset leaves the thread's input line untouched.
  strcpy(context.Line, "Zeile");
  // The context's address and its array and generator pointers are captured to prove that the
  // reset neither moves nor reallocates them.
  const CharContext* place = &c->Context;
  uint8_t* effectDone = context.EffectDone;
  Character* scratch = context.ScratchChar;
  Character* templateChar = context.TemplateChar;
  IsaacState* isaac = context.Isaac;

  ResetCharacter(c);

  EXPECT_EQ(c->Record, record);
  EXPECT_EQ(c->Master, master);
  EXPECT_EQ(c->IsSubChar, 1);
  EXPECT_EQ(c->IsCompanion, 1);
  EXPECT_EQ(&c->Context, place);
  EXPECT_EQ(context.EffectDone, effectDone);
  EXPECT_EQ(context.ScratchChar, scratch);
  EXPECT_EQ(context.TemplateChar, templateChar);
  // Equal to record because record was taken from this very field.
  EXPECT_EQ(context.ScratchRecord, record);
  EXPECT_EQ(context.Isaac, isaac);
  EXPECT_STREQ(context.Line, "Zeile");
  // The thread's arrays are cleared over their whole length.
  EXPECT_EQ(context.EffectDone[TheSource.EffectsCount - 1], 0);
  EXPECT_EQ(context.AgainDep[TheSource.FeatsCount - 1], 0);
  EXPECT_EQ(context.FeatNotAgain[0], 0);
  EXPECT_EQ(context.ClassSkills[TheSource.SkillsCount - 1], 0);
  EXPECT_EQ(context.SpecialCount[TheSource.SpecialsCount - 1], 0);

  EXPECT_EQ(c->FamiliarChar, nullptr);
  EXPECT_EQ(c->Companions, nullptr);
  EXPECT_EQ(c->CompanionCount, 0);
  EXPECT_EQ(c->MountChar, nullptr);
  EXPECT_EQ(c->ServantChar, nullptr);
  EXPECT_EQ(c->Bonuses, nullptr);
  EXPECT_STREQ(c->Notes.Text(), "");
  EXPECT_STREQ(c->PrimaryText.Text(), "");
  EXPECT_STREQ(c->NatName[5].Text(), "");
  EXPECT_STREQ(c->Equipment[127].Description.Text(), "");
  EXPECT_STREQ(c->Equipment[0].EffectParam[23].Text(), "");
  EXPECT_EQ(c->FeatCount, 0);
  EXPECT_EQ(c->Level, 0);
  EXPECT_EQ(c->Range, 0.0f);

  // After the reset, these fields hold non-zero defaults rather than 0. A SubRace of -1 counts as
  // none, because readers check SubRace >= 0 before using it.
  EXPECT_EQ(c->SubRace, -1);
  EXPECT_EQ(c->MaxDex, NO_DEX_LIMIT);
  EXPECT_EQ(c->Attacks, 1);
  EXPECT_EQ(c->AttacksOpportunity, 1);
  EXPECT_EQ(c->RingMax, 2);
  EXPECT_EQ(c->Inborn, 1);
  for (int32_t domain : c->Domains) EXPECT_EQ(domain, -1);
  // Every class slot and spell level of all three spell tables starts at -1.
  for (int32_t slot = 0; slot < MAX_CLASSES; slot++)
    for (int32_t level = 0; level < SPELL_LEVELS; level++) {
      EXPECT_EQ(c->SpellsKnown[slot][level], -1);
      EXPECT_EQ(c->SpellsPerDay[slot][level], -1);
      EXPECT_EQ(c->SpellsChosenCount[slot][level], -1);
    }
}

// The reset writes only the counts of the lists that '+' keeps for '-': a creation that never
// uses them pays nothing for their length, and no entry is read beyond its count.
TEST_F(CharacterTest, TheResetEmptiesTheListsOfAddedHitDiceByTheirCountsAlone) {
  c->AddedDice[MAX_ADDED_HIT_DICE - 1].hitPoints = 7;
  c->AddedDiceCount = MAX_ADDED_HIT_DICE;
  // The middle member is ranks, which the check at the end reads back as 2.
  c->SkillRaises[MAX_SKILL_RAISES - 1] = {3, 2, 0};
  c->SkillRaiseCount = MAX_SKILL_RAISES;
  c->Level = 9;
  ResetCharacter(c);
  EXPECT_EQ(c->AddedDiceCount, 0);
  EXPECT_EQ(c->SkillRaiseCount, 0);
  EXPECT_EQ(c->Level, 0);
  // The last entries keep 7 and 2, which proves that the reset wrote only the two counts.
  EXPECT_EQ(c->AddedDice[MAX_ADDED_HIT_DICE - 1].hitPoints, 7);
  EXPECT_EQ(c->SkillRaises[MAX_SKILL_RAISES - 1].ranks, 2);
}

TEST_F(CharacterTest, ContextsAreMadeOncePerRunOneForEveryThread) {
  // ThreadCount is global; it is saved here and restored at the end so later tests see the old
  // value.
  int32_t threads = ThreadCount;
  IsaacState second;
  IsaacState* both[] = {&generator, &second};
  // Thread t's context takes generator both[t]; the array must outlive the contexts that point
  // into it.
  IsaacSeedPointers = both;
  ThreadCount = 2;
  CreateCharContexts();
  CharContext* made = CharContexts;
  ASSERT_NE(made, nullptr);
  for (int32_t t = 0; t < 2; t++) {
    const CharContext& context = made[t];
    EXPECT_EQ(context.Isaac, both[t]);
    ASSERT_NE(context.ScratchChar, nullptr);
    ASSERT_NE(context.TemplateChar, nullptr);
    ASSERT_NE(context.ScratchRecord, nullptr);
    // Each array holds one entry per record of its list (the sanitizer build checks the ends).
    context.EffectDone[TheSource.EffectsCount - 1] = 1;
    context.AgainDep[TheSource.FeatsCount - 1] = 1;
    context.FeatNotAgain[TheSource.FeatsCount - 1] = 1;
    context.ClassSkills[TheSource.SkillsCount - 1] = 1;
    context.SpecialCount[TheSource.SpecialsCount - 1] = 1;
  }
  // Each thread gets its own scratch and template characters and its own arrays, so threads never
  // write into each other's.
  EXPECT_NE(made[0].ScratchChar, made[1].ScratchChar);
  EXPECT_NE(made[0].TemplateChar, made[1].TemplateChar);
  EXPECT_NE(made[0].AgainDep, made[1].AgainDep);

  int32_t* againDep = made[1].AgainDep;
  // A second call while contexts exist keeps the same block, the same arrays and the values
  // written into them.
  CreateCharContexts();
  EXPECT_EQ(CharContexts, made);
  EXPECT_EQ(made[1].AgainDep, againDep);
  EXPECT_EQ(againDep[TheSource.FeatsCount - 1], 1);

  FreeCharContexts();
  EXPECT_EQ(CharContexts, nullptr);
  // Freeing again after CharContexts is already null must be harmless.
  FreeCharContexts();
  ThreadCount = threads;
}

// A scratch or companion creation works with the arrays, records and generator of the
// character it works for, and finds the texts that character's line and prompt held.
TEST_F(CharacterTest, ASharedContextHoldsTheSameArraysRecordsGeneratorAndTexts) {
  CharContext& from = c->Context;
  strcpy(from.Line, "Zeile");
  strcpy(from.Prompt, "Frage");
  CharContext* to = new CharContext();
  // Filling Prompt with 'x' and no terminator means the later strcmp passes only if the shared
  // copy wrote its own end.
  memset(to->Prompt, 'x', sizeof to->Prompt);
  ShareContext(to, from);
  // Every byte before Line, that is the array, record and generator pointers, is copied as is, so
  // both contexts point at the same storage.
  EXPECT_EQ(memcmp(to, &from, offsetof(CharContext, Line)), 0);
  EXPECT_EQ(to->ScratchChar, from.ScratchChar);
  EXPECT_EQ(to->ScratchRecord, from.ScratchRecord);
  EXPECT_EQ(to->Isaac, from.Isaac);
  EXPECT_EQ(to->TemplateChar, from.TemplateChar);
  EXPECT_STREQ(to->Line, "Zeile");
  EXPECT_STREQ(to->Prompt, "Frage");
  // A prompt that fills its buffer keeps its end in the buffer.
  memset(from.Prompt, 'y', sizeof from.Prompt);
  ShareContext(to, from);
  EXPECT_EQ(strlen(to->Prompt), sizeof to->Prompt - 1);
  delete to;
}

// A separate fixture whose name ends in DeathTest, which gtest runs before the other tests because
// it ends the process.
class CharacterDeathTest : public SmallRules {};

// A list at its limit ends the program with its message; one entry below, the same addition
// goes through.
TEST_F(CharacterDeathTest, EveryListStopsAtItsLimitWithItsMessage) {
  // The domain list's limit is MAX_DOMAINS - 1, one below the other lists' MAX_ constants, so its
  // overflow comes one entry earlier.
  struct Case {
    const char* list;
    int32_t limit;
    std::function<void(Character*, int32_t)> fill;  // makes count entries
    std::function<void(Character*)> add;
    const char* message;
  } cases[] = {
      {"classes", MAX_CLASSES, [](Character* c, int32_t n) { c->ClassCount = n; },
       [](Character* c) { CheckClassRoom(c); }, "Class Array Overflow, Increase MAX_CLASSES!\n"},
      {"feats", MAX_FEATS,
       [](Character* c, int32_t n) {
         for (int32_t i = 0; i < n; i++) {
           c->Feats[i] = ALERTNESS;
           c->FeatParams[i] = i;
         }
         c->FeatCount = n;
       },
       [](Character* c) { AddFeat(c, POWER_ATTACK, nullptr, PARAM_NONE); },
       "Feat Array Overflow, Increase MAX_FEATS!\n"},
      {"skills by ranks", MAX_SKILLS,
       [](Character* c, int32_t n) {
         // Every entry is CLIMB, so the JUMP added below cannot reuse an existing slot and must
         // take a new one.
         for (int32_t i = 0; i < n; i++) c->Skills[i] = CLIMB;
         c->SkillCount = n;
       },
       [](Character* c) {
         int32_t points = 10;
         // Passing points and a rank of 1 makes ChangeSkill look for room for JUMP.
         ChangeSkill(c, &points, 1, JUMP, 0, 0, 0);
       },
       "Skill Array Overflow, Increase MAX_SKILLS!\n"},
      {"skills by boosts", MAX_SKILLS,
       [](Character* c, int32_t n) {
         for (int32_t i = 0; i < n; i++) c->Skills[i] = CLIMB;
         c->SkillCount = n;
       },
       [](Character* c) { BoostSkill(c, SWIM, 2, 0, PLAIN_BONUS, "Test"); },
       "Skill Array Overflow, Increase MAX_SKILLS!\n"},
      {"items", MAX_EQUIP, [](Character* c, int32_t n) { c->EquipCount = n; },
       [](Character* c) { CheckEquipRoom(c); }, "Equipment Array Overflow, Increase MAX_EQUIP!\n"},
      {"domains", MAX_DOMAINS - 1, [](Character* c, int32_t n) { c->DomainCount = n; },
       [](Character* c) { CheckDomainRoom(c); }, "Domain Array Overflow, Increase MAX_DOMAINS!\n"},
      {"effects", MAX_EFFECTS, [](Character* c, int32_t n) { c->Equipment[5].EffectCount = n; },
       [](Character* c) { CheckEffectRoom(&c->Equipment[5]); },
       "Effect Array Overflow, Increase MAX_EFFECTS!\n"},
  };
  for (const Case& k : cases) {
    ResetCharacter(c);
    // With limit - 1 entries, the same addition must go through without exiting.
    k.fill(c, k.limit - 1);
    k.add(c);
    ResetCharacter(c);
    k.fill(c, k.limit);
    // FatalOutputOf captures what the fatal exit prints: the list's own message, then the common
    // closing line.
    EXPECT_EQ(FatalOutputOf([&] { k.add(c); }), std::string(k.message) + "Quitting due to error\n")
        << k.list;
  }
  // The last entry of each adding list was written by the additions below the limit.
  ResetCharacter(c);
  // cases[1] is the feats case: its addition writes POWER_ATTACK into the last slot and brings the
  // count up to MAX_FEATS.
  cases[1].fill(c, MAX_FEATS - 1);
  cases[1].add(c);
  EXPECT_EQ(c->FeatCount, MAX_FEATS);
  EXPECT_EQ(c->Feats[MAX_FEATS - 1], POWER_ATTACK);
}

}  // namespace
