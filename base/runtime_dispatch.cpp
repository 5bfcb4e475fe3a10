// Runtime choice, dispatch and the floating-point consistency check between the builds.
#include "base/runtime_dispatch.h"

#include "base/cpu_features.h"
#include "base/numbers.h"
#include "base/print.h"
#include "base/process.h"
#include "base/string.h"
#include "platform/input.h"

const char* const RUNTIME_NAMES[RUNTIME_COUNT] = {
    "Debugruntime", "SSE3 Runtime", "SSE2 Runtime (Athlon)", "SSE3 Runtime (O3)",
    "Generische Runtime"};

static const RuntimeBinding* Runtimes = nullptr;

// The value every build must compute for FLOAT_CHECK_ARGUMENT.
static const double FLOAT_CHECK_ARGUMENT = 10.0;

void BindRuntimes(const RuntimeBinding* table) { Runtimes = table; }

static void PrintRuntimeBanner(int runtime) {
  if (!ConsistencyChild) Print(runtime == 4 ? "Running %s\n" : "\nRunning %s\n", RUNTIME_NAMES[runtime]);
}

static int EnterRuntime(int runtime, int argc, char** argv) {
  static char empty[] = "";
  static char* noArguments[] = {empty, nullptr};
  switch (runtime) {
    case 0:
      if (!ConsistencyChild) Print("\nRunning Debug Code\n");
      return Runtimes[0].zuvmain(argc, argv);
    case 1:
    case 3:
      PrintRuntimeBanner(runtime);
      if (!HasSSE3()) Print("WARNING, NO SSE3 Capable CPU Found\n");
      if (runtime == 1) return Runtimes[1].zuvmain(argc, argv);
      // Runtime 3 always starts at its menu line and never hands its result on.
      Runtimes[3].zuvmain(0, noArguments);
      return 0;
    case 2:
      PrintRuntimeBanner(runtime);
      if (!HasSSE2()) Print("WARNING, NO SSE2 Capable FOUND\n");
      return Runtimes[2].zuvmain(argc, argv);
    case 4:
      PrintRuntimeBanner(runtime);
      return Runtimes[4].zuvmain(argc, argv);
    default:
      Print("Unknown Runtime\nExiting...\n");
      ReadChar();
      return 1;
  }
}

// The debug runtime logs every text it allocates; the release runtimes take theirs from the
// plain heap. A runtime entered from another one (the debug hand-over, the consistency check)
// gives the thread back as it found it.
int RunRuntime(int runtime, int argc, char** argv) {
  TextHeap before = SetTextHeap(runtime == DEBUG_RUNTIME ? TEXT_LOGGED : TEXT_PLAIN);
  int result = EnterRuntime(runtime, argc, argv);
  SetTextHeap(before);
  return result;
}

int RuntimeToChoose(int argc, char** argv) {
  if (argc == 2) {
    const char* end;
    int32_t runtime;
    // Anything but a whole number names no runtime, so RunRuntime reports it as unknown.
    if (ReadDecimal(argv[1], &end, &runtime) != 0 || *end != '\0') return -1;
    return runtime;
  }
  if (HasSSE3()) return 1;
  return IsAthlon() ? 2 : 4;
}

int ChooseRuntime(int argc, char** argv) {
  int runtime = RuntimeToChoose(argc, argv);
  if (argc == 2)
    Print("Runtime choosen by Argument\n");
  else if (runtime == 1)
    Print("SSE3 Capable CPU found, using %s\n\n", RUNTIME_NAMES[1]);
  else if (runtime == 2)
    Print("Athlon CPU with extended 3DNow found, using %s\n\n", RUNTIME_NAMES[2]);
  else
    Print("No special CPU features found, using %s\n\n", RUNTIME_NAMES[4]);
  return runtime;
}

int CheckFloatConsistency() {
  double reference = Runtimes[0].floatCheck(FLOAT_CHECK_ARGUMENT);
  double values[RUNTIME_COUNT] = {reference, reference, reference, reference, reference};
  if (HasSSE3()) {
    values[1] = Runtimes[1].floatCheck(FLOAT_CHECK_ARGUMENT);
    values[3] = Runtimes[3].floatCheck(FLOAT_CHECK_ARGUMENT);
  } else {
    Print("Skipping %s and %s, no SSE3 support found\n", RUNTIME_NAMES[1], RUNTIME_NAMES[3]);
  }
  if (HasSSE2())
    values[2] = Runtimes[2].floatCheck(FLOAT_CHECK_ARGUMENT);
  else
    Print("Skipping %s, no SSE2 support found\n", RUNTIME_NAMES[2]);
  values[4] = Runtimes[4].floatCheck(FLOAT_CHECK_ARGUMENT);
  bool consistent = startspace::FloatCheckValue(FLOAT_CHECK_ARGUMENT) == reference;
  for (int i = 1; i < RUNTIME_COUNT; i++) consistent = consistent && values[i] == reference;
  if (!consistent) {
    Print("Float not consistent between Compilers !!!\n");
    Print("Reproduce might not work correctly !!!\n");
    Print("Press a key to continue\n");
    DiscardInput();
    ReadKey();
  }
  return 0;
}
