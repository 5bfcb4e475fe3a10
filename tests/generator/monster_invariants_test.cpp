// Monsters and mixed creatures of the shipped data, a thousand of each per HG band, seeded as the
// benchmark seeds its threads: whatever the draws, the hit dice and the class part keep the
// rules' bounds, every monster has the HG it was made for by the 3.5 advancement rule and its
// template's HG step at its hit dice, natural attacks keep their listed damage at the listed
// size and their share of the Strength modifier, added hit dice bring their Constitution, and a
// template keeps the base creature's base attack and saves. Every skeleton and zombie that the
// data allows is mindless, keeps only its template's feat and nothing a lost feat gave, and has
// the undead's hit dice and natural armour of the rules. Companions keep their rows' shares of
// Strength, and those that the druid-level table gives Multiattack strike with their secondary
// attacks at -2; half-dragon and half-fiend characters have their claws and bite.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "base/cp1252_literal.h"
#include "ruledb/lookup.h"
#include "tests/generator/monster_rules.h"
#include "tests/generator/shipped_characters.h"

using namespace debugspace;

namespace {

using MonsterInvariants = shipped::ShippedCharacters;

using monster_rules::BaseHitDice;
using monster_rules::IsSkeleton;
using monster_rules::IsZombie;

const char* const SKELETON = "Skelleton";
const char* const UNDEAD = "Undead";
// A skeleton's base creature has at most 20 hit dice, a zombie at most 20 after doubling.
constexpr int32_t MOST_UNDEAD_HIT_DICE = 20;

void ExpectMonsterWithinItsRanges(const Character* c, const std::string& at) {
  ASSERT_EQ(c->IsMonster, 1) << at;
  ASSERT_GE(c->Monster, 0) << at;
  ASSERT_LT(c->Monster, TheSource.MonstersCount) << at;
  const MonsterSource& m = TheSource.Monsters[c->Monster];
  EXPECT_GE(BaseHitDice(c), m.HD) << at;
  EXPECT_LE(BaseHitDice(c), m.HDMax > m.HD ? m.HDMax : m.HD) << at;
  int32_t classLevels = 0;
  for (int32_t slot = 0; slot < c->ClassCount; slot++)
    if (!c->CasterOnly[slot]) classLevels += c->ClassLevels[slot];
  if (c->IsMixed) {
    EXPECT_EQ(classLevels, c->ClassCR + 1) << at;
    EXPECT_EQ(c->Level, c->HD + classLevels) << at;
  } else {
    EXPECT_EQ(classLevels, 0) << at;
    EXPECT_EQ(c->Level, c->HD) << at;
  }
}

// The hit-dice step that the set-up chose, as its note gives it.
int32_t ChosenStep(const Character* c) {
  const char* note = strstr(c->Notes.Text(), "Bonus TW Level: ");
  int32_t step = -1;
  if (note) sscanf(note, "Bonus TW Level: %d", &step);
  return step;
}

// The size at hd hit dice: one step up past HDInc and past HDInc2.
int32_t SizeAt(const MonsterSource& m, int32_t hd) {
  return m.Size + (m.HDInc > 0 && hd > m.HDInc) + (m.HDInc2 > 0 && hd > m.HDInc2);
}

// The 3.5 advancement rule: one HG for every HDPerCR hit dice added (rounded down), and one more
// once the size grown is Large or larger.
constexpr int32_t LARGE = 5;
int32_t HitDiceShare(const MonsterSource& m, int32_t hd) {
  int32_t size = SizeAt(m, hd);
  return (hd - m.HD) / TheSource.MonsterTypes[m.Type].HDPerCR +
         (size > m.Size && size >= LARGE ? 1 : 0);
}

struct HitDiceRangeOfStep {
  int32_t lowest, highest;
};

// A monster that grows at its first advanced hit die (HDInc below HDMin) has no first step; its
// second starts at HDMin.
HitDiceRangeOfStep StepRange(const MonsterSource& m, int32_t step) {
  switch (step) {
    case 1:
      return {m.HDMin, m.HDInc > 0 ? m.HDInc - 1 : m.HDMax};
    case 2:
      return {std::max(m.HDInc, m.HDMin), m.HDInc2 > 0 ? m.HDInc2 - 1 : m.HDMax};
    case 3:
      return {m.HDInc2, m.HDMax};
  }
  return {m.HD, m.HD};
}

// The HG of the monster part with the base creature's hit dice: its template's HG step at those
// hit dice, and the advancement rule.
int32_t HGWith(const Character* c, int32_t hd) {
  const MonsterSource& m = TheSource.Monsters[c->Monster];
  return monster_rules::TemplateHG(TheSource.Templates[c->Template].Name.Text(), m.CR, hd) +
         HitDiceShare(m, hd);
}

// A monster made for an HG has it: its hit dice lie in its step and give that HG by the rule,
// and its size is the one they give.
void ExpectTheWantedHG(const Character* c, const std::string& at) {
  int32_t step = ChosenStep(c);
  ASSERT_GE(step, 0) << at;
  const MonsterSource& m = TheSource.Monsters[c->Monster];
  HitDiceRangeOfStep range = StepRange(m, step);
  int32_t hd = BaseHitDice(c);
  EXPECT_GE(hd, range.lowest) << at << " step " << step;
  EXPECT_LE(hd, range.highest) << at << " step " << step;
  EXPECT_EQ(HGWith(c, hd), c->CR) << at << " step " << step << " HD " << hd;
  EXPECT_EQ(c->Size, SizeAt(m, hd)) << at << " HD " << hd;
}

bool GainsClawsAndBite(const Character* c) {
  return monster_rules::Named(c, "HalbDrache") || monster_rules::Named(c, "HalbUnhold");
}

// A half-dragon's or half-fiend's claw or bite row takes the better dice of its own and the
// template's.
bool TemplateAttackRow(const Character* c, int32_t k) {
  return GainsClawsAndBite(c) && (c->NatName[k].Equals("Klaue") || c->NatName[k].Equals("Biss"));
}

// Every listed natural attack has its listed damage at the listed size and one step more per
// size grown. A skeleton's claw is its own.
void ExpectTheListedDamageAtItsSize(const Character* c, const std::string& at) {
  if (TheSource.Templates[c->Template].Name.Equals(SKELETON)) return;
  const MonsterSource& m = TheSource.Monsters[c->Monster];
  ASSERT_GE(c->NatCount, m.AttackCount) << at;
  if (!GainsClawsAndBite(c)) {
    ASSERT_EQ(c->NatCount, m.AttackCount) << at;
  }
  for (int32_t k = 0; k < m.AttackCount; k++) {
    if (TemplateAttackRow(c, k)) continue;
    int32_t dice = m.DmgA[k], die = m.DmgB[k];
    for (int32_t size = m.Size; size < c->Size; size++) StepUpDamageDie(&dice, &die);
    EXPECT_EQ(c->NatDice[k], dice) << at << " attack " << k;
    EXPECT_EQ(c->NatDie[k], die) << at << " attack " << k;
  }
}

int32_t ModifierOf(int32_t score) { return score == 0 ? 0 : score / 2 - 5; }

// What a row adds for the modifier at a share in halves: a penalty counts in full.
int32_t StrengthPartOf(int32_t modifier, int32_t halves) {
  return modifier < 0 ? modifier : modifier * halves / 2;
}

// The size modifier of attack and armour class: +8 for Fine to -8 for Colossal and beyond.
int32_t SizeModifierOf(int32_t size) {
  const int32_t modifiers[] = {8, 4, 2, 1, 0, -1, -2, -4, -8};
  return modifiers[std::min(size, 8)];
}

// A monster's hit points: the listed ones, changed by what the sizes grown gave the
// Constitution of the listed hit dice, and for each added hit die 1 to its die plus the
// Constitution modifier after the sizes, at least 1; a template's Constitution counts for every
// hit die. An undead template takes the Constitution out again, and a mixed creature's scores
// are its class part's: those are left out.
void ExpectAddedHitDiceWithConstitution(const Character* c, const std::string& at) {
  const MonsterSource& m = TheSource.Monsters[c->Monster];
  const TemplateSource& t = TheSource.Templates[c->Template];
  int32_t added = c->HD - m.HD;
  // An epic dragon's drawn Great Constitution raised the score before the hit dice were added.
  if (c->IsMixed || added <= 0 || t.NewType.Equals(UNDEAD) ||
      monster_rules::Drawn(c, "GroßeKonstitution"_cp) > 0)
    return;
  int32_t grown = c->Absent[CON] ? 0 : ModifierOf(c->KO - t.AttrMod[CON]);
  int32_t templated = c->MKO - grown;
  // A larger hit die (a half-dragon's) adds its average to each listed hit die.
  int32_t larger = m.HD * (c->MonsterTWType - m.HDT) / 2;
  // A Toughness drawn for the added hit dice gives its 3 hit points, an epic one 20.
  int32_t toughness = 3 * monster_rules::Drawn(c, "Abhärtung"_cp) +
                      20 * monster_rules::Drawn(c, "EpischeAbhärtung"_cp);
  int32_t rolled = c->HP - m.TP - larger - (grown - ModifierOf(m.Attributes[CON])) * m.HD -
                   templated * c->HD - toughness;
  EXPECT_GE(rolled, added * std::max(1, 1 + grown)) << at;
  EXPECT_LE(rolled, added * std::max(1, c->MonsterTWType + grown)) << at;
}

// Every step of every shipped monster without a template has in the MonsterCR table the HG of
// the rule at its lowest and at its highest hit dice; a step without hit dice, or one that a
// monster growing at its first advanced hit die cannot have, is impossible.
TEST_F(MonsterInvariants, TheMonsterCRTableGivesEveryStepTheHGOfTheRule) {
  int32_t advanced = 0;
  for (int32_t monster = 0; monster < TheSource.MonstersCount; monster++) {
    const MonsterSource& m = TheSource.Monsters[monster];
    bool possible[MONSTER_CR_STEPS] = {true, m.HDMin > 0 && !(m.HDInc > 0 && m.HDMin >= m.HDInc),
                                       m.HDInc > 0 && m.HDInc != m.HDInc2, m.HDInc2 > 0};
    for (int32_t step = 0; step < MONSTER_CR_STEPS; step++) {
      std::string at = std::string(m.Name.Text()) + " step " + std::to_string(step);
      int32_t high;
      int32_t low = DetermineCR(monster, step, 0, &high, 0, 0);
      if (!possible[step]) {
        EXPECT_GE(low, IMPOSSIBLE_CR) << at;
        continue;
      }
      HitDiceRangeOfStep range = StepRange(m, step);
      ASSERT_LE(range.lowest, range.highest) << at;
      EXPECT_EQ(low, m.CR + HitDiceShare(m, range.lowest)) << at;
      EXPECT_EQ(high, m.CR + HitDiceShare(m, range.highest)) << at;
      advanced += step > 0;
    }
  }
  EXPECT_GT(advanced, TheSource.MonstersCount);
}

// What the sample held of each rule's cases.
struct Seen {
  int32_t typeChanged = 0, halfDragons = 0, clawsAndBite = 0, halfRows = 0, singleRows = 0,
          mindless = 0, advancedSkills = 0, hideMoved = 0, drawnFeats = 0, focusedRows = 0,
          epicLines = 0, monks = 0, tailSlaps = 0;
};

// A template keeps the base creature's base attack and saves, whatever type it gives; a
// half-dragon's hit die is one step larger (a d12 at most); a half-celestial or half-fiend has a
// mind; a half-dragon or half-fiend has two claws and a bite, primary unless it wields a weapon.
void ExpectTheBaseCreaturesHitDice(const Character* c, Seen* seen, const std::string& at) {
  if (c->IsMixed || c->Template == 0 || IsSkeleton(c) || IsZombie(c)) return;
  const MonsterSource& m = TheSource.Monsters[c->Monster];
  const MonsterTypeSource& base = TheSource.MonsterTypes[m.Type];
  EXPECT_EQ(c->BAB, CalcBAB(c->HD, base.GA)) << at;
  EXPECT_EQ(c->RWRefBase, CalcSave(c->HD, base.RWRef)) << at;
  EXPECT_EQ(c->RWWilBase, CalcSave(c->HD, base.RWWil)) << at;
  EXPECT_EQ(c->RWZaehBase, CalcSave(c->HD, base.RWZaeh)) << at;
  seen->typeChanged += c->MonsterType != m.Type;
  if (monster_rules::Named(c, "HalbDrache")) {
    EXPECT_EQ(c->MonsterTWType, std::min(12, m.HDT + 2)) << at;
    seen->halfDragons++;
  }
  if (monster_rules::Named(c, "HalbHimmlisch") || monster_rules::Named(c, "HalbUnhold")) {
    EXPECT_GE(m.Attributes[INT], 4) << at;
  }
  if (!GainsClawsAndBite(c) || m.AttackCount > 4) return;
  int32_t claws = 0, bites = 0;
  // A claw is listed among the weapons without a price: only a bought weapon makes the new
  // rows secondary.
  bool armed = false;
  for (int32_t k = 0; k < m.AttackCount; k++) armed = armed || WeaponOfRow(c->NatName[k]) >= 0;
  int32_t primary = c->BAB + c->MST + c->SizeAttack;
  for (int32_t k = 0; k < c->NatCount; k++) {
    claws += c->NatName[k].Equals("Klaue") ? c->NatNumber[k] : 0;
    bites += c->NatName[k].Equals("Biss") ? c->NatNumber[k] : 0;
    if (k < m.AttackCount) continue;
    EXPECT_EQ(c->NatAttack[k], primary - (armed ? 5 : 0)) << at << " " << k;
  }
  EXPECT_GE(claws, 2) << at;
  EXPECT_GE(bites, 1) << at;
  seen->clawsAndBite++;
}

// A character's claws and bite: two claws and a bite of its race's size (1W4 and 1W6 when medium)
// at its melee attack, 5 lower with half the Strength bonus beside a weapon.
void ExpectClawsAndBiteOfACharacter(const Character* c, const std::string& at) {
  bool armed = false;
  for (int32_t slot = 0; slot < OwnSlots(c); slot++)
    armed = armed || c->Equipment[slot].EquipType == EQUIP_WEAPON;
  ASSERT_EQ(c->NatCount, 2) << at;
  int32_t medium = TheSource.Races[c->Race].Size == 0;
  for (int32_t k = 0; k < 2; k++) {
    EXPECT_EQ(c->NatAttack[k], c->MeleeAttack - (armed ? 5 : 0)) << at;
    EXPECT_EQ(c->NatDmgBonus[k], StrengthPartOf(c->MST, armed ? 1 : 2)) << at;
  }
  EXPECT_TRUE(c->NatName[0].Equals("Klaue")) << at;
  EXPECT_EQ(c->NatNumber[0], 2) << at;
  EXPECT_TRUE(c->NatName[1].Equals("Biss")) << at;
  if (medium) {
    EXPECT_EQ(c->NatDie[0], 4) << at;
    EXPECT_EQ(c->NatDie[1], 6) << at;
  }
}

// Each listed row whose damage shows its share of the listed Strength (half for a secondary
// attack, one and a half times for the only attack) keeps that share of the Strength now.
void ExpectTheStrengthShares(const Character* c, Seen* seen, const std::string& at) {
  if (IsSkeleton(c) || c->Absent[STR]) return;
  const MonsterSource& m = TheSource.Monsters[c->Monster];
  int32_t listed = ModifierOf(m.Attributes[STR]), now = c->MST;
  if (listed < 2 || now == listed) return;
  for (int32_t k = 0; k < m.AttackCount; k++) {
    if (m.DmgA[k] <= 0 || TemplateAttackRow(c, k)) continue;
    bool single = m.AttackCount == 1 && m.Number[k] == 1;
    int32_t halves = single && m.DmgC[k] == StrengthPartOf(listed, 3)    ? 3
                     : !single && m.DmgC[k] == StrengthPartOf(listed, 1) ? 1
                                                                          : 0;
    if (halves == 0) continue;
    // A mixed creature's class part runs the feats of its hit dice, on no row.
    int32_t drawn = c->IsMixed ? 0 : monster_rules::DrawnDamage(c, k);
    EXPECT_EQ(c->NatDmgBonus[k] - m.DmgC[k] - drawn,
              StrengthPartOf(now, halves) - StrengthPartOf(listed, halves))
        << at << " row " << k << " Str " << listed << " to " << now;
    (halves == 1 ? seen->halfRows : seen->singleRows)++;
  }
}

// A skeleton or zombie has no Intelligence, Wisdom 10 and Charisma 1. It drops the base
// creature's class levels and counts its racial hit dice as d12 (a zombie twice as many), with
// an undead's base attack and saves and only its modifiers beside them; its one feat is a
// skeleton's Improved Initiative (+4 on initiative) or a zombie's Toughness, so nothing a lost
// feat gave is left: every attack is base attack + Str + size, 5 less for a secondary one. A
// skeleton's natural armour is its size's and its two claws have the size's dice; a zombie adds
// its size's step to the base creature's. Neither has skill ranks.
void ExpectMindlessUndead(const Character* c, const std::string& at) {
  const MonsterSource& m = TheSource.Monsters[c->Monster];
  const MonsterTypeSource& undead = TheSource.MonsterTypes[c->MonsterType];
  ASSERT_TRUE(undead.Name.Equals(UNDEAD)) << at;
  bool skeleton = IsSkeleton(c);
  const char* onlyFeat = "Abhärtung"_cp;
  if (skeleton) onlyFeat = "VerbesserteInitiative";
  EXPECT_EQ(c->Absent[INT], 1) << at;
  EXPECT_EQ(c->IN, 0) << at;
  EXPECT_EQ(c->WE, 10) << at;
  EXPECT_EQ(c->CH, 1) << at;
  EXPECT_EQ(c->MonsterTWType, 12) << at;
  EXPECT_EQ(c->ClassCount, 0) << at;
  EXPECT_EQ(c->HD, BaseHitDice(c) * (skeleton ? 1 : 2)) << at;
  EXPECT_LE(c->HD, MOST_UNDEAD_HIT_DICE) << at;
  EXPECT_EQ(c->BAB, CalcBAB(c->HD, undead.GA)) << at;
  EXPECT_EQ(c->RWRef, CalcSave(c->HD, undead.RWRef) + c->MGE) << at;
  EXPECT_EQ(c->RWWil, CalcSave(c->HD, undead.RWWil) + c->MWE) << at;
  EXPECT_EQ(c->RWZaeh, CalcSave(c->HD, undead.RWZaeh)) << at;
  EXPECT_EQ(c->Initiative, c->MGE + (skeleton ? 4 : 0)) << at;
  int32_t primary = c->BAB + c->MST + c->SizeAttack;
  for (int32_t k = 0; k < c->NatCount; k++)
    EXPECT_TRUE(c->NatAttack[k] == primary || c->NatAttack[k] == primary - 5)
        << at << " attack " << k << ": " << c->NatAttack[k] << " beside " << primary;
  int32_t natural = monster_rules::UndeadArmour(c, c->Size);
  if (skeleton) {
    ASSERT_EQ(c->NatCount, 1) << at;
    EXPECT_EQ(c->NatAttack[0], primary) << at;
    const int32_t clawDie[] = {1, 1, 2, 3, 4, 6, 8, 6, 6, 6};
    EXPECT_EQ(c->NatDie[0], clawDie[std::min(c->Size, 9)]) << at << " size " << c->Size;
    EXPECT_EQ(c->AC, natural) << at;
  } else {
    // The listed armour class holds the natural armour of the listed size beside the Dexterity
    // and size modifiers; each size grown adds its row's.
    int32_t grown = 0;
    for (int32_t size = m.Size; size < c->Size; size++) grown += TheSource.Sizes[size].AC;
    int32_t listed = m.AC - 10 - ModifierOf(m.Attributes[DEX]) - SizeModifierOf(m.Size);
    EXPECT_EQ(c->AC, listed + grown + natural) << at;
  }
  ASSERT_EQ(c->FeatCount, 1) << at;
  EXPECT_TRUE(TheSource.Feats[c->Feats[0]].Name.Equals(onlyFeat)) << at;
  for (int32_t slot = 0; slot < c->SkillCount; slot++)
    EXPECT_EQ(c->SkillRanks[slot], 0) << at << " skill " << slot;
}

// Hide moves by 4 for every size step from medium, up for a smaller body.
constexpr int32_t HIDE_PER_SIZE_STEP = 4;

// Monsters whose listed skills are their own (a dragon without listed feats chooses its skills)
// and whose figures no template or class part changed.
bool PlainListedMonster(const Character* c) {
  const MonsterSource& m = TheSource.Monsters[c->Monster];
  bool chosen = TheSource.MonsterTypes[m.Type].Name.Equals("Dragon") && m.FeatCount == 0;
  return !c->IsMixed && c->Template == 0 && !chosen;
}

bool IsHide(int32_t skill) { return TheSource.Skills[skill].Name.Equals("Verstecken"); }

int32_t SkillModifier(int32_t skill, const int32_t* scores) {
  int32_t a = TheSource.Skills[skill].Attr;
  return a >= 0 && a < ATTRIBUTE_COUNT ? ModifierOf(scores[a]) : 0;
}

// The added hit dice spend their skill points as ranks, (skill points of the type + Int
// modifier) a hit die, on the listed skills that hold ranks, each up to hit dice + 3; a listed
// total keeps its ranks up to the listed hit dice + 3 and the rest as a bonus, and no rank above
// the maximum becomes one. A size grown moves Hide by 4 a step down.
void ExpectSkillPointsSpentAsRanks(const Character* c, Seen* seen, const std::string& at) {
  if (!PlainListedMonster(c) || monster_rules::DrewASkillFeat(c)) return;
  const MonsterSource& m = TheSource.Monsters[c->Monster];
  const int32_t now[ATTRIBUTE_COUNT] = {c->ST, c->GE, c->KO, c->IN, c->WE, c->CH};
  int32_t added = 0, room = 0;
  for (int32_t k = 0; k < m.SkillCount; k++) {
    int32_t skill = m.Skill[k], slot = FindSkillEntry(c, skill);
    ASSERT_GE(slot, 0) << at << " skill " << k;
    int32_t listed = m.SkillRanks[k];
    if (listed == 0) continue;
    int32_t listedModifier = SkillModifier(skill, m.Attributes);
    int32_t listedRanks = std::min(m.HD + 3, listed - listedModifier);
    int32_t listedBonus = listed - listedModifier - listedRanks;
    int32_t hide = IsHide(skill) ? -HIDE_PER_SIZE_STEP * (c->Size - m.Size) : 0;
    int32_t ranks = c->SkillRanks[slot], bonus = c->SkillBoost[slot] - hide;
    EXPECT_LE(ranks, c->HD + 3) << at << " skill " << k;
    // A smaller modifier is kept in the total, as ranks or as a bonus.
    int32_t lost = std::max(0, listedModifier - SkillModifier(skill, now));
    EXPECT_LE(bonus, std::max(0, listedBonus) + lost) << at << " skill " << k;
    // A total below the modifier keeps the least ranks and the rest as a penalty.
    added += ranks + bonus + SkillModifier(skill, now) + c->SkillMalus[slot] - listed;
    if (listedRanks > 0) room += c->HD + 3 - listedRanks;
    seen->hideMoved += hide != 0;
  }
  if (c->HD == m.HD) return;
  const MonsterTypeSource& type = TheSource.MonsterTypes[m.Type];
  // A type without skill points (constructs, oozes) gains none.
  int32_t points = type.Skills == 0 ? 0
                                    : (type.Skills + std::max(0, ModifierOf(m.Attributes[INT]))) *
                                          (c->HD - m.HD);
  EXPECT_EQ(added, std::min(points, room)) << at << " HD " << c->HD;
  seen->advancedSkills += m.SkillCount > 0;
}

// Every feat drawn for a monster's hit dice (a dragon's, or an advanced monster's) shows its
// bonus once, as the listed ones do in the listed figures: on saves and initiative, and a
// weapon feat on the attack rows of the natural weapon it names.
void ExpectDrawnFeatsCountOnce(const Character* c, Seen* seen, const std::string& at) {
  if (c->IsMixed || c->Template != 0) return;
  const MonsterSource& m = TheSource.Monsters[c->Monster];
  int32_t drawn = 0;
  for (int32_t figure = 0; figure < monster_rules::FIGURES; figure++) {
    int32_t feats = 0;
    for (int32_t k = 0; k < c->FeatCount; k++) {
      int32_t bonus = monster_rules::BonusOf(c->Feats[k], monster_rules::Figure(figure));
      feats += bonus;
      drawn += bonus > 0 && monster_rules::Listed(m, c->Feats[k]) == 0;
    }
    EXPECT_EQ(monster_rules::Rest(c, monster_rules::Figure(figure)),
              monster_rules::ListedOwnRest(m, monster_rules::Figure(figure)) + feats)
        << at << " figure " << figure;
  }
  seen->drawnFeats += drawn;
  // The rows move together but for the weapon feats drawn beyond the listed ones.
  for (int32_t k = 1; k < m.AttackCount; k++) {
    int32_t focus = monster_rules::DrawnFocus(c, k) - monster_rules::DrawnFocus(c, 0);
    EXPECT_EQ(c->NatAttack[k] - c->NatAttack[0], m.Attack[k] - m.Attack[0] + focus)
        << at << " row " << k;
    seen->focusedRows += focus != 0;
  }
}

// A row's label says what its figures are: a row that takes half the Strength is a secondary
// attack, and so is a natural attack that takes one and a half times it beside other rows (only
// a creature's single attack takes that as a primary one).
void ExpectTheLabelsOfTheFigures(const Character* c, Seen* seen, const std::string& at) {
  for (int32_t k = 0; k < c->NatCount; k++) {
    bool natural = WeaponOfRow(c->NatName[k]) < 0;
    bool tailSlap = natural && c->NatStrength[k] == STRENGTH_AND_HALF &&
                    TheSource.Monsters[c->Monster].AttackCount > 1;
    if (c->NatStrength[k] != HALF_STRENGTH && !tailSlap) continue;
    EXPECT_EQ(c->NatKind[k], SECONDARY_KIND) << at << " row " << k << " " << c->NatName[k].Text();
    seen->tailSlaps += tailSlap;
  }
}

// The melee and ranged lines hold the base attack, the epic attack bonus, the attribute, the
// size and the rest, as the rows do.
void ExpectTheAttackLines(const Character* c, const std::string& at) {
  EXPECT_EQ(c->MeleeAttack,
            c->BAB + c->EpicAttack + c->MeleeAttr + c->SizeAttack + c->MeleeOther)
      << at;
  EXPECT_EQ(c->RangedAttack,
            c->BAB + c->EpicAttack + c->RangedAttr + c->SizeAttack + c->RangedOther)
      << at;
}

// A monk's unarmed blow by the class table of a medium body, moved by the size table to the
// creature's size.
void ExpectTheMonksBlowOfItsSize(const Character* c, Seen* seen, const std::string& at) {
  int32_t level = 0;
  for (int32_t slot = 0; slot < c->ClassCount; slot++)
    if (TheSource.Chars[c->Classes[slot]].Name.Equals("Mönch"_cp)) level = c->ClassLevels[slot];
  if (level == 0) return;
  const int32_t dice[] = {1, 1, 1, 2, 2, 2}, die[] = {6, 8, 10, 6, 8, 10};
  int32_t row = std::min(5, level / 4), n = dice[row], d = die[row];
  ResizeDamageDice(&n, &d, c->Size - 4);
  EXPECT_EQ(c->Unarmed1, n) << at << " monk " << level << " size " << c->Size;
  EXPECT_EQ(c->Unarmed2, d) << at << " monk " << level << " size " << c->Size;
  seen->monks += c->Size != 4;
}

TEST_F(MonsterInvariants, AThousandMonstersAndMixedCreaturesPerBandKeepTheirRanges) {
  Seen seen;
  for (shipped::Band band : shipped::HG_BANDS) {
    for (int32_t kind : {shipped::MONSTER, shipped::MIXED}) {
      for (int32_t i = 0; i < shipped::CHARACTERS_PER_BAND; i++) {
        int32_t hg = band.low + i % (band.high - band.low + 1);
        const Character* c = Create(kind, hg, i);
        std::string at = Where(kind, hg, i);
        ExpectMonsterWithinItsRanges(c, at);
        if (HasFailure()) return;
        at += std::string(" ") + TheSource.Monsters[c->Monster].Name.Text();
        ExpectTheWantedHG(c, at);
        ExpectTheListedDamageAtItsSize(c, at);
        ExpectAddedHitDiceWithConstitution(c, at);
        ExpectTheBaseCreaturesHitDice(c, &seen, at);
        ExpectTheStrengthShares(c, &seen, at);
        ExpectSkillPointsSpentAsRanks(c, &seen, at);
        ExpectDrawnFeatsCountOnce(c, &seen, at);
        ExpectTheLabelsOfTheFigures(c, &seen, at);
        monster_rules::ExpectScoresOfAtLeastOne(c, at);
        ExpectTheAttackLines(c, at);
        ExpectTheMonksBlowOfItsSize(c, &seen, at);
        seen.epicLines += c->IsMixed && c->EpicAttack > 0;
        if (IsSkeleton(c) || IsZombie(c)) {
          ExpectMindlessUndead(c, at);
          seen.mindless++;
        }
        // The remaining hit points start at the total.
        EXPECT_EQ(c->HPShown, c->HPTotal) << at;
        if (HasFailure()) return;
      }
    }
  }
  EXPECT_GE(seen.typeChanged, 40);
  EXPECT_GE(seen.halfDragons, 15);
  EXPECT_GE(seen.clawsAndBite, 30);
  EXPECT_GE(seen.halfRows, 500);
  EXPECT_GE(seen.singleRows, 100);
  EXPECT_GE(seen.mindless, 40);
  EXPECT_GE(seen.advancedSkills, 100);
  EXPECT_GE(seen.hideMoved, 10);
  EXPECT_GE(seen.drawnFeats, 30);
  EXPECT_GE(seen.focusedRows, 3);
  EXPECT_GE(seen.epicLines, 30);
  EXPECT_GE(seen.monks, 5);
  EXPECT_GE(seen.tailSlaps, 10);
}

// Every monster that can be a skeleton or a zombie, made as one at its listed hit dice.
// A chuul fights with its claws alone: a half-fiend chuul's new bite is a primary attack, since
// a claw, listed among the weapons without a price, is no weapon that it wields.
TEST_F(MonsterInvariants, AClawedHalfFiendBitesAsAPrimaryAttack) {
  int32_t monster = FindMonster("Chuul"), tmpl = FindTemplate("HalbUnhold"), high;
  int32_t hg = DetermineCR(monster, 0, tmpl, &high, 0, 0);
  ASSERT_LT(hg, IMPOSSIBLE_CR);
  Character* c = Create(shipped::MONSTER, hg, monster, monster, tmpl);
  Seen seen;
  ExpectTheBaseCreaturesHitDice(c, &seen, "Chuul HalbUnhold");
  EXPECT_EQ(seen.clawsAndBite, 1);
}

// The MonsterCR table offers a skeleton or zombie only of the hit dice that the template allows:
// a variant whose lowest hit dice are more is impossible, and the highest HG of one that starts
// below is that of the most allowed. A skeleton or zombie grown by '+' stops there too.
TEST_F(MonsterInvariants, SkeletonsAndZombiesHaveAtMostTwentyHitDice) {
  int32_t cut = 0, refused = 0;
  for (const char* name : {SKELETON, "Zombie"}) {
    int32_t tmpl = FindTemplate(name), perDie = strcmp(name, SKELETON) == 0 ? 1 : 2;
    int32_t most = MOST_UNDEAD_HIT_DICE / perDie;
    for (int32_t m = 0; m < TheSource.MonstersCount; m++) {
      const MonsterSource& monster = TheSource.Monsters[m];
      for (int32_t step = 0; step < MONSTER_CR_STEPS; step++) {
        HitDiceRangeOfStep range = StepRange(monster, step);
        int32_t high, plainHigh;
        int32_t low = DetermineCR(m, step, tmpl, &high, 0, 0);
        int32_t plain = DetermineCR(m, step, 0, &plainHigh, 0, 0);
        if (plain >= IMPOSSIBLE_CR || low >= IMPOSSIBLE_CR) continue;
        std::string at = std::string(name) + " " + monster.Name.Text() + " step " +
                         std::to_string(step);
        EXPECT_LE(range.lowest, most) << at;
        if (range.highest <= most) continue;
        cut++;
        EXPECT_EQ(high, monster_rules::TemplateHG(name, monster.CR, most) +
                            HitDiceShare(monster, most))
            << at;
      }
    }
  }
  EXPECT_GE(cut, 5);
  // Monsters that advance far beyond: '+' stops at 20 hit dice with a message.
  for (const char* name : {SKELETON, "Zombie"}) {
    int32_t tmpl = FindTemplate(name);
    for (const char* monster : {"Behir", "Chuul", "Bulette"}) {
      int32_t m = FindMonster(monster), high;
      int32_t hg = DetermineCR(m, 0, tmpl, &high, 0, 0);
      if (hg >= IMPOSSIBLE_CR) continue;
      Character* c = Create(shipped::MONSTER, hg, m, m, tmpl);
      testing::internal::CaptureStdout();
      for (int32_t k = 0; k < 2 * MOST_UNDEAD_HIT_DICE; k++) {
        ChangeHD(c, '+', 0);
        CalculateFinalValues(c, 0);
      }
      testing::internal::GetCapturedStdout();
      EXPECT_LE(c->HD, MOST_UNDEAD_HIT_DICE) << name << " " << monster;
      refused += c->HD > MOST_UNDEAD_HIT_DICE - 2;
    }
  }
  EXPECT_GE(refused, 2);
}

TEST_F(MonsterInvariants, EverySkeletonAndZombieIsMindlessAndKeepsOnlyItsTemplatesFeat) {
  for (const char* name : {SKELETON, "Zombie"}) {
    int32_t tmpl = FindTemplate(name), made = 0, armoured = 0;
    for (int32_t m = 0; m < TheSource.MonstersCount; m++) {
      int32_t high;
      int32_t hg = DetermineCR(m, 0, tmpl, &high, 0, 0);
      if (hg >= IMPOSSIBLE_CR) continue;
      std::string at = std::string(name) + " " + TheSource.Monsters[m].Name.Text();
      const Character* c = Create(shipped::MONSTER, hg, m, m, tmpl);
      ExpectMindlessUndead(c, at);
      // At the listed hit dice, every hit die counts its average.
      EXPECT_EQ(c->HP, c->HD * 13 / 2 + (IsZombie(c) ? 3 : 0)) << at;
      // A zombie keeps the listed armour and its slowing; a skeleton wears none.
      const MonsterSource& listed = TheSource.Monsters[m];
      int32_t speed = IsZombie(c) || listed.UnarmouredSpeed == 0 ? listed.Speed
                                                                 : listed.UnarmouredSpeed;
      EXPECT_EQ(c->Range, RangeOfSpeed(speed)) << at;
      armoured += listed.UnarmouredSpeed > 0;
      made++;
      if (HasFailure()) return;
    }
    EXPECT_GT(made, 20) << name;
    EXPECT_GE(armoured, 3) << name;
  }
}

// Class characters of HG 8 to 19: their companions, raised in Strength by their masters' levels,
// keep each row's share of the Strength modifier. An animal companion of effective druid level 9
// or more with three natural attacks or more has Multiattack by the druid-level table: a
// secondary row listed 5 below the first one is 2 below it. A half-dragon or half-fiend has two
// claws and a bite of its size at its melee attack, secondary beside a weapon it carries.
TEST_F(MonsterInvariants, CompanionsKeepTheirStrengthSharesAndTheirMultiattack) {
  constexpr int32_t SEEDS = 3000, MULTIATTACK_LEVEL = 9, LOW_HG = 8, HG_SPAN = 12;
  int32_t checked = 0, templated = 0;
  Seen seen;
  for (int32_t seed = 0; seed < SEEDS; seed++) {
    int32_t hg = LOW_HG + seed % HG_SPAN;
    const Character* c = Create(shipped::CLASSES, hg, seed);
    std::string where = Where(shipped::CLASSES, hg, seed);
    if (GainsClawsAndBite(c)) {
      ExpectClawsAndBiteOfACharacter(c, where);
      templated++;
    }
    for (const Character* companion : {c->MountChar, c->ServantChar, c->Companions})
      if (companion) ExpectTheStrengthShares(companion, &seen, where + " companion");
    if (c->AnimalCompanion < MULTIATTACK_LEVEL || c->CompanionCount == 0) continue;
    const Character* animal = &c->Companions[0];
    const MonsterSource& m = TheSource.Monsters[animal->Monster];
    int32_t attacks = 0;
    bool listsTheFeat = false;
    for (int32_t k = 0; k < m.AttackCount; k++) attacks += m.Number[k];
    for (int32_t k = 0; k < m.FeatCount; k++)
      listsTheFeat = listsTheFeat || TheSource.Feats[m.Feat[k]].Name.Equals("Mehrfachangriff");
    if (attacks < 3 || listsTheFeat) continue;
    std::string at = Where(shipped::CLASSES, hg, seed) + " " + m.Name.Text();
    for (int32_t k = 1; k < m.AttackCount; k++) {
      if (m.AttackKind[k] != 1 || m.Attack[0] - m.Attack[k] != 5) continue;
      int32_t focus = monster_rules::DrawnFocus(animal, 0) - monster_rules::DrawnFocus(animal, k);
      EXPECT_EQ(animal->NatAttack[0] - animal->NatAttack[k], 2 + focus) << at << " row " << k;
      checked++;
    }
    if (HasFailure()) return;
  }
  EXPECT_GE(checked, 10);
  EXPECT_GE(seen.halfRows + seen.singleRows, 50);
  EXPECT_GE(templated, 3);
}

}  // namespace
