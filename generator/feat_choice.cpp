// Feat counts, feat choice and feat scripts.
#include "generator/generator.h"

namespace ZUV_RT {

// Not built yet: until its rules are, each stage below leaves the character unchanged.
void CalculateFeats(Character*, const int32_t*, const int32_t*) {}
void ChooseFeatSkills(Character*, int32_t) {}
void RunFeatScripts(Character*, int32_t) {}

}  // namespace ZUV_RT
