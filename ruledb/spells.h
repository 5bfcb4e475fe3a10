// The spell list, read from Build/Data/Spells.txt and patched by the class lists of
// Build/Data/Spells2.txt and by the classes that copy another class's spell list.
#pragma once
#include <cstdint>

namespace ZUV_RT {

constexpr char SPELL_TABLE_PATH[] = "Build/Data/Spells.txt";
constexpr char CLASS_LIST_TABLE_PATH[] = "Build/Data/Spells2.txt";

// Reads Spells.txt, then patches it with Spells2.txt: 0, or 1 when a table cannot be read.
// Needs the classes, the domains and the schools.
int ReadSpellTables();

// For each class in list order whose CopySpells names a class: every spell's level for it
// becomes the named class's level as it stands at that moment.
void CopySpellLevels();

// Frees each spell's per-class block.
void FreeSpellBlocks();

}  // namespace ZUV_RT
