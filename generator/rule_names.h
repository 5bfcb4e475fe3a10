// Names of rule-database records that the generator's rules test ("Barbar", "Zwerg", ...),
// taken from the one list of looked-up names (ruledb/looked_up_names.h): looked up by exact name
// the first time a rule needs one, and kept. The kept index is checked
// against the record's name at every use, so a database built again from other data (the
// tests load several) is looked up afresh instead of being read at a stale index.
#pragma once
#include <atomic>
#include <cstdint>

#include "ruledb/looked_up_names.h"
#include "ruledb/lookup.h"
#include "ruledb/source.h"

namespace ZUV_RT {

// Every creating thread may look a name up; they all store the same index.
struct RuleName {
  const char* name;
  std::atomic<int32_t> index{-1};
};

template <typename R>
int32_t CachedIndex(RuleName* rule, const R* records, int32_t count,
                    int32_t (*find)(const char* name)) {
  int32_t index = rule->index.load(std::memory_order_relaxed);
  if (index >= 0 && index < count && records[index].Name.Equals(rule->name)) return index;
  index = find(rule->name);
  rule->index.store(index, std::memory_order_relaxed);
  return index;
}

inline int32_t ExactFeat(const char* name) { return FindFeat(name, 0); }

inline int32_t NamedFeat(RuleName* rule) {
  return CachedIndex(rule, TheSource.Feats, TheSource.FeatsCount, ExactFeat);
}
inline int32_t ExactSkill(const char* name) { return FindSkill(name, 0); }

inline int32_t NamedSkill(RuleName* rule) {
  return CachedIndex(rule, TheSource.Skills, TheSource.SkillsCount, ExactSkill);
}
inline int32_t NamedClass(RuleName* rule) {
  return CachedIndex(rule, TheSource.Chars, TheSource.CharsCount, FindChar);
}
inline int32_t NamedRace(RuleName* rule) {
  return CachedIndex(rule, TheSource.Races, TheSource.RacesCount, FindRace);
}
inline int32_t NamedDomain(RuleName* rule) {
  return CachedIndex(rule, TheSource.Domains, TheSource.DomainsCount, FindDomain);
}
inline int32_t NamedSchool(RuleName* rule) {
  return CachedIndex(rule, TheSource.Schools, TheSource.SchoolsCount, FindSchool);
}
inline int32_t NamedEffect(RuleName* rule) {
  return CachedIndex(rule, TheSource.Effects, TheSource.EffectsCount, FindEffect);
}
inline int32_t NamedEquipment(RuleName* rule) {
  return CachedIndex(rule, TheSource.Equipment, TheSource.EquipmentCount, FindEquipment);
}
inline int32_t NamedBonus(RuleName* rule) {
  return CachedIndex(rule, TheSource.Bonuses, TheSource.BonusesCount, FindBonus);
}

}  // namespace ZUV_RT
