// The magic item effects, read from Build/Data/Effects.txt.
#pragma once
#include <cstdint>

#include "ruledb/source_build.h"

namespace ZUV_RT {

constexpr char EFFECT_TABLE_PATH[] = "Build/Data/Effects.txt";

// Reads the effects, with each effect's SkillBoost text kept until it is resolved: 0, or 1
// when the table cannot be read.
int ReadEffectTable();

// Frees the effects' scripts.
void FreeEffectBlocks();

void VisitEffectScripts(ScriptVisitor visit);

}  // namespace ZUV_RT
