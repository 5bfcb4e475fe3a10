// The entry of a runtime.
#pragma once

namespace ZUV_RT {

int zuvmain(int argc, char** argv);

// Binds this runtime's seams, the calls of its lower folders into its higher ones; the entry
// does so at its start, and a test that drives those folders without the entry does it itself.
void BindSeams();

}  // namespace ZUV_RT
