// The race list, read from Build/Data/Races.txt, and the pseudo-race after it.
#pragma once
#include <cstdint>

#include "ruledb/source_build.h"

namespace ZUV_RT {

constexpr char RACE_TABLE_PATH[] = "Build/Data/Races.txt";

// Reads the counted races and makes room for the pseudo-race after them, with each race's
// SubRace text kept until it is resolved: 0, or 1 when the table cannot be read.
int ReadRaceTable();

// Makes the record after the counted races the pseudo-race "Monster", which the monster part of
// a mixed creature gets.
void FillPseudoRace();

// Frees the scripts of the counted races.
void FreeRaceBlocks();

void VisitRaceScripts(ScriptVisitor visit);

}  // namespace ZUV_RT
