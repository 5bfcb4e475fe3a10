// Mixed creatures: the class part of a monster, built as a character and merged into it.
#include "generator/generator.h"

namespace ZUV_RT {

// Not built yet: until its rules are, each stage below leaves the character unchanged.
void CreateMixedChar(Character*) {}

}  // namespace ZUV_RT
