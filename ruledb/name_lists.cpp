// The ten small lists: their columns and messages; the shared field readers do the reading.
#include "ruledb/name_lists.h"

#include <cstddef>

#include "ruledb/field_readers.h"
#include "ruledb/records.h"

namespace ZUV_RT {

#if ZUV_DEBUG_RUNTIME

namespace {

// The column heading is the field's own name made into a text, so a table's heading must be
// spelled exactly as its field, as "SizeMod" for SizeMod.
#define COLUMN(record, field, kind) ZUV_COLUMN(#field, record, field, kind)
// Spelled out in full so that a range can be given; the offset is narrowed to 16 bits, so a ranged
// field must lie within the first 65535 bytes of its record.
#define RANGED(record, field, kind, range) \
  { #field, -1, kind, IN_RECORD, uint16_t(offsetof(record, field)), nullptr, range }

// Every column a handler reads, in the order it reads them.
const ColumnSpec NAME_COLUMNS[] = {
    COLUMN(DomainSource, Name, FIELD_TEXT),
};
// NAME_COLUMNS takes the offset of Name from DomainSource alone, yet the region and school tables
// read through it as well; this check keeps the three records in step.
static_assert(offsetof(DomainSource, Name) == offsetof(RegionSource, Name) &&
                  offsetof(DomainSource, Name) == offsetof(SchoolSource, Name),
              "domains, regions and schools share their one column");

// Each of the five numbers of a size row is checked against the SCORE range.
const ColumnSpec SIZE_COLUMNS[] = {
    COLUMN(SizeSource, Name, FIELD_TEXT), RANGED(SizeSource, St, FIELD_NUMBER, SCORE),
    RANGED(SizeSource, Ge, FIELD_NUMBER, SCORE), RANGED(SizeSource, Ko, FIELD_NUMBER, SCORE),
    RANGED(SizeSource, AC, FIELD_NUMBER, SCORE), RANGED(SizeSource, SizeMod, FIELD_NUMBER, SCORE),
};

// Only Skills and Feats are range-checked; GA, the three saves and the two Mixed columns are taken
// as they are written.
const ColumnSpec MONSTER_TYPE_COLUMNS[] = {
    COLUMN(MonsterTypeSource, Name, FIELD_TEXT),
    COLUMN(MonsterTypeSource, GA, FIELD_NUMBER),
    COLUMN(MonsterTypeSource, RWRef, FIELD_NUMBER),
    COLUMN(MonsterTypeSource, RWWil, FIELD_NUMBER),
    COLUMN(MonsterTypeSource, RWZaeh, FIELD_NUMBER),
    COLUMN(MonsterTypeSource, Mixed, FIELD_NUMBER),
    COLUMN(MonsterTypeSource, MixedEq, FIELD_NUMBER),
    RANGED(MonsterTypeSource, Skills, FIELD_NUMBER, SCORE),
    RANGED(MonsterTypeSource, Feats, FIELD_NUMBER, HIT_DICE),
    // Ours: a table without it, or a type with 0, advances by the doubling rule.
    ZUV_OPTIONAL_COLUMN("HDPerCR", MonsterTypeSource, HDPerCR, HIT_DICE),
};

// Its one script column is why ABBILITY_TABLE, unlike the tables without scripts, is given a
// script error message.
const ColumnSpec ABBILITY_COLUMNS[] = {
    COLUMN(AbbilitySource, Name, FIELD_TEXT),
    COLUMN(AbbilitySource, Text, FIELD_TEXT),
    COLUMN(AbbilitySource, Script, FIELD_SCRIPT),
};

// CRScript before Script: when it does not compile, Script is not compiled at all.
const ColumnSpec TEMPLATE_COLUMNS[] = {
    COLUMN(TemplateSource, Name, FIELD_TEXT),
    COLUMN(TemplateSource, Mixed, FIELD_NUMBER),
    COLUMN(TemplateSource, NewType, FIELD_TEXT),
    COLUMN(TemplateSource, ForceType, FIELD_LIST),
    COLUMN(TemplateSource, ForbitType, FIELD_LIST),
    RANGED(TemplateSource, AttrMod, FIELD_SIX_NUMBERS, SCORE),
    COLUMN(TemplateSource, CRScript, FIELD_SCRIPT),
    COLUMN(TemplateSource, Script, FIELD_SCRIPT),
};

// SpellLevel is bounded by the PROBABILITY range; Type is taken unchecked.
const ColumnSpec SPECIAL_COLUMNS[] = {
    COLUMN(SpezialSource, Name, FIELD_TEXT),
    COLUMN(SpezialSource, Type, FIELD_NUMBER),
    RANGED(SpezialSource, SpellLevel, FIELD_NUMBER, PROBABILITY),
    COLUMN(SpezialSource, Script, FIELD_SCRIPT),
};

const ColumnSpec BONUS_COLUMNS[] = {
    COLUMN(BonusSource, Name, FIELD_TEXT),
    COLUMN(BonusSource, Stack, FIELD_NUMBER),
};

// All three numbers of a power are taken without a range.
const ColumnSpec POWER_COLUMNS[] = {
    COLUMN(PowerSource, Name, FIELD_TEXT),
    COLUMN(PowerSource, Psion, FIELD_NUMBER),
    COLUMN(PowerSource, PsychicW, FIELD_NUMBER),
    COLUMN(PowerSource, Attribute, FIELD_NUMBER),
};

#undef COLUMN
#undef RANGED

// One per table, reached only through the pointer its TableSpec holds: the domain, region and
// school tables share their column list, but each keeps this state of its own.
TableColumns DomainColumns, RegionColumns, SchoolColumns, SizeColumns, MonsterTypeColumns,
    AbbilityColumns, TemplateColumns, SpecialColumns, BonusColumns, PowerColumns;

// Builds the count message by joining string literals, so list must be a literal: "BonusSource"
// gives "Invalid Number of Arguments in BonusSource Database (%s)\n". The column count is taken
// from the array itself, so a column added to a list needs no count kept by hand.
#define TABLE(list, columns, found, scriptMessage)                                           \
  {                                                                                          \
    list, "Invalid Number of Arguments in " list " Database (%s)\n", scriptMessage, columns, \
        ColumnCount(columns), &found                                                         \
  }

// A table without a script column passes nullptr as its script message.
const TableSpec DOMAIN_TABLE = TABLE("DomainSource", NAME_COLUMNS, DomainColumns, nullptr);
const TableSpec REGION_TABLE = TABLE("RegionSource", NAME_COLUMNS, RegionColumns, nullptr);
const TableSpec SCHOOL_TABLE = TABLE("SchoolSource", NAME_COLUMNS, SchoolColumns, nullptr);
const TableSpec SIZE_TABLE = TABLE("SizeSource", SIZE_COLUMNS, SizeColumns, nullptr);
const TableSpec MONSTER_TYPE_TABLE =
    TABLE("MonsterTypeSource", MONSTER_TYPE_COLUMNS, MonsterTypeColumns, nullptr);
const TableSpec ABBILITY_TABLE =
    TABLE("AbbilitySource", ABBILITY_COLUMNS, AbbilityColumns, "Error in Abbility Script %s\n");
const TableSpec TEMPLATE_TABLE =
    TABLE("TemplateSource", TEMPLATE_COLUMNS, TemplateColumns, "Error in Template Script %s\n");
const TableSpec SPECIAL_TABLE =
    TABLE("SpezialSource", SPECIAL_COLUMNS, SpecialColumns, "Error in Special Script %s\n");
const TableSpec BONUS_TABLE = TABLE("BonusSource", BONUS_COLUMNS, BonusColumns, nullptr);
// This list name holds a blank, so its message reads "Invalid Number of Arguments in Power Source
// Database (%s)".
const TableSpec POWER_TABLE = TABLE("Power Source", POWER_COLUMNS, PowerColumns, nullptr);

#undef TABLE

}  // namespace

// Each handler binds its table's spec and forwards the row unchanged, so all ten keep one
// signature: the row's fields, the record and the text record to fill, the field count and the
// header flag.
void SetDomainSource(char** fields, void* record, void* textRecord, int32_t fieldCount,
                     int header) {
  HandleTableFields(DOMAIN_TABLE, fields, record, textRecord, fieldCount, header);
}

void SetRegionSource(char** fields, void* record, void* textRecord, int32_t fieldCount,
                     int header) {
  HandleTableFields(REGION_TABLE, fields, record, textRecord, fieldCount, header);
}

void SetSchoolSource(char** fields, void* record, void* textRecord, int32_t fieldCount,
                     int header) {
  HandleTableFields(SCHOOL_TABLE, fields, record, textRecord, fieldCount, header);
}

void SetSizeSource(char** fields, void* record, void* textRecord, int32_t fieldCount, int header) {
  HandleTableFields(SIZE_TABLE, fields, record, textRecord, fieldCount, header);
}

void SetMonsterTypeSource(char** fields, void* record, void* textRecord, int32_t fieldCount,
                          int header) {
  HandleTableFields(MONSTER_TYPE_TABLE, fields, record, textRecord, fieldCount, header);
}

void SetAbbilitySource(char** fields, void* record, void* textRecord, int32_t fieldCount,
                       int header) {
  HandleTableFields(ABBILITY_TABLE, fields, record, textRecord, fieldCount, header);
}

void SetTemplateSource(char** fields, void* record, void* textRecord, int32_t fieldCount,
                       int header) {
  HandleTableFields(TEMPLATE_TABLE, fields, record, textRecord, fieldCount, header);
}

void SetSpezialSource(char** fields, void* record, void* textRecord, int32_t fieldCount,
                      int header) {
  HandleTableFields(SPECIAL_TABLE, fields, record, textRecord, fieldCount, header);
}

void SetBonusSource(char** fields, void* record, void* textRecord, int32_t fieldCount, int header) {
  HandleTableFields(BONUS_TABLE, fields, record, textRecord, fieldCount, header);
}

void SetPowerSource(char** fields, void* record, void* textRecord, int32_t fieldCount, int header) {
  HandleTableFields(POWER_TABLE, fields, record, textRecord, fieldCount, header);
}

#endif  // ZUV_DEBUG_RUNTIME

}  // namespace ZUV_RT
