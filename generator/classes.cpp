// Classes, profiles and templates: the stages that give a character its profile, template,
// classes and levels.
#include "generator/generator.h"

namespace ZUV_RT {

// Not built yet: until its rules are, each stage below leaves the character unchanged.
void ChooseProfile(Character*) {}
void ChooseClasses(Character*, int32_t, int32_t) {}

}  // namespace ZUV_RT
