// The result menu that follows a run: browsing the buffers and changing the characters.
#pragma once
#include <cstdint>

namespace ZUV_RT {

// Runs the menu from the buffer first (0 the overview, i + 1 character i) until the user quits
// or asks for a restart.
void run_menu(int32_t first);

}  // namespace ZUV_RT
