// The field conventions that every table handler shares: numbers, dice, texts, lists, pair
// lists, six-number lists, scripts and look-ups, read by column descriptors; the columns a
// handler reads itself; and the per-class columns.
#pragma once
#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace ZUV_RT {

// The leading decimal integer of the text (blanks and a sign may lead); 0 when the text does
// not begin with a number.
int32_t ReadNumber(const char* text);

// The number at the start of the text as ReadNumber reads it, when the text begins with one
// (blanks, an optional sign, then a digit): the number goes to *number and the result points
// behind its last digit. Otherwise none, and *number stays.
const char* ReadLeadingNumber(const char* text, int32_t* number);

// The number after a leading W ("W8" gives 8, the sides of the die); 0 for any other text.
int32_t ReadDie(const char* text);

// 1 when ReadNumber finds a digit in the text (it begins with a number), else 0.
int BeginsWithNumber(const char* text);

enum FieldKind : uint8_t {
  FIELD_TEXT,         // the whole field into a String
  FIELD_NUMBER,       // ReadNumber into an int32_t
  FIELD_DIE,          // ReadDie into an int32_t
  FIELD_LIST,         // items each ended by ';', stored with every ';' made a NUL
  FIELD_COMMA_PAIRS,  // a list whose ',' become blanks first (name and number per item)
  FIELD_COLON_PAIRS,  // a list whose ':' become blanks first
  FIELD_SIX_NUMBERS,  // six numbers separated by ';' into int32_t[6]
  FIELD_SCRIPT,       // compiled at once into a CompiledScript
  FIELD_SPACED_TEXT,  // the whole field into a String, every '_' made a blank
  FIELD_LOOKUP,       // a name looked up at once with find into an int32_t index
  FIELD_FOUND,        // only found at the header call; the handler reads it (FoundField)
  FIELD_BY_HANDLER,   // found by the header call; the table's own handler reads it
};

enum FieldTarget : uint8_t { IN_RECORD, IN_TEXT_RECORD };

// The numbers a column may hold. The generator sums, multiplies and draws by many of them in
// 32 bits; a number outside its column's range is refused at the build, where it can be named.
struct NumberRange {
  int32_t low, high;
};
constexpr NumberRange ANY_NUMBER = {INT32_MIN, INT32_MAX};
// A weight of a draw: a negative one would fail the first draw that meets it. A list holds at
// most a few thousand records, so that their sum stays within 32 bits and the sum of their
// squares (a weighting mode) within 64.
constexpr NumberRange PROBABILITY = {0, 100000};
// An attribute score and the changes of one, and the figures built like them (armour class,
// saves, attack and damage bonuses, skill values, initiative): ten times the largest the rules
// know, so that bonuses, levels and sizes added to them stay far inside 32 bits.
constexpr NumberRange SCORE = {-1000, 1000};
// An HG, a level or a number of hit dice: the program's HG ends at 50, epic monsters list up to
// a few hundred hit dice, and hit points are summed from them die by die.
constexpr NumberRange HIT_DICE = {0, 1000};
// Hit points as listed, a count of attacks or items and a percentage of treasure.
constexpr NumberRange AMOUNT = {0, 100000};
// An enhancement bonus or what an effect costs in such bonuses; the price squares it.
constexpr NumberRange BONUS = {0, 100};
// A price in gold: twice the starting money of HG 50, so that a purchase never leaves the
// 32-bit money of a character.
constexpr NumberRange PRICE = {0, 100000000};

// One column a handler reads: its header name (or, for the attribute columns, the attribute
// whose short name it bears), how it is read and where it goes.
struct ColumnSpec {
  const char* name;  // none for an attribute column
  int8_t attribute;  // 0 to 5 for an attribute column, else -1
  FieldKind kind;
  FieldTarget target;
  uint16_t offset;  // of the field in the record or the text record
  // FIELD_LOOKUP: the look-up of the list whose records the column names.
  int32_t (*find)(const char* name) = nullptr;
  // FIELD_NUMBER and FIELD_SIX_NUMBERS: what each number may be.
  NumberRange range = ANY_NUMBER;
  // A column of ours beyond the table's own set: a table without it still builds, and every
  // record reads 0 there.
  bool optional = false;
};

// Column descriptors of a field in the record type or in the text record type.
#define ZUV_COLUMN(name, type, field, kind) \
  { name, -1, kind, IN_RECORD, uint16_t(offsetof(type, field)) }
#define ZUV_TEXT_COLUMN(name, type, field, kind) \
  { name, -1, kind, IN_TEXT_RECORD, uint16_t(offsetof(type, field)) }
