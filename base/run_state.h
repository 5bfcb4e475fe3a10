// The run settings and run state of one runtime (each runtime has its own copy), as the
// runtime entry and run control set them for the other subsystems of the runtime.
#pragma once
#include <atomic>
#include <cstdint>

class Character;
class StringEx;
struct CreationRecord;

namespace ZUV_RT {

struct CarriedState;

// The nine settings of the command line or menu line, and the debug output of the menu line.
extern int32_t CreatureType;  // 0 classes, 1 monster, 2 mixed, 3 treasure, 4 NPC, -1 random
extern int32_t CRMin, CRMax;
extern int32_t AmountMin, AmountMax;
extern int32_t DrawType;     // attribute dice: 0 standard, -1 bad, 1 good
extern int32_t ChooseClass;  // 0 none, 1 the user picks classes and monsters, (2 everything)
extern int32_t calctype;     // weight mode: -1 root, 0 linear, 1 square, 2 maximum
extern int32_t worktype;     // 0 normal ... 6 consistency check
extern int32_t DebugOutput;  // 0 none, 1 debug output (2 extended, menu line only)

// Flags that several creating threads read and write are atomics: each stage sets ChooseAll
// back and each creation chooses its random path (the threads of a run write the same values),
// and the loop mode's keys end the loop for every thread.
extern std::atomic<int32_t> ChooseAll;         // the user picks every decision
extern std::atomic<int32_t> ChooseAllSetting;  // the value ChooseAll returns to at each stage
extern std::atomic<int32_t> ReproduceMode;     // 0 off, 1 record, 2 load a .rep file
extern std::atomic<int32_t> IsaacPath;  // decisions come silently from the thread's generator
extern std::atomic<int32_t> Reproducible;
extern std::atomic<int32_t> LoopMode;
extern std::atomic<int32_t> SheetSuppress;
extern int32_t ProfiledLayout;
// The profiling run of a rebuild is creating: a creation's dead end gives up that character
// instead of ending the program.
extern int32_t AbandonAtDeadEnd;
extern int32_t ExtendedDebug;
extern int32_t PromptTexts;
extern int32_t LargeCR;
extern int32_t TreasureItemsMin, TreasureItemsMax;
extern int32_t ThreadsForced;

// Run control.
extern int32_t CharCount;         // characters of the run
extern int32_t BaseCR;            // base HG of the run
extern int32_t SavingOn;          // a fatal error may write "error.rep"
extern std::atomic<int32_t> RestartRequested;  // back to the menu line after the run
extern std::atomic<int32_t> QuitRequested;     // the loop mode's Q: the program ends

// The run's storage, from run_alloc to run_free: character i is drawn into buffer i + 1 and
// made from record i; TempTables[i] holds its rows of the overview table.
extern Character* Characters;
extern CreationRecord* CT;
extern StringEx* TempTables;
extern int32_t Duplicated;  // loop mode with one character copied once per thread
// What the result menu's changes of character i continue from (see CarriedState): kept where
// its creation ended and again after every change.
extern CarriedState* CarriedStates;

// Recomputes the print thresholds from this runtime's settings.
void UpdateLogLevels();

}  // namespace ZUV_RT
