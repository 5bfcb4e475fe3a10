// The five runtimes: their binding to the numbers 0 to 4, dispatch and the float check.
#pragma once

constexpr int RUNTIME_COUNT = 5;
constexpr int DEBUG_RUNTIME = 0;

typedef int (*RuntimeEntry)(int argc, char** argv);
typedef double (*FloatCheckFunction)(double x);

struct RuntimeBinding {
  RuntimeEntry zuvmain;
  FloatCheckFunction floatCheck;
};

// Each runtime's role, as the banners and the menu line name it.
extern const char* const RUNTIME_NAMES[RUNTIME_COUNT];

// Binds the runtime numbers to their entries; main does this before anything else runs.
void BindRuntimes(const RuntimeBinding* table);

// Runs one runtime's entry and returns its result; 1 for an unknown runtime number.
int RunRuntime(int runtime, int argc, char** argv);

// The runtime that the argument (argc 2) or the processor's features ask for, without a word.
int RuntimeToChoose(int argc, char** argv);

// RuntimeToChoose, with the line that says how it was chosen.
int ChooseRuntime(int argc, char** argv);

// Compares every build's FloatCheckValue with the debug build's; returns 0.
int CheckFloatConsistency();

// The start-up code's own copy of the float check.
namespace startspace {
double FloatCheckValue(double x);
}
