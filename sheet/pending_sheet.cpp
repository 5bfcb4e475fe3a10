// Stands in for the sheet and the overview table until they are built: nothing is drawn.
#include "sheet/sheet.h"

namespace ZUV_RT {

void ShowCharacter(Character*, int32_t, int32_t, FILE*, const ThreadData*) {}

void DoTable() {}

}  // namespace ZUV_RT
