// Characters filled by hand for the sheet's lists and the export block: one of each kind the
// lists tell apart, shared by the golden files and the tests of single lists.
#pragma once
#include <string>
#include <vector>

#include "tests/sheet/sheet_fixture.h"

// Every figure of the upper sections of a third-level fighter.
void FillFighterFigures(Character* c);

// Adds the feat with its parameter and mark.
void AddFeatEntry(Character* c, int32_t feat, int32_t parameter, int32_t mark);
// Adds a skill slot with its figures.
void AddSkillEntry(Character* c, int32_t skill, int32_t ranks, int32_t half, int32_t synergy,
                   int32_t malus, int32_t total);
// Adds an effect with its parameter (empty for none) to an item.
void AddEffect(EquipSlot* item, int32_t effect, const char* parameter);
// Sets a level of spells or powers of a class slot: known, per day and the chosen entries.
void SetLevel(Character* c, int32_t slot, int32_t level, int32_t known, int32_t perDay,
              const std::vector<int32_t>& chosen);
// Adds a natural attack.
void AddNaturalAttack(Character* c, const char* name, int32_t kind, int32_t attack, int32_t number,
                      int32_t reduction);

// The characters with golden sheets and export blocks, by the name of their files.
struct GoldenCharacter {
  const char* name;
  void (*fill)(Character* c);
};
extern const GoldenCharacter GOLDEN_CHARACTERS[7];
