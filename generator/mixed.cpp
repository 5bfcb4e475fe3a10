// Mixed creatures: the class part of a monster, built as a character on the thread's scratch
// character and record, and merged into the monster.
#include <cstdint>
#include <cstring>

#include "base/numbers.h"
#include "generator/generator.h"
#include "generator/rule_names.h"
#include "random/record_types.h"
#include "ruledb/looked_up_names.h"
#include "ruledb/source.h"

namespace ZUV_RT {

namespace {

// The class part is a human.
RuleName Human = {names::Mensch};

// The composite bows are known by this part of their names.
const char* const COMPOSITE_BOW = names::Komposit;

// A character's base Range, which the monster's own Range already holds.
constexpr float BASE_RANGE = 9.0f;

int32_t HigherScoreModifier(const Character* c) { return c->ST >= c->GE ? c->MST : c->MGE; }

// The class part takes the monster's feats over and runs their scripts: a listed feat of a
// school or a discipline gets its parameter first, as a chosen one would (a script cannot use a
// parameter that names nothing). Skill feats get theirs with the class part's skills.
void GiveListedFeatsTheirParameters(Character* monster) {
  for (int32_t i = 0; i < monster->FeatCount; i++) {
    int32_t dep = TheSource.Feats[monster->Feats[i]].Dep;
    if (monster->FeatParams[i] == PARAM_NONE && (dep == DEP_SCHOOL || dep == DEP_DISCIPLINE))
      DoFeatDep(monster, i);
  }
}

// The class part: a character of the monster's class share, on the monster's scores.
void MakeClassPart(Character* monster, Character* sub, int32_t* scores) {
  CreationRecord* r = monster->Context.ScratchRecord;
  ClearScratchRecord(r);
  const int32_t monsterScores[ATTRIBUTE_COUNT] = {monster->ST, monster->GE, monster->KO,
                                                  monster->IN, monster->WE, monster->CH};
  for (int32_t a = 0; a < ATTRIBUTE_COUNT; a++) scores[a] = Max(0, monsterScores[a]);
  r->CRMin = r->CRMax = monster->ClassCR;
  r->Race = NamedRace(&Human);
  sub->Record = r;
  sub->IsSubChar = 1;
  sub->IsCompanion = 0;
  sub->Master = monster;
  sub->PresetScores = scores;
  ShareContext(&sub->Context, monster->Context);
  CreateCharacter(sub, 1);
  sub->PresetScores = nullptr;
  int32_t* subScores[ATTRIBUTE_COUNT] = {&sub->ST, &sub->GE, &sub->KO,
                                         &sub->IN, &sub->WE, &sub->CH};
  for (int32_t a = 0; a < ATTRIBUTE_COUNT; a++)
    if (monsterScores[a] < 1) *subScores[a] = 0;
}

void MergeClasses(Character* monster, const Character* sub) {
  for (int32_t k = 0; k < sub->ClassCount; k++) {
    CheckClassRoom(monster);
    int32_t slot = monster->ClassCount++;
    monster->Classes[slot] = sub->Classes[k];
    monster->CasterOnly[slot] = sub->CasterOnly[k];
    monster->ClassLevels[slot] = sub->ClassLevels[k];
    monster->PreEpicLevels[slot] = sub->PreEpicLevels[k];
    monster->CasterLevels[slot] = sub->CasterLevels[k];
    memcpy(monster->SpellsChosen[slot], sub->SpellsChosen[k], sizeof sub->SpellsChosen[k]);
    memcpy(monster->SpellsKnown[slot], sub->SpellsKnown[k], sizeof sub->SpellsKnown[k]);
    memcpy(monster->SpellsPerDay[slot], sub->SpellsPerDay[k], sizeof sub->SpellsPerDay[k]);
    memcpy(monster->SpellsChosenCount[slot], sub->SpellsChosenCount[k],
           sizeof sub->SpellsChosenCount[k]);
  }
  monster->Level += sub->Level;
}

// Armour or a shield that the class part bought takes the place of the listed one.
bool BoughtArmour(const Character* sub) { return sub->ACArmor > 0; }
bool BoughtShield(const Character* sub) { return sub->ACShield > 0; }

// The listed figures hold what the listed armour and shield cost: the speed that the armour
// leaves and the check penalty in the skills that armour hinders. Where bought ones take their
// place, that cost goes with them; the bought ones' own comes with the class part.
void TakeOffListedArmour(Character* monster, const Character* sub) {
  if (!WearsListedArmour(monster)) return;
  const MonsterSource& m = TheSource.Monsters[monster->Monster];
  int32_t penalty = 0;
  if (BoughtArmour(sub)) {
    penalty += m.WornArmourPenalty;
    monster->Range += ListedArmourSlowing(m);
  }
  if (BoughtShield(sub)) penalty += m.WornShieldPenalty;
  for (int32_t k = 0; k < m.SkillCount && penalty > 0; k++) {
    int32_t slot = FindSkillEntry(monster, m.Skill[k]);
    int32_t hindered = TheSource.Skills[m.Skill[k]].ArmorMalus;
    if (slot >= 0 && hindered > 0) RaiseListedSkill(monster, slot, hindered * penalty);
  }
}

void MergeFeatsAndSkills(Character* monster, const Character* sub) {
  monster->UseProfile = sub->UseProfile;
  monster->Profile = sub->Profile;
  monster->ProfileBoost = sub->ProfileBoost;
  monster->GeneralDC = sub->GeneralDC;
  monster->ArcaneDC = sub->ArcaneDC;
  monster->DivineDC = sub->DivineDC;
  memcpy(monster->SchoolDC, sub->SchoolDC, sizeof sub->SchoolDC);
  monster->FeatCount = sub->FeatCount;
  memcpy(monster->Feats, sub->Feats, sizeof(int32_t) * size_t(sub->FeatCount));
  memcpy(monster->FeatParams, sub->FeatParams, sizeof(int32_t) * size_t(sub->FeatCount));
  memcpy(monster->FeatMarks, sub->FeatMarks, sizeof(int32_t) * size_t(sub->FeatCount));
  for (int32_t k = 0; k < sub->SkillCount; k++)
    MergeSkill(monster, sub->Skills[k], sub->SkillRanks[k], sub->SkillHalf[k], sub->SkillBoost[k],
               sub->SkillMalus[k]);
  monster->SkillPoints += sub->SkillPoints;
}

// The class part's items become the monster's. Its sale value has already added each item's
// price to the item's value, and the monster's adds it again: the price is taken back out, so
// that each item is valued once. The base attack of the monster goes into the weapons' totals
// as they stand, but not into their attack bonus, which every recomputation adds to the full
// base attack (the monster's included).
void MoveEquipment(Character* monster, Character* sub) {
  for (int32_t k = 0; k < monster->EquipCount; k++) monster->Equipment[k].Clear();
  for (int32_t k = 0; k < sub->EquipCount; k++) {
    EquipSlot* slot = &monster->Equipment[k];
    slot->MoveFrom(&sub->Equipment[k]);
    slot->Value -= slot->PricePaid;
    if (slot->EquipType != EQUIP_WEAPON) continue;
    slot->AttackTotal += monster->BAB;
    // The class part was made medium; its weapons are the monster's size.
    ResizeWeaponDamage(slot, monster->Size - MEDIUM_SIZE);
  }
  monster->EquipCount = sub->EquipCount;
  sub->EquipCount = 0;
}

void MergeTextsAndMoney(Character* monster, const Character* sub) {
  monster->Notes.Append(sub->Notes);
  monster->PrimaryText.Append(sub->PrimaryText);
  monster->SecondaryText.Append(sub->SecondaryText);
  monster->SecondWeaponText.Append(sub->SecondWeaponText);
  monster->Money = sub->Money;
  monster->MoneyLeft = sub->MoneyLeft;
  monster->TreasureBudget = sub->TreasureBudget;
  monster->TreasureLeft = sub->TreasureLeft;
}

// Armour class, hit points and saves gain what the classes gave beyond the attributes, which
// the monster's totals hold already.
void MergeTotals(Character* monster, const Character* sub) {
  monster->ACTotal += sub->ACTotal - monster->MGE - 10;
  monster->HP += sub->HP;
  monster->HPTotal += sub->HPTotal;
  monster->HPBonus += sub->HPBonus;
  monster->RWRef += sub->RWRef - monster->MGE;
  monster->RWWil += sub->RWWil - monster->MWE;
  monster->RWZaeh += sub->RWZaeh - monster->MKO;
}

// What the change of the Strength modifier from oldModifier to newModifier changes on row k's
// damage. A launcher changes as a bought one: a crossbow and a plain bow take no Strength, a
// composite bow only up to its rating, which is the Strength the monster's row was listed with.
// Any other row, a melee or thrown weapon as a natural attack, moves by its share of the
// modifier (half for a weapon in the off hand, as for a secondary attack).
int32_t StrengthDamageChange(const Character* c, int32_t k, int32_t oldModifier,
                             int32_t newModifier) {
  int32_t weapon = WeaponOfRow(c->NatName[k]);
  const EquipmentSource* item = weapon < 0 ? nullptr : &TheSource.Equipment[weapon];
  if (!item || (item->SpecialType != GROUP_CROSSBOW && item->SpecialType != GROUP_BOW))
    return StrengthPart(newModifier, c->NatStrength[k]) -
           StrengthPart(oldModifier, c->NatStrength[k]);
  if (item->SpecialType == GROUP_CROSSBOW) return 0;
  return item->Name.Contains(COMPOSITE_BOW) ? Min(0, newModifier - oldModifier) : 0;
}

// Every row gains the class part's base attack and epic attack bonus.
void MergeAttacks(Character* monster, const Character* sub) {
  int32_t attack = sub->BAB + sub->EpicAttack + HigherScoreModifier(sub) -
                   HigherScoreModifier(monster);
  for (int32_t k = 0; k < monster->NatCount; k++) {
    monster->NatAttack[k] += attack;
    monster->NatDmgBonus[k] += StrengthDamageChange(monster, k, monster->MST, sub->MST);
  }
  monster->BAB += sub->BAB;
  monster->EpicAttack = sub->EpicAttack;
}

void MergeScores(Character* monster, const Character* sub) {
  int32_t* scores[ATTRIBUTE_COUNT] = {&monster->ST, &monster->GE, &monster->KO,
                                      &monster->IN, &monster->WE, &monster->CH};
  const int32_t subScores[ATTRIBUTE_COUNT] = {sub->ST, sub->GE, sub->KO, sub->IN, sub->WE, sub->CH};
  for (int32_t a = 0; a < ATTRIBUTE_COUNT; a++) {
    monster->Absent[a] = monster->Absent[a] || sub->Absent[a];
    *scores[a] = monster->Absent[a] ? 0 : subScores[a];
  }
  CalcModifiers(monster);
  // The lines hold the epic attack bonus that the rows took.
  monster->MeleeAttack = monster->BAB + monster->EpicAttack + monster->MST + monster->SizeAttack;
  monster->MeleeAttr = monster->MST;
  monster->MeleeOther = sub->MeleeOther;
  monster->RangedAttack = monster->BAB + monster->EpicAttack + monster->MGE + monster->SizeAttack;
  monster->RangedAttr = monster->MGE;
  monster->RangedOther = sub->RangedOther;
}

// The monster's listed armour class holds the armour and shield it wears: they leave its other
// bonus for the armour and shield parts, where bought ones replace them. Bracers bought in
// place of armour give an armour bonus too, so the worn armour counts only above theirs.
void MergeArmour(Character* monster, const Character* sub) {
  const MonsterSource& m = TheSource.Monsters[monster->Monster];
  bool wears = WearsListedArmour(monster);
  int32_t armour = wears ? m.WornArmour : 0, shield = wears ? m.WornShield : 0;
  monster->AC += sub->AC - armour - shield;
  monster->ACArmor =
      BoughtArmour(sub) ? sub->ACArmor : Max(0, armour - ArmourBonusOutsideArmour(sub));
  monster->ACShield = BoughtShield(sub) ? sub->ACShield : shield;
  monster->ACTotal +=
      monster->ACArmor + monster->ACShield - sub->ACArmor - sub->ACShield - armour - shield;
}

void MergeDefences(Character* monster, const Character* sub) {
  monster->ACDex = sub->ACDex;
  MergeArmour(monster, sub);
  monster->RWRefBase += sub->RWRefBase;
  monster->RWWilBase += sub->RWWilBase;
  monster->RWZaehBase += sub->RWZaehBase;
  monster->RWRefRest += sub->RWRefRest;
  monster->RWWilRest += sub->RWWilRest;
  monster->RWZaehRest += sub->RWZaehRest;
  monster->RWRefAttr = sub->RWRefAttr;
  monster->RWWilAttr = sub->RWWilAttr;
  monster->RWZaehAttr = sub->RWZaehAttr;
  monster->RWRefMage = sub->RWRefMage;
  monster->RWWilMage = sub->RWWilMage;
  monster->RWZaehMage = sub->RWZaehMage;
  monster->EpicSave = sub->EpicSave;
  monster->MR = Max(monster->MR, sub->MR);
  monster->SR = Max(sub->SR, monster->SR + sub->MRBonus);
}

// The class part's unarmed blow is a medium body's: the monster's size moves its dice.
void MergeAbilities(Character* monster, const Character* sub) {
  int32_t dice = sub->Unarmed1, die = sub->Unarmed2;
  if (dice > 0) ResizeDamageDice(&dice, &die, monster->Size - MEDIUM_SIZE);
  if (dice * die > monster->Unarmed1 * monster->Unarmed2) {
    monster->Unarmed1 = dice;
    monster->Unarmed2 = die;
    monster->MediumUnarmed1 = sub->Unarmed1;
    monster->MediumUnarmed2 = sub->Unarmed2;
  }
  monster->MonkAttacks = sub->MonkAttacks;
  monster->BeatMR = sub->BeatMR;
  monster->ArmorMalusTotal = sub->ArmorMalusTotal;
  monster->ArmorMalus = sub->ArmorMalus;
  monster->Attacks = sub->Attacks;
  monster->AttacksTotal = sub->AttacksTotal;
  monster->Attacks2 = sub->Attacks2;
  monster->CombatModes = sub->CombatModes;
  monster->Crystals = sub->Crystals;
  monster->Discipline = sub->Discipline;
  monster->PowerPoints = sub->PowerPoints;
  monster->School = sub->School;
  memcpy(monster->Forbidden, sub->Forbidden, sizeof sub->Forbidden);
  monster->Specialist = sub->Specialist;
  monster->SpellFailure = sub->SpellFailure;
  monster->SpellFailureTotal = sub->SpellFailureTotal;
  monster->AttackMod = sub->AttackMod;
  monster->DmgMod = sub->DmgMod;
  monster->AttacksOpportunity = Max(monster->AttacksOpportunity, sub->AttacksOpportunity);
  monster->Initiative = monster->Initiative - monster->InitDex + sub->Initiative;
  monster->InitDex = sub->InitDex;
  monster->Init += sub->Init;
  monster->Range += sub->Range - BASE_RANGE;
}

void MergeDomains(Character* monster, const Character* sub) {
  for (int32_t k = 0; k < sub->DomainCount; k++) {
    CheckDomainRoom(monster);
    monster->Domains[monster->DomainCount++] = sub->Domains[k];
  }
}

// The class part's companions become the monster's, so that each is owned once; with them go
// the levels its classes grant them, which added levels raise.
void MoveCompanions(Character* monster, Character* sub) {
  monster->Familiar += sub->Familiar;
  monster->AnimalCompanion += sub->AnimalCompanion;
  monster->Mount += sub->Mount;
  monster->Servant += sub->Servant;
  if (sub->FamiliarChar) {
    DeleteCharacter(monster->FamiliarChar);
    monster->FamiliarChar = sub->FamiliarChar;
    sub->FamiliarChar = nullptr;
  }
  if (sub->Companions) {
    DeleteCharacters(monster->Companions);
    monster->Companions = sub->Companions;
    monster->CompanionCount = sub->CompanionCount;
    sub->Companions = nullptr;
    sub->CompanionCount = 0;
  }
  if (sub->MountChar) {
    DeleteCharacter(monster->MountChar);
    monster->MountChar = sub->MountChar;
    sub->MountChar = nullptr;
  }
  if (sub->ServantChar) {
    DeleteCharacter(monster->ServantChar);
    monster->ServantChar = sub->ServantChar;
    sub->ServantChar = nullptr;
  }
}

}  // namespace

void CreateMixedChar(Character* monster) {
  Character* sub = monster->Context.ScratchChar;
  int32_t scores[ATTRIBUTE_COUNT];
  GiveListedFeatsTheirParameters(monster);
  MakeClassPart(monster, sub, scores);
  monster->ClassPartTime = sub->CreateTime;
  monster->Race = TheSource.RacesCount;
  monster->MainCaster = sub->MainCaster + monster->ClassCount;
  MergeClasses(monster, sub);
  TakeOffListedArmour(monster, sub);
  MergeFeatsAndSkills(monster, sub);
  MoveEquipment(monster, sub);
  MergeTextsAndMoney(monster, sub);
  MergeTotals(monster, sub);
  MergeAttacks(monster, sub);
  MergeScores(monster, sub);
  MergeDefences(monster, sub);
  MergeAbilities(monster, sub);
  MergeDomains(monster, sub);
  MoveCompanions(monster, sub);
}

bool FollowsMonsterHitDice(const Character* c) {
  return c->IsSubChar && c->Master && c->Master->HD > 0;
}

void MergeSkill(Character* c, int32_t skill, int32_t ranks, int32_t half, int32_t boost,
                int32_t malus) {
  int32_t slot = FindSkillEntry(c, skill);
  if (slot < 0) {
    CheckSkillRoom(c);
    slot = c->SkillCount++;
    c->Skills[slot] = skill;
    c->SkillRanks[slot] = ranks;
    c->SkillHalf[slot] = half;
    c->SkillBoost[slot] = boost;
    c->SkillMalus[slot] = malus;
    return;
  }
  c->SkillRanks[slot] += ranks;
  c->SkillBoost[slot] += boost;
  c->SkillMalus[slot] += malus;
  if (!half) return;
  if (c->SkillHalf[slot]) {
    c->SkillRanks[slot]++;
    c->SkillHalf[slot] = 0;
  } else {
    c->SkillHalf[slot] = HALF_RANK;
  }
}

}  // namespace ZUV_RT
