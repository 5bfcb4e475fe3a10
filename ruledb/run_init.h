// The data initialisation that opens every run: grammar, script symbols, and the rule
// database from the mapped dump or, once per process and only in the debug runtime, rebuilt
// into the fixed region and dumped.
#pragma once
#include <cstdint>

class Character;

namespace ZUV_RT {

// The rebuild's test script and profiling pass each run on a character with a context of its
// own, which the generator above the rule database makes and frees: the runtime entry binds
// both.
struct OwnCharacterSeams {
  Character* (*create)(int32_t thread);
  void (*destroy)(Character* character);
};
extern OwnCharacterSeams OwnCharacter;

// 0 when the database is ready for a run; 1 when the grammar, the symbol binding or the build
// failed (after their messages), and in the release runtimes whenever a rebuild is needed; -1
// after the test script ran (the debug runtime under TestScriptMode; no run follows).
int run_init();

// When the runtime ends: the grammar goes if it is loaded, the rule database if it was built.
void UnloadGrammarIfLoaded();
void FreeSourceIfBuilt();

}  // namespace ZUV_RT
