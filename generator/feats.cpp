// The character's feat list: counting, finding and adding feats, and the requirement checks
// that decide whether a feat, or a class, may be taken.
#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "base/cp1252_literal.h"
#include "base/fatal.h"
#include "base/numbers.h"
#include "base/print.h"
#include "base/run_state.h"
#include "generator/generator.h"
#include "generator/rule_names.h"
#include "random/fatal_quit_rep.h"
#include "random/front_ends.h"
#include "ruledb/codes.h"
#include "ruledb/looked_up_names.h"
#include "script/interpreter.h"

namespace ZUV_RT {

namespace {

RuleName Barbarian{names::Barbar};
RuleName Rogue{names::Schurke};
RuleName Assassin{names::Assasin};
RuleName Dwarf{names::Zwerg};
RuleName HalfOrc{names::Halbork};
RuleName SimpleWeapons{names::EinfacheWaffen};
RuleName MartialWeapons{names::KriegsWaffen};
RuleName ExoticWeapons{names::ExotischeWaffen};
RuleName Toughness{names::Abhaertung};
RuleName Good{names::Gutes};
RuleName Evil{names::Boeses};
RuleName Chaos{names::Chaos};
RuleName Law{names::Ordnung};
RuleName SpellFocus{names::Zauberfokus};
RuleName Conjuration{names::Beschwoerung};

// An equipment SpecialType of the weapons that reload in an instant.
constexpr int32_t SPECIAL_TYPE_CROSSBOW = 3;
// The rules that ask for the highest spells, or a bard's highest levels.
constexpr int32_t TOP_SPELL_LEVEL = 9;
constexpr int32_t BARD_EPIC_LEVEL = 16;
constexpr int32_t FAMILIAR_SPELL_SCORE = 25;
constexpr int32_t ARROW_OF_DEATH_SCORE = 19;
// A chance figure out of this many, for a feat held to come again.
constexpr uint32_t AGAIN_DIE = 8;
// A specialist's own school weighs this many times its spells.
constexpr int32_t SPECIALIST_SCHOOL_FACTOR = 3;

// An absent code block reads as the empty list.
const int32_t EMPTY_CODE[1] = {0};
const int32_t* CodeOf(const CodeBlock& block) { return block.Get() ? block.Get() : EMPTY_CODE; }

// The character has the class at the level or higher.
bool HasClassLevel(const Character* c, int32_t cls, int32_t level) {
  return HasClass(c, cls) && c->ClassLevels[ClassSlot(c, cls)] >= level;
}

int32_t CountFeatType(const Character* c, int32_t n, int32_t type) {
  int32_t count = 0;
  for (int32_t i = 0; i < n; i++)
    if (TheSource.Feats[c->Feats[i]].FeatType == type) count++;
  return count;
}

bool HasChosenSpell(const Character* c, int32_t spell) {
  for (int32_t slot = 0; slot < c->ClassCount; slot++) {
    if (c->CasterOnly[slot]) continue;
    for (int32_t level = 0; level < SPELL_LEVELS; level++)
      for (int32_t k = 0; k < c->SpellsChosenCount[slot][level]; k++)
        if (c->SpellsChosen[slot][level][k] == spell) return true;
  }
  return false;
}

// The attribute score a code names, or none when the code is no attribute.
const int32_t* AttributeOfCode(const Character* c, int32_t code) {
  switch (code) {
    case RequirementCode('S', 'T'): return &c->ST;
    case RequirementCode('G', 'E'): return &c->GE;
    case RequirementCode('K', 'O'): return &c->KO;
    case RequirementCode('I', 'N'): return &c->IN;
    case RequirementCode('W', 'E'): return &c->WE;
    case RequirementCode('C', 'H'): return &c->CH;
  }
  return nullptr;
}

// The outcome of one requirement entry.
enum Outcome { PASSED, FAILED, FAILED_LASTING };

Outcome Lasting(bool passed) { return passed ? PASSED : FAILED_LASTING; }
Outcome Plain(bool passed) { return passed ? PASSED : FAILED; }

// Tests the entry at words[*at] and moves *at past its arguments.
Outcome TestRequirement(const Character* c, int32_t feat, int32_t n, const int32_t* words,
                        int32_t* at, int32_t level) {
  int32_t code = words[(*at)++];
  if (const int32_t* score = AttributeOfCode(c, code)) return Lasting(*score >= words[(*at)++]);
  switch (code) {
    case RequirementCode('P', 'R'):
      return Plain(HasFeat(c, words[(*at)++], n, PARAM_NONE));
    case RequirementCode('P', 'G'):
      return Plain(CountFeat(c, feat, n) < CountFeat(c, words[(*at)++], n));
    case RequirementCode('H', 'S'):
      return Lasting(c->MaxSpellLevel >= words[(*at)++]);
    case RequirementCode('K', 'R'): {
      int32_t needed = words[(*at)++];
      int32_t barbarian = NamedClass(&Barbarian);
      return Lasting(HasClass(c, barbarian) &&
                     c->ClassLevels[ClassSlot(c, barbarian)] / 4 + 1 >= needed);
    }
    case RequirementCode('G', 'A'):
      return Lasting(c->BAB >= words[(*at)++]);
    case RequirementCode('C', 'L'): {
      int32_t pieces = words[(*at)++];
      bool found = false;
      for (int32_t k = 0; k < pieces; k++, *at += 2)
        if (HasClassLevel(c, words[*at], words[*at + 1])) found = true;
      return Lasting(found);
    }
    case RequirementCode('R', 'A'): {
      int32_t races = words[(*at)++];
      bool found = false;
      for (int32_t k = 0; k < races; k++, (*at)++)
        if (c->Race == words[*at]) found = true;
      return Lasting(found);
    }
    case RequirementCode('N', 'C'):
      return Lasting(!HasClass(c, words[(*at)++]));
    case RequirementCode('L', 'V'):
      return Lasting(level >= words[(*at)++]);
    case RequirementCode('S', 'F'):
      return Lasting(c->RWZaehBase >= words[(*at)++]);
    case RequirementCode('S', 'W'):
      return Lasting(c->RWWilBase >= words[(*at)++]);
    case RequirementCode('S', 'R'):
      return Lasting(c->RWRefBase >= words[(*at)++]);
    case RequirementCode('P', 'F'):
      return Lasting(CountFeatType(c, n, FEAT_TYPE_METAPSIONIC) >= words[(*at)++]);
    case RequirementCode('M', 'F'):
      return Lasting(CountFeatType(c, n, FEAT_TYPE_METAMAGIC) >= words[(*at)++]);
    case RequirementCode('S', 'N'):
      return Plain(HasClass(c, NamedClass(&Rogue)) || HasClass(c, NamedClass(&Assassin)));
    case RequirementCode('D', 'V'):
      return Plain(c->Race == NamedRace(&Dwarf) || c->Race == NamedRace(&HalfOrc));
    case RequirementCode('S', 'P'):
      return Lasting(HasChosenSpell(c, words[(*at)++]));
    case RequirementCode('S', 'S'):
      return Plain(c->Specialist != 0);
  }
  Print("Unknown Feat Rule\n");
  FatalQuitRep(1, c->Record);
}


int32_t ClassLevelTotal(const Character* c) {
  int32_t total = 0;
  for (int32_t slot = 0; slot < c->ClassCount; slot++) total += c->ClassLevels[slot];
  return total;
}

bool HasDomain(const Character* c, int32_t domain) {
  for (int32_t k = 0; k < c->DomainCount; k++)
    if (c->Domains[k] == domain) return true;
  return false;
}

// The named feats' rules name their classes by name too, like the feats themselves.
bool HasClassNamed(const Character* c, const char* name, int32_t level) {
  for (int32_t slot = 0; slot < c->ClassCount; slot++)
    if (TheSource.Chars[c->Classes[slot]].Name.Equals(name) && c->ClassLevels[slot] >= level)
      return true;
  return false;
}

bool IsBardFrom(const Character* c, int32_t level) { return HasClassNamed(c, names::Barde, level); }

bool FinesseAllowed(const Character* c, int32_t) { return c->ST < c->GE && HasFinesseWeapon(c); }
bool ZenArcheryAllowed(const Character* c, int32_t) {
  return c->GE < c->WE || HasClassNamed(c, names::OrderOfTheBow, 0);
}
bool FamiliarSpellAllowed(const Character* c, int32_t) {
  return c->IN >= FAMILIAR_SPELL_SCORE || c->WE >= FAMILIAR_SPELL_SCORE;
}
bool AlignmentCastingAllowed(const Character* c, int32_t) {
  return c->MaxSpellLevel >= TOP_SPELL_LEVEL &&
         (HasDomain(c, NamedDomain(&Good)) || HasDomain(c, NamedDomain(&Evil)) ||
          HasDomain(c, NamedDomain(&Chaos)) || HasDomain(c, NamedDomain(&Law)));
}
bool ArrowOfDeathAllowed(const Character* c, int32_t) {
  return c->GE >= ARROW_OF_DEATH_SCORE || c->WE >= ARROW_OF_DEATH_SCORE;
}
bool TopCasterAllowed(const Character* c, int32_t) {
  return IsBardFrom(c, BARD_EPIC_LEVEL) || c->MaxSpellLevel >= TOP_SPELL_LEVEL;
}
bool InstantReloadAllowed(const Character* c, int32_t) {
  for (int32_t k = 0; k < c->EquipCount; k++)
    if (TheSource.Equipment[c->Equipment[k].Item].SpecialType == SPECIAL_TYPE_CROSSBOW) return true;
  return false;
}

// Augment Summoning strengthens summoned creatures: it needs focus in the summoning school.
bool AugmentSummoningAllowed(const Character* c, int32_t n) {
  return HasFeat(c, NamedFeat(&SpellFocus), n, NamedSchool(&Conjuration));
}

// Feats that only a character of a certain make may take, beyond their requirement codes; n
// leading feat entries count as held.
struct NamedFeatRule {
  const char* feat;
  bool (*allowed)(const Character* c, int32_t n);
};

const NamedFeatRule NamedFeatRules[] = {
    {names::Waffenfinesse, FinesseAllowed},
    {names::ZenArchery, ZenArcheryAllowed},
    {names::FamiliarSpell, FamiliarSpellAllowed},
    {names::ImprovedAlignmentBaseCasting, AlignmentCastingAllowed},
    {names::ImprovedArrowOfDeath, ArrowOfDeathAllowed},
    {names::ImprovedSpellCasting, TopCasterAllowed},
    {names::InstantReload, InstantReloadAllowed},
    {names::SpellKnowledge, TopCasterAllowed},
    {"HerbeizauberungVerstärken"_cp, AugmentSummoningAllowed},
};

// Compared by name, so that a database without one of these feats simply has no such rule.
bool NamedRulesAllow(const Character* c, int32_t feat, int32_t n) {
  const String& name = TheSource.Feats[feat].Name;
  for (const NamedFeatRule& rule : NamedFeatRules)
    if (name.Equals(rule.feat)) return rule.allowed(c, n);
  return true;
}

bool IsWeaponProficiency(int32_t feat) {
  return feat == NamedFeat(&SimpleWeapons) || feat == NamedFeat(&MartialWeapons) ||
         feat == NamedFeat(&ExoticWeapons);
}

// The parameter of the first earlier entry of the feat's DepFeat that the feat is not yet held
// with; PARAM_NONE when every one is taken.
int32_t ParameterFromDepFeat(const Character* c, int32_t slot, int32_t feat) {
  int32_t depFeat = TheSource.Feats[feat].DepFeat;
  for (int32_t i = 0; i < slot; i++)
    if (c->Feats[i] == depFeat && !HasFeat(c, feat, slot, c->FeatParams[i])) return c->FeatParams[i];
  return PARAM_NONE;
}

// Feats that name a weapon of one group only: reloading is a crossbow's.
struct WeaponGroupRule {
  const char* feat;
  int32_t group;
};
const WeaponGroupRule WeaponGroupRules[] = {
    {names::SchnellesNachladen, SPECIAL_TYPE_CROSSBOW},
    {names::InstantReload, SPECIAL_TYPE_CROSSBOW},
};

// Whether the feat may name the equipment record: a weapon, of the feat's group where it has
// one; compared by name, so that a database without these feats has no such rule.
bool WeaponFitsFeat(int32_t feat, int32_t item) {
  const EquipmentSource& e = TheSource.Equipment[item];
  if (e.EquipType != EQUIP_WEAPON) return false;
  // A proficiency names a weapon of its grade.
  for (int32_t grade = 0; grade < PROFICIENCY_GRADES; grade++)
    if (feat == TheSource.ProficiencyFeats[EQUIP_WEAPON][grade]) return e.Type == grade;
  for (const WeaponGroupRule& rule : WeaponGroupRules)
    if (TheSource.Feats[feat].Name.Equals(rule.feat)) return e.SpecialType == rule.group;
  return true;
}

int32_t ChooseWeapon(Character* c, int32_t slot, int32_t feat) {
  for (int32_t k = 0; k < c->EquipCount; k++) {
    const EquipSlot& item = c->Equipment[k];
    if (item.EquipType == EQUIP_WEAPON && WeaponFitsFeat(feat, item.Item) &&
        !HasFeat(c, feat, slot, item.Item))
      return item.Item;
  }
  int32_t* weights = c->Context.ChoiceWeights;
  bool open = false;
  for (int32_t e = 0; e < TheSource.EquipmentCount; e++) {
    weights[e] = WeaponFitsFeat(feat, e) && !HasFeat(c, feat, slot, e);
    open = open || weights[e];
  }
  // The feat is held for every weapon it may name already: it names them all.
  if (!open) return PARAM_ALL;
  return AdvancedRand(c->Context.Isaac, TheSource.EquipmentCount, weights, sizeof(int32_t),
                      &TheSource.Equipment[0].Name.text, int32_t(sizeof(EquipmentSource)),
                      "Waffe für Talent wählen!\n"_cp, 0, 1, CallSite(), 1);
}

int32_t ChooseDiscipline(Character* c, int32_t slot, int32_t feat) {
  int32_t* weights = c->Context.ChoiceWeights;
  for (int32_t d = 0; d < DISCIPLINES; d++) weights[d] = !HasFeat(c, feat, slot, d);
  return AdvancedRand(c->Context.Isaac, DISCIPLINES, weights, sizeof(int32_t),
                      &TheSource.AttributeNames[0].text, int32_t(sizeof(StringEx)),
                      "Disciple für Talent wählen!"_cp, 0, 1, CallSite(), 1);
}

// The character's chosen spells of the school, over its casting classes.
int32_t CountSchoolSpells(const Character* c, int32_t school) {
  int32_t count = 0;
  for (int32_t slot = 0; slot < c->ClassCount; slot++) {
    if (c->CasterOnly[slot]) continue;
    for (int32_t level = 0; level < SPELL_LEVELS; level++)
      for (int32_t k = 0; k < c->SpellsChosenCount[slot][level]; k++)
        if (TheSource.Spells[c->SpellsChosen[slot][level][k]].Schule == school) count++;
  }
  return count;
}

// A school by the character's spells, its profile and its specialisation; -1 when no school
// weighs anything. The last school of the list is never offered.
int32_t ChooseSchool(Character* c, int32_t slot, int32_t feat) {
  int32_t schools = TheSource.SchoolsCount - 1;
  if (schools <= 0) return -1;
  int32_t* weights = c->Context.ChoiceWeights;
  for (int32_t s = 0; s < schools; s++)
    weights[s] = HasFeat(c, feat, slot, s) ? 0 : CountSchoolSpells(c, s);
  if (c->UseProfile) {
    int32_t preferred = TheSource.Profiles[c->Profile].PreferedSchool;
    if (preferred >= 0 && preferred < schools) MultiplyCapped(&weights[preferred], c->ProfileBoost);
  }
  if (c->Specialist) {
    for (int32_t s = 0; s < schools && s < SCHOOL_SLOTS; s++)
      if (c->Forbidden[s]) weights[s] = 0;
    if (c->School >= 0 && c->School < schools)
      MultiplyCapped(&weights[c->School], SPECIALIST_SCHOOL_FACTOR);
  }
  return AdvancedRand(c->Context.Isaac, schools, weights, sizeof(int32_t),
                      &TheSource.Schools[0].Name.text, int32_t(sizeof(SchoolSource)),
                      "Schule für Zauberfokus wählen!\n"_cp, 0, 1, CallSite(), 0);
}

// Some class of the character offers every skill of the SkillReq code: the skill stage cannot
// buy ranks in a skill that no class makes available.
bool SkillReqAvailable(const Character* c, const int32_t* code) {
  for (int32_t at = 1; at + 1 <= code[0]; at += 2) {
    const int32_t* prob = TheSource.Skills[code[at]].Prob;
    bool offered = false;
    for (int32_t k = 0; k < c->ClassCount && !offered; k++)
      offered = !c->CasterOnly[k] && prob && prob[c->Classes[k]] != 0;
    if (!offered) return false;
  }
  return true;
}

// A record without a compiled script gives no feats.
void RunGiveFeats(Character* c, CompiledScript script, const char* owner) {
  if (script) run_script(c, nullptr, &c->Notes, script, owner, -1, nullptr);
}

// Walks a class's FeatReq code: each feat group with its minimum, or each feat.
template <typename Visit>
bool WalkFeatReq(const int32_t* code, Visit visit) {
  for (int32_t at = 1; at <= code[0]; at++) {
    if (code[at] < 0) {
      if (visit(code[at], code[at + 1])) return true;
      at++;
    } else if (visit(code[at], 0)) {
      return true;
    }
  }
  return false;
}

int32_t CompareDescending(int32_t a, int32_t b) { return a > b ? -1 : a < b; }
int32_t CompareAscending(int32_t a, int32_t b) { return a < b ? -1 : a > b; }

// The sheet's order of two feat entries; the entries' own order breaks a tie.
int32_t CompareFeats(const Character* c, int32_t a, int32_t b) {
  const FeatSource& x = TheSource.Feats[c->Feats[a]];
  const FeatSource& y = TheSource.Feats[c->Feats[b]];
  int32_t keys[] = {
      CompareDescending(x.Inborn, y.Inborn),     CompareDescending(x.RelCount, y.RelCount),
      CompareAscending(x.Epic, y.Epic),          CompareDescending(x.Standard, y.Standard),
      CompareDescending(x.Dep, y.Dep),           CompareAscending(x.FeatType, y.FeatType),
      CompareAscending(x.AttackDep, y.AttackDep), CompareAscending(strcmp(x.Name.text, y.Name.text), 0),
  };
  for (int32_t key : keys)
    if (key) return key;
  return CompareAscending(a, b);
}

// Armour may be worn without hands (barding); weapons and shields must be held.
bool IsWeaponOrShieldProficiency(int32_t feat) {
  for (int32_t kind : {EQUIP_WEAPON, EQUIP_SHIELD})
    for (int32_t proficiency : TheSource.ProficiencyFeats[kind])
      if (proficiency == feat) return true;
  return false;
}

// A weapon or shield proficiency, or a weapon feat for a bought weapon; a feat not yet given its
// parameter may get any weapon.
bool NeedsManufacturedWeapon(int32_t feat, int32_t parameter) {
  if (IsWeaponOrShieldProficiency(feat)) return true;
  return TheSource.Feats[feat].Dep == DEP_WEAPON &&
         (parameter < 0 || IsManufacturedWeapon(parameter));
}

}  // namespace

// A bought weapon has a price; natural weapons, the unarmed strike and a mind blade have none.
bool IsManufacturedWeapon(int32_t item) {
  if (item < 0 || item >= TheSource.EquipmentCount) return false;
  const EquipmentSource& e = TheSource.Equipment[item];
  return e.EquipType == EQUIP_WEAPON && e.Price > 0;
}

int32_t CountFeat(const Character* c, int32_t feat, int32_t n) {
  int32_t count = 0;
  for (int32_t i = 0; i < n; i++)
    if (c->Feats[i] == feat) count++;
  return count;
}

bool HasFeat(const Character* c, int32_t feat, int32_t n, int32_t parameter) {
  for (int32_t i = 0; i < n; i++) {
    if (c->Feats[i] != feat) continue;
    if (parameter == PARAM_NONE || c->FeatParams[i] == parameter || c->FeatParams[i] == PARAM_ALL)
      return true;
  }
  return false;
}

bool WieldsNoWeapons(const Character* c) {
  const Character* monster = c->IsSubChar ? c->Master : c;
  if (!monster || !monster->IsMonster || !(c->IsSubChar || c->IsMixed)) return false;
  return TheSource.Monsters[monster->Monster].NoWeapons != 0;
}

bool RefusedForBody(const Character* c, int32_t feat, int32_t parameter) {
  return WieldsNoWeapons(c) && NeedsManufacturedWeapon(feat, parameter);
}

void AddFeat(Character* c, int32_t feat, int32_t* counter, int32_t parameter) {
  // A class gives its proficiencies to a body that can use them.
  if (RefusedForBody(c, feat, parameter)) return;
  if (!counter) counter = &c->FeatCount;
  for (int32_t i = 0; i < *counter; i++) {
    if (c->Feats[i] != feat) continue;
    if (c->FeatParams[i] == parameter || c->FeatParams[i] == PARAM_ALL) return;
    if (parameter == PARAM_ALL) c->FeatParams[i] = PARAM_ALL;
  }
  CheckFeatRoom(c);
  // A class script's counter runs behind FeatCount; the entry it names must still lie inside
  // the list.
  if (*counter < 0 || *counter >= MAX_FEATS) ThrowError("AddFeat");
  c->Feats[*counter] = feat;
  c->FeatParams[*counter] = parameter;
  c->FeatCount++;
  if (counter != &c->FeatCount) (*counter)++;
}

void AddFeatByName(Character* c, const char* name, int32_t* counter, int32_t parameter) {
  AddFeat(c, FindFeat(name, 0), counter, parameter);
}

bool CheckRequirements(Character* c, int32_t feat, int32_t n, const int32_t* code, int32_t level,
                       int32_t* weights) {
  const int32_t* words = code + 1;
  for (int32_t at = 0; at < code[0];) {
    Outcome outcome = TestRequirement(c, feat, n, words, &at, level);
    if (outcome == PASSED) continue;
    if (outcome == FAILED_LASTING && feat >= 0) {
      if (weights) weights[feat] = 0;
      c->Context.FeatNotAgain[feat] = 1;
    }
    return false;
  }
  return true;
}

bool SkillReqReachable(int32_t levels, const int32_t* code) {
  for (int32_t at = 1; at + 1 <= code[0]; at += 2)
    if (code[at + 1] > levels + 3) return false;
  return true;
}

bool SkillReqHeld(const Character* c, const int32_t* code) {
  for (int32_t at = 1; at + 1 <= code[0]; at += 2)
    if (GetSkillRanks(c, code[at]) < code[at + 1]) return false;
  return true;
}

bool FeatReqHeld(const Character* c, const int32_t* code) {
  bool missing = WalkFeatReq(code ? code : EMPTY_CODE, [c](int32_t feat, int32_t count) {
    if (feat >= 0) return !HasFeat(c, feat, c->FeatCount, PARAM_NONE);
    int32_t held = 0;
    for (int32_t i = 0; i < c->FeatCount; i++)
      if (TheSource.Feats[c->Feats[i]].FeatType == -feat) held++;
    return held < count;
  });
  return !missing;
}

int32_t RequiredFeatEntries(const Character* c, int32_t cls) {
  const int32_t* lists[MAX_CLASSES + 1];
  int32_t count = 0;
  for (int32_t k = 0; k < c->ClassCount; k++)
    if (!c->CasterOnly[k]) lists[count++] = CodeOf(TheSource.Chars[c->Classes[k]].FeatReq);
  lists[count++] = CodeOf(TheSource.Chars[cls].FeatReq);
  int32_t entries = 0, minimum[FEAT_TYPES] = {}, named[FEAT_TYPES] = {};
  for (int32_t l = 0; l < count; l++) {
    WalkFeatReq(lists[l], [&](int32_t feat, int32_t least) {
      if (feat < 0) {
        if (-feat < FEAT_TYPES) minimum[-feat] = Max(minimum[-feat], least);
        return false;
      }
      // A feat that an earlier list names takes its entry once.
      for (int32_t e = 0; e < l; e++)
        if (WalkFeatReq(lists[e], [feat](int32_t other, int32_t) { return other == feat; }))
          return false;
      entries++;
      int32_t type = TheSource.Feats[feat].FeatType;
      if (type >= 0 && type < FEAT_TYPES) named[type]++;
      return false;
    });
  }
  // The named feats of a type count towards its minimum.
  for (int32_t t = 0; t < FEAT_TYPES; t++) entries += Max(0, minimum[t] - named[t]);
  return entries;
}

bool HasFinesseWeapon(const Character* c) {
  for (int32_t k = 0; k < c->EquipCount; k++)
    if (c->Equipment[k].EquipType == EQUIP_WEAPON && c->Equipment[k].eFinesse) return true;
  return false;
}

bool IsFeatAllowed(Character* c, int32_t feat, int32_t n, int32_t* weights) {
  const FeatSource& record = TheSource.Feats[feat];
  if (RefusedForBody(c, feat, PARAM_NONE)) {
    if (weights) weights[feat] = 0;
    c->Context.FeatNotAgain[feat] = 1;
    return false;
  }
  // LV compares with the character's class levels: a feat asking for a level is reachable once
  // the classes have reached it.
  if (!CheckRequirements(c, feat, n, CodeOf(record.Req), ClassLevelTotal(c), weights)) return false;
  if (!SkillReqReachable(c->Level - c->HD, CodeOf(record.SkillReq))) {
    if (weights) weights[feat] = 0;
    c->Context.FeatNotAgain[feat] = 1;
    return false;
  }
  if (!SkillReqAvailable(c, CodeOf(record.SkillReq))) return false;
  return NamedRulesAllow(c, feat, n);
}

void RaiseRequiredSkills(Character* c, const int32_t* code) {
  for (int32_t at = 1; at + 1 <= code[0]; at += 2)
    if (c->RequiredRanks[code[at]] < code[at + 1]) c->RequiredRanks[code[at]] = code[at + 1];
}

void DoFeatDep(Character* c, int32_t slot) {
  int32_t feat = c->Feats[slot];
  const FeatSource& record = TheSource.Feats[feat];
  c->FeatParams[slot] = PARAM_NONE;
  if (record.Dep == DEP_NONE) return;
  // A drawn proficiency covers all simple weapons, or one weapon of its grade.
  if (IsWeaponProficiency(feat)) {
    c->FeatParams[slot] =
        feat == NamedFeat(&SimpleWeapons) ? PARAM_ALL : ChooseWeapon(c, slot, feat);
    return;
  }
  if (record.DepFeat != -1) {
    c->FeatParams[slot] = ParameterFromDepFeat(c, slot, feat);
    return;
  }
  switch (record.Dep) {
    case DEP_WEAPON:
      c->FeatParams[slot] = ChooseWeapon(c, slot, feat);
      return;
    case DEP_DISCIPLINE:
      c->FeatParams[slot] = ChooseDiscipline(c, slot, feat);
      return;
    case DEP_SCHOOL: {
      int32_t school = ChooseSchool(c, slot, feat);
      if (school >= 0) {
        c->FeatParams[slot] = school;
        return;
      }
      c->Feats[slot] = NamedFeat(&Toughness);
      return;
    }
  }
}

void AllowFeatAgain(int32_t* weights, int32_t feat, Character* c) {
  const FeatSource& record = TheSource.Feats[feat];
  if (record.Multi >= MULTI_ALWAYS) return;
  if (record.Multi != MULTI_BY_CHANCE) {
    weights[feat] = 0;
    return;
  }
  uint32_t chance = 1;
  if (record.Dep == DEP_WEAPON) {
    int32_t* againDep = &c->Context.AgainDep[feat];
    if (*againDep) chance = uint32_t(*againDep);
    *againDep = int32_t(uint32_t(*againDep) >> 1);
  }
  FormatPrompt(c, "Enter 1 to make Feat %s possible again\n", record.Name.text);
  if (ChooseAll != 1 && RandRange(c->Context.Isaac, 1, AGAIN_DIE, c->Context.Prompt, 0) > chance) {
    weights[feat] = 0;
    return;
  }
  weights[feat] = AtLeastOne(weights[feat] / 2);
}

int32_t TakeClassFeat(Character* c, int32_t slot) {
  for (int32_t k = 0; k < c->ClassCount; k++) {
    if (c->CasterOnly[k]) continue;
    bool taken = WalkFeatReq(CodeOf(TheSource.Chars[c->Classes[k]].FeatReq),
                             [c, slot](int32_t feat, int32_t) {
                               if (feat < 0 || HasFeat(c, feat, slot, PARAM_NONE) ||
                                   RefusedForBody(c, feat, PARAM_NONE))
                                 return false;
                               c->Feats[slot] = feat;
                               DoFeatDep(c, slot);
                               return true;
                             });
    if (taken) return 1;
  }
  return 0;
}

void SetFeatTypeMinimums(Character* c) {
  for (int32_t k = 0; k < c->ClassCount; k++) {
    if (c->CasterOnly[k]) continue;
    WalkFeatReq(CodeOf(TheSource.Chars[c->Classes[k]].FeatReq), [c](int32_t group, int32_t count) {
      if (group < 0 && -group < FEAT_TYPES && c->FeatTypeMin[-group] < count)
        c->FeatTypeMin[-group] = count;
      return false;
    });
  }
  for (int32_t i = 0; i < c->FeatCount; i++) {
    int32_t type = TheSource.Feats[c->Feats[i]].FeatType;
    if (type != 0 && c->FeatTypeMin[type] > 0) c->FeatTypeMin[type]--;
  }
}

void CollectRequiredSkills(Character* c) {
  for (int32_t i = 0; i < c->FeatCount; i++) {
    int32_t feat = c->Feats[i];
    // A mixed creature's class part leaves its master's feats to the master.
    if (c->IsSubChar && HasFeat(c->Master, feat, c->Master->FeatCount, PARAM_NONE)) continue;
    RaiseRequiredSkills(c, CodeOf(TheSource.Feats[feat].SkillReq));
  }
  for (int32_t k = 0; k < c->ClassCount; k++)
    if (!c->CasterOnly[k]) RaiseRequiredSkills(c, CodeOf(TheSource.Chars[c->Classes[k]].SkillReq));
}

void RunClassFeatScripts(Character* c, int32_t* counter) {
  int32_t count = *counter;
  c->FeatCountOverride = &count;
  for (int32_t k = 0; k < c->ClassCount; k++) {
    if (c->CasterOnly[k]) continue;
    const CharSource& cls = TheSource.Chars[c->Classes[k]];
    c->ClassLevel = c->ClassLevels[k];
    Trace(2, "\nRunning ClassFeat - Script for %s\n", cls.Name.text);
    RunGiveFeats(c, cls.GiveFeats, cls.Name.text);
  }
  c->ClassLevel = 0;
  const RaceSource& race = TheSource.Races[c->Race];
  RunGiveFeats(c, race.GiveFeats, race.Name.text);
  if (c->SubRace != -1) {
    const RaceSource& subRace = TheSource.Races[c->SubRace];
    RunGiveFeats(c, subRace.GiveFeats, subRace.Name.text);
  }
  c->FeatCountOverride = nullptr;
  *counter = count;
}

void RemoveDuplicateFeats(Character* c) {
  for (int32_t i = 0; i < c->FeatCount; i++)
    for (int32_t j = 0; j < c->FeatCount; j++) {
      if (j == i || c->Feats[j] != c->Feats[i]) continue;
      if (TheSource.Feats[c->Feats[i]].Multi == MULTI_ALWAYS) continue;
      if (c->FeatParams[i] != c->FeatParams[j] && c->FeatParams[i] != PARAM_ALL) continue;
      int32_t last = --c->FeatCount;
      c->Feats[j] = c->Feats[last];
      c->FeatParams[j] = c->FeatParams[last];
      c->FeatMarks[j] = c->FeatMarks[last];
    }
}

void SortPositions(const Character* c, int32_t* order, int32_t count,
                   int32_t (*compare)(const Character* c, int32_t a, int32_t b)) {
  for (int32_t k = 0; k < count; k++) order[k] = k;
  // Insertion keeps equal entries in their order and needs no memory: the lists are short.
  for (int32_t k = 1; k < count; k++) {
    int32_t moving = order[k], at = k;
    for (; at > 0 && compare(c, order[at - 1], moving) > 0; at--) order[at] = order[at - 1];
    order[at] = moving;
  }
}

void PermuteArray(int32_t* values, const int32_t* order, int32_t count) {
  int32_t scratch[MAX_FEATS > MAX_SKILLS ? MAX_FEATS : MAX_SKILLS];
  for (int32_t k = 0; k < count; k++) scratch[k] = values[order[k]];
  for (int32_t k = 0; k < count; k++) values[k] = scratch[k];
}

void ReArrangeFeats(Character* c) {
  int32_t order[MAX_FEATS];
  SortPositions(c, order, c->FeatCount, CompareFeats);
  PermuteArray(c->Feats, order, c->FeatCount);
  PermuteArray(c->FeatParams, order, c->FeatCount);
  PermuteArray(c->FeatMarks, order, c->FeatCount);
}

}  // namespace ZUV_RT
