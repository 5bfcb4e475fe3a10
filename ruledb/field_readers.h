// The field conventions that every table handler shares: numbers, dice, texts, lists, pair
// lists, six-number lists and scripts, read by column descriptors; and the per-class columns.
#pragma once
#include <cstddef>
#include <cstdint>

namespace ZUV_RT {

// The leading decimal integer of the text (blanks and a sign may lead); 0 when the text does
// not begin with a number.
int32_t ReadNumber(const char* text);

// The number after a leading W ("W8" gives 8, the sides of the die); 0 for any other text.
int32_t ReadDie(const char* text);

enum FieldKind : uint8_t {
  FIELD_TEXT,         // the whole field into a String
  FIELD_NUMBER,       // ReadNumber into an int32_t
  FIELD_DIE,          // ReadDie into an int32_t
  FIELD_LIST,         // items each ended by ';', stored with every ';' made a NUL
  FIELD_COMMA_PAIRS,  // a list whose ',' become blanks first (name and number per item)
  FIELD_COLON_PAIRS,  // a list whose ':' become blanks first
  FIELD_SIX_NUMBERS,  // six numbers separated by ';' into int32_t[6]
  FIELD_SCRIPT,       // compiled at once into a CompiledScript
};

enum FieldTarget : uint8_t { IN_RECORD, IN_TEXT_RECORD };

// One column a handler reads: its header name (or, for the attribute columns, the attribute
// whose short name it bears), how it is read and where it goes.
struct ColumnSpec {
  const char* name;  // none for an attribute column
  int8_t attribute;  // 0 to 5 for an attribute column, else -1
  FieldKind kind;
  FieldTarget target;
  uint16_t offset;  // of the field in the record or the text record
};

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

// A table as its handler reads it. Every column is required.
struct TableSpec {
  const char* listName;       // names the list in the list-format messages
  const char* countMessage;   // field-count message; %s is the record's first field
  const char* scriptMessage;  // script-error message; %s is the record's Name
  const ColumnSpec* columns;  // in the order the handler reads them
  int32_t columnCount;
  TableColumns* found;
};

// The body of a field handler: at the header call it finds every column ("Value not found")
// and remembers the field count; at a record call it checks the field count (the list's
// message and the fatal exit on a difference) and reads every column in order. A list without
// its final ';', a six-number list with fewer numbers and a script that does not compile end
// the program with a message that names the list, the record and the column (the script: the
// list's own message).
void HandleTableFields(const TableSpec& table, char** fields, void* record, void* textRecord,
                       int32_t fieldCount, int header);

// Per-class columns: at a header call, the column of every class (named like the class) into
// ClassPositions, -1 for a class without one.
void FindClassColumns(char** fields, int32_t fieldCount);

// The column that stands for the class in the table being read: its own, else that of the
// class its Derrive names ("Not found" when there is none). A derived class without a column
// either ends the program with a message naming both.
int32_t DerivedClassColumn(int32_t classIndex);

}  // namespace ZUV_RT
