// Compiling the script cells of the rule tables.
#include "ruledb/script_fields.h"

#include "grammar/matcher.h"
#include "ruledb/build_seams.h"
#include "script/compiler.h"

namespace ZUV_RT {

#if ZUV_DEBUG_RUNTIME

int CompileScriptField(const char* text, CompiledScript* script) {
  return bnfparse(text, script, ProgramGrammar(), OptimizeScript);
}

#endif  // ZUV_DEBUG_RUNTIME

}  // namespace ZUV_RT
