// Compiling the script cells of the rule tables.
#pragma once
#include "ruledb/records.h"

namespace ZUV_RT {

// Compiles the text of one script cell into a new block in *script: 0, or 1 after the grammar
// engine's message when the text is not in the script language; the caller then prints its
// list's message and ends the program.
int CompileScriptField(const char* text, CompiledScript* script);

}  // namespace ZUV_RT
