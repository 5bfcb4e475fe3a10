// Class specials, psionics and feature texts.
#include "generator/generator.h"

namespace ZUV_RT {

// Not built yet: until its rules are, each stage below leaves the character unchanged.
void DoArcanas(Character*) {}
void DoLores(Character*) {}
void DoHierophantAbilities(Character*) {}
void DoPowers(Character*) {}
void DoCrystal(Character*) {}
void WriteFeatureTexts(Character*) {}

}  // namespace ZUV_RT
