// Stand-ins for the build steps that later parts of the rule database bring.
#include "ruledb/build_seams.h"

#include "grammar/grammar.h"

namespace ZUV_RT {

#if ZUV_DEBUG_RUNTIME

int ReadMonsterTable() { return 0; }
void BuildMonsterCR() {}
void InitMonsterDesc() {}
void FreeMonsterBlocks() {}
void VisitMonsterScripts(ScriptVisitor) {}

int ProfileSourceInit() { return 0; }
void FreeProfiles() {}

Grammar* ProgramGrammar() { return &TheGrammar; }

#endif  // ZUV_DEBUG_RUNTIME

}  // namespace ZUV_RT
