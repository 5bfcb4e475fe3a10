// The check of a loaded creation record against the rule database and the generator.
#pragma once

#include "random/record_types.h"

namespace ZUV_RT {

// The name of the first index of the record that the rule database cannot resolve (Monster,
// FirstMonster, Race, PresetTemplate), or "PresetHD" for hit dice no monster can have; null for
// a record the creation can take.
const char* BadRuleReference(const CreationRecord& record);

}  // namespace ZUV_RT
