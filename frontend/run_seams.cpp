// Stand-ins for the routines of the runtime that are not built yet.
#include "frontend/run_seams.h"

#include "base/print.h"
#include "base/process.h"
#include "frontend/run_state.h"

namespace ZUV_RT {

// Shows the settings the run would create characters with.
int run_batch() {
  Print("Run: Art %d HG %d-%d Anzahl %d-%d Wuerfel %d Wahl %d/%d Berechnung %d Modus %d "
        "Threads %d Schaetze %d-%d Test %d Rebuild %d Layout %d\n",
        CreatureType, CRMin, CRMax, AmountMin, AmountMax, DrawType, ChooseClass, ChooseAll,
        calctype, worktype, ThreadCount, TreasureItemsMin, TreasureItemsMax, TestScriptMode,
        RebuildNeeded, ProfiledLayout);
  return 0;
}

int ConsistenceCheck() { return 0; }
void FreeCharContexts() {}
void UnloadGrammarIfLoaded() {}
void FreeSourceIfBuilt() {}
uint8_t CharacterNoExecute(const Character*) { return 0; }

}  // namespace ZUV_RT
