// The build steps of the lists and passes that later parts of the rule database bring: their
// tables, their blocks that FreeSource frees, their script fields, the resolution of the
// references, the profiles, and the grammar that script cells are matched against.
// Each is defined by the part that owns it; until that part exists, build_seams.cpp stands in
// for it: the stand-ins read nothing, free nothing and visit nothing.
#pragma once
#include <cstdint>

#include "ruledb/records.h"
#include "ruledb/source_build.h"

struct Grammar;

namespace ZUV_RT {

// Races.txt: the counted races and the pseudo-race after them, with their SubRace texts.
int ReadRaceTable();
void FillPseudoRace();
void FreeRaceBlocks();
void VisitRaceScripts(ScriptVisitor visit);

// Feats.txt, Skills.txt, Spells.txt and Spells2.txt, and the copied spell lists.
int ReadFeatSkillSpellTables();
void CopySpellLevels();
void FreeFeatBlocks();
void FreeSkillBlocks();
void FreeSpellBlocks();
void VisitFeatScripts(ScriptVisitor visit);

// Effects.txt.
int ReadEffectTable();
void FreeEffectBlocks();
void VisitEffectScripts(ScriptVisitor visit);

// Monsters.txt, the MonsterCR table and the monster descriptions.
int ReadMonsterTable();
void BuildMonsterCR();
void InitMonsterDesc();
void FreeMonsterBlocks();
void VisitMonsterScripts(ScriptVisitor visit);

// Equipment.txt patched by Weapons.txt.
int ReadEquipmentTables();
void FreeEquipmentBlocks();
void VisitEquipmentScripts(ScriptVisitor visit);

// Specific.txt.
int ReadSpecificTable();
void FreeSpecificBlocks();
void VisitSpecificScripts(ScriptVisitor visit);

// Build/Profiles.txt.
int ProfileSourceInit();
void FreeProfiles();

// Turns the texts of the text arrays into codes and indexes; 0 on success.
int ResolveSource();

// The program's grammar, loaded before a build; the script cells are matched against it.
Grammar* ProgramGrammar();

}  // namespace ZUV_RT
