// The wrapped _Exit of the fuzz targets.
#include "tests/ruledb/fuzz_exit.h"

#include <cstdlib>

namespace {

FuzzExitCall Cleanup = nullptr;

}  // namespace

void CallOnEveryExit(FuzzExitCall cleanup) {
  Cleanup = cleanup;
  atexit(cleanup);
}

extern "C" [[noreturn]] void __real__Exit(int status);
extern "C" [[noreturn]] void __wrap__Exit(int status) {
  if (Cleanup) Cleanup();
  __real__Exit(status);
}
