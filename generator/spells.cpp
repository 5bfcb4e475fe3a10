// Spells, domains and schools: spells per day and known, and the chosen spells.
#include "generator/generator.h"

namespace ZUV_RT {

// Not built yet: until its rules are, each stage below leaves the character unchanged.
void DoDomainsSpecial(Character*) {}
void CalculateSpellCount(Character*) {}
void CalculateSpells(Character*) {}

}  // namespace ZUV_RT
