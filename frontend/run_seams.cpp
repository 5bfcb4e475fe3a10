// Stand-ins for the routines of the runtime that are not built yet.
#include "frontend/run_seams.h"

#include "base/print.h"
#include "base/process.h"
#include "frontend/run_state.h"
#include "ruledb/run_init.h"

namespace ZUV_RT {

// Initialises the data, then shows the settings the run would create characters with.
int run_batch() {
  int init = run_init();
  if (init == -1) return 0;
  if (init != 0) return 1;
  Print("Run: Art %d HG %d-%d Anzahl %d-%d Wuerfel %d Wahl %d/%d Berechnung %d Modus %d "
        "Threads %d Schaetze %d-%d Test %d Rebuild %d Layout %d\n",
        CreatureType, CRMin, CRMax, AmountMin, AmountMax, DrawType, ChooseClass, ChooseAll,
        calctype, worktype, ThreadCount, TreasureItemsMin, TreasureItemsMax, TestScriptMode,
        RebuildNeeded, ProfiledLayout);
  return 0;
}

int ConsistenceCheck() { return 0; }

}  // namespace ZUV_RT
