// The build steps of the lists and passes that later parts of the rule database bring: their
// tables, their blocks that FreeSource frees, their script fields, the resolution of the
// references, the profiles, and the grammar that script cells are matched against.
// Each is defined by the part that owns it; until that part exists, build_seams.cpp stands in
// for it: the stand-ins read nothing, free nothing and visit nothing.
#pragma once
#include <cstdint>

#include "ruledb/records.h"
#include "ruledb/source_build.h"

struct Grammar;

namespace ZUV_RT {

// Monsters.txt, the MonsterCR table and the monster descriptions.
int ReadMonsterTable();
void BuildMonsterCR();
void InitMonsterDesc();
void FreeMonsterBlocks();
void VisitMonsterScripts(ScriptVisitor visit);

// Build/Profiles.txt.
int ProfileSourceInit();
void FreeProfiles();

// The program's grammar, loaded before a build; the script cells are matched against it.
Grammar* ProgramGrammar();

}  // namespace ZUV_RT
