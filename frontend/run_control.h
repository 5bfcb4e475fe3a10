// Run control: one run of the generator, the run's storage and the party set-up.
#pragma once
#include <cstdint>

#include "random/record_types.h"

namespace ZUV_RT {

// One run: data initialisation, a list mode or the party (or a .rep file), the screen buffers,
// the characters, the result menu, and the run freed. 0 when the run is done (also after a list
// mode or a failed load), 1 when the data initialisation failed.
int run_batch();

// The run storage for CharCount characters (none for 0): the characters, their records, the
// screen-buffer handles and the overview rows. Returns the records.
CreationRecord* run_alloc();
// Closes the character buffers, frees the run storage, frees the script symbols: as the flags
// say. Storage that was never allocated is passed over.
void run_free(int32_t closeBuffers, int32_t freeRun, int32_t freeScripts);

// The party: its size, base HG, the members' HG and their records. Returns 0, or 1 when the
// user stepped back from the party's first question (nothing of the run is left allocated).
// A step back at a later question asks the one before it again.
int run_setup();

// A fresh record of the run's settings for a creature of HG crMin to crMax.
void FillCreationRecord(CreationRecord* record, int32_t crMin, int32_t crMax);

// The HG every member of a party of n starts from before the pairs deviate.
int32_t PartyStartHG(int32_t baseCR, int32_t n);

}  // namespace ZUV_RT
