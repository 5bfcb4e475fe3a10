// The build step that the generator's HG rule brings; until it exists, build_seams.cpp stands in
// for it and fills nothing.
#pragma once
#include <cstdint>

#include "ruledb/records.h"
#include "ruledb/source_build.h"

namespace ZUV_RT {

// The MonsterCR table, from the monsters and templates by the generator's HG rule.
void BuildMonsterCR();

}  // namespace ZUV_RT
