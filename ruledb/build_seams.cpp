// Stand-in for the build step that the generator's HG rule brings.
#include "ruledb/build_seams.h"

namespace ZUV_RT {

#if ZUV_DEBUG_RUNTIME

void BuildMonsterCR() {}

#endif  // ZUV_DEBUG_RUNTIME

}  // namespace ZUV_RT
