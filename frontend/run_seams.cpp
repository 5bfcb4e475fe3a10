// Stand-ins for the routines of the runtime that are not built yet.
#include "frontend/run_seams.h"

namespace ZUV_RT {

int ConsistenceCheck() { return 0; }

}  // namespace ZUV_RT
