// The result menu.
#include "frontend/result_menu.h"

namespace ZUV_RT {

// Not built yet: the menu returns at once, so the program ends after the run.
void run_menu(int32_t) {}

}  // namespace ZUV_RT
