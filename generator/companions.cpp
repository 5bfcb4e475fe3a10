// Companions: familiars, animal companions, mounts and servants.
#include "generator/generator.h"

namespace ZUV_RT {

// Not built yet: until its rules are, each stage below leaves the character unchanged.
void DoCompanions(Character*) {}
void SyncSaves(Character*) {}
void SyncCompanions(Character*) {}

}  // namespace ZUV_RT
