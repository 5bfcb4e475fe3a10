// The temporary files of a fuzz target go however it ends. libFuzzer ends on a finding, a
// timeout or an interrupt through _Exit, which runs no exit handlers, so a target links with
// -Wl,--wrap=_Exit and fuzz_exit.cpp to have its cleanup called there as well.
#pragma once

typedef void (*FuzzExitCall)();

// Calls cleanup at the normal exit and at every _Exit of the process.
void CallOnEveryExit(FuzzExitCall cleanup);

// In a forked child: calls this at every end instead; the parent's cleanup is not the child's.
void CallOnEveryExitOfChild(FuzzExitCall call);
