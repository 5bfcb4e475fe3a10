// The monster list: its columns, the attacks, feats and skills in use, the spellcasting
// classes, and the check that every monster has a description.
#include "ruledb/monsters.h"

#include <cstddef>
#include <cstring>
#include <string_view>

#include "base/allocator.h"
#include "base/fatal.h"
#include "base/print.h"
#include "base/text.h"
#include "ruledb/field_readers.h"
#include "ruledb/lookup.h"
#include "ruledb/monster_texts.h"
#include "ruledb/records.h"
#include "ruledb/source.h"
#include "ruledb/table_reader.h"

namespace ZUV_RT {

#if ZUV_DEBUG_RUNTIME

namespace {

// A column stored straight in the record: its field's offset in MonsterSource, the -1 that every
// named column here carries in the second slot, and the kind that says how the reader parses it.
#define COLUMN(name, field, kind) \
  { name, -1, kind, IN_RECORD, uint16_t(offsetof(MonsterSource, field)) }
#define RANGED(name, field, range) ZUV_RANGED_COLUMN(name, MonsterSource, field, range)
// Entry i of an int32_t array field (attack values, skill ranks, attack kinds), checked against
// the range; i counts from 0, so attack n uses n - 1.
#define ELEMENT(name, field, i, range)                                                  \
  {                                                                                     \
    name, -1, FIELD_NUMBER, IN_RECORD,                                                  \
        uint16_t(offsetof(MonsterSource, field) + (i) * sizeof(int32_t)), nullptr, range \
  }
// An attribute column has no name; the attribute number stands in the slot where other columns put
// -1, and the score lands in Attributes[i].
#define ATTRIBUTE_COLUMN(i)                                                                   \
  {                                                                                           \
    nullptr, i, FIELD_NUMBER, IN_RECORD,                                                      \
        uint16_t(offsetof(MonsterSource, Attributes) + (i) * sizeof(int32_t)), nullptr, SCORE \
  }
// A column the handler reads itself: a look-up, or one read only under a condition.
#define OWN_COLUMN(name) \
  { name, -1, FIELD_BY_HANDLER, IN_RECORD, 0 }
// The columns every attack n (1 to 6) has; its name ("Type%d") last.
#define ATTACK_COLUMNS(n)                                                        \
  ELEMENT("Attack" #n, Attack, n - 1, SCORE), ELEMENT("Number" #n, Number, n - 1, AMOUNT), \
      ELEMENT("AttRed" #n, AttRed, n - 1, SCORE),                                      \
      ELEMENT("Dmg" #n "A", DmgA, n - 1, HIT_DICE),                                    \
      ELEMENT("Dmg" #n "B", DmgB, n - 1, HIT_DICE),                                    \
      ELEMENT("Dmg" #n "C", DmgC, n - 1, SCORE), {                                     \
    "Type" #n, -1, FIELD_TEXT, IN_RECORD,                                        \
        uint16_t(offsetof(MonsterSource, AttackName) + (n - 1) * sizeof(String)) \
  }
// The skill's name is a look-up done by the handler; its ranks ("SkillL%d") are an ordinary number
// column right after it.
#define SKILL_COLUMNS(n) OWN_COLUMN("Skill" #n), ELEMENT("SkillL" #n, SkillRanks, n - 1, SCORE)

// In the order the header is searched: the monster's own columns, then per attack its columns,
// its kind ("Altern%d", attacks 1 and 2 only) and the feat of the same number, then the skills.
constexpr ColumnSpec MONSTER_COLUMNS[] = {
    COLUMN("Name", Name, FIELD_TEXT),
    RANGED("CR", CR, HIT_DICE),
    OWN_COLUMN("Type"),
    OWN_COLUMN("Size"),
    COLUMN("Epic", Epic, FIELD_NUMBER),
    RANGED("HD", HD, HIT_DICE),
    RANGED("HDT", HDT, HIT_DICE),
    RANGED("TP", TP, AMOUNT),
    RANGED("Ref", Ref, SCORE),
    RANGED("Wil", Wil, SCORE),
    RANGED("Zaeh", Zaeh, SCORE),
    ATTRIBUTE_COLUMN(0),
    ATTRIBUTE_COLUMN(1),
    ATTRIBUTE_COLUMN(2),
    ATTRIBUTE_COLUMN(3),
    ATTRIBUTE_COLUMN(4),
    ATTRIBUTE_COLUMN(5),
    RANGED("AC", AC, SCORE),
    RANGED("HDMin", HDMin, HIT_DICE),
    RANGED("HDMax", HDMax, HIT_DICE),
    RANGED("HDInc", HDInc, HIT_DICE),
    RANGED("HDInc2", HDInc2, HIT_DICE),
    RANGED("Init", Init, SCORE),
    RANGED("Speed", Speed, AMOUNT),
    RANGED("OrgMin", OrgMin, AMOUNT),
    RANGED("OrgMax", OrgMax, AMOUNT),
    RANGED("Mixed", Mixed, PROBABILITY),
    RANGED("Treasur", Treasur, AMOUNT),
    OWN_COLUMN("SpellChar"),
    COLUMN("ClericSpells", ClericSpells, FIELD_NUMBER),
    COLUMN("Familiar", Familiar, FIELD_SCRIPT),
    {"Abbilities", -1, FIELD_LIST, IN_TEXT_RECORD, 0},
    ATTACK_COLUMNS(1),
    ELEMENT("Altern1", AttackKind, 0, ANY_NUMBER),
    OWN_COLUMN("Feat1"),
    ATTACK_COLUMNS(2),
    ELEMENT("Altern2", AttackKind, 1, ANY_NUMBER),
    OWN_COLUMN("Feat2"),
    ATTACK_COLUMNS(3),
    OWN_COLUMN("Feat3"),
    ATTACK_COLUMNS(4),
    OWN_COLUMN("Feat4"),
    ATTACK_COLUMNS(5),
    OWN_COLUMN("Feat5"),
    ATTACK_COLUMNS(6),
    OWN_COLUMN("Feat6"),
    SKILL_COLUMNS(1),
    SKILL_COLUMNS(2),
    SKILL_COLUMNS(3),
    SKILL_COLUMNS(4),
    SKILL_COLUMNS(5),
    SKILL_COLUMNS(6),
    SKILL_COLUMNS(7),
    // Ours: a table without it has no handless monster.
    ZUV_OPTIONAL_COLUMN("Waffenlos", MonsterSource, NoWeapons, ANY_NUMBER),
};

#undef COLUMN
#undef RANGED
#undef ELEMENT
#undef ATTRIBUTE_COLUMN
#undef OWN_COLUMN
#undef ATTACK_COLUMNS
#undef SKILL_COLUMNS

// Positions in MONSTER_COLUMNS.
enum : int32_t {
  // Each value must equal the entry's position in MONSTER_COLUMNS; the static_assert below checks
  // a sample. SetMonsterSource reads EPIC_COLUMN (4) through TREASUR_COLUMN (27) in one loop,
  // attributes included.
  NAME_COLUMN = 0,
  CR_COLUMN = 1,
  TYPE_COLUMN = 2,
  SIZE_COLUMN = 3,
  EPIC_COLUMN = 4,
  HD_COLUMN = 5,
  HDMIN_COLUMN = 18,
  TREASUR_COLUMN = 27,
  SPELLCHAR_COLUMN = 28,
  CLERIC_SPELLS_COLUMN = 29,
  FAMILIAR_COLUMN = 30,
  ABBILITIES_COLUMN = 31,
  FIRST_ATTACK_COLUMN = 32,
};

// Columns of one attack: six numbers, the name, then the kind (attacks 1 and 2) and the feat.
constexpr int32_t ATTACK_NAME_PART = 6;
// Attack n's columns start at AttackColumn(n): parts 0 to 5 are numbers, 6 its name, then the kind
// (attacks 1 and 2 only), then the feat.
constexpr int32_t ALTERN_PART = 7;
// Seven attack columns plus the feat; attacks 1 and 2 are one column wider because of their kind.
constexpr int32_t ATTACK_COLUMN_COUNT = 8;
// Only the first two attacks name their kind in a column; a later one is 3 when it is a slap.
constexpr int32_t ALTERN_ATTACKS = 2;
constexpr int32_t SLAP_KIND = 3;

// n counts from 0; each earlier attack adds 8 columns, and each of the first two adds 1 more for
// its kind. For n = 2: 32 + 16 + 2 = 50, so "Type3" is at 56 and "Feat3" at 57.
constexpr int32_t AttackColumn(int32_t n) {
  return FIRST_ATTACK_COLUMN + n * ATTACK_COLUMN_COUNT + (n < ALTERN_ATTACKS ? n : ALTERN_ATTACKS);
}
// Attacks 1 and 2 put the feat after the kind (+8), later attacks right after the name (+7): Feat1
// = 40, Feat3 = 57.
constexpr int32_t FeatColumn(int32_t n) {
  return AttackColumn(n) + (n < ALTERN_ATTACKS ? ALTERN_PART + 1 : ALTERN_PART);
}
// The skills follow the sixth attack's feat at AttackColumn(6) = 82, two columns per skill; the
// static_assert's "SkillL7" at 95 fixes the attack count at six.
constexpr int32_t SkillColumn(int32_t n) { return AttackColumn(MAX_MONSTER_ATTACKS) + 2 * n; }
// The last column, after the skills.
constexpr int32_t NO_WEAPONS_COLUMN = SkillColumn(MAX_MONSTER_SKILLS);

constexpr bool ColumnIs(int32_t position, std::string_view name) {
  return name == MONSTER_COLUMNS[position].name;
}
// Adding, removing or reordering a column in MONSTER_COLUMNS without adjusting the positions and
// helpers above stops the build here instead of reading the wrong fields.
static_assert(ColumnIs(HDMIN_COLUMN, "HDMin") && ColumnIs(TREASUR_COLUMN, "Treasur") &&
                  ColumnIs(SPELLCHAR_COLUMN, "SpellChar") &&
                  ColumnIs(ABBILITIES_COLUMN, "Abbilities") &&
                  ColumnIs(AttackColumn(2) + ATTACK_NAME_PART, "Type3") &&
                  ColumnIs(AttackColumn(1) + ALTERN_PART, "Altern2") &&
                  ColumnIs(FeatColumn(1), "Feat2") && ColumnIs(FeatColumn(5), "Feat6") &&
                  ColumnIs(SkillColumn(6) + 1, "SkillL7") &&
                  ColumnIs(NO_WEAPONS_COLUMN, "Waffenlos") &&
                  NO_WEAPONS_COLUMN + 1 == ColumnCount(MONSTER_COLUMNS),
              "the positions must name their columns");

// Field maps a spec position to the row's field position through its index; the table reader
// reaches it through MONSTER_TABLE.
TableColumns MonsterColumns;

const TableSpec MONSTER_TABLE = {
    "MonsterSource",
    "Invalid Number of Arguments in MonsterSource Database (%s)\n",
    "Error in Monster Familiar Script %s\n",
    MONSTER_COLUMNS,
    ColumnCount(MONSTER_COLUMNS),
    &MonsterColumns,
};

// The row being read: its fields and the records it fills.
struct MonsterRow {
  // The row's raw texts, in file order, not spec order; only Field may index them.
  char** fields;
  MonsterSource* monster;
  void* textRecord;
};

const char* Field(const MonsterRow& row, int32_t column) {
  return row.fields[MonsterColumns.index[column]];
}

// Parses the column by its spec kind into the monster, or into the text record for IN_TEXT_RECORD
// columns.
void Read(const MonsterRow& row, int32_t column) {
  ReadTableColumn(MONSTER_TABLE, column, row.fields, row.monster, row.textRecord);
}

// A column of items that ends the list at its first item beginning with '0'.
int InUse(const MonsterRow& row, int32_t column) { return Field(row, column)[0] != '0'; }

// Every item of a SpellChar list is a class name and a level; the list ends with its ';'
// unless it begins with '0' (none), so that a reader of the items stops inside the block.
void ReadSpellChar(const MonsterRow& row) {
  // For "Wizard:5;Cleric:3;" the block becomes "Wizard 5", "Cleric 3" and a final empty item, made
  // from the last ';' and the NUL, which ends the loop.
  const char* text = Field(row, SPELLCHAR_COLUMN);
  size_t length = strlen(text);
  int none = text[0] == '0';
  // Without the final ';' the loop would have no empty item to stop at and would read past the
  // block.
  if (!none && (length == 0 || text[length - 1] != ';'))
    TableColumnError("List without final ';' in %s Database (%s, %s)\n", MONSTER_TABLE,
                     row.fields, SPELLCHAR_COLUMN);
  char* block = static_cast<char*>(mallocloga(length + 1, "SetMonsterSource-SpellChar"));
  memcpy(block, text, length + 1);
  // The monster owns the block even for "0"; FreeMonsterBlocks releases it.
  row.monster->SpellChar = block;
  ReplaceChar(':', ' ', block, 0);
  ReplaceChar(';', 0, block, int32_t(length));
  if (none) return;
  for (const char* item = block; *item; item += strlen(item) + 1) {
    // The level is whatever follows the first blank, which was the ':'; an item without it, or
    // without a leading number there, is reported.
    const char* level = strchr(item, ' ');
    int32_t number;
    if (!level || !ReadLeadingNumber(level, &number))
      TableColumnError("Missing Number in %s Database (%s, %s)\n", MONSTER_TABLE, row.fields,
                       SPELLCHAR_COLUMN);
  }
}

// Attacks are taken in order up to the first whose name column begins with '0'; any filled attack
// after that is ignored, and AttackCount is the number read.
void ReadAttacks(const MonsterRow& row) {
  MonsterSource* monster = row.monster;
  int32_t n = 0;
  for (; n < MAX_MONSTER_ATTACKS && InUse(row, AttackColumn(n) + ATTACK_NAME_PART); n++) {
    // The loop includes ATTACK_NAME_PART, so AttackName[n] is read before the "Slap" test below
    // uses it.
    for (int32_t part = 0; part <= ATTACK_NAME_PART; part++) Read(row, AttackColumn(n) + part);
    if (n < ALTERN_ATTACKS)
      Read(row, AttackColumn(n) + ALTERN_PART);
    else
      monster->AttackKind[n] = monster->AttackName[n].Equals("Slap") ? SLAP_KIND : 0;
  }
  monster->AttackCount = n;
}

// Feats and skills are matched by the contained form: the first record whose name contains the
// field wins, and no match ends the program. Each list stops at its first '0'; ranks are read only
// for skills in use.
void ReadFeatsAndSkills(const MonsterRow& row) {
  MonsterSource* monster = row.monster;
  int32_t n = 0;
  for (; n < MAX_MONSTER_FEATS && InUse(row, FeatColumn(n)); n++)
    monster->Feat[n] = FindFeat(Field(row, FeatColumn(n)), 1);
  monster->FeatCount = n;
  for (n = 0; n < MAX_MONSTER_SKILLS && InUse(row, SkillColumn(n)); n++) {
    monster->Skill[n] = FindSkill(Field(row, SkillColumn(n)), 1);
    Read(row, SkillColumn(n) + 1);
  }
  monster->SkillCount = n;
}

// The header row goes to the table reader, which matches column names to field positions; every
// later row is a monster.
void SetMonsterSource(char** fields, void* record, void* textRecord, int32_t fieldCount,
                      int header) {
  if (header) {
    HandleTableFields(MONSTER_TABLE, fields, record, textRecord, fieldCount, header);
    return;
  }
  CheckFieldCount(MONSTER_TABLE, fields, fieldCount);
  MonsterSource* monster = static_cast<MonsterSource*>(record);
  const MonsterRow row = {fields, monster, textRecord};
  // HDMin and HD are compared from the raw text before any column is parsed: HD 4 with HDMin 2
  // ends the program, while HDMin 0 skips the test.
  int32_t hdMin = ReadNumber(Field(row, HDMIN_COLUMN));
  int32_t hd = ReadNumber(Field(row, HD_COLUMN));
  if (hdMin > 0 && hdMin < hd) {
    Print("HDMin < HD: %s: %d < %d\n", Field(row, NAME_COLUMN), hdMin, hd);
    PrintTablePosition(Field(row, HDMIN_COLUMN));
    FatalQuit();
  }
  Read(row, NAME_COLUMN);
  // Name must be read first; a monster without a description file ends the build here, while the
  // table is read.
  CheckMonsterDescription(monster->Name.Text());
  Read(row, CR_COLUMN);
  monster->Type = FindMonsterType(Field(row, TYPE_COLUMN));
  monster->Size = FindSize(Field(row, SIZE_COLUMN));
  // Type and Size (2 and 3) are handled above, so the loop starts at Epic.
  for (int32_t column = EPIC_COLUMN; column <= TREASUR_COLUMN; column++) Read(row, column);
  ReadSpellChar(row);
  Read(row, ABBILITIES_COLUMN);
  Read(row, CLERIC_SPELLS_COLUMN);
  ReadAttacks(row);
  ReadFeatsAndSkills(row);
  Read(row, FAMILIAR_COLUMN);
  Read(row, NO_WEAPONS_COLUMN);
}

}  // namespace

// Fills TheSource.Monsters and its count row by row through SetMonsterSource.
int ReadMonsterTable() {
  Source& s = TheSource;
  return SourceInit(MONSTER_TABLE_PATH, &s.Monsters, &SourceText.Monsters, &s.MonstersCount,
                    SetMonsterSource, 0, 0);
}

// Releases the blocks the rows gave each monster: the SpellChar copy and the Familiar script.
void FreeMonsterBlocks() {
  Source& s = TheSource;
  for (int32_t i = 0; i < s.MonstersCount; i++) {
    if (s.Monsters[i].SpellChar) freeloga(s.Monsters[i].SpellChar);
    if (s.Monsters[i].Familiar) freeloga(s.Monsters[i].Familiar);
  }
}

// Each monster's origin is set before its Familiar field's address is handed to the visitor, so
// the visitor can tie its messages to table and row; it is cleared after the last one.
void VisitMonsterScripts(ScriptVisitor visit) {
  for (int32_t i = 0; i < TheSource.MonstersCount; i++) {
    SetRecordOrigin(MONSTER_TABLE_PATH, i);
    visit(&TheSource.Monsters[i].Familiar);
  }
  ClearRecordOrigin();
}

#endif  // ZUV_DEBUG_RUNTIME

}  // namespace ZUV_RT
