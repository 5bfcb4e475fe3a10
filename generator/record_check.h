// The check of a loaded creation record against the rule database and the generator.
#pragma once

#include "random/record_types.h"

namespace ZUV_RT {

// The most hit dice a record may preset, and where '+' stops a monster without HDMax: the most
// any monster of the rule database lists, or a companion's monster raised by its master at the
// highest level.
int32_t MostHitDice();

// The name of the first index of the record that the rule database cannot resolve (Monster,
// FirstMonster, Race, PresetTemplate), "PresetHD" for hit dice no monster can have, or "Orders"
// for a console order whose argument the result menu cannot have given; null for a record the
// creation can take.
const char* BadRuleReference(const CreationRecord& record);

}  // namespace ZUV_RT
