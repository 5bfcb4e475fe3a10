// The entry of a runtime.
#pragma once

namespace ZUV_RT {

int zuvmain(int argc, char** argv);

}  // namespace ZUV_RT
