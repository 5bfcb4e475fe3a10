// The equipment list, read from Build/Data/Equipment.txt and patched with the weapons' groups
// and weights by Build/Data/Weapons.txt.
#pragma once
#include <cstdint>

#include "ruledb/source_build.h"

namespace ZUV_RT {

constexpr char EQUIPMENT_TABLE_PATH[] = "Build/Data/Equipment.txt";

// Reads Equipment.txt, then patches it with Weapons.txt: 0, or 1 when a table cannot be read.
// Needs the classes and the races with their Derrive and SubRace texts.
int ReadEquipmentTables();

// Frees the equipment's scripts and weapon weights.
void FreeEquipmentBlocks();

void VisitEquipmentScripts(ScriptVisitor visit);

}  // namespace ZUV_RT
