// Record look-up by name.
#include "ruledb/lookup.h"

#include "base/print.h"
#include "random/fatal_quit_rep.h"
#include "ruledb/source.h"
#include "ruledb/table_reader.h"
#include "script/compiler.h"

namespace ZUV_RT {

// Prints the missing name, then calls PrintTablePosition with it and FatalQuitRep(1, nullptr).
void NameNotFound(const char* name) {
  Print("Not found: %s\n", name);
  PrintTablePosition(name);
  FatalQuitRep(1, nullptr);
}

// Each finder below passes one of TheSource's tables and its count to FindByName. The last
// argument is 0 for an exact name; FindFeat and FindSkill pass their caller's contained flag
// instead.
int32_t FindChar(const char* name) {
  return FindByName(TheSource.Chars, TheSource.CharsCount, name, 0);
}

int32_t FindDomain(const char* name) {
  return FindByName(TheSource.Domains, TheSource.DomainsCount, name, 0);
}

int32_t FindEffect(const char* name) {
  return FindByName(TheSource.Effects, TheSource.EffectsCount, name, 0);
}

int32_t FindEquipment(const char* name) {
  return FindByName(TheSource.Equipment, TheSource.EquipmentCount, name, 0);
}

int32_t FindFeat(const char* name, int contained) {
  return FindByName(TheSource.Feats, TheSource.FeatsCount, name, contained);
}

int32_t FindMonster(const char* name) {
  return FindByName(TheSource.Monsters, TheSource.MonstersCount, name, 0);
}

// Monster types and sizes pass 1, because they are found by a part of their name.
int32_t FindMonsterType(const char* name) {
  return FindByName(TheSource.MonsterTypes, TheSource.MonsterTypesCount, name, 1);
}

int32_t FindRace(const char* name) {
  return FindByName(TheSource.Races, TheSource.RacesCount, name, 0);
}

int32_t FindRegion(const char* name) {
  return FindByName(TheSource.Regions, TheSource.RegionsCount, name, 0);
}

int32_t FindSchool(const char* name) {
  return FindByName(TheSource.Schools, TheSource.SchoolsCount, name, 0);
}

int32_t FindSize(const char* name) {
  return FindByName(TheSource.Sizes, TheSource.SizesCount, name, 1);
}

int32_t FindSkill(const char* name, int contained) {
  return FindByName(TheSource.Skills, TheSource.SkillsCount, name, contained);
}

// These fix contained at 0, so that they take only the name, which is the shape ScriptNameLookups
// needs.
int32_t FindFeatExactly(const char* name) { return FindFeat(name, 0); }
int32_t FindSkillExactly(const char* name) { return FindSkill(name, 0); }

int32_t FindSpell(const char* name) {
  return FindByName(TheSource.Spells, TheSource.SpellsCount, name, 0);
}

int32_t FindTemplate(const char* name) {
  return FindByName(TheSource.Templates, TheSource.TemplatesCount, name, 0);
}

int32_t FindBonus(const char* name) {
  return FindByName(TheSource.Bonuses, TheSource.BonusesCount, name, 0);
}

int32_t FindAbbility(const char* name) {
  return FindByName(TheSource.Abbilities, TheSource.AbbilitiesCount, name, 0);
}

// Scans the specials in order and returns the first whose Name equals name and whose Type matches;
// a type of -1 matches any. When two specials share a name, the lower index wins. With no match,
// it prints the name and its table position and calls FatalQuitRep.
int32_t FindSpecial(const char* name, int32_t type) {
  for (int32_t i = 0; i < TheSource.SpecialsCount; i++) {
    const SpezialSource& special = TheSource.Specials[i];
    if (special.Name.Equals(name) && (type == -1 || special.Type == type)) return i;
  }
  Print("Special not found(%s)\n", name);
  PrintTablePosition(name);
  FatalQuitRep(1, nullptr);
}

// The script compiler converts the names in built-in arguments with these, in the order of
// NameList.
NameLookup ScriptNameLookups[NAME_LIST_COUNT] = {FindFeatExactly, FindSkillExactly, FindSchool,
                                                 FindBonus,       FindRace,         FindChar};

namespace {

// Two letters and the NUL. Sheets are drawn on every creating thread, so each has its own.
constexpr int32_t SHORT_NAME_SIZE = 3;
// Each call on a thread overwrites the text that the previous call on that thread returned.
thread_local char ShortName[SHORT_NAME_SIZE];

}  // namespace

// Copies at most the first two characters of the attribute's name, stops at its end, and always
// terminates. A five-letter name gives its first two letters, and a one-letter name gives that
// letter alone.
const char* AttributeShortName(int32_t attribute) {
  const char* name = TheSource.AttributeNames[attribute].Text();
  int32_t n = 0;
  for (; n < SHORT_NAME_SIZE - 1 && name[n]; n++) ShortName[n] = name[n];
  ShortName[n] = 0;
  return ShortName;
}

}  // namespace ZUV_RT
