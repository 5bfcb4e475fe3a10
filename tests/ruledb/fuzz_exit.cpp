// The wrapped _Exit of the fuzz targets.
#include "tests/ruledb/fuzz_exit.h"

#include <cstdlib>

namespace {

// Only one call is held, so CallOnEveryExitOfChild replaces the parent's cleanup in a forked
// child.
FuzzExitCall Cleanup = nullptr;

void CallCleanup() {
  if (Cleanup) Cleanup();
}

}  // namespace

void CallOnEveryExit(FuzzExitCall cleanup) {
  Cleanup = cleanup;
  atexit(CallCleanup);
}

void CallOnEveryExitOfChild(FuzzExitCall call) { Cleanup = call; }

extern "C" [[noreturn]] void __real__Exit(int status);
// _Exit skips atexit handlers, so the wrapper runs the call itself before ending.
extern "C" [[noreturn]] void __wrap__Exit(int status) {
  CallCleanup();
  __real__Exit(status);
}
