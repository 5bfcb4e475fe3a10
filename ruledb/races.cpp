// The race list and the pseudo-race.
#include "ruledb/races.h"

#include <cstddef>

#include "base/allocator.h"
#include "ruledb/field_readers.h"
#include "ruledb/records.h"
#include "ruledb/source.h"
#include "ruledb/table_reader.h"

namespace ZUV_RT {

#if ZUV_DEBUG_RUNTIME

namespace {


// Unlike the small lists, the heading is given apart from the field, though each heading here
// matches its field.
#define COLUMN(name, field, kind) ZUV_COLUMN(name, RaceSource, field, kind)
#define RANGED(name, field, kind, range) \
  { name, -1, kind, IN_RECORD, uint16_t(offsetof(RaceSource, field)), nullptr, range }

// EffectScript before GiveFeats, which is not compiled when EffectScript fails.
const ColumnSpec RACE_COLUMNS[] = {
    COLUMN("Name", Name, FIELD_TEXT),
    RANGED("Prob", Prob, FIELD_NUMBER, PROBABILITY),
    COLUMN("Size", Size, FIELD_NUMBER),
    COLUMN("AttackType", AttackType, FIELD_NUMBER),
    COLUMN("Range", Range, FIELD_NUMBER),
    RANGED("RaceMod", RaceMod, FIELD_SIX_NUMBERS, SCORE),
    ZUV_ONE_TEXT_COLUMN("SubRace", FIELD_TEXT),
    RANGED("HGMod", HGMod, FIELD_NUMBER, SCORE),
    COLUMN("EffectScript", EffectScript, FIELD_SCRIPT),
    COLUMN("GiveFeats", GiveFeats, FIELD_SCRIPT),
};

#undef COLUMN
#undef RANGED

TableColumns RaceColumns;

// Written out in full rather than through a shared macro; its one script message serves both
// script columns, EffectScript and GiveFeats.
const TableSpec RACE_TABLE = {
    "Race Source",
    "Invalid Number of Arguments in Race Source Database (%s)\n",
    "Error in Race Script %s\n",
    RACE_COLUMNS,
    ColumnCount(RACE_COLUMNS),
    &RaceColumns,
};

// A race's AttackType becomes a character's attack style: 0 no weapon up to 5 natural weapons.
constexpr int32_t LAST_ATTACK_STYLE = 5;

// The one record after the counted races.
constexpr int32_t PSEUDO_RACES = 1;

// The shared handler leaves AttackType unchecked, so each data row is tested afterwards against 0
// to LAST_ATTACK_STYLE; a header row stops after the shared handling. A race with AttackType 6 is
// reported by RequireInRange against the table's path.
void SetRaceSource(char** fields, void* record, void* textRecord, int32_t fieldCount, int header) {
  HandleTableFields(RACE_TABLE, fields, record, textRecord, fieldCount, header);
  if (header) return;
  RequireInRange(RACE_TABLE_PATH, fields, "AttackType",
                 static_cast<RaceSource*>(record)->AttackType, 0, LAST_ATTACK_STYLE);
}

}  // namespace

// PSEUDO_RACES asks SourceInit for one record more than the table's rows; that is the slot
// FillPseudoRace fills later.
int ReadRaceTable() {
  return SourceInit(RACE_TABLE_PATH, &TheSource.Races, &SourceText.Races, &TheSource.RacesCount,
                    SetRaceSource, PSEUDO_RACES, 0);
}

// Writes Races[RacesCount], the slot past the counted races, so it needs ReadRaceTable first;
// fields it does not set, its scripts among them, are left as they were.
void FillPseudoRace() {
  RaceSource& monster = TheSource.Races[TheSource.RacesCount];
  monster.Name.Assign("Monster");
  monster.AttackType = 1;  // weapon and shield
  monster.Prob = 0;
  monster.Size = 0;
}

// Stops at RacesCount, so the pseudo-race, whose scripts this code never sets, is not freed here.
void FreeRaceBlocks() {
  for (int32_t i = 0; i < TheSource.RacesCount; i++) {
    freeloga(TheSource.Races[i].EffectScript);
    freeloga(TheSource.Races[i].GiveFeats);
  }
}

// Each race's index is set as the record origin before its two scripts are visited, so a report
// names that race; the origin is cleared after the last one.
void VisitRaceScripts(ScriptVisitor visit) {
  for (int32_t i = 0; i < TheSource.RacesCount; i++) {
    SetRecordOrigin(RACE_TABLE_PATH, i);
    visit(&TheSource.Races[i].EffectScript);
    visit(&TheSource.Races[i].GiveFeats);
  }
  ClearRecordOrigin();
}

#endif  // ZUV_DEBUG_RUNTIME

}  // namespace ZUV_RT
