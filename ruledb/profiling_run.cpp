// The profiling run: runtime 1's generator at work on the guarded region.
#include "ruledb/profiling_run.h"

#include <cstdio>

#include "base/print.h"
#include "generator/generator.h"
#include "grammar/grammar.h"
#include "platform/input.h"
#include "ruledb/layout_plan.h"
#include "script/symbols.h"

namespace ZUV_RT {

namespace {

// Q in either case stops the run; so does the end of input, which would otherwise leave the
// run creating characters for ever.
bool StopRequested() {
  if (!KeyWaiting()) return false;
  int key = ReadKey();
  return key == 'q' || key == 'Q' || key == KEY_END_OF_INPUT;
}

}  // namespace

void ProfilingRun(Character* character) {
  Print("Press [Q] to abord!\n");
  // Symbols bound here are given back at the end: the rebuild that follows restores the
  // allocator, which must find no block of the run left in the log.
  bool bindsSymbols = !SymbolsBound;
  InitScriptSymbols(&TheGrammar);
  DrainKeyboard();
  DiscardInput();
  for (int32_t made = 0;; made++) {
    CreateCharacter(character, 0);
    Print("%d Chars, %d Mem Access, %d Mem Max\n", made, TransitionCount(), LargestTransition());
    if (StopRequested()) break;
  }
  DiscardInput();
  Print("Char Generation for Profiling Finished\n");
  ResetCharacter(character);
  if (bindsSymbols) FreeScriptSymbols();
}

}  // namespace ZUV_RT
