// A fuzz input whose work may end the program through its fatal exit runs in a child process.
// A child that returns, or that ends with status 1 right after one of the program's fatal
// messages, refused the input as the program would; any other end (a sanitizer report, another
// status, a signal, a hang) is a finding: the target reports it and aborts, and libFuzzer keeps
// the input. The child's coverage comes back to libFuzzer through shared memory, written as the
// child ends; a target links with -Wl,--wrap=__sanitizer_cov_8bit_counters_init and
// -Wl,--wrap=_Exit (fuzz_exit.h) for that.
#pragma once

#include <cstddef>

typedef void (*ChildWork)();

// Makes the shared memory for the child's coverage; once, in LLVMFuzzerInitialize, after
// CallOnEveryExit.
void ShareChildCoverage();

// What a child that ends through one of the program's fatal exits did: refused its input as
// the program would, or met a finding (where the program must not end on any input).
enum class FatalEnd { REFUSES, IS_FINDING };

// Runs work in a child whose standard output is collected; returns once the child refused or
// passed the input. A finding is reported with what (the input's description) and aborts.
void RunInChild(ChildWork work, const char* what, FatalEnd fatalEnd = FatalEnd::REFUSES);
