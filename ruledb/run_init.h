// The data initialisation that opens every run: grammar, script symbols, and the rule
// database from the mapped dump or, once per process and only in the debug runtime, rebuilt
// into the fixed region and dumped.
#pragma once

namespace ZUV_RT {

// 0 when the database is ready for a run; 1 when the grammar, the symbol binding or the build
// failed (after their messages), and in the release runtimes whenever a rebuild is needed; -1
// after the test script ran (the debug runtime under TestScriptMode; no run follows).
int run_init();

}  // namespace ZUV_RT
