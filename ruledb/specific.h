// The specific magic items, read from Build/Data/Specific.txt.
#pragma once
#include <cstdint>

#include "ruledb/source_build.h"

namespace ZUV_RT {

constexpr char SPECIFIC_TABLE_PATH[] = "Build/Data/Specific.txt";

// Reads the specific items, with each item's SkillBoost text kept until it is resolved: 0, or
// 1 when the table cannot be read. Needs the whole equipment list.
int ReadSpecificTable();

// Frees the specific items' scripts.
void FreeSpecificBlocks();

void VisitSpecificScripts(ScriptVisitor visit);

}  // namespace ZUV_RT
