// Stand-ins for the build steps that later parts of the rule database bring.
#include "ruledb/build_seams.h"

#include "grammar/grammar.h"

namespace ZUV_RT {

#if ZUV_DEBUG_RUNTIME

int ReadRaceTable() { return 0; }
void FillPseudoRace() {}
void FreeRaceBlocks() {}
void VisitRaceScripts(ScriptVisitor) {}

int ReadFeatSkillSpellTables() { return 0; }
void CopySpellLevels() {}
void FreeFeatBlocks() {}
void FreeSkillBlocks() {}
void FreeSpellBlocks() {}
void VisitFeatScripts(ScriptVisitor) {}

int ReadEffectTable() { return 0; }
void FreeEffectBlocks() {}
void VisitEffectScripts(ScriptVisitor) {}

int ReadMonsterTable() { return 0; }
void BuildMonsterCR() {}
void InitMonsterDesc() {}
void FreeMonsterBlocks() {}
void VisitMonsterScripts(ScriptVisitor) {}

int ReadEquipmentTables() { return 0; }
void FreeEquipmentBlocks() {}
void VisitEquipmentScripts(ScriptVisitor) {}

int ReadSpecificTable() { return 0; }
void FreeSpecificBlocks() {}
void VisitSpecificScripts(ScriptVisitor) {}

int ProfileSourceInit() { return 0; }
void FreeProfiles() {}

int ResolveSource() { return 0; }

Grammar* ProgramGrammar() {
  static Grammar grammar = {};
  return &grammar;
}

#endif  // ZUV_DEBUG_RUNTIME

}  // namespace ZUV_RT
