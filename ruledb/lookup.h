// Record look-up by name. Every reference between rule records is an index into a list of the
// Source object; these routines turn names into such indexes, while the tables are read and
// while characters are created. They only read the lists, so every thread may call them.
#pragma once
#include <cstdint>

#include "base/string.h"

namespace ZUV_RT {

// Ends the program after a look-up found nothing: "Not found: %s\n", then the fatal exit with
// the character being created saved for reproduction.
[[noreturn]] void NameNotFound(const char* name);

// The index of the first record, in list order, whose Name equals the name exactly (same
// length, same bytes, case counts) or, when contained is set, contains it; a record that
// contains the name therefore wins over a later one that equals it. No match ends the program
// (NameNotFound).
template <typename R>
int32_t FindByName(const R* records, int32_t count, const char* name, int contained) {
  for (int32_t i = 0; i < count; i++) {
    const String& candidate = records[i].Name;
    if (candidate.Equals(name) || (contained && candidate.Contains(name))) return i;
  }
  NameNotFound(name);
}

// One look-up per list, exact unless said otherwise.
int32_t FindChar(const char* name);
int32_t FindDomain(const char* name);
int32_t FindEffect(const char* name);
int32_t FindEquipment(const char* name);
int32_t FindFeat(const char* name, int contained);
int32_t FindMonster(const char* name);
int32_t FindMonsterType(const char* name);  // always exact or contained
int32_t FindRace(const char* name);         // the counted races, never the pseudo-race
int32_t FindRegion(const char* name);
int32_t FindSchool(const char* name);
int32_t FindSize(const char* name);  // always exact or contained
int32_t FindSkill(const char* name, int contained);
// The exact forms, for tables of look-ups that take the name alone.
int32_t FindFeatExactly(const char* name);
int32_t FindSkillExactly(const char* name);
int32_t FindSpell(const char* name);
int32_t FindTemplate(const char* name);
int32_t FindBonus(const char* name);
int32_t FindAbbility(const char* name);

// The first special of that exact Name and, unless type is -1, of that Type; none ends the
// program with "Special not found(%s)\n" and the same fatal exit.
int32_t FindSpecial(const char* name, int32_t type);

// The first two letters of the attribute's name, in the calling thread's buffer (overwritten
// by its next call).
const char* AttributeShortName(int32_t attribute);

}  // namespace ZUV_RT
