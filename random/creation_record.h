// Decision recording around each creation: the current RandomStack, the replay state, and the
// routines that open, close and seed a creation.
//
// A RandomStack holds int32 pairs (ChooseAll when decision k was taken, its value) at words 2k
// and 2k + 1; after the last pair, word 2n + 1 holds STACK_END_MARKER. A replay starts at
// count 1 (the first value word).
#pragma once
#include <atomic>
#include <cstdint>

#include "random/record_types.h"

namespace ZUV_RT {

// The stack in use: its words and its count. Every recording or replaying front end works
// through these two pointers. Each creating thread has its own pair, pointing at the stack of
// the character it creates (constinit: no thread needs them initialised at run time).
extern thread_local constinit int32_t* CurrentStack;
extern thread_local constinit uint32_t* CurrentStackCount;

// The stack of the party set-up, outside any record; never saved.
extern int32_t SetupStack[REPRODUCE_SAVE];
extern uint32_t SetupStackCount;

// Every creation sets these two; the creating threads of a run set the same values.
extern std::atomic<int32_t> Replaying;     // the character being created is re-created
extern std::atomic<int32_t> ReplayActive;  // the current stack is being replayed
extern std::atomic<int32_t> GeneratorsSeeded;  // the generators have been seeded for this run

// The record being replayed kept the modes its creation began with (MODES_KEPT): its replay
// starts under them and takes each pair's answer as the recording took it, so that the modes
// change at the same places. Otherwise the flag words stand for the modes (an older record).
extern thread_local constinit int32_t ReplayModesKept;

// Stack position of the pair of the last decision the user answered (or that was replayed
// with the user in charge) on this thread; a step back returns there.
extern thread_local constinit int32_t reposused;

// The manual modes as they stand (ChooseClass, ChooseAll, ChooseAllSetting), with MODES_KEPT;
// RestoreModes sets them back.
uint8_t CurrentModes();
void RestoreModes(uint8_t modes);

// A replayed value or generator state that cannot belong to this decision: the message and
// the fatal exit without saving.
[[noreturn]] void InconsistentReproduction();

// Prepares the record and the random path before a creation on the thread whose generator is
// given: a new character takes the run options and the generator state or starts an empty
// stack; a replayed one gives its options back and restores its state or replays its stack.
void BeginReproduction(CreationRecord* record, IsaacState* generator);

// Closes the recording after a creation whose character has hp hit points; returns the hit
// points to show: the record's current hit points once they were set, else hp.
int32_t EndReproduction(CreationRecord* record, int32_t hp);

// Reseeds the generator of every creating thread (ThreadCount of them) with 512 words drawn
// on the interactive path, or fixed words in benchmark mode; only while the ISAAC path is on.
void SeedGenerators();

}  // namespace ZUV_RT
