// Mixed creatures of the shipped data (a monster with class levels), seeded as the benchmark
// seeds its threads: the feats go by the hit dice and class levels together and each feat's
// bonus counts once, whether the monster lists the feat or the class part chooses it; the
// monster's weapon rows take Strength and the epic attack bonus as bought weapons do; a body
// that wields no weapons has none and no feat for one; bought armour takes the listed armour's
// check penalty and slowing with it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <initializer_list>
#include <string>

#include "base/cp1252_literal.h"
#include "ruledb/lookup.h"
#include "tests/generator/monster_rules.h"
#include "tests/generator/shipped_characters.h"

using namespace debugspace;

namespace {

using MixedInvariants = shipped::ShippedCharacters;

using monster_rules::BonusOf;
using monster_rules::FIGURES;
using monster_rules::Figure;
using monster_rules::ListedOwnRest;
using monster_rules::Rest;

constexpr int32_t MIXED_CREATURES = 600;
constexpr int32_t LOWEST_MIXED_HG = 2, HIGHEST_HG = 30;
constexpr int32_t FEAT_LEVEL_STEP = 3, EPIC_FEAT_THRESHOLD = 18, GENERAL_FEAT_LEVELS = 20;
constexpr int32_t ROGUE_ABILITY_LEVEL = 10, MOST_ROGUE_ABILITIES = 4;

int32_t ModifierOf(int32_t score) { return score == 0 ? 0 : score / 2 - 5; }

bool Named(const String& name, const char* text) { return name.Equals(text); }

// The class part as its feat stage left it: the thread's scratch character, which the treasure
// of a creature without items takes over afterwards.
struct ClassPart {
  int32_t filled, bonusFeats, specialAbilities, lores;
};
const Character* watched = nullptr;
ClassPart part;
void WatchClassPart(Character* c, int32_t) {
  if (c != watched) return;
  part.filled++;
  part.bonusFeats = c->BonusFeats;
  part.specialAbilities = c->SpecialAbilities;
  part.lores = c->Lores;
}

// Class parts whose classes, specials or familiar add to saves or initiative themselves.
bool ClassesAddToTheFigures(const Character* c) {
  for (int32_t slot = 0; slot < c->ClassCount; slot++) {
    const String& name = TheSource.Chars[c->Classes[slot]].Name;
    if (Named(name, "Duellant") || Named(name, "FinstererStreiter")) return true;
  }
  return part.lores > 0 || c->Crystals > 0 || c->FamiliarChar;
}

bool Lists(const MonsterSource& m, int32_t feat) {
  for (int32_t k = 0; k < m.FeatCount; k++)
    if (m.Feat[k] == feat) return true;
  return false;
}

// The feats of so many hit dice and levels by 3.5: one at the first and every third, the epic
// ones apart from those up to 20.
int32_t FeatsOf(int32_t levels) {
  if (levels <= 0) return 0;
  int32_t epic = levels > EPIC_FEAT_THRESHOLD ? levels - EPIC_FEAT_THRESHOLD : 0;
  return std::min(levels, GENERAL_FEAT_LEVELS) / FEAT_LEVEL_STEP + 1 + epic / FEAT_LEVEL_STEP;
}

// What the class part chooses: the feats of the hit dice and class levels beyond those of the
// hit dice, its classes' bonus feats, the feats its scripts grant and the rogue's special
// abilities it trades for feats. Its classes are the creature's that cast not only.
int32_t ClassPartFeats(const Character* c) {
  int32_t levels = 0, feats = 0, abilities = 0;
  for (int32_t slot = 0; slot < c->ClassCount; slot++) {
    if (c->CasterOnly[slot]) continue;
    const CharSource& cls = TheSource.Chars[c->Classes[slot]];
    int32_t level = c->ClassLevels[slot];
    levels += level;
    feats += CountLevelListEntries(&cls.BonusFeats, c->PreEpicLevels[slot]);
    if (cls.EpicFeats > 0) feats += (level - c->PreEpicLevels[slot]) / cls.EpicFeats;
    if (Named(cls.Name, "Schurke") && level >= ROGUE_ABILITY_LEVEL)
      abilities += std::min((level - ROGUE_ABILITY_LEVEL) / FEAT_LEVEL_STEP + 1,
                            MOST_ROGUE_ABILITIES);
  }
  return FeatsOf(c->HD + levels) - FeatsOf(c->HD) + feats + part.bonusFeats + abilities -
         part.specialAbilities;
}

// A feat that the body could only use with a bought weapon or a shield: a weapon or shield
// proficiency, or a weapon feat for a weapon with a price. Armour needs no hands.
bool NeedsABoughtWeapon(int32_t feat, int32_t parameter) {
  for (int32_t kind : {EQUIP_WEAPON, EQUIP_SHIELD})
    for (int32_t proficiency : TheSource.ProficiencyFeats[kind])
      if (proficiency == feat) return true;
  if (TheSource.Feats[feat].Dep != DEP_WEAPON) return false;
  return parameter < 0 || TheSource.Equipment[parameter].Price > 0;
}

// No weapon and no shield of its own, no feat for them; returns the items it holds for its own
// use (cloaks, amulets, armour, ...).
int32_t ExpectNoWeapons(const Character* c, const std::string& at) {
  int32_t own = 0;
  for (int32_t k = 0; k < c->EquipCount; k++) {
    const EquipSlot& s = c->Equipment[k];
    if (s.Treasure) continue;
    own++;
    EXPECT_FALSE(s.EquipType == EQUIP_WEAPON || s.EquipType == EQUIP_SHIELD)
        << at << " " << TheSource.Equipment[s.Item].Name.Text();
  }
  for (int32_t i = 0; i < c->FeatCount; i++)
    EXPECT_FALSE(NeedsABoughtWeapon(c->Feats[i], c->FeatParams[i]))
        << at << " " << TheSource.Feats[c->Feats[i]].Name.Text();
  return own;
}

// Only a creature with the mind of a person (Intelligence 3 or more, its template's change
// counted) takes class levels. A humanoid of one hit die or less takes them in place of its hit
// die: it has no hit dice, and its level and base attack are its classes'.
void ExpectAMindForClassesAndClassesForAHumanoidsHitDie(const Character* c, const std::string& at) {
  const MonsterSource& m = TheSource.Monsters[c->Monster];
  EXPECT_GE(m.Attributes[INT] + TheSource.Templates[c->Template].AttrMod[INT], 3) << at;
  bool replaced = m.HD <= 1 && Named(TheSource.MonsterTypes[m.Type].Name, "Menschenartig");
  EXPECT_EQ(c->HD, replaced ? 0 : c->HD) << at;
  if (!replaced) return;
  int32_t levels = 0, bab = 0;
  for (int32_t slot = 0; slot < c->ClassCount; slot++) {
    if (c->CasterOnly[slot]) continue;
    const CharSource& cls = TheSource.Chars[c->Classes[slot]];
    levels += c->ClassLevels[slot];
    bab += CalcBAB(c->PreEpicLevels[slot], cls.GAType);
  }
  EXPECT_EQ(c->Level, levels) << at;
  EXPECT_EQ(c->BAB, bab) << at;
}

// The armour bonus of the armour and of the best shield among the creature's own items, -1 for
// none.
struct Bought {
  int32_t armour = -1, shield = -1;
};
Bought BoughtArmour(const Character* c) {
  Bought b;
  for (int32_t k = 0; k < OwnSlots(c); k++) {
    const EquipSlot& s = c->Equipment[k];
    if (s.EquipType == EQUIP_ARMOUR) b.armour = s.EqAC + s.Enhencement;
    if (s.EquipType == EQUIP_SHIELD) b.shield = std::max(b.shield, s.EqAC + s.Enhencement);
  }
  return b;
}

// Armour class by parts: the monster's listed armour and shield (none for a skeleton) sit in
// the armour and shield parts unless bought ones replace them, and its other part keeps neither. The class part (the
// thread's scratch character) is known only when it left items, else the treasure took the
// scratch character over; the listed other part only while the monster is as listed. Returns
// whether the other part was checked.
bool ExpectArmourCountsOnce(const Character* c, const std::string& at) {
  const MonsterSource& m = TheSource.Monsters[c->Monster];
  bool wears = WearsListedArmour(c);
  int32_t wornArmour = wears ? m.WornArmour : 0, wornShield = wears ? m.WornShield : 0;
  EXPECT_EQ(c->ACTotal, 10 + c->ACArmor + c->ACShield + c->ACDex + c->ACSize + c->AC) << at;
  Bought bought = BoughtArmour(c);
  EXPECT_EQ(c->ACShield, bought.shield >= 0 ? bought.shield : wornShield) << at;
  if (bought.armour >= 0) {
    EXPECT_EQ(c->ACArmor, bought.armour) << at;
  }
  EXPECT_LE(c->ACArmor, std::max(bought.armour, wornArmour)) << at;
  const Character* part = CharContexts[0].ScratchChar;
  bool asListed = OwnSlots(c) > 0 && c->Template == 0 && c->HD == m.HD && c->Size == m.Size &&
                  m.Attributes[DEX] > 0;
  if (!asListed) return false;
  int32_t listedOther = m.AC - 10 - c->ACSize - ModifierOf(m.Attributes[DEX]);
  EXPECT_EQ(c->AC, listedOther - m.WornArmour - m.WornShield + part->AC) << at;
  if (bought.armour < 0) {
    EXPECT_EQ(c->ACArmor + ArmourBonusOutsideArmour(part),
              std::max(m.WornArmour, ArmourBonusOutsideArmour(part)))
        << at;
  }
  return true;
}

// Over mixed creatures of every HG: the class part chooses the feats of the total beyond those
// of the hit dice (so that a creature holds 1 + total / 3 with its monster's), every listed or
// chosen save and initiative feat shows its bonus once, a body without weapons has none, and
// no armour or shield bonus counts twice.
TEST_F(MixedInvariants, FeatsGoByTheTotalAndCountTheirBonusOnceAndHandlessBodiesHoldNoWeapon) {
  FeatSlotWatch = WatchClassPart;
  watched = CharContexts[0].ScratchChar;
  int32_t mixed = 0, checkedFigures = 0, listedHeld = 0, handless = 0, handlessEquipped = 0,
          replaced = 0, wearing = 0, armourAsListed = 0;
  for (int32_t i = 0; i < MIXED_CREATURES; i++) {
    int32_t hg = LOWEST_MIXED_HG + i % (HIGHEST_HG - LOWEST_MIXED_HG + 1);
    part = {};
    const Character* c = Create(shipped::MIXED, hg, i);
    if (!c->IsMixed) continue;
    mixed++;
    const MonsterSource& m = TheSource.Monsters[c->Monster];
    std::string at = Where(shipped::MIXED, hg, i) + " " + m.Name.Text();
    EXPECT_EQ(part.filled, ClassPartFeats(c)) << at;
    ExpectAMindForClassesAndClassesForAHumanoidsHitDie(c, at);
    replaced += c->HD == 0;
    wearing += m.WornArmour + m.WornShield > 0;
    armourAsListed += ExpectArmourCountsOnce(c, at);
    if (m.NoWeapons) {
      handless++;
      handlessEquipped += ExpectNoWeapons(c, at) > 0;
    }
    const String& tmpl = TheSource.Templates[c->Template].Name;
    bool figuresKnown = !Named(tmpl, "Skelleton") && !Named(tmpl, "Zombie") &&
                        !c->Absent[DEX] && !ClassesAddToTheFigures(c);
    if (!figuresKnown) continue;
    checkedFigures++;
    for (int32_t figure = 0; figure < FIGURES; figure++) {
      int32_t feats = 0;
      for (int32_t k = 0; k < c->FeatCount; k++) {
        int32_t bonus = BonusOf(c->Feats[k], Figure(figure));
        feats += bonus;
        listedHeld += bonus > 0 && Lists(m, c->Feats[k]);
      }
      EXPECT_EQ(Rest(c, Figure(figure)), ListedOwnRest(m, Figure(figure)) + feats)
          << at << " figure " << figure;
    }
    if (HasFailure()) break;
  }
  FeatSlotWatch = nullptr;
  watched = nullptr;
  printf("Mixed creatures %d, with known figures %d, listed feats held %d, handless %d, of them "
         "with items of their own %d, wearing listed armour %d, armour class checked by parts %d\n",
         mixed, checkedFigures, listedHeld, handless, handlessEquipped, wearing, armourAsListed);
  EXPECT_GE(mixed, 500);
  EXPECT_GE(checkedFigures, 300);
  EXPECT_GE(listedHeld, 50);
  EXPECT_GE(handless, 30);
  // Handless bodies buy the rest of their equipment as every class part does.
  EXPECT_GE(handlessEquipped, 5);
  EXPECT_GE(replaced, 10);
  EXPECT_GE(wearing, 10);
  EXPECT_GE(armourAsListed, 100);
}

// A lemure (mindless) and a stirge (animal wits) are no mixed creature at any step or
// template, and a stirge made with a class share anyway takes no more levels by 'C'.
TEST_F(MixedInvariants, CreaturesWithoutAPersonsMindTakeNoClassLevels) {
  for (const char* name : {"Lemure", "Stirge"}) {
    int32_t monster = FindMonster(name);
    for (int32_t step = 0; step < MONSTER_CR_STEPS; step++)
      for (const char* tmpl : {"Keins", "Celestial", "Fiendish"}) {
        int32_t high;
        EXPECT_GE(DetermineCR(monster, step, FindTemplate(tmpl), &high, 1, 0), IMPOSSIBLE_CR)
            << name << " " << tmpl;
      }
  }
  const Character* c = Create(shipped::MIXED, 10, 1, FindMonster("Stirge"));
  ASSERT_TRUE(c->IsMixed);
  EXPECT_FALSE(CanTakeClassLevels(c));
}

// The monster part at its listed hit dice, so that its rows are the listed ones before the
// class part joins.
struct RowCase {
  const char* monster;
  const char* row;
  int32_t strengthShare;  // 1: the row takes the change of Strength, 0: none
};

// Weapon rows of armed monsters with a large class part: each row gains the class part's base
// attack, epic attack bonus and better attribute, and Strength only where a bought weapon takes
// it (not for a plain bow or a crossbow).
TEST_F(MixedInvariants, WeaponRowsTakeStrengthAsBoughtWeaponsAndTheEpicAttackBonus) {
  const RowCase cases[] = {{"Gnoll", "Streitaxt", 1},      {"Gnoll", "Kurzbogen", 0},
                           {"Meervolk", "Dreizack", 1},    {"Meervolk", "SchwereArmbrust", 0},
                           {"Ork", "Wurfspeer", 1},        {"Hobgoblin", "Wurfspeer", 1},
                           {"Locathah", "LeichteArmbrust", 0}, {"Satyr", "Kurzbogen", 0}};
  constexpr int32_t SEEDS = 20;
  int32_t stronger = 0, epic = 0;
  for (const RowCase& k : cases) {
    int32_t monster = FindMonster(k.monster);
    const MonsterSource& m = TheSource.Monsters[monster];
    int32_t row = -1;
    for (int32_t n = 0; n < m.AttackCount; n++)
      if (m.AttackName[n].Equals(k.row)) row = n;
    ASSERT_GE(row, 0) << k.monster << " " << k.row;
    const MonsterTypeSource& type = TheSource.MonsterTypes[m.Type];
    int32_t listedBAB = CalcBAB(m.HD, type.GA);
    int32_t st = m.Attributes[0], ge = m.Attributes[DEX];
    int32_t better = st >= ge ? ModifierOf(st) : ModifierOf(ge);
    for (int32_t seed = 0; seed < SEEDS; seed++) {
      const Character* c = Create(shipped::MIXED, HIGHEST_HG, seed, monster);
      std::string at = std::string(k.monster) + " " + k.row + " seed " + std::to_string(seed);
      ASSERT_TRUE(c->IsMixed) << at;
      // A humanoid's one hit die gave way to the classes.
      ASSERT_EQ(c->HD, m.HD <= 1 ? 0 : m.HD) << at;
      int32_t betterNow = c->ST >= c->GE ? c->MST : c->MGE;
      EXPECT_EQ(c->NatAttack[row],
                m.Attack[row] + c->BAB - listedBAB + c->EpicAttack + betterNow - better)
          << at;
      int32_t change = c->MST - ModifierOf(st);
      EXPECT_EQ(c->NatDmgBonus[row], m.DmgC[row] + k.strengthShare * change) << at;
      stronger += change > 0;
      epic += c->EpicAttack > 0;
    }
  }
  printf("Rows with more Strength %d, with an epic attack bonus %d\n", stronger, epic);
  EXPECT_GE(stronger, 20);
  EXPECT_GE(epic, 10);
}

// Bodies without hands (a pseudodragon, a stirge, an aboleth, a darkmantle) with a large class
// part: no weapon, no proficiency, no weapon feat for a bought weapon.
TEST_F(MixedInvariants, BodiesWithoutHandsBuyNoWeaponsAndTakeNoFeatForOne) {
  constexpr int32_t SEEDS = 15;
  for (const char* name : {"Pseudodrache", "Stirge", "Aboleth", "Dunkelmantel"}) {
    int32_t monster = FindMonster(name);
    ASSERT_NE(TheSource.Monsters[monster].NoWeapons, 0) << name;
    for (int32_t seed = 0; seed < SEEDS; seed++) {
      const Character* c = Create(shipped::MIXED, 20, seed, monster);
      std::string at = std::string(name) + " seed " + std::to_string(seed);
      ASSERT_TRUE(c->IsMixed) << at;
      ExpectNoWeapons(c, at);
    }
  }
}

// Gnoll clerics, whose listed armour class holds leather armour and a heavy shield: bought
// armour and a bought shield replace them, and the other part keeps only the natural armour and
// what the classes give.
TEST_F(MixedInvariants, AGnollClericWearsOneArmourAndOneShield) {
  constexpr int32_t SEEDS = 30, HG = 9;
  int32_t cleric = FindChar("Kleriker"), gnoll = FindMonster("Gnoll");
  ASSERT_GE(cleric, 0);
  const MonsterSource& m = TheSource.Monsters[gnoll];
  ASSERT_EQ(m.WornArmour, 2);
  ASSERT_EQ(m.WornShield, 2);
  shipped::OnlyClass only(cleric);
  int32_t boughtBoth = 0, checked = 0;
  for (int32_t seed = 0; seed < SEEDS; seed++) {
    const Character* c = Create(shipped::MIXED, HG, seed, gnoll);
    std::string at = "gnoll cleric seed " + std::to_string(seed);
    ASSERT_TRUE(c->IsMixed) << at;
    checked += ExpectArmourCountsOnce(c, at);
    Bought bought = BoughtArmour(c);
    boughtBoth += bought.armour > 0 && bought.shield > 0;
  }
  EXPECT_GE(checked, SEEDS / 2);
  EXPECT_GE(boughtBoth, 1);
}

// The ranks, bonus and malus of a skill slot; none without a slot.
int32_t SlotValue(const Character* c, int32_t skill) {
  int32_t slot = FindSkillEntry(c, skill);
  return slot < 0 ? 0 : c->SkillRanks[slot] + c->SkillBoost[slot] + c->SkillMalus[slot];
}

float RangeOf(int32_t speed) { return float(speed) / 10.0f * 3.0f; }

// Armoured monsters whose listed speed or skills hold what their armour and shield cost, at
// their listed hit dice with a class part of every size: where the class part bought armour or
// a shield, that replaces the listed one with its check penalty and slowing. The monster's own
// share of a hindered skill (the creature's slot less the class part's) is then its listed
// total beside the listed modifier with the listed penalty given back, and the class part's
// share holds the bought penalty once; the speed is the unarmoured listed one, less what the
// bought armour takes from the class part. Armour kept keeps both as listed.
TEST_F(MixedInvariants, BoughtArmourTakesTheListedArmoursPenaltyAndSlowingWithIt) {
  const char* const armoured[] = {"Huegelriese", "Steinriese",    "Frostriese",   "Feuerriese",
                                  "Sturmriese",  "Oger",          "Merrow",       "Athach",
                                  "Ettin",       "Azer",          "Jann",         "Gnoll",
                                  "Derro",       "Grottenschrat", "Echsenmensch"};
  constexpr int32_t SEEDS = 24, LOWEST_HG = 8, HG_SPREAD = 12;
  constexpr float BASE_RANGE = 9.0f;
  int32_t boughtArmour = 0, boughtShield = 0, kept = 0, skills = 0, slowed = 0;
  for (const char* name : armoured) {
    int32_t monster = FindMonster(name);
    const MonsterSource& m = TheSource.Monsters[monster];
    ASSERT_GT(m.WornArmour + m.WornShield, 0) << name;
    for (int32_t seed = 0; seed < SEEDS; seed++) {
      const Character* c = Create(shipped::MIXED, LOWEST_HG + seed % HG_SPREAD, seed, monster);
      // The class part is known only where it left items (else the treasure took the thread's
      // scratch character over).
      if (!c->IsMixed || OwnSlots(c) == 0) continue;
      const Character* part = CharContexts[0].ScratchChar;
      std::string at = std::string(name) + " seed " + std::to_string(seed);
      Bought bought = BoughtArmour(c);
      bool armour = m.WornArmour > 0 && bought.armour > 0;
      bool shield = m.WornShield > 0 && bought.shield > 0;
      boughtArmour += armour;
      boughtShield += shield;
      kept += !armour && !shield;
      int32_t listedSpeed = armour && m.UnarmouredSpeed > 0 ? m.UnarmouredSpeed : m.Speed;
      slowed += armour && m.UnarmouredSpeed > 0;
      EXPECT_FLOAT_EQ(c->Range, RangeOf(listedSpeed) + part->Range - BASE_RANGE) << at;
      int32_t listedPenalty =
          (armour ? m.WornArmourPenalty : 0) + (shield ? m.WornShieldPenalty : 0);
      for (int32_t k = 0; k < m.SkillCount; k++) {
        const SkillSource& skill = TheSource.Skills[m.Skill[k]];
        if (skill.ArmorMalus == 0 || m.SkillRanks[k] == 0) continue;
        skills++;
        int32_t slot = FindSkillEntry(part, m.Skill[k]);
        ASSERT_GE(slot, 0) << at << " " << skill.Name.Text();
        EXPECT_EQ(part->SkillMalus[slot], -skill.ArmorMalus * part->ArmorMalusTotal)
            << at << " " << skill.Name.Text();
        EXPECT_EQ(SlotValue(c, m.Skill[k]) - SlotValue(part, m.Skill[k]),
                  m.SkillRanks[k] - ModifierOf(m.Attributes[skill.Attr]) +
                      skill.ArmorMalus * listedPenalty)
            << at << " " << skill.Name.Text();
      }
    }
  }
  printf("Bought armour %d (slowed listed %d), bought shield %d, listed kept %d, hindered skills "
         "%d\n",
         boughtArmour, slowed, boughtShield, kept, skills);
  EXPECT_GE(boughtArmour, 50);
  EXPECT_GE(slowed, 20);
  EXPECT_GE(boughtShield, 10);
  EXPECT_GE(kept, 20);
  EXPECT_GE(skills, 100);
}

}  // namespace
