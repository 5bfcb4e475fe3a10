// The build steps of the lists and passes that later parts of the rule database bring: their
// tables, their blocks that FreeSource frees, their script fields, the resolution of the
// references, the monsters' HG table, and the grammar that script cells are matched against.
// Each is defined by the part that owns it; until that part exists, build_seams.cpp stands in
// for it: the stand-ins read nothing, free nothing and visit nothing.
#pragma once
#include <cstdint>

#include "ruledb/records.h"
#include "ruledb/source_build.h"

struct Grammar;

namespace ZUV_RT {

// The MonsterCR table, from the monsters and templates by the generator's HG rule.
void BuildMonsterCR();

// The program's grammar, loaded before a build; the script cells are matched against it.
Grammar* ProgramGrammar();

}  // namespace ZUV_RT
