// The feat stage of a creation: how many feats the character gets, the weighted choice that
// fills them, the skills of skill-dependent feats and the feats' scripts and penalties.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "base/cp1252_literal.h"
#include "base/fatal.h"
#include "base/numbers.h"
#include "base/print.h"
#include "base/run_state.h"
#include "generator/generator.h"
#include "random/front_ends.h"
#include "ruledb/looked_up_names.h"
#include "ruledb/source.h"
#include "script/interpreter.h"

namespace ZUV_RT {

namespace {

// The records these rules name are known by name, so that a database without one of them
// simply has no such rule.
const char* const SIMPLE_WEAPONS = names::EinfacheWaffen;
const char* const WEAPON_PROFICIENCIES[PROFICIENCY_GRADES] = {SIMPLE_WEAPONS, names::KriegsWaffen,
                                                              names::ExotischeWaffen};

// General feats come every third level up to level 20; epic feats every third level above 18.
constexpr int32_t GENERAL_FEAT_LEVELS = 20;
constexpr int32_t FEAT_LEVEL_STEP = 3;
constexpr int32_t EPIC_FEAT_THRESHOLD = 18;
// The weight of an ordinary feat among the epic ones, and of a standard feat, as a factor.
constexpr int32_t EPIC_DIVISOR = 10;
constexpr int32_t STANDARD_FACTOR = 5;
// Weighted tries of a slot before the uniform draw takes over, and uniform draws before a slot
// that no feat fits ends the program: every draw is a recorded decision.
constexpr int32_t WEIGHTED_TRIES = 1000;
constexpr int32_t UNIFORM_DRAWS = 1000;
// AttackDep values and the attack styles they ask for.
constexpr int32_t ATTACK_DEP_ARMED = 1;
constexpr int32_t ATTACK_DEP_TWO_WEAPONS = 2;
constexpr int32_t ATTACK_DEP_RANGED = 4;
constexpr int32_t STYLE_NONE = 0;
constexpr int32_t STYLE_TWO_WEAPONS = 2;
constexpr int32_t STYLE_RANGED = 4;
// Chance figures of a weapon feat held again: higher for a two-weapon fighter unless its first
// item has the attack type that the rule leaves out, one more with a second style.
constexpr int32_t AGAIN_DEP_TWO_WEAPONS = 6;
constexpr int32_t AGAIN_DEP = 3;
constexpr int32_t UNCOUNTED_ATTACK_TYPE = 3;
constexpr int32_t LIGHT = 0, MEDIUM = 1, HEAVY = 2;
// The penalty of a weapon without its proficiency.
constexpr int32_t NOT_PROFICIENT_ATTACK = 2;

// The human and the fighter are known by name: a database without them has no such rule.
bool IsHuman(const Character* c) {
  return !c->IsSubChar && TheSource.Races[c->Race].Name.Equals(names::Mensch);
}

bool IsFighter(const Character* c) {
  for (int32_t k = 0; k < c->ClassCount; k++)
    if (TheSource.Chars[c->Classes[k]].Name.Equals(names::Kaempfer)) return true;
  return false;
}

int32_t ClassLevelSum(const int32_t* levels, int32_t count) {
  int32_t sum = 0;
  for (int32_t k = 0; k < count; k++) sum += levels[k];
  return sum;
}

// Raises FeatCount by n free entries; the limit is tested before any entry is written, and a
// free entry holds no feat until it is chosen.
void AddFreeEntries(Character* c, int32_t n) {
  if (n <= 0) return;
  if (n > MAX_FEATS - c->FeatCount) {
    Print("Feat Array Overflow, Increase MAX_FEATS!\n");
    FatalQuit();
  }
  for (int32_t i = c->FeatCount; i < c->FeatCount + n; i++) {
    c->Feats[i] = -1;
    c->FeatParams[i] = PARAM_NONE;
    c->FeatMarks[i] = 0;
  }
  c->FeatCount += n;
}

// Calls visit with every number of a list text (NUL-separated entries) until it returns true.
// An empty list is read as one empty entry, which holds no number.
template <typename Visit>
bool WalkListNumbers(const String& list, Visit visit) {
  for (int32_t at = 0; at < list.length;) {
    const char* entry = list.text + at;
    if (*entry == '\0') {
      at++;
      continue;
    }
    char* rest = nullptr;
    int32_t first = int32_t(strtol(entry, &rest, 10));
    bool pair = *rest == ' ';
    int32_t second = pair ? int32_t(strtol(rest + 1, nullptr, 10)) : 0;
    if (visit(first, second, pair)) return true;
    at += int32_t(strlen(entry)) + 1;
  }
  return false;
}

bool InFeatTypeList(const String& list, int32_t type) {
  return WalkListNumbers(list, [type](int32_t number, int32_t, bool) { return number == type; });
}

bool InRegion(const Character* c, const FeatSource& feat) {
  for (int32_t k = 0; k < feat.RelCount; k++)
    if (feat.Rel[k] == c->Region) return true;
  return false;
}

bool AttackStyleFits(const Character* c, int32_t attackDep) {
  int32_t one = c->AttackStyle, two = c->AttackStyle2;
  switch (attackDep) {
    case ATTACK_DEP_ARMED:
      return (one != STYLE_NONE && one != STYLE_RANGED) || two != STYLE_NONE;
    case ATTACK_DEP_TWO_WEAPONS:
      return one == STYLE_TWO_WEAPONS || two == STYLE_TWO_WEAPONS;
    case ATTACK_DEP_RANGED:
      return one == STYLE_RANGED || two == STYLE_RANGED;
  }
  return true;
}

// What DoFeats was asked for.
struct FeatCall {
  const int32_t* modifiers;
  int32_t cls;
  int32_t bonus;
  int32_t start;
  int32_t epic;
};

// A bonus call of a class that names the feat types of its bonus feats.
bool TypedBonus(const FeatCall& call) {
  return call.bonus && TheSource.Chars[call.cls].BonusFeatType.length > 0;
}

// The feat's weight for the call; final (no again-rule) when a rule of the feat rules it out.
int32_t BaseWeight(Character* c, int32_t f, const FeatCall& call, bool* final) {
  const FeatSource& feat = TheSource.Feats[f];
  *final = true;
  if (c->Context.FeatNotAgain[f]) return 0;
  int32_t levels = c->Level - c->HD;
  int32_t weight = 0;
  if (call.bonus) {
    weight = levels * feat.Probability[call.cls];
  } else {
    for (int32_t k = 0; k < c->ClassCount; k++)
      if (!c->CasterOnly[k]) weight += feat.Probability[c->Classes[k]] * c->ClassLevels[k];
  }
  weight += levels * call.modifiers[f];
  if (feat.Epic > call.epic) return 0;
  if (feat.Epic < call.epic) weight /= EPIC_DIVISOR;
  if (feat.RelCount > 0 && !InRegion(c, feat)) weight = 0;
  if (feat.Standard) weight *= STANDARD_FACTOR;
  if (!AttackStyleFits(c, feat.AttackDep)) return 0;
  if (feat.Inborn && c->Inborn == 0) return 0;
  if (RefusedForBody(c, f, PARAM_NONE)) return 0;
  if (TypedBonus(call) && !InFeatTypeList(TheSource.Chars[call.cls].BonusFeatType, feat.FeatType))
    return 0;
  *final = false;
  return weight;
}

// Marks the feats of the entries before start, one entry per feat record.
void MarkHeldFeats(const Character* c, int32_t start, int32_t* held) {
  memset(held, 0, size_t(TheSource.FeatsCount) * sizeof(int32_t));
  for (int32_t i = 0; i < start; i++)
    if (c->Feats[i] >= 0 && c->Feats[i] < TheSource.FeatsCount) held[c->Feats[i]] = 1;
}

// A feat already held may be taken again only by its again-rule.
void SetBaseWeights(Character* c, int32_t* weights, int32_t* held, const FeatCall& call) {
  MarkHeldFeats(c, call.start, held);
  for (int32_t f = 0; f < TheSource.FeatsCount; f++) {
    bool final = false;
    weights[f] = BaseWeight(c, f, call, &final);
    if (!final && held[f]) AllowFeatAgain(weights, f, c);
  }
}

// A weapon's proficiency grade is its record's: quicksilver changes the slot's type, not the
// weapon.
int32_t WeaponGrade(const EquipSlot& weapon) { return TheSource.Equipment[weapon.Item].Type; }

// The proficiency feat an item needs, armour stepped down to the grades the character lacks;
// -1 for an item that needs none, as clothes, which give no armour bonus.
int32_t NeededProficiency(const Character* c, const EquipSlot& item, int32_t start) {
  if (item.EquipType < EQUIP_WEAPON || item.EquipType > EQUIP_SHIELD) return -1;
  int32_t grade = item.EquipType == EQUIP_WEAPON ? WeaponGrade(item) : item.Type;
  if (grade < 0 || grade >= PROFICIENCY_GRADES) return -1;
  if (item.EquipType == EQUIP_ARMOUR && TheSource.Equipment[item.Item].Armor == 0) return -1;
  const int32_t* grades = TheSource.ProficiencyFeats[item.EquipType];
  int32_t feat = grades[grade];
  if (item.EquipType == EQUIP_ARMOUR) {
    if (feat == grades[HEAVY] && !HasFeat(c, grades[MEDIUM], start, PARAM_NONE))
      feat = grades[MEDIUM];
    if (feat == grades[MEDIUM] && !HasFeat(c, grades[LIGHT], start, PARAM_NONE))
      feat = grades[LIGHT];
  }
  return feat;
}

// One entry up to FeatCount holds the feat for the item, or for all items.
bool HoldsProficiency(const Character* c, int32_t feat, int32_t item) {
  for (int32_t j = 0; j < c->FeatCount; j++)
    if (c->Feats[j] == feat && (c->FeatParams[j] == item || c->FeatParams[j] < 0)) return true;
  return false;
}

// Puts the first missing proficiency of the character's items into the slot.
bool TakeProficiency(Character* c, int32_t slot, int32_t start) {
  for (int32_t k = 0; k < c->EquipCount; k++) {
    const EquipSlot& item = c->Equipment[k];
    int32_t feat = NeededProficiency(c, item, start);
    if (feat < 0 || HoldsProficiency(c, feat, item.Item)) continue;
    c->Feats[slot] = feat;
    c->FeatParams[slot] = TheSource.Feats[feat].Name.Equals(SIMPLE_WEAPONS) ? PARAM_ALL : item.Item;
    return true;
  }
  return false;
}

void BoostProfileFeat(Character* c, int32_t slot, int32_t* work) {
  const ProfileSource& profile = TheSource.Profiles[c->Profile];
  for (int32_t k = 0; k < profile.FeatCount; k++) {
    int32_t f = profile.Feats[k];
    if (work[f] == 0 || HasFeat(c, f, slot, PARAM_NONE) || !IsFeatAllowed(c, f, slot, nullptr))
      continue;
    MultiplyCapped(&work[f], c->ProfileBoost);
    return;
  }
}

// A class asks for more feats of some type: they come before the proficiencies, which can
// take a later entry.
bool MinimumOpen(const Character* c) {
  for (int32_t t = 0; t < FEAT_TYPES; t++)
    if (c->FeatTypeMin[t] != 0) return true;
  return false;
}

void KeepOpenMinimums(const Character* c, int32_t* work) {
  for (int32_t t = 0; t < FEAT_TYPES; t++) {
    if (c->FeatTypeMin[t] == 0) continue;
    for (int32_t f = 0; f < TheSource.FeatsCount; f++)
      if (TheSource.Feats[f].FeatType != t) work[f] = 0;
  }
}

void KeepAllowed(Character* c, int32_t slot, int32_t* base, int32_t* work) {
  for (int32_t f = 0; f < TheSource.FeatsCount; f++)
    if (base[f] && !IsFeatAllowed(c, f, slot, base)) work[f] = 0;
}

void FormatChoicePrompt(Character* c, int32_t slot, const FeatCall& call) {
  int32_t used = 0;
  AppendPrompt(&c->Context, &used, "Talent %d / %d\n", slot, c->FeatCount);
  if (call.bonus) AppendPrompt(&c->Context, &used, "Bonustalent: %s\n", TheSource.Chars[call.cls].Name.text);
  AppendPrompt(&c->Context, &used, "%s", "Talent wählen!\n"_cp);
}

void FormatFeatList(Character* c) {
  int32_t used = 0;
  for (int32_t f = 0; f < TheSource.FeatsCount; f++)
    AppendPrompt(&c->Context, &used, "%d: %s\n", f, TheSource.Feats[f].Name.text);
  AppendPrompt(&c->Context, &used, "Select a Feat!\n");
}

// A uniform draw over all feats ends only on an allowed one, so there must be one.
void CheckSomeFeatAllowed(Character* c, int32_t slot) {
  for (int32_t f = 0; f < TheSource.FeatsCount; f++)
    if (IsFeatAllowed(c, f, slot, nullptr)) return;
  Print("No Feat allowed for Feat %d\n", slot);
  FatalQuit();
}

// The uniform draw over all feats, until an allowed one comes up.
void DrawAnyFeat(Character* c, int32_t slot, int32_t* base) {
  Trace(2, "No apropriate Feat found %d\n", slot);
  CheckSomeFeatAllowed(c, slot);
  if (PromptTexts) FormatFeatList(c);
  for (int32_t draw = 0; draw < UNIFORM_DRAWS; draw++) {
    int32_t feat = int32_t(RandRange(Generator(c), 0, uint32_t(TheSource.FeatsCount - 1),
                                     c->Context.Prompt, 0));
    c->Feats[slot] = feat;
    if (IsFeatAllowed(c, feat, slot, base)) return;
  }
  Print("No allowed Feat found for Feat %d after %d draws\n", slot, UNIFORM_DRAWS);
  FatalQuit();
}

// The weighted choice of the slot's feat; a refused feat is not offered again in this slot.
void ChooseFeat(Character* c, int32_t slot, const FeatCall& call, int32_t* base, int32_t* work) {
  for (int32_t tries = 1; tries < WEIGHTED_TRIES; tries++) {
    if (tries > 1) {
      work[c->Feats[slot]] = 0;
      Trace(2, "Feat not allowed yet, trying some other... :|\n");
    }
    if (PromptTexts) FormatChoicePrompt(c, slot, call);
    int32_t feat = AdvancedRand(Generator(c), TheSource.FeatsCount, work, sizeof(int32_t),
                                &TheSource.Feats[0].Name.text, int32_t(sizeof(FeatSource)),
                                c->Context.Prompt, 0, 1, CallSite(), 0);
    if (feat < 0) break;
    c->Feats[slot] = feat;
    if (IsFeatAllowed(c, feat, slot, base)) return;
  }
  DrawAnyFeat(c, slot, base);
}

void TakeInborn(Character* c, int32_t feat, int32_t* base) {
  if (!TheSource.Feats[feat].Inborn) return;
  if (--c->Inborn > 0) return;
  for (int32_t f = 0; f < TheSource.FeatsCount; f++)
    if (TheSource.Feats[f].Inborn) base[f] = 0;
}

void FillSlot(Character* c, int32_t slot, const FeatCall& call, int32_t* base, int32_t* work) {
  if (!TakeClassFeat(c, slot)) {
    if (!TypedBonus(call) && c->AllProficiencies == 1 && !MinimumOpen(c) &&
        TakeProficiency(c, slot, call.start))
      return;
    memcpy(work, base, sizeof(int32_t) * size_t(TheSource.FeatsCount));
    if (c->UseProfile) BoostProfileFeat(c, slot, work);
    KeepOpenMinimums(c, work);
    if (ChooseAll == 1) KeepAllowed(c, slot, base, work);
    ChooseFeat(c, slot, call, base, work);
    if (FeatChoiceWatch) FeatChoiceWatch(c, slot);
    TakeInborn(c, c->Feats[slot], base);
  }
  AllowFeatAgain(base, c->Feats[slot], c);
  DoFeatDep(c, slot);
}

void CountFeatType(Character* c, int32_t slot) {
  int32_t type = TheSource.Feats[c->Feats[slot]].FeatType;
  if (type != 0 && c->FeatTypeMin[type] != 0) c->FeatTypeMin[type]--;
}

// The war domain's weapon focus and proficiency, with the first weapon, when the war domain is
// among the domains from firstDomain on.
void AddWarDomainFeats(Character* c, int32_t* start, int32_t firstDomain) {
  const EquipSlot* weapon = nullptr;
  for (int32_t k = 0; k < c->EquipCount && !weapon; k++)
    if (c->Equipment[k].EquipType == EQUIP_WEAPON) weapon = &c->Equipment[k];
  if (!weapon) return;
  for (int32_t k = firstDomain; k < c->DomainCount; k++) {
    if (!TheSource.Domains[c->Domains[k]].Name.Equals(names::Krieg)) continue;
    AddFeatByName(c, names::Waffenfokus, start, weapon->Item);
    int32_t grade = WeaponGrade(*weapon);
    if (grade >= 0 && grade < PROFICIENCY_GRADES)
      AddFeatByName(c, WEAPON_PROFICIENCIES[grade], start, grade == 0 ? PARAM_ALL : weapon->Item);
    return;
  }
}

void SetAgainDep(Character* c) {
  int32_t figure = c->AttackStyle == STYLE_TWO_WEAPONS && c->EquipCount > 0 &&
                           c->Equipment[0].eAttackType != UNCOUNTED_ATTACK_TYPE
                       ? AGAIN_DEP_TWO_WEAPONS
                       : AGAIN_DEP;
  if (c->AttackStyle2 != 0) figure++;
  for (int32_t f = 0; f < TheSource.FeatsCount; f++) c->Context.AgainDep[f] = figure;
}

void ChooseClassBonusFeats(Character* c, const int32_t* modifiers, int32_t* start,
                           const int32_t* oldPreEpicLevels) {
  for (int32_t k = 0; k < c->ClassCount; k++) {
    if (c->CasterOnly[k]) continue;
    const String& list = TheSource.Chars[c->Classes[k]].BonusFeats;
    int32_t n = CountLevelListEntries(&list, c->PreEpicLevels[k]);
    if (oldPreEpicLevels) n -= CountLevelListEntries(&list, oldPreEpicLevels[k]);
    if (n == 0) continue;
    AddFreeEntries(c, n);
    DoFeats(c, modifiers, c->Classes[k], 1, start, 0);
  }
}

// Special abilities the character trades for feats, one by one.
void TradeSpecialAbilities(Character* c) {
  while (c->SpecialAbilities > 0 &&
         RandYesNo(Generator(c), "Use Special Abbility as Feat?", 2, 1, 0)) {
    c->SpecialAbilities--;
    AddFreeEntries(c, 1);
  }
}

// The hit dice that a monster's own feats were counted on, below the class levels: a mixed
// creature's feats go by its hit dice and class levels together, 1 + total / 3.
int32_t HitDiceBelowClasses(const Character* c) {
  if (c->IsMixed) return c->HD;
  return FollowsMonsterHitDice(c) ? c->Master->HD : 0;
}

// The feats of so many hit dice or levels, those up to level 20 and the epic ones apart; none
// without any.
int32_t GeneralFeatCount(int32_t levels) {
  if (levels <= 0) return 0;
  return (levels < GENERAL_FEAT_LEVELS ? levels : GENERAL_FEAT_LEVELS) / FEAT_LEVEL_STEP + 1;
}

int32_t EpicGeneralFeatCount(int32_t levels) {
  return (levels > EPIC_FEAT_THRESHOLD ? levels - EPIC_FEAT_THRESHOLD : 0) / FEAT_LEVEL_STEP;
}

// The class levels' share of a count: what the hit dice and all class levels give beyond what
// the hit dice and the levels held before gave.
int32_t ClassLevelsShare(const Character* c, const int32_t* oldLevels, int32_t (*count)(int32_t)) {
  int32_t below = HitDiceBelowClasses(c);
  int32_t old = oldLevels ? ClassLevelSum(oldLevels, c->ClassCount) : 0;
  return count(below + c->Level - c->HD) - count(below + old);
}

int32_t EpicFeatCount(const Character* c, const int32_t* oldLevels, const int32_t* oldPreEpic) {
  int32_t n = ClassLevelsShare(c, oldLevels, EpicGeneralFeatCount);
  for (int32_t k = 0; k < c->ClassCount; k++) {
    int32_t per = TheSource.Chars[c->Classes[k]].EpicFeats;
    // A class without an epic feat rate gives no epic bonus feats.
    if (c->CasterOnly[k] || per <= 0) continue;
    n += (c->ClassLevels[k] - c->PreEpicLevels[k]) / per;
    if (oldLevels) n -= (oldLevels[k] - oldPreEpic[k]) / per;
  }
  return n;
}

}  // namespace

void (*FeatChoiceWatch)(Character* character, int32_t slot) = nullptr;
void (*FeatSlotWatch)(Character* character, int32_t slot) = nullptr;

int32_t CountLevelListEntries(const String* list, int32_t level) {
  int32_t count = 0;
  WalkListNumbers(*list, [level, &count](int32_t first, int32_t second, bool pair) {
    if (pair)
      count += second ? (level + first) / second : 0;
    else if (first < level)
      count++;
    return false;
  });
  return count;
}

int32_t FeatEntriesAtLeast(const Character* c) {
  int32_t entries = ClassLevelsShare(c, nullptr, GeneralFeatCount) + IsHuman(c) +
                    EpicFeatCount(c, nullptr, nullptr);
  for (int32_t k = 0; k < c->ClassCount; k++) {
    if (c->CasterOnly[k]) continue;
    const String& list = TheSource.Chars[c->Classes[k]].BonusFeats;
    entries += CountLevelListEntries(&list, c->PreEpicLevels[k]);
  }
  return entries;
}

void DoFeats(Character* c, const int32_t* modifiers, int32_t cls, int32_t bonus, int32_t* start,
             int32_t epic) {
  // A database without feats has nothing to fill the free entries with.
  if (TheSource.FeatsCount == 0) c->FeatCount = *start;
  FeatCall call{modifiers, cls, bonus, *start, epic};
  int32_t* base = c->Context.FeatWeights;
  int32_t* work = c->Context.FeatWorkWeights;
  // The work weights are free until the first slot is filled: they hold the marks of the
  // feats held.
  SetBaseWeights(c, base, work, call);
  for (int32_t slot = *start; slot < c->FeatCount; slot++) {
    FillSlot(c, slot, call, base, work);
    if (FeatSlotWatch) FeatSlotWatch(c, slot);
    CountFeatType(c, slot);
  }
  *start = c->FeatCount;
}

void CalculateFeats(Character* c, const int32_t* oldLevels, const int32_t* oldPreEpicLevels) {
  int32_t start = c->FeatCount;
  int32_t* modifiers = c->Context.FeatModifiers;
  memset(modifiers, 0, sizeof(int32_t) * size_t(TheSource.FeatsCount));
  SetAgainDep(c);
  if (!oldLevels) {
    c->NoExecute = 1;
    RunClassFeatScripts(c, &start);
    c->NoExecute = 0;
    AddWarDomainFeats(c, &start, 0);
    c->Inborn = 1 + IsFighter(c) + IsHuman(c);
  }
  ChooseClassBonusFeats(c, modifiers, &start, oldPreEpicLevels);
  AddFreeEntries(c, ClassLevelsShare(c, oldLevels, GeneralFeatCount));
  AddFreeEntries(c, c->BonusFeats - c->BonusFeatsUsed);
  c->BonusFeatsUsed = c->BonusFeats;
  if (!oldLevels) {
    AddFreeEntries(c, IsHuman(c));
    TradeSpecialAbilities(c);
  }
  DoFeats(c, modifiers, 0, 0, &start, 0);
  AddFreeEntries(c, EpicFeatCount(c, oldLevels, oldPreEpicLevels));
  DoFeats(c, modifiers, 0, 0, &start, 1);
}

void GiveAddedDomainFeats(Character* c, int32_t firstDomain) {
  int32_t start = c->FeatCount;
  AddWarDomainFeats(c, &start, firstDomain);
}

void ChooseFeatSkills(Character* c, int32_t from) {
  for (int32_t i = from; i < c->FeatCount; i++) {
    const FeatSource& feat = TheSource.Feats[c->Feats[i]];
    // Cosmopolitan's skill is chosen with the skills.
    if (feat.Dep != DEP_SKILL || feat.Name.Equals(names::Cosmopolitan)) continue;
    FormatPrompt(c, "Fertigkeit für Fertigkeitsbezogenes Talent %s wählen! wählen!\n"_cp,
                 feat.Name.text);
    if (c->SkillCount > 0)
      c->FeatParams[i] = c->Skills[RandRange(Generator(c), 0, uint32_t(c->SkillCount - 1),
                                             c->Context.Prompt, 0)];
    else
      c->FeatParams[i] = int32_t(RandRange(Generator(c), 0, uint32_t(TheSource.SkillsCount - 1),
                                           c->Context.Prompt, 0));
  }
}

namespace {

// Every other entry whose feat is of the type adds one hit point.
int32_t CountOtherOfType(const Character* c, int32_t slot, int32_t type) {
  int32_t count = 0;
  for (int32_t j = 0; j < c->FeatCount; j++)
    if (j != slot && TheSource.Feats[c->Feats[j]].FeatType == type) count++;
  return count;
}

bool HasPsionicClass(const Character* c) {
  for (int32_t k = 0; k < c->ClassCount; k++)
    if (TheSource.Chars[c->Classes[k]].PsiDisc) return true;
  return false;
}

// The modifier of the attribute the character's discipline stands for.
int32_t DisciplineModifier(const Character* c) {
  const int32_t* mods[ATTRIBUTE_COUNT] = {&c->MST, &c->MGE, &c->MKO, &c->MIN, &c->MWE, &c->MCH};
  return c->Discipline >= 0 && c->Discipline < ATTRIBUTE_COUNT ? *mods[c->Discipline] : 0;
}

// A feat that the class part of a mixed creature holds from its monster's listing: the
// monster's listed saves, initiative, armour class, hit points and skills hold its bonus
// already. An entry is such a feat while the entries before it hold the feat fewer times than
// the listing names it.
bool ListedByMonster(const Character* c, int32_t slot) {
  const Character* monster = c->Master;
  if (!c->IsSubChar || !monster || !monster->IsMonster) return false;
  const MonsterSource& m = TheSource.Monsters[monster->Monster];
  int32_t feat = c->Feats[slot], listed = 0;
  for (int32_t k = 0; k < m.FeatCount; k++) listed += m.Feat[k] == feat;
  return listed > 0 && HasFeat(monster, feat, monster->FeatCount, PARAM_NONE) &&
         CountFeat(c, feat, slot) < listed;
}

// The figures a monster's listed totals hold, kept across a listed feat's script, which then
// gives only what a listing cannot hold (attacks of opportunity, spell DCs, its effect on the
// items).
struct ListedFigures {
  int32_t ref, wil, zaeh, init, ac, hp, skillCount;
  int32_t ranks[MAX_SKILLS], boosts[MAX_SKILLS];
};

void KeepListedFigures(const Character* c, ListedFigures* kept) {
  *kept = {c->RWRefRest, c->RWWilRest, c->RWZaehRest, c->Init, c->AC, c->HPBonus, c->SkillCount,
           {}, {}};
  memcpy(kept->ranks, c->SkillRanks, sizeof(int32_t) * size_t(c->SkillCount));
  memcpy(kept->boosts, c->SkillBoost, sizeof(int32_t) * size_t(c->SkillCount));
}

void RestoreListedFigures(Character* c, const ListedFigures& kept) {
  c->RWRefRest = kept.ref;
  c->RWWilRest = kept.wil;
  c->RWZaehRest = kept.zaeh;
  c->Init = kept.init;
  c->AC = kept.ac;
  c->HPBonus = kept.hp;
  for (int32_t slot = 0; slot < c->SkillCount; slot++) {
    bool held = slot < kept.skillCount;
    c->SkillRanks[slot] = held ? kept.ranks[slot] : 0;
    c->SkillBoost[slot] = held ? kept.boosts[slot] : 0;
  }
}

void RunEffectScript(Character* c, int32_t slot, const FeatSource& feat) {
  Trace(2, "\nRunning Script for %s\n", feat.Name.text);
  if (run_script(c, nullptr, &c->Notes, feat.EffectScript, feat.Name.text, slot, nullptr) > 1)
    c->FeatMarks[slot] = 0;
}

}  // namespace

void RunFeatScript(Character* c, int32_t slot) {
  int32_t f = c->Feats[slot];
  const FeatSource& feat = TheSource.Feats[f];
  if (feat.Name.Equals(names::PsionicBody)) {
    if (HasPsionicClass(c) && DisciplineModifier(c) > c->MKO)
      c->HPBonus += DisciplineModifier(c) - c->MKO;
    c->HPBonus += CountOtherOfType(c, slot, FEAT_TYPE_METAPSIONIC);
  } else if (feat.Name.Equals(names::MindOverBody)) {
    if (c->MIN > c->MKO) c->HPBonus += c->MIN - c->MKO;
    c->HPBonus += CountOtherOfType(c, slot, FEAT_TYPE_METAMAGIC);
  } else {
    c->FeatMarks[slot] = 1;
  }
  // The empty script is the one byte 0.
  if (feat.EffectScript && feat.EffectScript[0] != 0) {
    if (ListedByMonster(c, slot)) {
      ListedFigures kept;
      KeepListedFigures(c, &kept);
      RunEffectScript(c, slot, feat);
      RestoreListedFigures(c, kept);
    } else {
      RunEffectScript(c, slot, feat);
    }
  }
  if (feat.Text.length > 1) {
    c->FeatMarks[slot] = 0;
    c->Notes.Append(feat.Text);
    c->Notes.Append("\n");
  }
}

namespace {

bool HoldsWeaponProficiency(const Character* c, int32_t item) {
  for (const char* kind : WEAPON_PROFICIENCIES)
    if (HasFeatNamed(c, kind, item)) return true;
  return false;
}

// Armour and shields worn without their feat take their check penalty from the attacks in the
// final figures.
void ApplyProficiencyPenalties(Character* c) {
  for (int32_t k = 0; k < c->EquipCount; k++) {
    EquipSlot& item = c->Equipment[k];
    if (HoldsWeaponProficiency(c, item.Item)) continue;
    item.eAttackBonus -= NOT_PROFICIENT_ATTACK;
    if (!HasFeatNamed(c, names::ImprovisedWeaponProficiency, PARAM_NONE))
      item.eAttackBonus -= NOT_PROFICIENT_ATTACK;
  }
}

}  // namespace

bool HasFeatNamed(const Character* c, const char* name, int32_t parameter) {
  for (int32_t i = 0; i < c->FeatCount; i++)
    if (TheSource.Feats[c->Feats[i]].Name.Equals(name) &&
        (parameter == PARAM_NONE || c->FeatParams[i] == parameter || c->FeatParams[i] == PARAM_ALL))
      return true;
  return false;
}

void RunFeatScripts(Character* c, int32_t from) {
  for (int32_t i = from; i < c->FeatCount; i++) RunFeatScript(c, i);
  if (from == 0) ApplyProficiencyPenalties(c);
}

}  // namespace ZUV_RT
