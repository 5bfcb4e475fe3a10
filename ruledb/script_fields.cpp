// Compiling the script cells of the rule tables.
#include "ruledb/script_fields.h"

#include "grammar/grammar.h"
#include "grammar/matcher.h"
#include "script/compiler.h"

namespace ZUV_RT {

#if ZUV_DEBUG_RUNTIME

int CompileScriptField(const char* text, CompiledScript* script) {
  return bnfparse(text, script, &TheGrammar, OptimizeScript);
}

#endif  // ZUV_DEBUG_RUNTIME

}  // namespace ZUV_RT
