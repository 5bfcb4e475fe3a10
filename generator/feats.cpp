// The character's feat list: counting, finding and adding feats, and the requirement checks
// that decide whether a feat, or a class, may be taken.
#include "base/fatal.h"
#include "base/print.h"
#include "generator/generator.h"
#include "generator/rule_names.h"
#include "random/fatal_quit_rep.h"
#include "ruledb/codes.h"

namespace ZUV_RT {

namespace {

RuleName Barbarian{"Barbar"};
RuleName Rogue{"Schurke"};
RuleName Assassin{"Assasin"};
RuleName Dwarf{"Zwerg"};
RuleName HalfOrc{"Halbork"};

// Feat types that requirements count.
constexpr int32_t FEAT_TYPE_METAMAGIC = 1;
constexpr int32_t FEAT_TYPE_METAPSIONIC = 3;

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

}  // namespace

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

void AddFeat(Character* c, int32_t feat, int32_t* counter, int32_t parameter) {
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

// Not built yet: until its rules are, each stage below leaves the character unchanged.
void SetFeatTypeMinimums(Character*) {}
void CollectRequiredSkills(Character*) {}
void RunClassFeatScripts(Character*, int32_t*) {}
void RemoveDuplicateFeats(Character*) {}
void ReArrangeFeats(Character*) {}

}  // namespace ZUV_RT
