// The spell list: a level per class, the domains and the school; the class lists that patch it
// and the classes that copy another class's list.
#include "ruledb/spells.h"

#include <cstddef>
#include <cstring>

#include "base/allocator.h"
#include "base/cp1252_literal.h"
#include "ruledb/field_readers.h"
#include "ruledb/lookup.h"
#include "ruledb/records.h"
#include "ruledb/source.h"
#include "ruledb/table_reader.h"

namespace ZUV_RT {

#if ZUV_DEBUG_RUNTIME

namespace {

#define COLUMN(name, field, kind) ZUV_COLUMN(name, SpellSource, field, kind)

constexpr const char* DOMAIN_COLUMNS[SPELL_DOMAINS] = {"Domäne"_cp, "Domäne2"_cp};

const ColumnSpec SPELL_COLUMNS[] = {
    COLUMN("Name", Name, FIELD_TEXT),
    COLUMN("Convert", Convert, FIELD_NUMBER),
    ZUV_FOUND_COLUMN(DOMAIN_COLUMNS[0]),
    ZUV_FOUND_COLUMN(DOMAIN_COLUMNS[1]),
    COLUMN("DomäneL"_cp, DomaeneL, FIELD_NUMBER),
    ZUV_LOOKUP_COLUMN("Schule", SpellSource, Schule, FindSchool),
    ZUV_RANGED_COLUMN("Probability", SpellSource, Probability, PROBABILITY),
};

#undef COLUMN

// The spell levels 0 to 9: the columns of Spells2.txt, one list of spells each.
constexpr int32_t SPELL_LEVELS = 10;
constexpr const char* LEVEL_COLUMNS[SPELL_LEVELS] = {"0", "1", "2", "3", "4",
                                                     "5", "6", "7", "8", "9"};

const ColumnSpec CLASS_LIST_COLUMNS[] = {
    ZUV_FOUND_COLUMN("Name"),           ZUV_FOUND_COLUMN(LEVEL_COLUMNS[0]),
    ZUV_FOUND_COLUMN(LEVEL_COLUMNS[1]), ZUV_FOUND_COLUMN(LEVEL_COLUMNS[2]),
    ZUV_FOUND_COLUMN(LEVEL_COLUMNS[3]), ZUV_FOUND_COLUMN(LEVEL_COLUMNS[4]),
    ZUV_FOUND_COLUMN(LEVEL_COLUMNS[5]), ZUV_FOUND_COLUMN(LEVEL_COLUMNS[6]),
    ZUV_FOUND_COLUMN(LEVEL_COLUMNS[7]), ZUV_FOUND_COLUMN(LEVEL_COLUMNS[8]),
    ZUV_FOUND_COLUMN(LEVEL_COLUMNS[9]),
};

TableColumns SpellColumns, ClassListColumns;

// The class lists patch the spell list and share its messages.
constexpr const char* SPELL_LIST = "Spell Source";
constexpr const char* SPELL_COUNT_MESSAGE =
    "Invalid Number of Arguments in Spell Source Database (%s)\n";

const TableSpec SPELL_TABLE = {
    SPELL_LIST,    SPELL_COUNT_MESSAGE,        nullptr,
    SPELL_COLUMNS, ColumnCount(SPELL_COLUMNS), &SpellColumns,
};

const TableSpec CLASS_LIST_TABLE = {
    SPELL_LIST,
    SPELL_COUNT_MESSAGE,
    nullptr,
    CLASS_LIST_COLUMNS,
    ColumnCount(CLASS_LIST_COLUMNS),
    &ClassListColumns,
};

// A domain column of this text names no domain.
constexpr char NO_DOMAIN[] = "-";

// The spell's level for each class: the number in the class's column, -1 without one.
int32_t* ReadClassLevels(char** fields) {
  int32_t* levels = static_cast<int32_t*>(
      mallocloga(size_t(TheSource.CharsCount) * sizeof(int32_t), "SetSpellSource-ClassLevels"));
  for (int32_t i = 0; i < TheSource.CharsCount; i++)
    levels[i] = ClassPositions[i] >= 0 ? NumberField(SPELL_TABLE, fields, ClassName(i),
                                                     fields[ClassPositions[i]])
                                       : -1;
  return levels;
}

// A first domain of "-" gives no domain, whatever the second holds.
void ReadDomains(char** fields, SpellSource* spell) {
  const char* names[SPELL_DOMAINS];
  for (int32_t i = 0; i < SPELL_DOMAINS; i++)
    names[i] = FoundField(SPELL_TABLE, fields, DOMAIN_COLUMNS[i]);
  spell->DomainCount = 0;
  while (spell->DomainCount < SPELL_DOMAINS && strcmp(names[spell->DomainCount], NO_DOMAIN) != 0)
    spell->DomainCount++;
  for (int32_t i = 0; i < spell->DomainCount; i++) spell->Domaene[i] = FindDomain(names[i]);
}

void SetSpellSource(char** fields, void* record, void* textRecord, int32_t fieldCount, int header) {
  HandleTableFields(SPELL_TABLE, fields, record, textRecord, fieldCount, header);
  if (header) {
    FindClassColumns(fields, fieldCount);
    return;
  }
  SpellSource* spell = static_cast<SpellSource*>(record);
  spell->ClassLevels = ReadClassLevels(fields);
  ReadDomains(fields, spell);
}

// A class's spells by level: each listed spell takes that level on the class's list, so that
// a spell listed twice keeps the later, higher level.
void SetSpells2Source(char** fields, void* record, void* textRecord, int32_t fieldCount,
                      int header) {
  HandleTableFields(CLASS_LIST_TABLE, fields, record, textRecord, fieldCount, header);
  if (header) return;
  int32_t classIndex = FindChar(FoundField(CLASS_LIST_TABLE, fields, "Name"));
  for (int32_t level = 0; level < SPELL_LEVELS; level++) {
    const char* spells = ListField(CLASS_LIST_TABLE, fields, LEVEL_COLUMNS[level]);
    for (const char* item = spells; *item; item = NextItem(item))
      TheSource.Spells[FindSpell(item)].ClassLevels[classIndex] = level;
  }
}

}  // namespace

int ReadSpellTables() {
  // A patch table keeps no count.
  int32_t classLists = 0;
  return SourceInit<SpellSource, String>(SPELL_TABLE_PATH, &TheSource.Spells, nullptr,
                                         &TheSource.SpellsCount, SetSpellSource, 0, 0) != 0 ||
         SourceInit<SpellSource, String>(CLASS_LIST_TABLE_PATH, nullptr, nullptr, &classLists,
                                         SetSpells2Source, 0, 1) != 0;
}

void CopySpellLevels() {
  for (int32_t c = 0; c < TheSource.CharsCount; c++) {
    const String& copied = SourceText.Chars[c].CopySpells;
    if (copied.Equals(NO_REFERENCE)) continue;
    int32_t from = FindChar(copied.Text());
    for (int32_t i = 0; i < TheSource.SpellsCount; i++)
      TheSource.Spells[i].ClassLevels[c] = TheSource.Spells[i].ClassLevels[from];
  }
}

void FreeSpellBlocks() {
  for (int32_t i = 0; i < TheSource.SpellsCount; i++) freeloga(TheSource.Spells[i].ClassLevels);
}

#endif  // ZUV_DEBUG_RUNTIME

}  // namespace ZUV_RT
