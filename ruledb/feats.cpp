// The feat list: a weight per class, with the Derrive and Exclusive rules for classes without a
// column of their own, and the regions a feat is bound to.
#include "ruledb/feats.h"

#include <cstddef>
#include <cstring>

#include "base/allocator.h"
#include "ruledb/field_readers.h"
#include "ruledb/lookup.h"
#include "ruledb/records.h"
#include "ruledb/source.h"
#include "ruledb/table_reader.h"

namespace ZUV_RT {

#if ZUV_DEBUG_RUNTIME

namespace {

#define COLUMN(name, field, kind) ZUV_COLUMN(name, FeatSource, field, kind)
#define TEXT_COLUMN(name, field, kind) ZUV_TEXT_COLUMN(name, FeatSourceText, field, kind)

// Name first, the script last: its message names the feat, and nothing is compiled for a
// record whose other columns fail.
const ColumnSpec FEAT_COLUMNS[] = {
    COLUMN("Name", Name, FIELD_TEXT),
    COLUMN("Exclusive", Exclusive, FIELD_NUMBER),
    COLUMN("Multi", Multi, FIELD_NUMBER),
    COLUMN("Epic", Epic, FIELD_NUMBER),
    COLUMN("Dep", Dep, FIELD_NUMBER),
    COLUMN("FeatType", FeatType, FIELD_NUMBER),
    COLUMN("Inborn", Inborn, FIELD_NUMBER),
    COLUMN("Standard", Standard, FIELD_NUMBER),
    ZUV_FOUND_COLUMN("Rel"),
    COLUMN("Text", Text, FIELD_SPACED_TEXT),
    TEXT_COLUMN("Req", Req, FIELD_COMMA_PAIRS),
    TEXT_COLUMN("SkillReq", SkillReq, FIELD_COMMA_PAIRS),
    COLUMN("AttackDep", AttackDep, FIELD_NUMBER),
    COLUMN("EffectScript", EffectScript, FIELD_SCRIPT),
};

#undef COLUMN
#undef TEXT_COLUMN

TableColumns FeatColumns;

const TableSpec FEAT_TABLE = {
    "FeatSource",
    "Invalid Number of Arguments in FeatSource Database (%s)\n",
    "Error in Feat Script %s\n",
    FEAT_COLUMNS,
    ColumnCount(FEAT_COLUMNS),
    &FeatColumns,
};

// The feat's weight for each class: the number in the class's own column; without one, 0 for
// an Exclusive feat, else the number in the column of the class its Derrive names.
int32_t* ReadProbability(char** fields, int32_t exclusive) {
  int32_t* weights = static_cast<int32_t*>(
      mallocloga(size_t(TheSource.CharsCount) * sizeof(int32_t), "SetFeatSource-Probability"));
  for (int32_t i = 0; i < TheSource.CharsCount; i++)
    weights[i] = ClassPositions[i] < 0 && exclusive
                     ? 0
                     : NumberField(FEAT_TABLE, fields, ClassName(i), fields[DerivedClassColumn(i)],
                                   PROBABILITY);
  return weights;
}

// The regions of the Rel list; a Rel of one character (";") binds the feat to none.
void ReadRegions(char** fields, FeatSource* feat) {
  if (strlen(FoundField(FEAT_TABLE, fields, "Rel")) <= 1) return;
  const char* regions = ListField(FEAT_TABLE, fields, "Rel");
  int32_t count = CountItems(regions);
  // FreeSource frees the block only when RelCount says there is one.
  if (count == 0) return;
  feat->Rel =
      static_cast<int32_t*>(mallocloga(size_t(count) * sizeof(int32_t), "SetFeatSource-Rel"));
  for (const char* item = regions; *item; item = NextItem(item))
    feat->Rel[feat->RelCount++] = FindRegion(item);
}

void SetFeatSource(char** fields, void* record, void* textRecord, int32_t fieldCount, int header) {
  HandleTableFields(FEAT_TABLE, fields, record, textRecord, fieldCount, header);
  if (header) {
    FindClassColumns(fields, fieldCount);
    return;
  }
  FeatSource* feat = static_cast<FeatSource*>(record);
  feat->Probability = ReadProbability(fields, feat->Exclusive);
  ReadRegions(fields, feat);
}

}  // namespace

int ReadFeatTable() {
  return SourceInit(FEAT_TABLE_PATH, &TheSource.Feats, &SourceText.Feats, &TheSource.FeatsCount,
                    SetFeatSource, 0, 0);
}

void FreeFeatBlocks() {
  for (int32_t i = 0; i < TheSource.FeatsCount; i++) {
    FeatSource& feat = TheSource.Feats[i];
    freeloga(feat.EffectScript);
    freeloga(feat.Probability);
    if (feat.RelCount != 0) freeloga(feat.Rel);
  }
}

void VisitFeatScripts(ScriptVisitor visit) {
  for (int32_t i = 0; i < TheSource.FeatsCount; i++) {
    SetRecordOrigin(FEAT_TABLE_PATH, i);
    visit(&TheSource.Feats[i].EffectScript);
  }
  ClearRecordOrigin();
}

#endif  // ZUV_DEBUG_RUNTIME

}  // namespace ZUV_RT
