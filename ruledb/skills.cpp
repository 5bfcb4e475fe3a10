// The skill list: a standing per class, where a class without a column of its own gets the
// skill cross-class unless an earlier class has no access to it at all.
#include "ruledb/skills.h"

#include <cstddef>

#include "base/allocator.h"
#include "ruledb/field_readers.h"
#include "ruledb/records.h"
#include "ruledb/source.h"
#include "ruledb/table_reader.h"

namespace ZUV_RT {

#if ZUV_DEBUG_RUNTIME

namespace {

#define COLUMN(name, field, kind) ZUV_COLUMN(name, SkillSource, field, kind)

// Synergy fills no field of the record: its text is kept per skill in SourceText.Skills until the
// names it refers to can be resolved once the later lists are read.
const ColumnSpec SKILL_COLUMNS[] = {
    COLUMN("Name", Name, FIELD_TEXT),
    COLUMN("Attr", Attr, FIELD_NUMBER),
    COLUMN("Untrained", Untrained, FIELD_NUMBER),
    COLUMN("ArmorMalus", ArmorMalus, FIELD_NUMBER),
    ZUV_ONE_TEXT_COLUMN("Synergy", FIELD_LIST),
};

#undef COLUMN

TableColumns SkillColumns;

const TableSpec SKILL_TABLE = {
    "SkillSource",
    "Invalid Number of Arguments in SkillSource Database (%s)\n",
    nullptr,
    SKILL_COLUMNS,
    ColumnCount(SKILL_COLUMNS),
    &SkillColumns,
};

// Standings: 0 not available, 1 cross-class.
constexpr int32_t NOT_AVAILABLE = 0;
constexpr int32_t CROSS_CLASS = 1;

// Builds one standing per class, in a block the record owns until FreeSkillBlocks. A class with a
// column takes its number, and a class without one takes the fallback. The fallback starts at
// cross-class and drops to not available for good after the first 0. Four classes reading 2, none,
// 0, none give 2, 1, 0, 0.
int32_t* ReadStandings(char** fields) {
  int32_t* standings = static_cast<int32_t*>(
      mallocloga(size_t(TheSource.CharsCount) * sizeof(int32_t), "SetSkillSource-Prob"));
  int32_t fallback = CROSS_CLASS;
  for (int32_t i = 0; i < TheSource.CharsCount; i++) {
    standings[i] = ClassPositions[i] >= 0 ? NumberField(SKILL_TABLE, fields, ClassName(i),
                                                        fields[ClassPositions[i]])
                                          : fallback;
    if (standings[i] == NOT_AVAILABLE) fallback = NOT_AVAILABLE;
  }
  return standings;
}

// The header row comes first and fills ClassPositions, which every later data row needs to find
// each class's column.
void SetSkillSource(char** fields, void* record, void* textRecord, int32_t fieldCount, int header) {
  HandleTableFields(SKILL_TABLE, fields, record, textRecord, fieldCount, header);
  if (header)
    FindClassColumns(fields, fieldCount);
  else
    static_cast<SkillSource*>(record)->Prob = ReadStandings(fields);
}

}  // namespace

int ReadSkillTable() {
  return SourceInit(SKILL_TABLE_PATH, &TheSource.Skills, &SourceText.Skills,
                    &TheSource.SkillsCount, SetSkillSource, 0, 0);
}

// Only the per-class blocks are freed here; the caller deletes the skill array afterwards.
void FreeSkillBlocks() {
  for (int32_t i = 0; i < TheSource.SkillsCount; i++) freeloga(TheSource.Skills[i].Prob);
}

#endif  // ZUV_DEBUG_RUNTIME

}  // namespace ZUV_RT
