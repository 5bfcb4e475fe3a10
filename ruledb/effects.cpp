// The magic item effects.
#include "ruledb/effects.h"

#include <cstddef>
#include <cstdint>

#include "base/allocator.h"
#include "ruledb/field_readers.h"
#include "ruledb/records.h"
#include "ruledb/source.h"
#include "ruledb/table_reader.h"

namespace ZUV_RT {

#if ZUV_DEBUG_RUNTIME

namespace {

// COLUMN and RANGED bind the shared descriptors to EffectSource, so each entry gives only the
// header name, the field and its kind or range.
#define COLUMN(name, field, kind) ZUV_COLUMN(name, EffectSource, field, kind)
#define RANGED(name, field, range) ZUV_RANGED_COLUMN(name, EffectSource, field, range)

// EffectScript before Variable, which is not compiled when EffectScript fails.
const ColumnSpec EFFECT_COLUMNS[] = {
    COLUMN("Effect", Name, FIELD_TEXT),
    RANGED("Weapon", Weapon, PROBABILITY),
    RANGED("Armor", Armor, PROBABILITY),
    RANGED("Shield", Shield, PROBABILITY),
    RANGED("Helmet", Helmet, PROBABILITY),
    RANGED("Gloves", Gloves, PROBABILITY),
    RANGED("Boots", Boots, PROBABILITY),
    RANGED("Belt", Belt, PROBABILITY),
    RANGED("Cloak", Cloak, PROBABILITY),
    RANGED("Ring", Ring, PROBABILITY),
    RANGED("Amulet", Amulet, PROBABILITY),
    RANGED("Westment", Westment, PROBABILITY),
    RANGED("Bracers", Bracers, PROBABILITY),
    RANGED("Fight", Fight, PROBABILITY),
    RANGED("Mage", Mage, PROBABILITY),
    RANGED("Shadow", Shadow, PROBABILITY),
    RANGED("Cleric", Cleric, PROBABILITY),
    COLUMN("Multi", Multi, FIELD_NUMBER),
    RANGED("Cost", Cost, BONUS),
    RANGED("Cost2", Cost2, PRICE),
    COLUMN("Ranged", Ranged, FIELD_NUMBER),
    ZUV_ONE_TEXT_COLUMN("SkillBoost", FIELD_COMMA_PAIRS),
    COLUMN("EffectScript", EffectScript, FIELD_SCRIPT),
    COLUMN("Variable", Variable, FIELD_SCRIPT),
};

#undef COLUMN
#undef RANGED

// HandleTableFields fills this at the header call with the field count and the position of each of
// EFFECT_COLUMNS, and every record call reads through it, so the header row must come first.
TableColumns EffectColumns;

// The script message's %s gets the effect's Name, which the Name column has filled before either
// script column compiles.
const TableSpec EFFECT_TABLE = {
    "EffectSource",
    "Invalid Number of Arguments in EffectSource Database (%s)\n",
    "Error in Effect Script %s\n",
    EFFECT_COLUMNS,
    ColumnCount(EFFECT_COLUMNS),
    &EffectColumns,
};

void SetEffectSource(char** fields, void* record, void* textRecord, int32_t fieldCount,
                     int header) {
  // At the header call this only locates the columns; a record call checks the field count and
  // reads every column in order.
  HandleTableFields(EFFECT_TABLE, fields, record, textRecord, fieldCount, header);
  if (header) return;
  // The effect choice of an item ends when the chosen effects' points reach the wanted points:
  // an effect worth no point would never end it.
  RequireInRange(EFFECT_TABLE_PATH, fields, "Cost", static_cast<EffectSource*>(record)->Cost, 1,
                 INT32_MAX);
}

}  // namespace

int ReadEffectTable() {
  // Effects go into TheSource.Effects with their count in EffectsCount; SkillBoost, a one-text
  // column at offset 0, fills one String per effect in SourceText.Effects.
  return SourceInit(EFFECT_TABLE_PATH, &TheSource.Effects, &SourceText.Effects,
                    &TheSource.EffectsCount, SetEffectSource, 0, 0);
}

// Only the two compiled scripts of each effect are freed here, not the Effects array or the
// SkillBoost texts.
void FreeEffectBlocks() {
  for (int32_t i = 0; i < TheSource.EffectsCount; i++) {
    freeloga(TheSource.Effects[i].EffectScript);
    freeloga(TheSource.Effects[i].Variable);
  }
}

void VisitEffectScripts(ScriptVisitor visit) {
  for (int32_t i = 0; i < TheSource.EffectsCount; i++) {
    // Each effect's index becomes the record origin before its scripts are visited, EffectScript
    // first, then Variable.
    SetRecordOrigin(EFFECT_TABLE_PATH, i);
    visit(&TheSource.Effects[i].EffectScript);
    visit(&TheSource.Effects[i].Variable);
  }
  // Cleared once after the loop, also when there are no effects.
  ClearRecordOrigin();
}

#endif  // ZUV_DEBUG_RUNTIME

}  // namespace ZUV_RT
