// Building and freeing the rule database (runtime 0 builds it; every runtime reads it).
#pragma once
#include <cstdint>

#include "ruledb/records.h"

namespace ZUV_RT {

// Builds the Source object from the tables of Build/Data in their fixed order (later tables
// look up names of earlier lists and name their columns after earlier records). 0 when the
// database is built or was built already; 1 when a table cannot be read or the profiles or the
// resolution failed, with everything read so far freed again. Faults inside the tables end the
// program in their handlers.
int SourceInit();

// Frees the whole database, built or not: prints each list as it goes when built, always
// destroys the attribute names, clears SourceBuilt. The list pointers stay as they were.
void FreeSource();

typedef void (*ScriptVisitor)(CompiledScript* script);

// Calls visit on the address of every compiled script field of the database that the script
// compiler's second pass rewrites, in the order that pass takes them.
void ForEachSourceScript(ScriptVisitor visit);

// The enumerator of the second pass: hands every such script field to OptimizeScript2B.
void OptimizeSourceScripts();

// The feat names of the proficiency feats by kind (0 weapons, 1 armour, 2 shields) and grade;
// none for the cells without a feat.
const char* ProficiencyFeatName(int32_t kind, int32_t grade);

// Fills ProficiencyFeats with the indexes of those feats ("Not found" when one is missing).
void ResolveProficiencyFeats();

}  // namespace ZUV_RT
