// The monster list, read from Build/Data/Monsters.txt.
#pragma once

#include "ruledb/source_build.h"

namespace ZUV_RT {

constexpr char MONSTER_TABLE_PATH[] = "Build/Data/Monsters.txt";

// Reads Monsters.txt: a MonsterSource per monster, and a text array that keeps each monster's
// Abbilities until they are resolved. It looks up monster types, sizes, feats and skills, so
// those lists and the attribute names come first. 0, or 1 when the table cannot be read;
// faults in the table end the program.
int ReadMonsterTable();

// Frees what the monsters point to without owning it: the SpellChar blocks and the Familiar
// scripts (the array itself stays).
void FreeMonsterBlocks();

// Visits every monster's Familiar script.
void VisitMonsterScripts(ScriptVisitor visit);

}  // namespace ZUV_RT
