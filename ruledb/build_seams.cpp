// Stand-ins for the build steps that later parts of the rule database bring.
#include "ruledb/build_seams.h"

#include "grammar/grammar.h"

namespace ZUV_RT {

#if ZUV_DEBUG_RUNTIME

void BuildMonsterCR() {}

Grammar* ProgramGrammar() {
  static Grammar grammar = {};
  return &grammar;
}

#endif  // ZUV_DEBUG_RUNTIME

}  // namespace ZUV_RT
