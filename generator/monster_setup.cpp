// Monster set-up, size and hit dice: a chosen monster made a complete creature, and the size
// and hit-dice changes that later orders make. The monster's listed figures are totals; the
// set-up keeps them and FinishMonster splits them into their parts.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "base/cp1252_literal.h"
#include "base/format.h"
#include "base/numbers.h"
#include "base/print.h"
#include "base/run_state.h"
#include "generator/generator.h"
#include "generator/rule_names.h"
#include "random/front_ends.h"
#include "random/record_types.h"
#include "ruledb/looked_up_names.h"
#include "ruledb/lookup.h"
#include "ruledb/source.h"
#include "script/interpreter.h"

namespace ZUV_RT {

namespace {

// A variant's weight: 1, more for the plain monster and its listed hit dice.
constexpr int32_t VARIANT_WEIGHT = 1;
constexpr int32_t NO_TEMPLATE_WEIGHT = 15;
constexpr int32_t LISTED_HD_WEIGHT = 5;

// Money drawn, in percent of the monster's treasure.
constexpr uint32_t MONEY_PERCENT_MIN = 75;
constexpr uint32_t MONEY_PERCENT_MAX = 175;
constexpr int64_t PERCENT = 100;

// The attack style of natural weapons.
constexpr int32_t NATURAL_ATTACK_STYLE = 5;

// A dragon without listed feats chooses them as a fighter and as a sorcerer of this level.
constexpr int32_t DRAGON_CLASS_LEVEL = 20;
// A monster's feats: one for its first hit die and one for every three.
constexpr int32_t HD_PER_MONSTER_FEAT = 3;
// A dragon's skill points per hit die before its Intelligence modifier; its first hit die
// counts four times, so three more.
constexpr int32_t DRAGON_SKILL_POINTS = 6;
constexpr int32_t FIRST_HD_EXTRA_TIMES = 3;
// The unarmed blow that feat scripts left as it was.
constexpr int32_t UNARMED_KEPT = -1;
// A skill holds at most hit dice + 3 ranks.
constexpr int32_t RANKS_ABOVE_HIT_DICE = 3;
// A creature without classes chooses the feats of added hit dice as a fighter of this level.
constexpr int32_t ADDED_HD_CLASS_LEVEL = 10;
constexpr int32_t PRE_EPIC_LEVELS = 20;

// The skeleton's claw: 1 die of 4 for a medium creature. Claws come in pairs.
constexpr int32_t SKELETON_CLAW_DIE = 4;
constexpr int32_t CLAWS = 2;

// A skeleton's or zombie's hit dice are twelve-sided.
constexpr int32_t UNDEAD_HIT_DIE = 12;
constexpr int32_t TOUGHNESS_HIT_POINTS = 3;
constexpr int32_t IMPROVED_INITIATIVE_BONUS = 4;

// A larger hit die is a d12 at most.
constexpr int32_t LARGEST_HIT_DIE = 12;
// The claws and bite that a half-dragon or half-fiend gains: a medium creature's dice, which
// step up and down with its size; a secondary attack beside a weapon.
constexpr int32_t TEMPLATE_CLAW_DIE = 4;
constexpr int32_t TEMPLATE_BITE_DIE = 6;
constexpr int32_t SECONDARY_ATTACK_PENALTY = 5;

// A skeleton or zombie has no mind: no Intelligence, and these Wisdom and Charisma.
constexpr int32_t MINDLESS_WIS = 10;
constexpr int32_t MINDLESS_CHA = 1;

// Size modifiers of attack and armour class by the distance from medium: 0, 1, 2, 4, 8; a
// distance beyond 4 counts as 4.
constexpr int32_t SIZE_MODIFIERS[] = {0, 1, 2, 4, 8};
constexpr int32_t LARGEST_SIZE_DISTANCE = 4;

const char* const UNDEAD = names::Undead;
// A humanoid of one hit die or less that takes class levels takes them in place of its hit die.
const char* const HUMANOID = names::Menschenartig;
constexpr int32_t MOST_REPLACED_HIT_DICE = 1;
const char* const NO_TEMPLATE = names::Keins;
const char* const SKELETON = names::Skelleton;
const char* const ZOMBIE = names::Zombie;
const char* const CLAW = names::Klaue;
const char* const BITE = "Biss";
const char* const DRAGON = names::Dragon;

RuleName Fighter = {names::Kaempfer};
RuleName Sorcerer = {names::Hexenmeister};
RuleName ImprovedInitiative = {names::VerbesserteInitiative};
RuleName Toughness = {names::Abhaertung};
RuleName ClawItem = {names::Klaue};

int32_t* Score(Character* c, int32_t a) {
  int32_t* scores[ATTRIBUTE_COUNT] = {&c->ST, &c->GE, &c->KO, &c->IN, &c->WE, &c->CH};
  return scores[a];
}

bool IsMindless(const TemplateSource& t) { return RulesOfTemplate(t).mindless; }

// The base values of a monster's hit dice, by the type its hit dice follow.
BaseValues BaseValuesAt(const Character* c, int32_t hd) {
  const MonsterTypeSource& type = TheSource.MonsterTypes[HitDiceType(c)];
  return {CalcBAB(hd, type.GA), CalcSave(hd, type.RWRef), CalcSave(hd, type.RWWil),
          CalcSave(hd, type.RWZaeh)};
}

int32_t Modifier(const Character* c, int32_t a) {
  const int32_t* modifiers[ATTRIBUTE_COUNT] = {&c->MST, &c->MGE, &c->MKO,
                                               &c->MIN, &c->MWE, &c->MCH};
  return *modifiers[a];
}

// The variant of the chosen monster: its step and template.
int32_t ChooseVariant(Character* c) {
  int32_t weights[MAX_VARIANTS];
  const char* names[MAX_VARIANTS];
  int32_t used = 0;
  if (PromptTexts) AppendPrompt(&c->Context, &used, "%s", "Template wählen!\n"_cp);
  for (int32_t v = 0; v < c->VariantCount; v++) {
    const TemplateSource& t = TheSource.Templates[c->VariantTemplate[v]];
    weights[v] = VARIANT_WEIGHT + (c->VariantTemplate[v] == 0 ? NO_TEMPLATE_WEIGHT : 0) +
                 (c->VariantHDStep[v] == 0 ? LISTED_HD_WEIGHT : 0);
    names[v] = t.Name.Text();
    if (PromptTexts)
      AppendPrompt(&c->Context, &used, "%d: Template: %s, TW Erhöhung: %d\n"_cp, v,
                   t.Name.Text(), c->VariantHDStep[v]);
  }
  return AdvancedRand(Generator(c), c->VariantCount, weights, sizeof(int32_t), names,
                      sizeof(const char*), c->Context.Prompt, ChooseClass, 1, CallSite(), 1);
}

// A celestial or fiendish beast is a magical beast; a template's new type replaces the type.
void ChangeType(Character* c, const TemplateSource& t) {
  if (t.Name.Equals(names::Celestial) || t.Name.Equals(names::Fiendish)) {
    const String& type = TheSource.MonsterTypes[c->MonsterType].Name;
    if (type.Equals(names::Beast) || type.Equals(names::Animal))
      c->MonsterType = FindMonsterType(names::MagicalBeast);
  }
  if (t.NewType.Text()[0] && t.NewType.Text()[0] != ';')
    c->MonsterType = FindMonsterType(t.NewType.Text());
}

void SetScores(Character* c, const MonsterSource& m) {
  for (int32_t a = 0; a < ATTRIBUTE_COUNT; a++) {
    *Score(c, a) = m.Attributes[a];
    c->Absent[a] = m.Attributes[a] == 0;
  }
  CalcModifiers(c);
  c->Initiative = m.Init;
  c->InitDex = c->MGE;
  c->Init = 0;
  c->ACTotal = m.AC;
  c->RWRef = m.Ref;
  c->RWWil = m.Wil;
  c->RWZaeh = m.Zaeh;
}

// The Treasur column is a percent of the treasure table's value; the product is taken in 64
// bits and held at the largest money.
void SetMoney(Character* c, const MonsterSource& m) {
  int32_t hg = Min(MONEY_TABLE_SIZE - 1, Max(0, c->CR + c->ClassCR));
  int64_t a = int64_t(TheSource.Treasure[hg]) * m.Treasur / PERCENT;
  if (a == 0 && c->ClassCR > 0) a = TheSource.Treasure[Min(MONEY_TABLE_SIZE - 1, c->ClassCR)];
  int64_t p = RandRange(Generator(c), MONEY_PERCENT_MIN, MONEY_PERCENT_MAX, "Geldwert in %%", 0);
  int32_t money = SaturateInt32(p * a / PERCENT);
  c->Money = c->MoneyLeft = c->TreasureBudget = c->TreasureLeft = money;
}

// Empty feat entries up to the count, which DoFeats fills.
void OpenFeatEntries(Character* c, int32_t n) {
  for (int32_t k = 0; k < n; k++) {
    CheckFeatRoom(c);
    c->Feats[c->FeatCount] = -1;
    c->FeatParams[c->FeatCount] = PARAM_NONE;
    c->FeatMarks[c->FeatCount] = 0;
    c->FeatCount++;
  }
}

// n more feats, chosen by the character's classes with no weight modifiers.
void ChooseFeats(Character* c, int32_t n, int32_t epic) {
  if (n <= 0) return;
  int32_t* modifiers = c->Context.FeatModifiers;
  memset(modifiers, 0, sizeof(int32_t) * size_t(TheSource.FeatsCount));
  int32_t start = c->FeatCount;
  OpenFeatEntries(c, n);
  DoFeats(c, modifiers, 0, 0, &start, epic);
}

// The same, while the character holds only the class at the level.
void ChooseFeatsAs(Character* c, int32_t cls, int32_t level, int32_t n, int32_t epic) {
  int32_t classCount = c->ClassCount, heldClass = c->Classes[0], heldLevels = c->ClassLevels[0];
  c->ClassCount = 1;
  c->Classes[0] = cls;
  c->ClassLevels[0] = level;
  ChooseFeats(c, n, epic);
  c->ClassCount = classCount;
  c->Classes[0] = heldClass;
  c->ClassLevels[0] = heldLevels;
}

// The feats from the entry on are the monster's own: an equipment feat goes to its claws.
void MarkMonsterFeats(Character* c, int32_t from) {
  for (int32_t i = from; i < c->FeatCount; i++) {
    c->FeatMarks[i] = 1;
    if (TheSource.Feats[c->Feats[i]].Dep == DEP_WEAPON && c->FeatParams[i] != PARAM_NONE) {
      c->FeatParams[i] = NamedEquipment(&ClawItem);
      c->FeatMarks[i] = 0;
    }
  }
}

// The parts of the figures that feat scripts change.
FeatGains PartsOf(const Character* c) {
  return {c->RWRefRest, c->RWWilRest, c->RWZaehRest, c->Init, c->AC, c->HPBonus,
          c->AttacksOpportunity, c->BeatMR, c->PowerPoints, c->Crystals, {}, {},
          {c->Unarmed1, c->Unarmed2}};
}

// Adds sign times the parts of by to those of to; the rows and the unarmed blow stay.
void AddParts(FeatGains* to, const FeatGains& by, int32_t sign) {
  to->ref += sign * by.ref;
  to->wil += sign * by.wil;
  to->zaeh += sign * by.zaeh;
  to->init += sign * by.init;
  to->ac += sign * by.ac;
  to->hitPoints += sign * by.hitPoints;
  to->opportunity += sign * by.opportunity;
  to->beatMR += sign * by.beatMR;
  to->powerPoints += sign * by.powerPoints;
  to->crystals += sign * by.crystals;
}

void SetParts(Character* c, const FeatGains& parts) {
  c->RWRefRest = parts.ref;
  c->RWWilRest = parts.wil;
  c->RWZaehRest = parts.zaeh;
  c->Init = parts.init;
  c->AC = parts.ac;
  c->HPBonus = parts.hitPoints;
  c->AttacksOpportunity = parts.opportunity;
  c->BeatMR = parts.beatMR;
  c->PowerPoints = parts.powerPoints;
  c->Crystals = parts.crystals;
}

// A weapon feat's script raises the item that its parameter names, which a monster's natural
// weapon is not: the monster holds one for the script, and the rows of that name take what the
// item gained.
void RunWeaponFeatScript(Character* c, int32_t i, FeatGains* gains) {
  int32_t item = c->FeatParams[i];
  EquipSlot* held = &c->Equipment[c->EquipCount++];
  held->Clear();
  held->Item = item;
  held->EquipType = EQUIP_WEAPON;
  RunFeatScript(c, i);
  for (int32_t k = 0; k < c->NatCount; k++) {
    if (!c->NatName[k].Equals(TheSource.Equipment[item].Name.Text())) continue;
    c->NatAttack[k] += held->eAttackBonus;
    c->NatDmgBonus[k] += held->Damage3;
    gains->attack[k] += held->eAttackBonus;
    gains->damage[k] += held->Damage3;
  }
  held->Clear();
  c->EquipCount--;
}

// An entry that an earlier one holds already (a weapon feat drawn for another weapon that is
// the claws' now): the duplicate goes, and its script gives nothing twice.
bool DuplicatesAnEarlierEntry(const Character* c, int32_t i) {
  if (TheSource.Feats[c->Feats[i]].Multi == MULTI_ALWAYS) return false;
  for (int32_t j = 0; j < i; j++)
    if (c->Feats[j] == c->Feats[i] &&
        (c->FeatParams[j] == c->FeatParams[i] || c->FeatParams[j] == PARAM_ALL))
      return true;
  return false;
}

// Feats drawn for a monster's hit dice work only once a monster being made is no mixed creature,
// whose class part runs them, and has a mind: a skeleton or zombie keeps none of them.
bool RunsDrawnFeats(const Character* c) { return !c->IsMixed && !HasMindlessTemplate(c); }

// A dragon without listed feats chooses them, the first half (rounded up) as a fighter and the
// rest as a sorcerer, and spends the skill points of its hit dice, at least one a hit die.
void ChooseDragonFeatsAndSkills(Character* c, const MonsterSource& m) {
  int32_t feats = 1 + m.HD / HD_PER_MONSTER_FEAT;
  int32_t asFighter = (feats + 1) / 2;
  c->SkillPoints = (m.HD + FIRST_HD_EXTRA_TIMES) * Max(1, DRAGON_SKILL_POINTS + c->MIN);
  ChooseFeatsAs(c, NamedClass(&Fighter), DRAGON_CLASS_LEVEL, asFighter, m.Epic);
  ChooseFeatsAs(c, NamedClass(&Sorcerer), DRAGON_CLASS_LEVEL, feats - asFighter, m.Epic);
  c->ClassCount = 0;
  CalculateSkills(c, MonsterSkillMode);
  MarkMonsterFeats(c, 0);
}

bool ChoosesItsFeats(const MonsterSource& m) {
  return TheSource.MonsterTypes[m.Type].Name.Equals(DRAGON) && m.FeatCount == 0;
}

void SetFeatsAndSkills(Character* c, const MonsterSource& m) {
  if (ChoosesItsFeats(m)) {
    ChooseDragonFeatsAndSkills(c, m);
    return;
  }
  for (int32_t k = 0; k < m.FeatCount; k++) {
    CheckFeatRoom(c);
    c->Feats[c->FeatCount] = m.Feat[k];
    // A listed equipment feat names no item; it is for the claws, so that its script (a mixed
    // creature's class part runs its master's feats) finds an item.
    c->FeatParams[c->FeatCount] =
        TheSource.Feats[m.Feat[k]].Dep == DEP_WEAPON ? NamedEquipment(&ClawItem) : PARAM_NONE;
    c->FeatMarks[c->FeatCount] = 1;
    c->FeatCount++;
  }
  for (int32_t k = 0; k < m.SkillCount; k++) {
    c->Skills[k] = m.Skill[k];
    c->SkillRanks[k] = m.SkillRanks[k];
  }
  c->SkillCount = m.SkillCount;
  c->SkillPoints = 0;
}

int32_t ModifierOfScore(int32_t score) { return score > 0 ? score / 2 - 5 : 0; }

// The ranks that a listed skill total holds beside the modifier of its attribute, at most the
// cap; a total of 0 with a bonus is the modifier alone.
int32_t RanksOfListedTotal(const Character* c, int32_t slot, int32_t cap) {
  int32_t skill = c->Skills[slot];
  int32_t attr = skill >= 0 && skill < TheSource.SkillsCount ? TheSource.Skills[skill].Attr : -1;
  int32_t modifier = attr >= 0 && attr < ATTRIBUTE_COUNT ? Modifier(c, attr) : 0;
  int32_t total = c->SkillRanks[slot];
  if (total == 0 && c->SkillBoost[slot] > 0) total = modifier;
  return Min(cap, total - modifier);
}

// The share of the Strength modifier that the rules give the row: none without damage dice, one
// and a half times for a creature's only attack, half for a secondary attack, else the whole.
int32_t RuleStrengthShare(const MonsterSource& m, int32_t k) {
  if (m.DmgA[k] <= 0) return NO_STRENGTH;
  if (m.AttackCount == 1 && m.Number[k] == 1) return STRENGTH_AND_HALF;
  return m.AttackKind[k] == SECONDARY_KIND ? HALF_STRENGTH : FULL_STRENGTH;
}

// The listed damage holds the row's share of the listed Strength: where it shows one (a third
// row that is secondary, a weapon held in one hand), that one; the rule's otherwise.
int32_t ListedStrengthShare(const MonsterSource& m, int32_t k) {
  int32_t rule = RuleStrengthShare(m, k);
  int32_t modifier = ModifierOfScore(m.Attributes[STR]);
  if (rule == NO_STRENGTH || StrengthPart(modifier, rule) == m.DmgC[k]) return rule;
  for (int32_t share : {FULL_STRENGTH, HALF_STRENGTH, STRENGTH_AND_HALF})
    if (StrengthPart(modifier, share) == m.DmgC[k]) return share;
  return rule;
}

// The label a row's figures call for: a row that takes half the Strength is a secondary attack,
// and so is a natural attack that takes one and a half times it beside others (a dragon's tail
// slap), which the rules give a creature's only attack alone. Any other row keeps its listed
// kind.
int32_t KindOfFigures(const MonsterSource& m, int32_t k, int32_t share) {
  bool tailSlap = share == STRENGTH_AND_HALF && m.AttackCount > 1 &&
                  WeaponOfRow(m.AttackName[k]) < 0;
  return share == HALF_STRENGTH || tailSlap ? SECONDARY_KIND : m.AttackKind[k];
}

void SetNaturalAttacks(Character* c, const MonsterSource& m) {
  for (int32_t k = 0; k < m.AttackCount; k++) {
    c->NatStrength[k] = ListedStrengthShare(m, k);
    c->NatAttack[k] = m.Attack[k];
    c->NatNumber[k] = m.Number[k];
    c->NatAttRed[k] = m.AttRed[k];
    c->NatDice[k] = m.DmgA[k];
    c->NatDie[k] = m.DmgB[k];
    c->NatDmgBonus[k] = m.DmgC[k];
    c->NatKind[k] = KindOfFigures(m, k, c->NatStrength[k]);
    c->NatName[k].Assign(m.AttackName[k]);
  }
  c->NatCount = m.AttackCount;
  c->Size = m.Size;
}

// The hit dice of the variant's step, drawn among those that give the wanted HG.
int32_t DrawHitDice(Character* c, const MonsterSource& m, int32_t step, int32_t variantCR) {
  if (c->Record->PresetHD > 0) return c->Record->PresetHD;
  if (step == 0) return m.HD;
  HitDiceRange range = HitDiceGivingCR(c, c->Monster, step, c->Template, variantCR, c->CR);
  // A variant not chosen for the wanted HG takes any hit dice of its step.
  if (range.impossible) range = HitDiceOfVariant(c->Monster, step, c->Template);
  return int32_t(RandRange(Generator(c), uint32_t(range.lowest), uint32_t(range.highest),
                           "Trefferwürfel:"_cp, 0));
}

// Feats and skill points of the added hit dice. Their feats ask for the base attack that the
// hit dice bring; the split of attack and saves sets it again. The listed totals hold ranks up
// to the listed hit dice + 3 beside the modifier and bonuses: the hit dice raise those ranks
// only, and the rest of each total is put back beside them.
void GiveAddedHitDice(Character* c, const MonsterSource& m, int32_t hd) {
  c->BAB = BaseValuesAt(c, hd).bab;
  const MonsterTypeSource& type = TheSource.MonsterTypes[m.Type];
  int32_t beside[MAX_SKILLS];
  for (int32_t slot = 0; slot < c->SkillCount; slot++) {
    int32_t ranks = Max(0, RanksOfListedTotal(c, slot, m.HD + RANKS_ABOVE_HIT_DICE));
    beside[slot] = c->SkillRanks[slot] - ranks;
    c->SkillRanks[slot] = ranks;
  }
  int32_t listedSlots = c->SkillCount, listedFeats = c->FeatCount;
  IncreaseHDFeatSkill(c, m.HD, hd, type.Skills, type.Feats);
  for (int32_t slot = 0; slot < listedSlots; slot++) c->SkillRanks[slot] += beside[slot];
  FeatGains gains;
  if (RunsDrawnFeats(c)) RunDrawnFeatScripts(c, listedFeats, 1, &gains);
}

// A half-dragon's hit die is one step larger: the listed hit points gain the average of the
// step for every listed hit die, and added hit dice roll the larger die.
void RaiseHitDie(Character* c, const MonsterSource& m, int32_t step) {
  c->MonsterTWType = Min(LARGEST_HIT_DIE, m.HDT + step);
  c->HP += m.HD * (c->MonsterTWType - m.HDT) / 2;
}

int32_t RolledHitDie(Character* c) {
  return int32_t(RandRange(Generator(c), 1, uint32_t(c->MonsterTWType), "Trefferwürfel"_cp, 0));
}

// A skeleton or zombie drops the base creature's hit points: its hit dice are all d12 without
// Constitution, the listed ones at their average and the added ones rolled; a zombie has two
// for each of the base creature's.
void SetMindlessHitDice(Character* c, const MonsterSource& m, const TemplateSource& t,
                        int32_t hd) {
  int32_t perDie = RulesOfTemplate(t).hitDicePerBaseDie;
  c->MonsterTWType = UNDEAD_HIT_DIE;
  c->HD = c->Level = hd * perDie;
  c->HP = m.HD * perDie * (UNDEAD_HIT_DIE + 1) / 2;
  for (int32_t die = m.HD * perDie; die < c->HD; die++) c->HP += RolledHitDie(c);
}

bool ClassesReplaceHitDice(const Character* c, const MonsterSource& m, int32_t hd) {
  return c->IsMixed && hd <= MOST_REPLACED_HIT_DICE &&
         TheSource.MonsterTypes[m.Type].Name.Equals(HUMANOID);
}

// The listed hit points hold the listed hit dice, which a size grown changes by its
// Constitution; each added hit die rolls with the Constitution modifier that the sizes leave
// (0 without Constitution), and gives at least 1.
void SetHitDice(Character* c, const MonsterSource& m, const TemplateSource& t, int32_t step,
                int32_t variantCR) {
  int32_t hd = DrawHitDice(c, m, step, variantCR);
  if (hd != m.HD) GiveAddedHitDice(c, m, hd);
  for (int32_t size = m.Size; size < SizeAtHitDice(c->Monster, hd); size++) IncreaseSize(c);
  if (IsMindless(t)) {
    SetMindlessHitDice(c, m, t, hd);
    return;
  }
  // The class levels bring the base attack, saves, hit points, skill ranks and feats that the
  // hit die gave: the split of attack and saves takes its share out of the listed totals.
  if (ClassesReplaceHitDice(c, m, hd)) {
    c->HD = c->Level = c->HP = 0;
    c->FeatCount = 0;
    return;
  }
  if (RulesOfTemplate(t).hitDieStep) RaiseHitDie(c, m, RulesOfTemplate(t).hitDieStep);
  c->HD = c->Level = hd;
  for (int32_t die = m.HD; die < hd; die++) c->HP += Max(1, RolledHitDie(c) + c->MKO);
}

// An undead has no Constitution: its Fortitude, and hit points that hold it, lose what the
// modifier gave.
void MakeUndead(Character* c, bool hitPointsHoldConstitution) {
  if (hitPointsHoldConstitution) c->HP = Max(c->HD, c->HP - c->HD * c->MKO);
  c->RWZaeh -= c->MKO;
  c->Absent[CON] = 1;
  c->KO = 0;
  c->MKO = 0;
}

// Wisdom and Charisma are set through their changes, so that the Will save follows the Wisdom.
void MakeMindless(Character* c) {
  int32_t changes[ATTRIBUTE_COUNT] = {};
  changes[WIS] = MINDLESS_WIS - c->WE;
  changes[CHA] = MINDLESS_CHA - c->CH;
  ChangeAttributes(c, changes, ATTRIBUTE_COUNT, 0);
  c->Absent[INT] = 1;
  c->IN = 0;
  CalcModifiers(c);
}

void ApplyTemplate(Character* c, const TemplateSource& t) {
  if (t.NewType.Equals(UNDEAD)) MakeUndead(c, !IsMindless(t));
  ChangeAttributes(c, t.AttrMod, ATTRIBUTE_COUNT, 0);
  if (IsMindless(t)) MakeMindless(c);
  if (!t.Name.Equals(NO_TEMPLATE))
    run_script(c, nullptr, &c->Notes, t.Script, t.Name.Text(), -1, nullptr);
}

// A mindless undead has no skill ranks and only the one feat its template gives.
void KeepOnlyFeat(Character* c, RuleName* feat) {
  c->SkillCount = 0;
  c->Feats[0] = NamedFeat(feat);
  c->FeatParams[0] = PARAM_NONE;
  c->FeatMarks[0] = 1;
  c->FeatCount = 1;
}

// A medium creature's single die of the sides, stepped up or down to the creature's size.
void DiceOfSize(int32_t size, int32_t sides, int32_t* dice, int32_t* die) {
  *dice = 1;
  *die = sides;
  for (int32_t s = MEDIUM_SIZE; s < size; s++) StepUpDamageDie(dice, die);
  for (int32_t s = MEDIUM_SIZE; s > size; s--) StepDownDamageDie(dice, die);
}

// A natural attack row at the creature's melee attack (base attack + Str + size), 5 lower for a
// secondary one, with its share of the Strength modifier.
void SetRow(Character* c, int32_t k, int32_t size, const char* name, int32_t number,
            int32_t sides, bool secondary) {
  DiceOfSize(size, sides, &c->NatDice[k], &c->NatDie[k]);
  c->NatStrength[k] = secondary ? HALF_STRENGTH : FULL_STRENGTH;
  c->NatAttack[k] = c->MeleeAttack - (secondary ? SECONDARY_ATTACK_PENALTY : 0);
  c->NatDmgBonus[k] = StrengthPart(c->MST, c->NatStrength[k]);
  c->NatName[k].Assign(name);
  c->NatNumber[k] = number;
  c->NatAttRed[k] = 0;
  c->NatKind[k] = secondary ? SECONDARY_KIND : 0;
}

// A skeleton keeps only its claws, at its final base attack + Str + size. It wears none of the
// listed armour, so it moves at the speed that the armour slowed.
void MakeSkeleton(Character* c) {
  c->Range += ListedArmourSlowing(TheSource.Monsters[c->Monster]);
  c->NatCount = 1;
  SetRow(c, 0, c->Size, CLAW, CLAWS, SKELETON_CLAW_DIE, false);
  KeepOnlyFeat(c, &ImprovedInitiative);
}

// A skeleton's or zombie's natural armour at the size: a skeleton's in place of the base
// creature's, a zombie's on top of it.
int32_t MindlessArmour(const TemplateSource& t, int32_t size) {
  const int32_t* armour = RulesOfTemplate(t).naturalArmour;
  return armour ? armour[Max(0, Min(ARMOUR_SIZE_ROWS - 1, size))] : 0;
}

// A mindless undead keeps no bonus of the feats it lost: its saves are an undead's of its hit
// dice with its modifiers, its initiative its Dexterity's (a skeleton's with Improved
// Initiative), each attack base attack + Str + size, a secondary one 5 lower, and its armour
// class holds its Dexterity, its size and the natural armour of the template. A zombie's
// Toughness counts.
void SetMindlessFigures(Character* c, const TemplateSource& t) {
  BaseValues base = MonsterBaseValues(c);
  c->RWRef = base.ref + c->MGE;
  c->RWWil = base.wil + c->MWE;
  c->RWZaeh = base.zaeh;
  bool skeleton = t.Name.Equals(SKELETON);
  c->Init = skeleton ? IMPROVED_INITIATIVE_BONUS : 0;
  c->InitDex = c->MGE;
  c->Initiative = c->MGE + c->Init;
  for (int32_t k = 0; k < c->NatCount; k++)
    c->NatAttack[k] = c->MeleeAttack -
                      (c->NatStrength[k] == HALF_STRENGTH ? SECONDARY_ATTACK_PENALTY : 0);
  if (RulesOfTemplate(t).armourReplaces) {
    c->ACTotal = 10 + c->MGE + c->ACSize + MindlessArmour(t, c->Size);
  } else {
    c->ACTotal += MindlessArmour(t, c->Size);
    c->HP += TOUGHNESS_HIT_POINTS;
  }
}

int32_t AverageDamageTwice(int32_t dice, int32_t die) { return dice * (die + 1); }

// The template's attack of the name: a row of that name keeps the better dice; otherwise a new
// row, when there is room.
void GiveTemplateAttack(Character* c, int32_t size, const char* name, int32_t number,
                        int32_t sides, bool secondary) {
  for (int32_t k = 0; k < c->NatCount; k++) {
    if (!c->NatName[k].Equals(name)) continue;
    int32_t dice, die;
    DiceOfSize(size, sides, &dice, &die);
    if (AverageDamageTwice(dice, die) > AverageDamageTwice(c->NatDice[k], c->NatDie[k])) {
      c->NatDice[k] = dice;
      c->NatDie[k] = die;
    }
    return;
  }
  if (c->NatCount >= MAX_NATURAL_ATTACKS) return;
  SetRow(c, c->NatCount, size, name, number, sides, secondary);
  c->NatCount++;
}

bool GainsClawsAndBite(const TemplateSource& t) { return RulesOfTemplate(t).clawsAndBite; }

// A half-dragon or half-fiend gains two claws and a bite of its size, secondary beside a weapon.
void GiveClawsAndBite(Character* c, int32_t size, bool armed) {
  GiveTemplateAttack(c, size, CLAW, CLAWS, TEMPLATE_CLAW_DIE, armed);
  GiveTemplateAttack(c, size, BITE, 1, TEMPLATE_BITE_DIE, armed);
}

bool HasWeaponRow(const Character* c) {
  for (int32_t k = 0; k < c->NatCount; k++)
    if (WeaponOfRow(c->NatName[k]) >= 0) return true;
  return false;
}

void RunAbilities(Character* c, const MonsterSource& m) {
  const int32_t* abilities = m.Abbilities.Get();
  if (!abilities) return;
  for (int32_t k = 1; k <= abilities[0]; k++) {
    const AbbilitySource& ability = TheSource.Abbilities[abilities[k]];
    c->Notes.Append(ability.Text);
    c->Notes.Append("\n");
    run_script(c, nullptr, &c->Notes, ability.Script, ability.Name.Text(), -1, nullptr);
  }
}

// Attack and armour-class modifier of a size: +8 for the smallest, -8 for the largest.
int32_t SizeModifier(int32_t size) {
  int32_t d = Max(-LARGEST_SIZE_DISTANCE, Min(LARGEST_SIZE_DISTANCE, MEDIUM_SIZE - size));
  return d < 0 ? -SIZE_MODIFIERS[-d] : SIZE_MODIFIERS[d];
}

// The split of attack and saves for the final hit dice and type; the listed totals move by
// what the hit dice and type changed.
void SetAttackAndSaves(Character* c, const BaseValues& listed) {
  BaseValues final = MonsterBaseValues(c);
  c->MeleeAttr = c->MST;
  c->RangedAttr = c->MGE;
  c->SizeAttack = c->ACSize = SizeModifier(c->Size);
  c->EpicAttack = c->MeleeOther = c->RangedOther = 0;
  c->BAB = final.bab;
  c->MeleeAttack = c->BAB + c->MeleeAttr + c->SizeAttack;
  c->RangedAttack = c->BAB + c->RangedAttr + c->SizeAttack;
  c->RWRefBase = final.ref;
  c->RWWilBase = final.wil;
  c->RWZaehBase = final.zaeh;
  c->RWRefAttr = c->MGE;
  c->RWWilAttr = c->MWE;
  c->RWZaehAttr = c->MKO;
  c->RWRef += final.ref - listed.ref;
  c->RWWil += final.wil - listed.wil;
  c->RWZaeh += final.zaeh - listed.zaeh;
  for (int32_t k = 0; k < c->NatCount; k++) c->NatAttack[k] += final.bab - listed.bab;
  c->ACDex = c->MGE;
}

// The SpellChar item's class name: one of its '|' alternatives, copied into the line buffer.
const char* SpellCharClassName(Character* c, const char* item) {
  size_t length = strcspn(item, " ");
  int32_t alternatives = 0;
  for (size_t k = 0; k < length; k++) alternatives += item[k] == '|';
  int32_t chosen = 0;
  if (alternatives > 0)
    chosen = int32_t(RandRange(Generator(c), 0, uint32_t(alternatives), "Welcher Spellchar", 0));
  const char* start = item;
  for (int32_t k = 0; k < chosen; k++) start = strchr(start, '|') + 1;
  size_t n = strcspn(start, "| ");
  if (n >= CONTEXT_LINE_SIZE) n = CONTEXT_LINE_SIZE - 1;
  memcpy(c->Context.Line, start, n);
  c->Context.Line[n] = 0;
  return c->Context.Line;
}

}  // namespace

void SetMonster(Character* c) {
  const MonsterSource& m = TheSource.Monsters[c->Monster];
  int32_t v = ChooseVariant(c);
  int32_t step = c->VariantHDStep[v], tmpl = c->VariantTemplate[v];
  const TemplateSource& t = TheSource.Templates[tmpl];
  c->Template = tmpl;
  FormatText(c->Context.Line, CONTEXT_LINE_SIZE, "Template: %s, Bonus TW Level: %d\n",
           t.Name.Text(), step);
  c->Notes.Append(c->Context.Line);
  c->MonsterTWType = m.HDT;
  c->SizeShown = m.Size;
  c->MonsterType = m.Type;
  c->ClassCount = 0;
  c->HD = c->Level = m.HD;
  BaseValues listed = MonsterBaseValues(c);
  c->Notes.Append(t.description);
  ChangeType(c, t);
  SetScores(c, m);
  SetMoney(c, m);
  c->Range = RangeOfSpeed(m.Speed);
  c->AttackStyle = NATURAL_ATTACK_STYLE;
  c->AttackStyle2 = 0;
  // The listed hit points first: a dragon's chosen Toughness adds to them.
  c->HP = m.TP;
  SetFeatsAndSkills(c, m);
  SetNaturalAttacks(c, m);
  // A dragon's chosen feats work on its rows too.
  FeatGains gains;
  if (ChoosesItsFeats(m) && RunsDrawnFeats(c)) RunDrawnFeatScripts(c, 0, 1, &gains);
  SetHitDice(c, m, t, step, c->VariantCR[v]);
  ApplyTemplate(c, t);
  bool skeleton = t.Name.Equals(SKELETON);
  if (t.Name.Equals(ZOMBIE)) KeepOnlyFeat(c, &Toughness);
  CalcModifiers(c);
  if (!skeleton) {
    c->Notes.Append(m.description);
    // A zombie casts no spells: its mind is gone.
    if (!IsMindless(t)) SetMonsterSpellChar(c);
    c->MR = Max(c->MR, m.SpellResistance);
    RunAbilities(c, m);
  }
  SetAttackAndSaves(c, listed);
  if (skeleton) MakeSkeleton(c);
  if (IsMindless(t)) SetMindlessFigures(c, t);
  if (GainsClawsAndBite(t)) GiveClawsAndBite(c, c->Size, HasWeaponRow(c));
}

void SetCharacterNaturalAttacks(Character* c) {
  if (c->IsMonster || c->Template <= 0 || c->Template >= TheSource.TemplatesCount ||
      !GainsClawsAndBite(TheSource.Templates[c->Template]))
    return;
  bool armed = false;
  for (int32_t slot = 0; slot < OwnSlots(c); slot++)
    armed = armed || c->Equipment[slot].EquipType == EQUIP_WEAPON;
  c->NatCount = 0;
  GiveClawsAndBite(c, MEDIUM_SIZE + TheSource.Races[c->Race].Size, armed);
}

float RangeOfSpeed(int32_t feet) { return float(feet) / 10.0f * 3.0f; }

float ListedArmourSlowing(const MonsterSource& m) {
  return m.UnarmouredSpeed > 0 ? RangeOfSpeed(m.UnarmouredSpeed) - RangeOfSpeed(m.Speed) : 0.0f;
}

bool WearsListedArmour(const Character* c) {
  return c->Template <= 0 || c->Template >= TheSource.TemplatesCount ||
         !TheSource.Templates[c->Template].Name.Equals(SKELETON);
}

void FinishMonster(Character* c) {
  c->AC = c->ACTotal - c->ACArmor - c->ACDex - c->ACShield - c->ACSize - 10;
  c->Init = c->Initiative - c->InitDex;
  c->RWRefRest = c->RWRef - c->RWRefBase - c->RWRefAttr - c->RWRefMage;
  c->RWWilRest = c->RWWil - c->RWWilBase - c->RWWilAttr - c->RWWilMage;
  c->RWZaehRest = c->RWZaeh - c->RWZaehBase - c->RWZaehAttr - c->RWZaehMage;
  c->MeleeOther = c->MeleeAttack - c->MeleeAttr - c->BAB - c->SizeAttack;
  c->RangedOther = c->RangedAttack - c->RangedAttr - c->BAB - c->SizeAttack;
  // A mixed creature's class part brings its own ranks; the monster keeps those of its hit dice.
  // A hit die that the classes replaced takes the ranks it gave with it.
  int32_t cap = c->IsMixed ? c->HD : c->HD + RANKS_ABOVE_HIT_DICE;
  int32_t replaced =
      HitDiceReplacedByClasses(c) ? MOST_REPLACED_HIT_DICE + RANKS_ABOVE_HIT_DICE : 0;
  for (int32_t slot = 0; slot < c->SkillCount; slot++) {
    const SkillSource& skill = TheSource.Skills[c->Skills[slot]];
    int32_t d = RanksOfListedTotal(c, slot, INT32_MAX);
    d -= Min(Max(0, d), replaced);
    int32_t ranks = Min(cap, d);
    c->SkillBoost[slot] += d - ranks;
    if (ranks < 0) {
      int32_t least = skill.Untrained ? 0 : 1;
      c->SkillMalus[slot] -= least - ranks;
      ranks = least;
    }
    c->SkillRanks[slot] = ranks;
  }
}

void RaiseListedSkill(Character* c, int32_t slot, int32_t amount) {
  int32_t fromMalus = Min(amount, -c->SkillMalus[slot]);
  c->SkillMalus[slot] += fromMalus;
  amount -= fromMalus;
  int32_t ranks = Max(0, Min(amount, c->HD - c->SkillRanks[slot]));
  c->SkillRanks[slot] += ranks;
  c->SkillBoost[slot] += amount - ranks;
}

void SetMonsterSpellChar(Character* c) {
  const char* list = TheSource.Monsters[c->Monster].SpellChar;
  if (!list || list[0] == '0') return;
  c->ClassCount = 0;
  for (const char* item = list; *item; item += strlen(item) + 1) {
    int32_t level = 0;
    const char* blank = strchr(item, ' ');
    if (blank) level = atoi(blank + 1);
    int32_t cls = FindChar(SpellCharClassName(c, item));
    CheckClassRoom(c);
    c->Classes[c->ClassCount] = cls;
    c->ClassLevels[c->ClassCount] = level;
    c->PreEpicLevels[c->ClassCount] = Min(level, PRE_EPIC_LEVELS);
    c->ClassCount++;
  }
  for (int32_t slot = 0; slot < c->ClassCount; slot++) {
    c->CasterOnly[slot] = 1;
    c->ClericList[slot] = TheSource.Monsters[c->Monster].ClericSpells;
  }
}

BaseValues MonsterBaseValues(const Character* c) { return BaseValuesAt(c, c->HD); }

void AddHitDiceBaseValues(Character* c) {
  BaseValues hitDice = MonsterBaseValues(c);
  c->BAB += hitDice.bab;
  c->RWRefBase += hitDice.ref;
  c->RWWilBase += hitDice.wil;
  c->RWZaehBase += hitDice.zaeh;
  c->SizeAttack = SizeModifier(c->Size);
}

void ChangeAttributes(Character* c, const int32_t* changes, int32_t count, int32_t raw) {
  CalcModifiers(c);
  int32_t old[ATTRIBUTE_COUNT];
  for (int32_t a = 0; a < ATTRIBUTE_COUNT; a++) old[a] = Modifier(c, a);
  // A score never falls below 1: a body that shrinks keeps some of it.
  for (int32_t a = 0; a < count; a++)
    if (!c->Absent[a]) *Score(c, a) = Max(1, *Score(c, a) + changes[a]);
  CalcModifiers(c);
  if (raw) return;
  int32_t st = Modifier(c, STR) - old[STR], ge = Modifier(c, DEX) - old[DEX];
  int32_t ko = Modifier(c, CON) - old[CON], we = Modifier(c, WIS) - old[WIS];
  c->ACTotal += ge;
  c->ACDex += ge;
  c->RWRef += ge;
  c->RWRefAttr += ge;
  c->RangedAttr += ge;
  c->Initiative += ge;
  c->InitDex += ge;
  c->RWWil += we;
  c->RWWilAttr += we;
  c->RWZaeh += ko;
  c->RWZaehAttr += ko;
  c->HP += ko * c->Level;
  c->MeleeAttr += st;
  for (int32_t k = 0; k < c->NatCount; k++) c->NatAttack[k] += st;
  MoveNaturalDamage(c, old[STR], Modifier(c, STR));
}

int32_t WeaponOfRow(const String& row) {
  for (int32_t e = 0; e < TheSource.EquipmentCount; e++)
    if (IsManufacturedWeapon(e) && TheSource.Equipment[e].Name.Equals(row.Text())) return e;
  return -1;
}

int32_t StrengthPart(int32_t modifier, int32_t share) {
  if (share == NO_STRENGTH) return 0;
  return modifier < 0 ? modifier : modifier * share / 2;
}

void MoveNaturalDamage(Character* c, int32_t oldModifier, int32_t newModifier) {
  for (int32_t k = 0; k < c->NatCount; k++)
    c->NatDmgBonus[k] +=
        StrengthPart(newModifier, c->NatStrength[k]) - StrengthPart(oldModifier, c->NatStrength[k]);
}

bool HitDiceReplacedByClasses(const Character* c) {
  return c->IsMonster && c->IsMixed && c->HD == 0;
}

bool HasMindlessTemplate(const Character* c) {
  return c->IsMonster && c->Template > 0 && c->Template < TheSource.TemplatesCount &&
         IsMindless(TheSource.Templates[c->Template]);
}

int32_t HitDicePerBaseHitDie(const Character* c) {
  return c->IsMonster ? RulesOfTemplate(c->Template).hitDicePerBaseDie : 1;
}

int32_t HitDiceType(const Character* c) {
  if (HasMindlessTemplate(c) || c->Monster < 0 || c->Monster >= TheSource.MonstersCount)
    return c->MonsterType;
  return TheSource.Monsters[c->Monster].Type;
}

void IncreaseSize(Character* c) {
  // The last size row has no larger size to grow into.
  if (c->Size < 0 || c->Size + 1 >= TheSource.SizesCount) return;
  const SizeSource& row = TheSource.Sizes[c->Size];
  c->ACTotal += row.AC + row.SizeMod;
  // The listed damage is that of the listed size: each size grown steps it up once.
  for (int32_t k = 0; k < c->NatCount; k++) {
    c->NatAttack[k] += row.SizeMod;
    StepUpDamageDie(&c->NatDice[k], &c->NatDie[k]);
  }
  for (int32_t k = 0; k < OwnSlots(c); k++) {
    EquipSlot* s = &c->Equipment[k];
    if (s->EquipType == EQUIP_WEAPON) ResizeWeaponDamage(s, 1);
  }
  if (c->Unarmed1 > 0) ResizeDamageDice(&c->Unarmed1, &c->Unarmed2, 1);
  MoveHideWithSize(c, 1);
  const int32_t changes[3] = {row.St, row.Ge, row.Ko};
  ChangeAttributes(c, changes, 3, 0);
  c->Size++;
  c->SizeShown++;
}

// The dice a natural row has at the size, as the set-up and the sizes grown since give them:
// a skeleton's claws, a listed row's listed dice stepped up from the listed size, a template's
// claws and bite; 0 dice where the row is none of those.
void NaturalDiceAtSize(const Character* c, int32_t k, int32_t size, int32_t* dice, int32_t* die) {
  const MonsterSource& m = TheSource.Monsters[c->Monster];
  *dice = *die = 0;
  if (RulesOfTemplate(c->Template).armourReplaces) {
    DiceOfSize(size, SKELETON_CLAW_DIE, dice, die);
  } else if (k < m.AttackCount) {
    *dice = m.DmgA[k];
    *die = m.DmgB[k];
    for (int32_t s = m.Size; s < size; s++) StepUpDamageDie(dice, die);
  } else if (c->NatName[k].Equals(CLAW)) {
    DiceOfSize(size, TEMPLATE_CLAW_DIE, dice, die);
  } else if (c->NatName[k].Equals(BITE)) {
    DiceOfSize(size, TEMPLATE_BITE_DIE, dice, die);
  }
}

// A weapon's dice at the size: its medium dice resized.
void WeaponDiceAtSize(const EquipSlot& s, int32_t size, int32_t* dice, int32_t* die) {
  *dice = TheSource.Equipment[s.Item].Damage1;
  *die = TheSource.Equipment[s.Item].Damage2;
  for (int32_t step = MEDIUM_SIZE; step < size; step++) StepUpDamageDie(dice, die);
  for (int32_t step = MEDIUM_SIZE; step > size; step--) StepDownDamageDie(dice, die);
}

// The dice one size smaller, as they were before the size was grown.
void StepBackDice(Character* c, int32_t size) {
  for (int32_t k = 0; k < c->NatCount; k++) {
    int32_t dice, die;
    NaturalDiceAtSize(c, k, size, &dice, &die);
    StepBackDamageDie(&c->NatDice[k], &c->NatDie[k], dice, die);
  }
  for (int32_t k = 0; k < OwnSlots(c); k++) {
    EquipSlot* s = &c->Equipment[k];
    if (s->EquipType != EQUIP_WEAPON) continue;
    int32_t dice, die;
    WeaponDiceAtSize(*s, size, &dice, &die);
    StepBackDamageDie(&s->Damage1, &s->Damage2, dice, die);
  }
}

void GrowSize(Character* c) {
  int32_t size = c->Size;
  IncreaseSize(c);
  if (c->Size == size) return;
  int32_t natural = TheSource.Sizes[size].AC;
  // A skeleton's natural armour is its size's, a zombie's grows by its size's step as well.
  if (HasMindlessTemplate(c)) {
    const TemplateSource& t = TheSource.Templates[c->Template];
    int32_t change = MindlessArmour(t, c->Size) - MindlessArmour(t, size);
    if (RulesOfTemplate(t).armourReplaces) change -= natural;
    c->ACTotal += change;
    natural += change;
  }
  c->AC += natural;
  c->SizeAttack = c->ACSize = SizeModifier(c->Size);
}

void ShrinkSize(Character* c) {
  if (c->Size <= 0) return;
  int32_t size = c->Size - 1;
  const SizeSource& row = TheSource.Sizes[size];
  int32_t natural = row.AC;
  if (HasMindlessTemplate(c)) {
    const TemplateSource& t = TheSource.Templates[c->Template];
    int32_t change = MindlessArmour(t, c->Size) - MindlessArmour(t, size);
    if (RulesOfTemplate(t).armourReplaces) change -= natural;
    c->ACTotal -= change;
    natural += change;
  }
  c->AC -= natural;
  const int32_t changes[3] = {-row.St, -row.Ge, -row.Ko};
  ChangeAttributes(c, changes, 3, 0);
  c->ACTotal -= row.AC + row.SizeMod;
  for (int32_t k = 0; k < c->NatCount; k++) c->NatAttack[k] -= row.SizeMod;
  StepBackDice(c, size);
  if (c->Unarmed1 > 0) {
    int32_t dice = c->MediumUnarmed1, die = c->MediumUnarmed2;
    if (dice > 0) ResizeDamageDice(&dice, &die, size - MEDIUM_SIZE);
    StepBackDamageDie(&c->Unarmed1, &c->Unarmed2, dice, die);
  }
  MoveHideWithSize(c, -1);
  c->Size--;
  c->SizeShown--;
  c->SizeAttack = c->ACSize = SizeModifier(c->Size);
}

void RunDrawnFeatScripts(Character* c, int32_t from, int32_t intoTotals, FeatGains* gains) {
  *gains = {};
  // A skill feat's script needs its skill, which a character's feats get before their scripts.
  ChooseFeatSkills(c, from);
  FeatGains before = PartsOf(c);
  int32_t scores[ATTRIBUTE_COUNT];
  for (int32_t a = 0; a < ATTRIBUTE_COUNT; a++) scores[a] = *Score(c, a);
  for (int32_t i = from; i < c->FeatCount; i++) {
    int32_t item = c->FeatParams[i], dep = TheSource.Feats[c->Feats[i]].Dep;
    // A skill feat whose skill the skill stage chooses (Cosmopolitan), or a weapon feat for no
    // weapon, names nothing for its script to work on.
    if ((dep == DEP_SKILL || dep == DEP_WEAPON) && item < 0) continue;
    if (DuplicatesAnEarlierEntry(c, i)) continue;
    bool weapon = dep == DEP_WEAPON && item >= 0 && item < TheSource.EquipmentCount &&
                  c->EquipCount < MAX_EQUIP;
    if (weapon)
      RunWeaponFeatScript(c, i, gains);
    else
      RunFeatScript(c, i);
  }
  // A score a script raised moves the figures that follow it, as any change of a score does.
  int32_t raised[ATTRIBUTE_COUNT];
  bool anyRaised = false;
  for (int32_t a = 0; a < ATTRIBUTE_COUNT; a++) {
    raised[a] = *Score(c, a) - scores[a];
    anyRaised = anyRaised || raised[a] != 0;
    *Score(c, a) = scores[a];
  }
  if (anyRaised) ChangeAttributes(c, raised, ATTRIBUTE_COUNT, 0);
  FeatGains after = PartsOf(c);
  AddParts(gains, after, 1);
  AddParts(gains, before, -1);
  // The unarmed blow is set, not added to: it goes back only where the scripts set it.
  bool unarmed = after.unarmedBefore[0] != before.unarmedBefore[0] ||
                 after.unarmedBefore[1] != before.unarmedBefore[1];
  gains->unarmedBefore[0] = unarmed ? before.unarmedBefore[0] : UNARMED_KEPT;
  gains->unarmedBefore[1] = unarmed ? before.unarmedBefore[1] : UNARMED_KEPT;
  if (!intoTotals) return;
  // The parts that the listed totals hold go into them; the others stay as the scripts left
  // them.
  c->RWRefRest = before.ref;
  c->RWWilRest = before.wil;
  c->RWZaehRest = before.zaeh;
  c->Init = before.init;
  c->AC = before.ac;
  c->HPBonus = before.hitPoints;
  c->RWRef += gains->ref;
  c->RWWil += gains->wil;
  c->RWZaeh += gains->zaeh;
  c->Initiative += gains->init;
  c->ACTotal += gains->ac;
  c->HP += gains->hitPoints;
}

void TakeBackFeatGains(Character* c, const FeatGains& gains) {
  FeatGains parts = PartsOf(c);
  AddParts(&parts, gains, -1);
  SetParts(c, parts);
  for (int32_t k = 0; k < c->NatCount; k++) {
    c->NatAttack[k] -= gains.attack[k];
    c->NatDmgBonus[k] -= gains.damage[k];
  }
  if (gains.unarmedBefore[0] == UNARMED_KEPT) return;
  c->Unarmed1 = gains.unarmedBefore[0];
  c->Unarmed2 = gains.unarmedBefore[1];
}

void IncreaseHDFeatSkill(Character* c, int32_t oldHD, int32_t newHD, int32_t skillPointsPerHD,
                         int32_t hdPerFeat) {
  if (hdPerFeat != 0) {
    int32_t n = newHD / hdPerFeat - oldHD / hdPerFeat;
    int32_t from = c->FeatCount;
    if (c->ClassCount == 0)
      ChooseFeatsAs(c, NamedClass(&Fighter), ADDED_HD_CLASS_LEVEL, n, 0);
    else
      ChooseFeats(c, n, 0);
    MarkMonsterFeats(c, from);
  }
  if (skillPointsPerHD == 0) return;
  int32_t steps = newHD - oldHD;
  int32_t points = (skillPointsPerHD + Max(0, c->MIN)) * steps;
  int32_t cap = newHD + RANKS_ABOVE_HIT_DICE;
  int32_t* weights = c->Context.ChoiceWeights;
  const char* names[MAX_SKILLS];
  while (points > 0) {
    int32_t total = 0;
    for (int32_t slot = 0; slot < c->SkillCount; slot++) {
      weights[slot] = c->SkillRanks[slot] < cap ? Max(0, c->SkillRanks[slot]) : 0;
      names[slot] = TheSource.Skills[c->Skills[slot]].Name.Text();
      total += weights[slot];
    }
    // No skill with ranks below the cap: nothing to raise (a single slot would be taken without
    // a draw); the points left are lost.
    if (total == 0) return;
    int32_t slot = AdvancedRand(Generator(c), c->SkillCount, weights, sizeof(int32_t), names,
                                sizeof(const char*), "Welche Fertigkeit erhöhen?"_cp, 0, 1,
                                CallSite(), 0);
    int32_t most = Min(Min(points, steps), cap - c->SkillRanks[slot]);
    int32_t k = int32_t(RandRange(Generator(c), 1, uint32_t(most),
                                  "Wie viel Punkte in diese Fertigkeit stecken?", 0));
    c->SkillRanks[slot] += k;
    c->SkillTotal[slot] += k;
    points -= k;
  }
}

}  // namespace ZUV_RT
