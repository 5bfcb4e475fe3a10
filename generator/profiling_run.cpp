// The profiling run: runtime 1's generator at work on the guarded region.
#include "generator/profiling_run.h"

#include <cstdio>

#include "base/fatal.h"
#include "base/print.h"
#include "base/run_state.h"
#include "generator/generator.h"
#include "grammar/grammar.h"
#include "platform/input.h"
#include "ruledb/layout_plan.h"
#include "script/symbols.h"

namespace ZUV_RT {

namespace {

// Characters given up one after another before the run ends: the record keeps drawing what the
// data cannot make, and what was made so far is profile enough.
constexpr int32_t ABANDONED_IN_A_ROW_MAX = 100;

// Characters made when input ends before the first key (the build's rebuild): with the fixed
// seeds, the same data always give the same plan and the same dump.
constexpr int32_t CHARACTERS_WITHOUT_INPUT = 5;

// What the run made, by kind, and what it gave up.
struct ProfiledKinds {
  int32_t made;
  int32_t classes;
  int32_t monsters;
  int32_t mixed;
  int32_t abandoned;
};

// Q in either case stops the run; so does the end of input after a key, which would otherwise
// leave the run creating characters for ever. Input that ends before any key leaves the run
// unattended: it stops at its fixed number of characters.
bool StopRequested(const ProfiledKinds& kinds, bool* keyRead, bool* unattended) {
  if (*unattended) return kinds.made >= CHARACTERS_WITHOUT_INPUT;
  if (!KeyWaiting()) return false;
  int key = ReadKey();
  if (key == KEY_END_OF_INPUT && !*keyRead) {
    *unattended = true;
    return kinds.made >= CHARACTERS_WITHOUT_INPUT;
  }
  *keyRead = true;
  return key == 'q' || key == 'Q' || key == KEY_END_OF_INPUT;
}

// Creates one character; false when it met a dead end and was given up.
bool CreateOrAbandon(Character* character) {
  try {
    CreateCharacter(character, 0);
    return true;
  } catch (const xRestartChar&) {
    return false;
  }
}

void CountKind(ProfiledKinds* kinds, const Character* character) {
  kinds->made++;
  if (character->IsMixed)
    kinds->mixed++;
  else if (character->IsMonster)
    kinds->monsters++;
  else
    kinds->classes++;
}

}  // namespace

void ProfilingRun(Character* character, CreationRecord* record) {
  character->Record = record;
  Print("Press [Q] to abord!\n");
  // Symbols bound here are given back at the end: the rebuild that follows restores the
  // allocator, which must find no block of the run left in the log.
  bool bindsSymbols = !SymbolsBound;
  InitScriptSymbols(&TheGrammar);
  DrainKeyboard();
  DiscardInput();
  ProfiledKinds kinds = {0, 0, 0, 0, 0};
  bool keyRead = false, unattended = false;
  AbandonAtDeadEnd = 1;
  for (int32_t inARow = 0;;) {
    if (CreateOrAbandon(character)) {
      Print("%d Chars, %d Mem Access, %d Mem Max\n", kinds.made, TransitionCount(),
            LargestTransition());
      CountKind(&kinds, character);
      inARow = 0;
    } else {
      kinds.abandoned++;
      if (++inARow == ABANDONED_IN_A_ROW_MAX) {
        Print("%d Chars given up in a row\n", inARow);
        break;
      }
    }
    if (StopRequested(kinds, &keyRead, &unattended)) break;
  }
  AbandonAtDeadEnd = 0;
  DiscardInput();
  Print("Profiled %d Chars: %d of the classes, %d monsters, %d mixed, %d given up\n", kinds.made,
        kinds.classes, kinds.monsters, kinds.mixed, kinds.abandoned);
  Print("Char Generation for Profiling Finished\n");
  ResetCharacter(character);
  if (bindsSymbols) FreeScriptSymbols();
}

}  // namespace ZUV_RT