#define ZUV_LOOKUP_COLUMN(name, type, field, find) \
  { name, -1, FIELD_LOOKUP, IN_RECORD, uint16_t(offsetof(type, field)), find }
#define ZUV_RANGED_COLUMN(name, type, field, range) \
  { name, -1, FIELD_NUMBER, IN_RECORD, uint16_t(offsetof(type, field)), nullptr, range }
// A number column that a table may leave out (only numbers are: an absent one reads 0).
#define ZUV_OPTIONAL_COLUMN(name, type, field, range) \
  { name, -1, FIELD_NUMBER, IN_RECORD, uint16_t(offsetof(type, field)), nullptr, range, true }
#define ZUV_FOUND_COLUMN(name) \
  { name, -1, FIELD_FOUND, IN_RECORD, 0 }
// A column into a text array of one String per record.
#define ZUV_ONE_TEXT_COLUMN(name, kind) \
  { name, -1, kind, IN_TEXT_RECORD, 0 }

// The text of a reference that names no record (a class's Derrive or CopySpells, a main race's
// SubRace, ...).
constexpr char NO_REFERENCE[] = ";";

// The item after this one in a list whose ';' were made NULs; an empty item ends the list.
template <typename Char>
Char* NextItem(Char* item) {
  return item + strlen(item) + 1;
}

// The items of such a list.
int32_t CountItems(const char* list);

constexpr int32_t MAX_TABLE_COLUMNS = 128;

// Where a table's columns were found by its header call.
struct TableColumns {
  int32_t fieldCount;
  int32_t index[MAX_TABLE_COLUMNS];
};

template <size_t N>
constexpr int32_t ColumnCount(const ColumnSpec (&)[N]) {
  static_assert(N <= MAX_TABLE_COLUMNS, "a table reads more columns than TableColumns holds");
  return int32_t(N);
}

// A table as its handler reads it. Every column is required but the optional ones.
struct TableSpec {
  const char* listName;       // names the list in the list-format messages
  const char* countMessage;   // field-count message; %s is the record's first field
  const char* scriptMessage;  // script-error message; %s is the record's Name
  const ColumnSpec* columns;  // in the order the handler reads them
  int32_t columnCount;
  TableColumns* found;
};

// The body of a field handler: at the header call it finds every column ("Value not found"
// for a required one) and remembers the field count; at a record call it checks the field count (the list's
// message and the fatal exit on a difference) and reads every column in order. A list without
// its final ';', a six-number list with fewer numbers and a script that does not compile end
// the program with a message that names the list, the record and the column (the script: the
// list's own message).
void HandleTableFields(const TableSpec& table, char** fields, void* record, void* textRecord,
                       int32_t fieldCount, int header);

// The field of the current record in the column of that name, one of the table's columns.
char* FoundField(const TableSpec& table, char** fields, const char* column);

// The field of that column as a list: every ';' made a NUL in place, so that the items follow
// one another up to an empty one. A field without its final ';' ends the program as a list
// column does.
char* ListField(const TableSpec& table, char** fields, const char* column);

// Ends the program unless the value lies from low to high, with a message that names the
// table's file, the record (its first field), the column and the value.
void RequireInRange(const char* path, char** fields, const char* column, int32_t value, int32_t low,
                    int32_t high);
// The two halves of a record call, for handlers that read some columns themselves or only
// under a condition: the field-count check (the list's message and the fatal exit), and the
// reading of one column, given by its position in the table's column list.
void CheckFieldCount(const TableSpec& table, char** fields, int32_t fieldCount);
void ReadTableColumn(const TableSpec& table, int32_t column, char** fields, void* record,
                     void* textRecord);

// Ends the program with a message about one column of a record: the format gets the list's
// name, the record's first field and the column's name.
[[noreturn]] void TableColumnError(const char* message, const TableSpec& table, char** fields,
                                   int32_t column);

// The number that the whole field is. A field that is no number, or one outside the range,
// ends the program with a message that names the list, the record, the column and the field's
// place in the table, "PATH:LINE:COLUMN".
int32_t NumberField(const TableSpec& table, char** fields, const char* column, const char* text,
                    NumberRange range = ANY_NUMBER);

// The name of the class of that index, which names its column.
const char* ClassName(int32_t classIndex);

// Per-class columns: at a header call, the column of every class (named like the class) into
// ClassPositions, -1 for a class without one.
void FindClassColumns(char** fields, int32_t fieldCount);

// The column that stands for the class in the table being read: its own, else that of the
// class its Derrive names ("Not found" when there is none). A derived class without a column
// either ends the program with a message naming both.
int32_t DerivedClassColumn(int32_t classIndex);

}  // namespace ZUV_RT
