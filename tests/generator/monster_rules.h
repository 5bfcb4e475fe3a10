// The 3.5 rules of templated and undead monsters, written out for the invariant tests: what a
// template's HG step adds at the base creature's hit dice, the hit dice a zombie has for them,
// and the natural armour of skeletons and zombies by size.
#pragma once

#include <cstring>

#include "generator/character.h"
#include "ruledb/source.h"

namespace monster_rules {

using namespace debugspace;

inline bool Named(const Character* c, const char* name) {
  return TheSource.Templates[c->Template].Name.Equals(name);
}

inline bool IsSkeleton(const Character* c) { return Named(c, "Skelleton"); }
inline bool IsZombie(const Character* c) { return Named(c, "Zombie"); }

// A zombie has two hit dice for each of the base creature's. A humanoid whose class levels took
// the place of its hit die has its listed ones for the HG.
inline int32_t BaseHitDice(const Character* c) {
  if (c->IsMixed && c->HD == 0) return TheSource.Monsters[c->Monster].HD;
  return IsZombie(c) ? c->HD / 2 : c->HD;
}

// The HG of a monster of HG cr with b hit dice under the template, by the template's entry.
inline int32_t TemplateHG(const char* name, int32_t cr, int32_t b) {
  auto is = [name](const char* n) { return strcmp(name, n) == 0; };
  if (is("Celestial") || is("Fiendish") || is("Pseudonatuerlich"))
    return cr + (b > 7 ? 2 : b > 3 ? 1 : 0);
  if (is("Skelleton"))
    return b < 2 ? 0 : b < 4 ? 1 : b < 12 ? b / 2 : b < 15 ? 6 : b < 18 ? 7 : 8;
  if (is("Zombie")) return b < 2 ? 0 : b < 3 ? 1 : b < 4 ? 2 : b < 6 ? 3 : b < 8 ? 4 : b < 9 ? 5 : 6;
  if (is("HalbHimmlisch")) return cr + (b > 10 ? 3 : b > 5 ? 2 : 1);
  if (is("HalbUnhold")) return cr + (b > 10 ? 3 : b > 4 ? 2 : 1);
  if (is("HalbDrache")) return cr + 2;
  if (is("Phrenisch")) return cr + 1 + (b > 10 ? 2 : b > 5 ? 1 : 0);
  return cr;
}

// By size from Fine on: the natural armour a zombie adds to the base creature's, and the one a
// skeleton has in place of it.
constexpr int32_t ZOMBIE_ARMOUR[] = {0, 0, 0, 1, 2, 3, 4, 7, 11, 11};
constexpr int32_t SKELETON_ARMOUR[] = {0, 0, 0, 1, 2, 2, 3, 6, 10, 10};

inline int32_t UndeadArmour(const Character* c, int32_t size) {
  int32_t row = size < 0 ? 0 : size > 9 ? 9 : size;
  return IsSkeleton(c) ? SKELETON_ARMOUR[row] : IsZombie(c) ? ZOMBIE_ARMOUR[row] : 0;
}

}  // namespace monster_rules
