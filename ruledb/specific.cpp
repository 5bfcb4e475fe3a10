// The specific magic items.
#include "ruledb/specific.h"

#include <cstddef>

#include "base/allocator.h"
#include "ruledb/field_readers.h"
#include "ruledb/lookup.h"
#include "ruledb/records.h"
#include "ruledb/source.h"
#include "ruledb/table_reader.h"

namespace ZUV_RT {

#if ZUV_DEBUG_RUNTIME

namespace {

#define COLUMN(name, field, kind) ZUV_COLUMN(name, SpecificSource, field, kind)
#define RANGED(name, field, range) ZUV_RANGED_COLUMN(name, SpecificSource, field, range)

// On is looked up by name in the equipment list, so equipment must be read before this table.
// SkillBoost stays as text in SourceText.Specific until it is resolved.
const ColumnSpec SPECIFIC_COLUMNS[] = {
    COLUMN("Name", Name, FIELD_TEXT),
    ZUV_LOOKUP_COLUMN("On", SpecificSource, On, FindEquipment),
    RANGED("Price", Price, PRICE),
    RANGED("Fight", Fight, PROBABILITY),
    RANGED("Mage", Mage, PROBABILITY),
    RANGED("Shadow", Shadow, PROBABILITY),
    RANGED("Divine", Divine, PROBABILITY),
    ZUV_ONE_TEXT_COLUMN("SkillBoost", FIELD_COMMA_PAIRS),
    COLUMN("Script", Script, FIELD_SCRIPT),
};

#undef COLUMN
#undef RANGED

TableColumns SpecificColumns;

// The third entry is the message for faults in the Script column; the tables without script cells
// leave it null.
const TableSpec SPECIFIC_TABLE = {
    "SpecificSource",
    "Invalid Number of Arguments in SpecificSource Database (%s)\n",
    "Error in Specific Script %s\n",
    SPECIFIC_COLUMNS,
    ColumnCount(SPECIFIC_COLUMNS),
    &SpecificColumns,
};

// Specific items have no per-class columns, so the generic handler takes both the header row and
// the data rows.
void SetSpecificSource(char** fields, void* record, void* textRecord, int32_t fieldCount,
                       int header) {
  HandleTableFields(SPECIFIC_TABLE, fields, record, textRecord, fieldCount, header);
}

}  // namespace

int ReadSpecificTable() {
  return SourceInit(SPECIFIC_TABLE_PATH, &TheSource.Specific, &SourceText.Specific,
                    &TheSource.SpecificCount, SetSpecificSource, 0, 0);
}

void FreeSpecificBlocks() {
  for (int32_t i = 0; i < TheSource.SpecificCount; i++) freeloga(TheSource.Specific[i].Script);
}

// Each script is preceded by its record's origin, so a fault met in it names the item. The origin
// is cleared afterwards so that later messages carry no stale item.
void VisitSpecificScripts(ScriptVisitor visit) {
  for (int32_t i = 0; i < TheSource.SpecificCount; i++) {
    SetRecordOrigin(SPECIFIC_TABLE_PATH, i);
    visit(&TheSource.Specific[i].Script);
  }
  ClearRecordOrigin();
}

#endif  // ZUV_DEBUG_RUNTIME

}  // namespace ZUV_RT
