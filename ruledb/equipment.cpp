// The equipment list and the weapon weights per class and race.
#include "ruledb/equipment.h"

#include <cstddef>

#include "base/allocator.h"
#include "base/fatal.h"
#include "base/print.h"
#include "ruledb/field_readers.h"
#include "ruledb/records.h"
#include "ruledb/source.h"
#include "ruledb/table_reader.h"

namespace ZUV_RT {

#if ZUV_DEBUG_RUNTIME

namespace {


#define COLUMN(name, field, kind) ZUV_COLUMN(name, EquipmentSource, field, kind)
#define RANGED(name, field, range) ZUV_RANGED_COLUMN(name, EquipmentSource, field, range)

// Damage3 and Critical2 have no column and stay 0, as the cleared record has them.
const ColumnSpec EQUIPMENT_COLUMNS[] = {
    COLUMN("Name", Name, FIELD_TEXT),
    RANGED("Damage1", Damage1, HIT_DICE),
    COLUMN("Damage2", Damage2, FIELD_DIE),
    COLUMN("Size", Size, FIELD_NUMBER),
    COLUMN("Critical", Critical, FIELD_NUMBER),
    RANGED("CriticalM", CriticalM, SCORE),
    COLUMN("AttackType", AttackType, FIELD_NUMBER),
    COLUMN("Type", Type, FIELD_NUMBER),
    COLUMN("EquipType", EquipType, FIELD_NUMBER),
    RANGED("Prob", Prob, PROBABILITY),
    RANGED("Armor", Armor, SCORE),
    RANGED("MaxDex", MaxDex, SCORE),
    RANGED("Malus", Malus, SCORE),
    RANGED("SpellF", SpellF, SCORE),
    COLUMN("Metal", Metal, FIELD_NUMBER),
    RANGED("MinLevel", MinLevel, HIT_DICE),
    RANGED("Rare", Rare, PROBABILITY),
    RANGED("Price", Price, PRICE),
    COLUMN("ForbidEffects", ForbidEffects, FIELD_NUMBER),
    RANGED("Amount", Amount, AMOUNT),
    COLUMN("Script", Script, FIELD_SCRIPT),
};

#undef COLUMN
#undef RANGED

const ColumnSpec WEAPON_COLUMNS[] = {
    ZUV_FOUND_COLUMN("Name"),
    ZUV_FOUND_COLUMN("SpecialType"),
};

TableColumns EquipmentColumns, WeaponColumns;

// The column Finesse of Weapons.txt, which a table may leave out (every weapon 0): 1 for the
// weapons Weapon Finesse serves, the light ones, the rapier, the whip and the spiked chain.
const char* const FINESSE_COLUMN = "Finesse";
constexpr NumberRange FLAG = {0, 1};
int32_t FinessePosition = -1;

const TableSpec EQUIPMENT_TABLE = {
    "Equipment Source",
    "Invalid Number of Arguments in Equipment Source Database (%s)\n",
    "Error in Equipment Script %s\n",
    EQUIPMENT_COLUMNS,
    ColumnCount(EQUIPMENT_COLUMNS),
    &EquipmentColumns,
};

// Its rows name no equipment record of their own, so the count message names none.
const TableSpec WEAPON_TABLE = {
    "Equipment Source",
    "Invalid Number of Arguments in Equipment Source Database\n",
    nullptr,
    WEAPON_COLUMNS,
    ColumnCount(WEAPON_COLUMNS),
    &WeaponColumns,
};

// An item's AttackType is the kind of weapon a purchase looks for: 0 none, 1 one-handed melee,
// 2 double, 3 two-handed, 4 ranged.
constexpr int32_t LAST_WEAPON_KIND = 4;

void SetEquipmentSource(char** fields, void* record, void* textRecord, int32_t fieldCount,
                        int header) {
  HandleTableFields(EQUIPMENT_TABLE, fields, record, textRecord, fieldCount, header);
  if (header) return;
  RequireInRange(EQUIPMENT_TABLE_PATH, fields, "AttackType",
                 static_cast<EquipmentSource*>(record)->AttackType, 0, LAST_WEAPON_KIND);
}

// A class reads the column of the class its Derrive names, else its own; a main race its own
// column; a subrace its own or, without one, its parent race's.
void FindWeaponColumns(char** fields, int32_t fieldCount) {
  for (int32_t i = 0; i < TheSource.CharsCount; i++) {
    const String& derrive = SourceText.Chars[i].Derrive;
    const String& column = derrive.Equals(NO_REFERENCE) ? TheSource.Chars[i].Name : derrive;
    ClassPositions[i] = FindDatabaseColumn(fields, column.Text(), fieldCount, 1);
  }
  for (int32_t i = 0; i < TheSource.RacesCount; i++) {
    const String& parent = SourceText.Races[i];
    RacePositions[i] = FindDatabaseColumn(fields, TheSource.Races[i].Name.Text(), fieldCount,
                                          parent.Equals(NO_REFERENCE));
    if (RacePositions[i] < 0)
      RacePositions[i] = FindDatabaseColumn(fields, parent.Text(), fieldCount, 1);
  }
  FinessePosition = FindDatabaseColumn(fields, FINESSE_COLUMN, fieldCount, 0);
}

EquipmentSource& FindWeaponRecord(char** fields) {
  const char* name = FoundField(WEAPON_TABLE, fields, "Name");
  for (int32_t i = 0; i < TheSource.EquipmentCount; i++)
    if (TheSource.Equipment[i].Name.Equals(name)) return TheSource.Equipment[i];
  Print("Could not find Equipment %s\n", fields[0]);
  PrintTablePosition(name);
  FatalQuit();
}

const char* RaceName(int32_t race) { return TheSource.Races[race].Name.Text(); }

// A block of count weights, each from its column in positions, which columnName names; a
// second row for the same item refills the blocks of the first.
void ReadWeights(int32_t** block, int32_t count, const int32_t* positions,
                 const char* (*columnName)(int32_t), char** fields, const char* tag) {
  if (!*block) *block = static_cast<int32_t*>(mallocloga(size_t(count) * sizeof(int32_t), tag));
  for (int32_t i = 0; i < count; i++)
    (*block)[i] =
        NumberField(WEAPON_TABLE, fields, columnName(i), fields[positions[i]], PROBABILITY);
}

void SetWProbSource(char** fields, void* record, void* textRecord, int32_t fieldCount, int header) {
  if (header) FindWeaponColumns(fields, fieldCount);
  HandleTableFields(WEAPON_TABLE, fields, record, textRecord, fieldCount, header);
  if (header) return;
  EquipmentSource& weapon = FindWeaponRecord(fields);
  const char* special = FoundField(WEAPON_TABLE, fields, "SpecialType");
  weapon.SpecialType = NumberField(WEAPON_TABLE, fields, "SpecialType", special);
  if (FinessePosition >= 0)
    weapon.Finesse =
        NumberField(WEAPON_TABLE, fields, FINESSE_COLUMN, fields[FinessePosition], FLAG);
  ReadWeights(&weapon.ClassProb, TheSource.CharsCount, ClassPositions, ClassName, fields,
              "SetWProbSource-Prob");
  ReadWeights(&weapon.RaceProb, TheSource.RacesCount, RacePositions, RaceName, fields,
              "SetWProbSource-RaceProb");
}

}  // namespace

int ReadEquipmentTables() {
  // A patch table keeps no count.
  int32_t weaponRows = 0;
  return SourceInit<EquipmentSource, String>(EQUIPMENT_TABLE_PATH, &TheSource.Equipment, nullptr,
                                             &TheSource.EquipmentCount, SetEquipmentSource, 0,
                                             0) != 0 ||
         SourceInit<EquipmentSource, String>("Build/Data/Weapons.txt", nullptr, nullptr,
                                             &weaponRows, SetWProbSource, 0, 1) != 0;
}

void FreeEquipmentBlocks() {
  for (int32_t i = 0; i < TheSource.EquipmentCount; i++) {
    EquipmentSource& item = TheSource.Equipment[i];
    freeloga(item.Script);
    // Only items with a Weapons.txt row have weights.
    if (item.ClassProb) freeloga(item.ClassProb);
    if (item.RaceProb) freeloga(item.RaceProb);
  }
}

void VisitEquipmentScripts(ScriptVisitor visit) {
  for (int32_t i = 0; i < TheSource.EquipmentCount; i++) {
    SetRecordOrigin(EQUIPMENT_TABLE_PATH, i);
    visit(&TheSource.Equipment[i].Script);
  }
  ClearRecordOrigin();
}

#endif  // ZUV_DEBUG_RUNTIME

}  // namespace ZUV_RT
