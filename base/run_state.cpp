// The run settings and run state of one runtime.
#include "base/run_state.h"

#include "base/print.h"

namespace ZUV_RT {

int32_t CreatureType = 0;
int32_t CRMin = 0, CRMax = 0;
int32_t AmountMin = 0, AmountMax = 0;
int32_t DrawType = 0;
int32_t ChooseClass = 0;
int32_t calctype = 0;
int32_t worktype = 0;
int32_t DebugOutput = 0;

// Brace initialisation constructs each atomic in place, since std::atomic cannot be copied.
std::atomic<int32_t> ChooseAll{0};
std::atomic<int32_t> ChooseAllSetting{0};
std::atomic<int32_t> ReproduceMode{0};
std::atomic<int32_t> IsaacPath{0};
std::atomic<int32_t> Reproducible{0};
std::atomic<int32_t> LoopMode{0};
std::atomic<int32_t> SheetSuppress{1};
int32_t ProfiledLayout = 1;
int32_t AbandonAtDeadEnd = 0;
int32_t ExtendedDebug = 0;
int32_t PromptTexts = 0;
int32_t LargeCR = 0;
int32_t TreasureItemsMin = 0, TreasureItemsMax = 0;
int32_t ThreadsForced = 0;

int32_t CharCount = 0;
int32_t BaseCR = 0;
int32_t SavingOn = 0;
std::atomic<int32_t> RestartRequested{0};
std::atomic<int32_t> QuitRequested{0};

// All four stay null outside run_alloc to run_free. Each runtime's namespace has its own set.
Character* Characters = nullptr;
CreationRecord* CT = nullptr;
StringEx* TempTables = nullptr;
int32_t Duplicated = 0;
CarriedState* CarriedStates = nullptr;

// The fields are given in LogSettings order, and the atomic ChooseAll is read through its implicit
// load. With DebugOutput 1, ExtendedDebug 0 and LogThreshold -1, ConsoleThreshold becomes 2 and
// TraceThreshold 2. The thresholds are copies, so this must be called again after any of the four
// settings changes.
void UpdateLogLevels() { ::UpdateLogLevels({ExtendedDebug, DebugOutput, ChooseClass, ChooseAll}); }

}  // namespace ZUV_RT
