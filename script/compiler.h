// The script compiler: a parse tree becomes a compiled script in two passes.
//
// The first pass (OptimizeScript) keeps only the nodes that have a handler, with order_block
// and condition_inverse, keeps text only inside nodes that push a value, makes the text of
// every val node a number and strips the quotes of a string. The second pass (OptimizeScript2)
// turns the names that certain built-ins take into list indexes, so that nothing is looked up
// by name at run time. Both need the symbols bound (InitScriptSymbols).
#pragma once
#include <cstdint>

struct Grammar;

namespace ZUV_RT {

// The rule database's lists whose names the second pass converts.
enum NameList : int32_t {
  LIST_FEATS,
  LIST_SKILLS,
  LIST_SCHOOLS,
  LIST_BONUS_TYPES,
  LIST_RACES,
  LIST_CLASSES,
  NAME_LIST_COUNT
};

// The index of the record with exactly this name; a name that is not in the list ends the
// program inside the look-up.
typedef int32_t (*NameLookup)(const char* name);

// One exact look-up per list (FindFeat, FindSkill, FindSchool, FindBonus, FindRace, FindChar):
// the rule database's, which defines the table; a test may put look-ups of its own there.
extern NameLookup ScriptNameLookups[NAME_LIST_COUNT];

// Calls OptimizeScript2B on every compiled script of the rule database.
typedef void (*ScriptEnumerator)();

// The first pass: replaces the tree block at *tree (length bytes) by a new block holding the
// compiled script ("OptimizeScript-pNewScript") and returns its length, at least 1. Raises
// MaxTreeSize to that length.
int32_t OptimizeScript(uint8_t** tree, int32_t length, Grammar* g);

// The second pass over the one script at *script, or, without one, over every script the
// enumerator hands to OptimizeScript2B. Returns 0.
int OptimizeScript2(const char* symbolNames, ScriptEnumerator enumerator, uint8_t** script);

// Rewrites one compiled script: a new block ("OptimizeScript2B-pScript") replaces the old one.
// Only during OptimizeScript2.
void OptimizeScript2B(uint8_t** script);

}  // namespace ZUV_RT
