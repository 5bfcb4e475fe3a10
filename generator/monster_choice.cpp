// Monster choice: the monster, template and hit-dice step that fit a wanted HG.
#include "generator/generator.h"

namespace ZUV_RT {

// Not built yet: until its rules are, no monster fits any HG.
int32_t DetermineMonster(Character*) { return 1; }

}  // namespace ZUV_RT
