// Compiling the script cells of the rule tables.
#include "ruledb/script_fields.h"

#include <cstring>

#include "base/allocator.h"

namespace ZUV_RT {

#if ZUV_DEBUG_RUNTIME

// Until the grammar engine is part of the program, a cell's script is kept as its text, so
// that every script field holds its own block as a compiled one will.
int CompileScriptField(const char* text, CompiledScript* script) {
  size_t n = strlen(text) + 1;
  *script = static_cast<CompiledScript>(mallocloga(n, "CompileScriptField-script"));
  memcpy(*script, text, n);
  return 0;
}

#endif  // ZUV_DEBUG_RUNTIME

}  // namespace ZUV_RT
