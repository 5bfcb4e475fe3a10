// The entry of a runtime.
#include "frontend/zuvmain.h"

#include "base/print.h"
#include "base/runtime_dispatch.h"

namespace ZUV_RT {

int zuvmain(int, char**) {
  Print("%s ready\n", RUNTIME_NAMES[ZUV_RUNTIME_NUMBER]);
  return 0;
}

}  // namespace ZUV_RT
