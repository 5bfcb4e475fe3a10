// Creatures of the shipped data changed as the result menu changes them: levels added to mixed
// creatures, hit dice and size changed on creatures that carry treasure armour, hit dice taken
// back, the limits of the keys and the records they leave, and the first sheet of class
// characters, whose worn armour counts.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "generator/record_check.h"
#include "ruledb/lookup.h"
#include "tests/generator/monster_rules.h"
#include "tests/generator/shipped_characters.h"
#include "tests/sheet/sheet_probe.h"

using namespace debugspace;

namespace {

using ChangeInvariants = shipped::ShippedCharacters;

// Creatures checked per invariant, and the seeds tried to find them.
constexpr int32_t CREATURES = 200;
constexpr int32_t SEEDS = 5000;
// A mixed creature has a class share from HG 2 on.
constexpr int32_t MIXED_HG_LOW = 2;
constexpr int32_t MIXED_HG_HIGH = 30;
constexpr int32_t MOST_LEVELS_ADDED = 3;

// The base attack and saves that the hit dice and the classes give; a monster's spellcasting
// class gives only its spells.
BaseValues HitDiceAndClassValues(const Character* c) {
  BaseValues v = MonsterBaseValues(c);
  for (int32_t slot = 0; slot < c->ClassCount; slot++) {
    if (c->CasterOnly[slot]) continue;
    const CharSource& cls = TheSource.Chars[c->Classes[slot]];
    int32_t levels = c->PreEpicLevels[slot];
    v.bab += CalcBAB(levels, cls.GAType);
    v.ref += CalcSave(levels, cls.Ref);
    v.wil += CalcSave(levels, cls.Wil);
    v.zaeh += CalcSave(levels, cls.Zaeh);
  }
  return v;
}

void ExpectBaseValues(const Character* c, const std::string& at) {
  BaseValues v = HitDiceAndClassValues(c);
  EXPECT_EQ(c->BAB, v.bab) << at;
  EXPECT_EQ(c->RWRefBase, v.ref) << at;
  EXPECT_EQ(c->RWWilBase, v.wil) << at;
  EXPECT_EQ(c->RWZaehBase, v.zaeh) << at;
}

int32_t ClassLevelsOf(const Character* c) {
  int32_t levels = 0;
  for (int32_t slot = 0; slot < c->ClassCount; slot++)
    if (!c->CasterOnly[slot]) levels += c->ClassLevels[slot];
  return levels;
}

// The least and the most that the class dice of the levels gained give, at least 1 a level.
void ClassDiceRange(const Character* c, const int32_t* oldLevels, int32_t* low, int32_t* high) {
  *low = *high = 0;
  for (int32_t slot = 0; slot < c->ClassCount; slot++) {
    if (c->CasterOnly[slot]) continue;
    int32_t gained = c->ClassLevels[slot] - oldLevels[slot];
    int32_t die = TheSource.Chars[c->Classes[slot]].TW;
    *low += gained * std::max(1, 1 + c->MKO);
    *high += gained * std::max(1, die + c->MKO);
  }
}

TEST_F(ChangeInvariants, LevelsAddedToMixedCreaturesKeepTheirHitDiceValues) {
  int32_t checked = 0;
  for (int32_t seed = 0; seed < SEEDS && checked < CREATURES; seed++) {
    int32_t hg = MIXED_HG_LOW + seed % (MIXED_HG_HIGH - MIXED_HG_LOW + 1);
    Character* c = Create(shipped::MIXED, hg, seed);
    if (!c->IsMixed) continue;
    checked++;
    int32_t count = 1 + seed % MOST_LEVELS_ADDED;
    std::string at = Where(shipped::MIXED, hg, seed) + " +" + std::to_string(count);
    ExpectBaseValues(c, at + " as made");
    int32_t oldLevels[MAX_CLASSES] = {};
    for (int32_t slot = 0; slot < c->ClassCount; slot++) oldLevels[slot] = c->ClassLevels[slot];
    int32_t hp = c->HP, sizeAttack = c->SizeAttack, level = c->Level, hd = c->HD;
    AddLevels(c, count, 0);
    CalculateFinalValues(c, 0);
    ASSERT_EQ(c->Level, level + count) << at;
    EXPECT_EQ(c->HD, hd) << at;
    EXPECT_EQ(ClassLevelsOf(c), c->Level - c->HD) << at;
    ExpectBaseValues(c, at);
    EXPECT_EQ(c->SizeAttack, sizeAttack) << at;
    int32_t low, high;
    ClassDiceRange(c, oldLevels, &low, &high);
    EXPECT_GE(c->HP - hp, low) << at;
    EXPECT_LE(c->HP - hp, high) << at;
    if (HasFailure()) return;
  }
  EXPECT_EQ(checked, CREATURES);
}

// The 3.5 advancement rule from the monster's listed hit dice and size: one HG for every
// HDPerCR hit dice added (toward zero, for hit dice taken away), one more once it is larger
// than listed and Large or larger.
constexpr int32_t LARGE = 5;
int32_t AdvancementOf(const MonsterSource& m, int32_t hd, int32_t size) {
  return (hd - m.HD) / TheSource.MonsterTypes[m.Type].HDPerCR +
         (size > m.Size && size >= LARGE ? 1 : 0);
}

// The size modifier of attack and armour class: +8 for Fine to -8 for Colossal and beyond.
int32_t SizeModifierOf(int32_t size) {
  const int32_t modifiers[] = {8, 4, 2, 1, 0, -1, -2, -4, -8};
  return modifiers[std::min(size, 8)];
}

// What the result menu shows of a monster, before and after a change.
struct MonsterFigures {
  int32_t cr, hd, size, ac, natural, acDex, melee, ranged, bab, st, ge, natCount, firstAttack;
};

MonsterFigures FiguresOf(const Character* c) {
  return {c->CR,         c->HD,    c->Size, c->ACTotal, c->AC,  c->ACDex,
          c->MeleeAttack, c->RangedAttack, c->BAB, c->MST, c->MGE, c->NatCount,
          c->NatCount ? c->NatAttack[0] : 0};
}

// The HG that the base creature's hit dice and the size give, with the template's HG step.
int32_t HGAt(const Character* c, int32_t hd, int32_t size) {
  const MonsterSource& m = TheSource.Monsters[c->Monster];
  int32_t base = monster_rules::IsZombie(c) ? hd / 2 : hd;
  return AdvancementOf(m, base, size) +
         monster_rules::TemplateHG(TheSource.Templates[c->Template].Name.Text(), m.CR, base);
}

// One change of the result menu, with its recomputation: the HG is the made monster's, moved by
// the rule from the hit dice (the base creature's, a zombie having two for each) and size as
// made to those now, the template's HG step seeing the hit dice; hit dice move the attacks by
// the base attack and leave the armour class; a size grown adds its natural armour (a
// skeleton's is its size's, a zombie's grows by its size's step too) and the change of the size
// modifier (with the Dexterity the size leaves) to the armour class, and the change of the size
// modifier (with the Strength) to the attacks.
// The skill slot of Hide, or -1.
int32_t HideSlot(const Character* c) {
  for (int32_t slot = 0; slot < c->SkillCount; slot++)
    if (TheSource.Skills[c->Skills[slot]].Name.Equals("Verstecken")) return slot;
  return -1;
}

// What the rules of the skills, feats, scores and the unarmed blow keep through a change: no
// skill above hit dice and levels + 3 ranks, no present score below 1, a feat that a hit die
// brings (or takes away) shows its bonus on saves and initiative once; a size grown moves Hide
// by 4 down and a monk's unarmed blow one step up the size table.
struct RuleFigures {
  int32_t featCount, rest[monster_rules::FIGURES], hideBoost, dice, die, armourFeats;
};

RuleFigures RuleFiguresOf(const Character* c) {
  RuleFigures f = {c->FeatCount, {}, 0, c->Unarmed1, c->Unarmed2, 0};
  for (int32_t figure = 0; figure < monster_rules::FIGURES; figure++)
    f.rest[figure] = monster_rules::Rest(c, monster_rules::Figure(figure));
  int32_t hide = HideSlot(c);
  f.hideBoost = hide < 0 ? 0 : c->SkillBoost[hide];
  f.armourFeats = monster_rules::DrawnArmour(c);
  return f;
}

void ExpectTheRulesOfTheChange(const Character* c, int32_t key, bool grown,
                               RuleFigures* before, const std::string& at) {
  // The armour class that the feats gained or lost give, for the checks of the armour class.
  before->armourFeats = monster_rules::DrawnArmour(c) - before->armourFeats;
  // A hit die taken away that the creature was made with leaves its ranks.
  if (key == '+') {
    for (int32_t slot = 0; slot < c->SkillCount; slot++)
      EXPECT_LE(c->SkillRanks[slot], c->Level + 3) << at << " skill slot " << slot;
  }
  monster_rules::ExpectScoresOfAtLeastOne(c, at);
  if (key == '*') {
    if (!grown) return;
    if (HideSlot(c) >= 0) {
      EXPECT_EQ(c->SkillBoost[HideSlot(c)], before->hideBoost - 4) << at << " Hide";
    }
    int32_t dice = before->dice, die = before->die;
    if (dice > 0) StepUpDamageDie(&dice, &die);
    EXPECT_EQ(c->Unarmed1, dice) << at << " unarmed";
    EXPECT_EQ(c->Unarmed2, die) << at << " unarmed";
    return;
  }
  // The feats gained by '+' or taken away by '-' (whose entries stay behind the count), and
  // their bonuses.
  int32_t from = std::min(before->featCount, c->FeatCount);
  int32_t to = std::max(before->featCount, c->FeatCount), sign = key == '+' ? 1 : -1;
  for (int32_t figure = 0; figure < monster_rules::FIGURES; figure++) {
    int32_t bonus = 0;
    for (int32_t i = from; i < to; i++)
      bonus += monster_rules::BonusOf(c->Feats[i], monster_rules::Figure(figure));
    EXPECT_EQ(monster_rules::Rest(c, monster_rules::Figure(figure)) - before->rest[figure],
              sign * bonus)
        << at << " figure " << figure;
  }
}

void ExpectTheChangeByTheRule(Character* c, int32_t key, const MonsterFigures& made,
                              const std::string& at) {
  MonsterFigures before = FiguresOf(c);
  RuleFigures rules = RuleFiguresOf(c);
  ChangeHD(c, key, 0);
  CalculateFinalValues(c, 0);
  MonsterFigures now = FiguresOf(c);
  ExpectTheRulesOfTheChange(c, key, now.size > before.size, &rules, at);
  EXPECT_EQ(now.cr, made.cr + HGAt(c, now.hd, now.size) - HGAt(c, made.hd, made.size)) << at;
  EXPECT_EQ(c->SizeAttack, SizeModifierOf(now.size)) << at;
  EXPECT_EQ(c->ACSize, SizeModifierOf(now.size)) << at;
  // Hit dice grow the monster where its advancement steps to the next size; that is checked
  // against monsters made so (below).
  const MonsterSource& m = TheSource.Monsters[c->Monster];
  int32_t perDie = HitDicePerBaseHitDie(c);
  int32_t grown = SizeAtHitDice(c->Monster, std::max(m.HD, now.hd / perDie)) -
                  SizeAtHitDice(c->Monster, std::max(m.HD, before.hd / perDie));
  if (key != '*' && grown != 0) {
    EXPECT_EQ(now.size, before.size + grown) << at;
    return;
  }
  if (key != '*') {
    EXPECT_EQ(now.size, before.size) << at;
    EXPECT_EQ(now.ac, before.ac + rules.armourFeats) << at;
    EXPECT_EQ(now.melee - before.melee, now.bab - before.bab) << at;
    if (now.natCount > 0) {
      EXPECT_EQ(now.firstAttack - before.firstAttack, now.bab - before.bab) << at;
    }
    return;
  }
  EXPECT_EQ(now.hd, before.hd) << at;
  if (now.size == before.size) {
    EXPECT_EQ(now.ac, before.ac) << at;
    return;
  }
  ASSERT_EQ(now.size, before.size + 1) << at;
  int32_t sizeChange = SizeModifierOf(now.size) - SizeModifierOf(before.size);
  int32_t natural = monster_rules::IsSkeleton(c) ? 0 : TheSource.Sizes[before.size].AC;
  natural += monster_rules::UndeadArmour(c, now.size) - monster_rules::UndeadArmour(c, before.size);
  EXPECT_EQ(now.natural, before.natural + natural) << at;
  EXPECT_EQ(now.ac, before.ac + natural + sizeChange + (now.acDex - before.acDex)) << at;
  EXPECT_EQ(now.melee, before.melee + sizeChange + (now.st - before.st)) << at;
  EXPECT_EQ(now.ranged, before.ranged + sizeChange + (now.ge - before.ge)) << at;
  if (now.natCount > 0) {
    EXPECT_EQ(now.firstAttack, before.firstAttack + sizeChange + (now.st - before.st)) << at;
  }
}

// The export of the character made again from its record, as a saved .rep file makes it.
std::string ReplayedExport(Character* c) {
  c->Record->ReplayFlag = 1;
  c->Record->HitPoints = HIT_POINTS_UNSET;
  CreateCharacter(c, 0);
  // The shipped characters seed their generators themselves.
  GeneratorsSeeded = 1;
  ReproduceMode = 0;
  return shipped::ExportOf(c);
}

// Monsters and mixed creatures taken through a run of hit-dice and size changes follow the
// advancement rule after each; their record, replayed as a saved .rep file replays it, gives
// the same export byte for byte.
TEST_F(ChangeInvariants, HitDiceAndSizeChangesFollowTheRuleAndReplay) {
  const char* const runs[] = {"+*-", "*++", "--*", "++++*", "*-*", "-+-"};
  for (int32_t seed = 0; seed < CREATURES; seed++) {
    int32_t kind = seed % 2 ? shipped::MIXED : shipped::MONSTER;
    int32_t hg = 1 + seed % 20;
    Character* c = Create(kind, hg, seed);
    const char* run = runs[seed % (sizeof runs / sizeof *runs)];
    std::string at = Where(kind, hg, seed) + " " + TheSource.Monsters[c->Monster].Name.Text();
    ASSERT_EQ(c->IsMonster, 1) << at;
    const MonsterFigures made = FiguresOf(c);
    for (const char* key = run; *key; key++) {
      ExpectTheChangeByTheRule(c, *key, made, at + " after " + std::string(run, key + 1));
      if (HasFailure()) return;
    }
    std::string changed = shipped::ExportOf(c);
    EXPECT_EQ(ReplayedExport(c), changed) << at << " replayed";
    if (HasFailure()) return;
  }
}

// The first line in which two sheets differ, both ways, for a failure's message.
std::string FirstDifference(const std::string& a, const std::string& b) {
  size_t at = 0;
  while (at < a.size() && at < b.size() && a[at] == b[at]) at++;
  size_t start = a.rfind('\n', at);
  start = start == std::string::npos ? 0 : start + 1;
  return "\n" + a.substr(start, a.find('\n', at) - start) + "\n" +
         b.substr(start, b.find('\n', at) - start);
}

// The keys one after another, each with the recomputation that the result menu makes after it.
void Press(Character* c, const std::string& keys) {
  for (char key : keys) {
    ChangeHD(c, key, 0);
    CalculateFinalValues(c, 0);
  }
}

// Templated and undead monsters, made at their listed hit dice, through runs of changes that
// advance them past their template's HG steps and grow them.
TEST_F(ChangeInvariants, TemplatedAndUndeadMonstersFollowTheRuleThroughChanges) {
  const struct {
    const char* monster;
    const char* tmpl;
  } cases[] = {{"Lamia", "HalbDrache"},        {"Lamia", "Zombie"},    {"Mumie", "Phrenisch"},
               {"Baumhirte", "HalbUnhold"},    {"Pixie", "HalbDrache"}, {"Zentaur", "Skelleton"},
               {"FormianArbeiter", "Skelleton"}, {"Lamia", "Fiendish"}};
  const char* const run = "++++*+-";
  for (const auto& k : cases) {
    int32_t monster = FindMonster(k.monster), tmpl = FindTemplate(k.tmpl), high;
    int32_t hg = DetermineCR(monster, 0, tmpl, &high, 0, 0);
    std::string at = std::string(k.monster) + " " + k.tmpl;
    ASSERT_LT(hg, IMPOSSIBLE_CR) << at;
    Character* c = Create(shipped::MONSTER, hg, monster, monster, tmpl);
    const MonsterFigures made = FiguresOf(c);
    for (const char* key = run; *key; key++) {
      ExpectTheChangeByTheRule(c, *key, made, at + " after " + std::string(run, key + 1));
      if (HasFailure()) return;
    }
  }
}

std::string Repeated(const std::string& keys, int32_t times);

// Monsters taken by '+' past the hit dice where their advancement steps to the next size grow
// as one made there: a grick from 2 to 6 hit dice is Large with a Large one's Strength, claw
// dice and HG 5; a dragonne to 14. The same number of '-' gives the sheet back.
TEST_F(ChangeInvariants, PlusGrowsAMonsterWhereItsAdvancementStepsAndMinusTakesItBack) {
  const struct {
    const char* monster;
    int32_t kind, hitDice, cr;
  } cases[] = {{"Grick", shipped::MONSTER, 6, 5}, {"Dragonne", shipped::MONSTER, 14, 9},
               {"Dragonne", shipped::MIXED, 14, -1}};
  for (const auto& k : cases) {
    int32_t monster = FindMonster(k.monster);
    const MonsterSource& m = TheSource.Monsters[monster];
    Character* c = Create(k.kind, k.kind == shipped::MIXED ? 15 : m.CR, 3, monster);
    std::string at = std::string(k.monster) + " kind " + std::to_string(k.kind);
    ASSERT_EQ(c->HD, m.HD) << at;
    CalculateFinalValues(c, 0);
    const std::string sheet = CollectSheet(c);
    int32_t st = c->ST, cr = c->CR;
    Press(c, Repeated("+", k.hitDice - m.HD));
    ASSERT_EQ(c->HD, k.hitDice) << at;
    EXPECT_EQ(c->Size, m.Size + 1) << at;
    EXPECT_EQ(c->ST, st + TheSource.Sizes[m.Size].St) << at;
    if (k.cr >= 0) {
      EXPECT_EQ(c->CR, k.cr) << at;
    }
    int32_t dice = m.DmgA[0], die = m.DmgB[0];
    StepUpDamageDie(&dice, &die);
    EXPECT_EQ(c->NatDice[0], dice) << at;
    EXPECT_EQ(c->NatDie[0], die) << at;
    Press(c, Repeated("-", k.hitDice - m.HD));
    EXPECT_EQ(c->CR, cr) << at;
    std::string after = CollectSheet(c);
    EXPECT_TRUE(after == sheet) << at << FirstDifference(sheet, after);
  }
}

// Bodies of little Dexterity grown by '*' past what the size table takes from it keep a score
// of 1, and the rules of the change hold for them.
TEST_F(ChangeInvariants, AGrownOozeKeepsAScoreOfOne) {
  for (const char* name : {"GrauerSchlick", "Gallertwuerfel", "SchwarzerPudding"}) {
    int32_t monster = FindMonster(name), high;
    int32_t hg = DetermineCR(monster, 0, 0, &high, 0, 0);
    Character* c = Create(shipped::MONSTER, hg, monster, monster);
    const MonsterFigures made = FiguresOf(c);
    for (const char* key = "**+*"; *key; key++)
      ExpectTheChangeByTheRule(c, *key, made, std::string(name) + " " + *key);
    EXPECT_EQ(c->GE, 1) << name;
  }
}

std::string Repeated(const std::string& keys, int32_t times) {
  std::string all;
  for (int32_t k = 0; k < times; k++) all += keys;
  return all;
}

// The keys refused, by their messages.
int32_t RefusalsIn(const std::string& printed) {
  int32_t count = 0;
  for (size_t at = printed.find(" geht nicht: "); at != std::string::npos;
       at = printed.find(" geht nicht: ", at + 1))
    count++;
  return count;
}

// Where '+' stops, as the result menu stops it: a zombie at twice the base creature's.
int32_t LargestHitDiceOf(const Character* c) {
  int32_t listed = TheSource.Monsters[c->Monster].HDMax;
  return listed > 0 ? listed * HitDicePerBaseHitDie(c) : MostHitDice();
}

// Keys pressed on monsters made at their listed hit dice: '-' stops there and '*' at Colossal,
// each with a message and without an order; a '+' taken back by '-' leaves the monster, its
// sheet and its export as they were, whatever feats and skills it brought (the ogre mage gains
// a feat at its sixth hit die). The record replays the export.
TEST_F(ChangeInvariants, KeysStopAtTheLimitsAndMinusTakesBackThePlus) {
  struct Case {
    const char* monster;
    std::string keys;
    int32_t hd, refused;
    uint32_t orders;
  } cases[] = {
      {"Gallertwuerfel", "---", 4, 3, 0},
      {"Gallertwuerfel", "+---", 4, 2, 2},
      {"Ogermagier", Repeated("+-", 600), 5, 0, 1200},
      {"Ogermagier", "+++---", 5, 0, 6},
      {"TausendfuesslerKoloss", "**+-", 24, 2, 2},
  };
  for (const Case& k : cases) {
    int32_t m = FindMonster(k.monster);
    Character* c = Create(shipped::MONSTER, TheSource.Monsters[m].CR, 1, m);
    std::string at = std::string(k.monster) + " " + k.keys.substr(0, 8);
    ASSERT_EQ(c->HD, TheSource.Monsters[m].HD) << at;
    const int32_t cr = c->CR, feats = c->FeatCount;
    const std::string exported = shipped::ExportOf(c), sheet = CollectSheet(c);
    testing::internal::CaptureStdout();
    Press(c, k.keys);
    std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_EQ(RefusalsIn(printed), k.refused) << at << "\n" << printed;
    EXPECT_EQ(c->HD, k.hd) << at;
    EXPECT_EQ(c->Record->OrderCount, k.orders) << at;
    if (c->HD == TheSource.Monsters[m].HD) {
      EXPECT_EQ(c->CR, cr) << at;
      EXPECT_EQ(c->FeatCount, feats) << at;
      EXPECT_EQ(CollectSheet(c), sheet) << at;
      EXPECT_EQ(shipped::ExportOf(c), exported) << at;
    }
    std::string changed = shipped::ExportOf(c);
    EXPECT_EQ(ReplayedExport(c), changed) << at << " replayed";
    if (HasFailure()) return;
  }
}

bool HasCompanions(const Character* c) {
  return c->FamiliarChar || c->CompanionCount || c->MountChar || c->ServantChar;
}

// On monsters and mixed creatures of many seeds, a '-' takes back the '+' before it, also
// around a size grown: the keys leave the export that the others leave. Both are seen after a
// recomputation, which shows the Dexterity modifier that the size grown at the creation left.
// A companion's hit points and saves follow its master's up, never down: creatures with one are
// left out.
TEST_F(ChangeInvariants, MinusTakesBackThePlusBeforeIt) {
  struct Case {
    const char* keys;
    const char* same;
  } cases[] = {{"+-", ""}, {"++--", ""}, {"+*-", "*"}, {"+-*", "*"}, {"*++-", "*+"}};
  const int32_t CASES = int32_t(sizeof cases / sizeof *cases);
  int32_t checked = 0;
  for (int32_t seed = 0; seed < CREATURES; seed++) {
    int32_t kind = seed % 2 ? shipped::MIXED : shipped::MONSTER;
    int32_t hg = 1 + seed % 20;
    const Case& k = cases[seed % CASES];
    Character* c = Create(kind, hg, seed);
    // Room for two hit dice more, so that no '+' is refused.
    if (c->HD + 2 > LargestHitDiceOf(c) || HasCompanions(c)) continue;
    checked++;
    CalculateFinalValues(c, 0);
    Press(c, k.same);
    std::string same = shipped::ExportOf(c);
    c = Create(kind, hg, seed);
    Press(c, k.keys);
    EXPECT_EQ(shipped::ExportOf(c), same) << Where(kind, hg, seed) << " " << k.keys;
    if (HasFailure()) return;
  }
  EXPECT_GE(checked, CREATURES / 2);
}

// Mixed creatures, companions and all: a key refused at the listed hit dice ('-') or at the
// largest size ('*' pressed until it is) changes nothing on the sheet, though the result menu
// recomputes after it; '+' k times and '-' k times give the sheet back, as on a monster.
TEST_F(ChangeInvariants, RefusedKeysLeaveAMixedCreatureAndMinusTakesBackThePlus) {
  int32_t refused = 0, companions = 0, restored = 0;
  for (int32_t seed = 0; seed < CREATURES; seed++) {
    int32_t hg = MIXED_HG_LOW + seed % (MIXED_HG_HIGH - MIXED_HG_LOW + 1);
    Character* c = Create(shipped::MIXED, hg, seed);
    if (!c->IsMixed) continue;
    std::string at =
        Where(shipped::MIXED, hg, seed) + " " + TheSource.Monsters[c->Monster].Name.Text();
    const std::string sheet = CollectSheet(c);
    if (c->HD <= TheSource.Monsters[c->Monster].HD * HitDicePerBaseHitDie(c)) {
      testing::internal::CaptureStdout();
      Press(c, "-");
      testing::internal::GetCapturedStdout();
      refused++;
      companions += HasCompanions(c);
      std::string after = CollectSheet(c);
      EXPECT_TRUE(after == sheet) << at << " after a refused -" << FirstDifference(sheet, after);
    }
    int32_t k = 1 + seed % 3;
    if (c->HD + k * HitDicePerBaseHitDie(c) <= LargestHitDiceOf(c) && !HasCompanions(c)) {
      const std::string before = CollectSheet(c);
      Press(c, Repeated("+", k) + Repeated("-", k));
      std::string after = CollectSheet(c);
      EXPECT_TRUE(after == before) << at << " after " << k << " + and -"
                                   << FirstDifference(before, after);
      restored++;
    }
    if (HasFailure()) return;
  }
  EXPECT_GE(refused, CREATURES / 4);
  EXPECT_GE(companions, 5);
  EXPECT_GE(restored, CREATURES / 4);
}

// Monsters whose Dexterity a size grown at their making or their template moved: their
// initiative holds the modifier of the Dexterity they have (the listed initiative moved by the
// change of the modifier), as made and after the recomputation that the result menu makes after
// a key, refused or not; so a record without orders replays the export the menu showed.
TEST_F(ChangeInvariants, AMonstersInitiativeFollowsItsDexterity) {
  int32_t moved = 0;
  for (int32_t seed = 0; seed < SEEDS && moved < CREATURES; seed++) {
    int32_t hg = 1 + seed % 20;
    Character* c = Create(shipped::MONSTER, hg, seed);
    const MonsterSource& m = TheSource.Monsters[c->Monster];
    if (c->IsMixed || HasMindlessTemplate(c) || c->GE == m.Attributes[DEX]) continue;
    moved++;
    std::string at = Where(shipped::MONSTER, hg, seed) + " " + m.Name.Text();
    int32_t listedDex = m.Attributes[DEX] / 2 - 5;
    // An initiative feat drawn for added hit dice counts beside the listed figure.
    int32_t drawn = 0;
    for (int32_t i = 0; i < c->FeatCount; i++)
      drawn += monster_rules::BonusOf(c->Feats[i], monster_rules::INIT);
    for (int32_t k = 0; k < m.FeatCount; k++)
      drawn -= monster_rules::BonusOf(m.Feat[k], monster_rules::INIT);
    EXPECT_EQ(c->InitDex, c->MGE) << at;
    EXPECT_EQ(c->Initiative, m.Init + c->MGE - listedDex + drawn) << at;
    std::string made = shipped::ExportOf(c);
    CalculateFinalValues(c, 0);
    EXPECT_EQ(shipped::ExportOf(c), made) << at << " recomputed";
    if (HasFailure()) return;
  }
  EXPECT_GE(moved, CREATURES);
}

// Records of many hit-dice orders load and replay: a class character of a run of any kind with
// 300 '+' (none a change, none recorded), and monsters whose records hold 400 '+' orders as
// an earlier release wrote them, which replay up to the largest hit dice.
TEST_F(ChangeInvariants, RecordsOfManyHitDiceOrdersLoadAndReplay) {
  const int32_t RANDOM_KIND = -1;
  const int32_t PRESSES = 300, WRITTEN = 400;
  struct Case {
    int32_t kind;
    bool monster;
  } cases[] = {{RANDOM_KIND, false}, {RANDOM_KIND, true}, {shipped::MONSTER, true}};
  for (const Case& k : cases) {
    Character* c = nullptr;
    int32_t seed = 0;
    for (; seed < SEEDS; seed++) {
      c = Create(k.kind, 5, seed);
      if (c->IsMonster == k.monster) break;
    }
    ASSERT_LT(seed, SEEDS) << k.kind;
    std::string at = Where(k.kind, 5, seed);
    if (k.monster) {
      CreationRecord* r = c->Record;
      for (int32_t o = 0; o < WRITTEN; o++) r->Orders[o] = {ORDER_CHANGE_HD, 0, 0, 1, '+'};
      r->OrderCount = WRITTEN;
    } else {
      Press(c, Repeated("+", PRESSES));
      EXPECT_EQ(c->Record->OrderCount, 0u) << at;
    }
    EXPECT_EQ(BadRuleReference(*c->Record), nullptr) << at;
    std::string exported = ReplayedExport(c);
    if (k.monster) {
      EXPECT_EQ(c->HD, LargestHitDiceOf(c)) << at;
      EXPECT_EQ(ReplayedExport(c), exported) << at;
    } else {
      EXPECT_EQ(exported, shipped::ExportOf(Create(k.kind, 5, seed))) << at;
    }
  }
}

// The figures that worn armour and shields give.
struct ArmourFigures {
  int32_t armour, shield, maxDex, spellFailure, total;
};

ArmourFigures ArmourOf(const Character* c) {
  return {c->ACArmor, c->ACShield, c->MaxDex, c->SpellFailureTotal, c->ACTotal};
}

bool HoldsTreasureArmour(const Character* c) {
  for (int32_t slot = c->OwnItemCount; slot < c->EquipCount; slot++) {
    int32_t type = c->Equipment[slot].EquipType;
    if (type == EQUIP_ARMOUR || type == EQUIP_SHIELD) return true;
  }
  return false;
}

// Each change is followed by the recomputation that the result menu makes. A change of hit
// dice leaves the whole armour class unless it grows the monster; growing a size and added
// levels change dexterity and feats, but never the armour worn.
void ExpectArmourKeptThroughChanges(Character* c, const std::string& at) {
  const ArmourFigures first = ArmourOf(c);
  // A feat that a hit die brings may add to the armour class.
  const int32_t firstFeats = monster_rules::DrawnArmour(c);
  for (int32_t key : {'+', '-', '*', 'C'}) {
    int32_t size = c->Size;
    if (key == 'C')
      AddLevels(c, 1, 0);
    else
      ChangeHD(c, key, 0);
    CalculateFinalValues(c, 0);
    std::string after = at + " after " + char(key);
    ArmourFigures now = ArmourOf(c);
    EXPECT_EQ(now.armour, first.armour) << after;
    EXPECT_EQ(now.shield, first.shield) << after;
    EXPECT_EQ(now.maxDex, first.maxDex) << after;
    EXPECT_EQ(now.spellFailure, first.spellFailure) << after;
    // A hit die that grows the monster changes its armour class by the size; a feat that a hit
    // die brings may add to it.
    if ((key == '+' || key == '-') && c->Size == size) {
      EXPECT_EQ(now.total - monster_rules::DrawnArmour(c), first.total - firstFeats) << after;
    }
  }
}

TEST_F(ChangeInvariants, TreasureArmourIsNeverWornAfterAChange) {
  int32_t checked = 0;
  for (int32_t seed = 0; seed < SEEDS && checked < CREATURES; seed++) {
    int32_t kind = seed % 2 ? shipped::MIXED : shipped::MONSTER;
    int32_t hg = 1 + seed % 20;
    Character* c = Create(kind, hg, seed);
    if (!HoldsTreasureArmour(c)) continue;
    checked++;
    ExpectArmourKeptThroughChanges(c, Where(kind, hg, seed));
    if (HasFailure()) return;
  }
  EXPECT_EQ(checked, CREATURES);
}

// The last worn armour sets the armour's figures and every worn armour or shield adds its spell
// failure; what the character carries as treasure besides is never armour. Whether it wears
// armour.
bool ExpectWornArmourCounts(const Character* c, const std::string& at) {
  int32_t armour = 0, maxDex = 0, failure = c->SpellFailure;
  bool wearsArmour = false;
  for (int32_t slot = 0; slot < c->EquipCount; slot++) {
    const EquipSlot& s = c->Equipment[slot];
    if (s.EquipType != EQUIP_ARMOUR && s.EquipType != EQUIP_SHIELD) continue;
    EXPECT_LT(slot, c->OwnItemCount) << at << " slot " << slot;
    failure += s.eSpellFailure;
    if (s.EquipType != EQUIP_ARMOUR) continue;
    wearsArmour = true;
    armour = s.EqAC + s.Enhencement;
    maxDex = s.EqMaxDex;
  }
  if (wearsArmour) {
    EXPECT_EQ(c->ACArmor, armour) << at;
    EXPECT_EQ(c->MaxDex, maxDex) << at;
  }
  EXPECT_EQ(c->SpellFailureTotal, failure) << at;
  return wearsArmour;
}

TEST_F(ChangeInvariants, TheFirstSheetOfClassCharactersCountsTheirWornArmour) {
  int32_t wearing = 0;
  for (int32_t seed = 0; seed < CREATURES; seed++) {
    int32_t kind = seed % 4 == 3 ? shipped::NPC : shipped::CLASSES;
    int32_t hg = seed % 21;
    Character* c = Create(kind, hg, seed);
    std::string at = Where(kind, hg, seed);
    wearing += ExpectWornArmourCounts(c, at);
    // Totalled again over the own slots, as after a change, the sheet stays the same.
    std::string sheet = CollectSheet(c);
    CalculateFinalValues(c, 0);
    EXPECT_EQ(CollectSheet(c), sheet) << at;
    if (HasFailure()) return;
  }
  // Most of them wear armour, so that the worn armour is seen to count.
  EXPECT_GT(wearing, CREATURES / 2);
}

}  // namespace
