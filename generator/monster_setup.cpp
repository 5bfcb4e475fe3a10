// Monster set-up, size and hit dice: a chosen monster made a complete creature, and the size
// and hit-dice changes that later orders make.
#include "generator/generator.h"

namespace ZUV_RT {

// Not built yet: until its rules are, each stage below leaves the character unchanged.
void SetMonster(Character*) {}
void FinishMonster(Character*) {}
void MonsterBaseValues(const Character*, int32_t*, int32_t*, int32_t*, int32_t*) {}
void ChangeAttributes(Character*, const int32_t*, int32_t, int32_t) {}
void IncreaseSize(Character*) {}
void IncreaseHDFeatSkill(Character*, int32_t, int32_t, int32_t, int32_t) {}

}  // namespace ZUV_RT
