// The field readers shared by every table handler.
#include "ruledb/field_readers.h"

#include <cstring>

#include "base/fatal.h"
#include "base/numbers.h"
#include "base/print.h"
#include "base/string.h"
#include "base/text.h"
#include "ruledb/lookup.h"
#include "ruledb/records.h"
#include "ruledb/script_fields.h"
#include "ruledb/source.h"
#include "ruledb/source_build.h"
#include "ruledb/table_reader.h"

namespace ZUV_RT {

#if ZUV_DEBUG_RUNTIME

namespace {

// Blank as isspace counts it in the C locale: the space and tab through carriage return.
int IsLeadingBlank(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// An attribute column has no name of its own; its header is the attribute's short name, so every
// lookup and message goes through here.
const char* ColumnName(const ColumnSpec& column) {
  return column.name ? column.name : AttributeShortName(column.attribute);
}

// A list item ends with ';', the last one too; a field without its final ';' would send a
// reader of its items past the stored text.
int EndsWithSemicolon(const char* text) {
  size_t n = strlen(text);
  // An empty field has no final ';' and is refused as well.
  return n > 0 && text[n - 1] == ';';
}

// The number that the text holds up to its end or up to the stop character: 0, or as
// ReadDecimal says no number (1) or one beyond 32 bits (2); anything else after the digits is
// no number either.
int ReadWholeNumber(const char* text, char stop, int32_t* value) {
  const char* end;
  int result = ReadDecimal(text, &end, value);
  // With stop ';': "12" and "12;" give 0, "12x" gives 1; with stop 0, "12;" gives 1, since only
  // the end of the text may follow.
  return result != 0 ? result : *end == 0 || *end == stop ? 0 : 1;
}

// As ReadWholeNumber; a number outside the range counts as one beyond 32 bits.
int ReadRangedNumber(const char* text, char stop, NumberRange range, int32_t* value) {
  int result = ReadWholeNumber(text, stop, value);
  // The range is checked only for a number that was read; "100001" against PROBABILITY gives 2.
  return result == 0 && (*value < range.low || *value > range.high) ? 2 : result;
}

// Indexed by ReadRangedNumber's result, 1 no number and 2 out of range; slot 0 is success and
// never printed.
const char* const NUMBER_MESSAGES[] = {nullptr, "Not a Number in %s Database (%s, %s)\n",
                                       "Number out of Range in %s Database (%s, %s)\n"};

// Reads the six numbers of the text, each ended by ';' (the last may end the text): 0, 1 when
// the text holds fewer than six (an empty item holds none), or as ReadWholeNumber for an item
// that is no number.
int ReadSixNumbers(const char* text, NumberRange range, int32_t* numbers) {
  for (int32_t i = 0; i < ATTRIBUTE_COUNT; i++) {
    if (*text == 0 || *text == ';') return 1;
    int number = ReadRangedNumber(text, ';', range, &numbers[i]);
    // Shifted up by one so that 1 keeps meaning too few numbers: a non-number gives 2, an
    // out-of-range one 3.
    if (number != 0) return number + 1;
    const char* end = strchr(text, ';');
    // "1;2;3;4;5;6" ends at the sixth number and gives 0; "1;2;3" runs out after the third and
    // gives 1.
    if (!end) return i == ATTRIBUTE_COUNT - 1 ? 0 : 1;
    text = end + 1;
  }
  // Reached when the sixth number had its ';'; whatever follows, as in "1;2;3;4;5;6;7", is not
  // read.
  return 0;
}

const char* const LIST_MESSAGE = "List without final ';' in %s Database (%s, %s)\n";

// The text is the column's field, which shows where the fault stands.
[[noreturn]] void ColumnError(const char* message, const TableSpec& table, char** fields,
                              const char* columnName, const char* text) {
  Print(message, table.listName, fields[0], columnName);
  PrintTablePosition(text);
  FatalQuit();
}

void ReadSemicolonList(String* out, const char* text, char pairSeparator) {
  // The String gets a copy that is rewritten: pairs first, then each ';' a NUL, so "Str,2;Dex,1;"
  // becomes "Str 2", "Dex 1" and an empty item that ends the list.
  out->Assign(text);
  if (pairSeparator) ReplaceChar(pairSeparator, ' ', out->Text(), 0);
  ReplaceChar(';', 0, out->Text(), out->Length());
}

void ReadColumn(const TableSpec& table, const ColumnSpec& column, char** fields, const char* text,
                void* record, void* textRecord) {
  // The target picks the base and the offset comes from offsetof, so each cast below must match
  // the field type that the column's kind stands for.
  char* field =
      static_cast<char*>(column.target == IN_RECORD ? record : textRecord) + column.offset;
  switch (column.kind) {
    // Nothing is written for these kinds; the header call only found their position, and the
    // handler reads them.
    case FIELD_BY_HANDLER:
      break;
    case FIELD_TEXT:
      reinterpret_cast<String*>(field)->Assign(text);
      break;
    case FIELD_NUMBER:
      *reinterpret_cast<int32_t*>(field) =
          NumberField(table, fields, ColumnName(column), text, column.range);
      break;
    case FIELD_DIE:
      *reinterpret_cast<int32_t*>(field) = ReadDie(text);
      break;
    case FIELD_LIST:
    case FIELD_COMMA_PAIRS:
    case FIELD_COLON_PAIRS:
      // Checked before the copy, so a list without its final ';' never reaches the String.
      if (!EndsWithSemicolon(text))
        ColumnError(LIST_MESSAGE, table, fields, ColumnName(column), text);
      ReadSemicolonList(reinterpret_cast<String*>(field), text,
               column.kind == FIELD_COMMA_PAIRS   ? ','
               : column.kind == FIELD_COLON_PAIRS ? ':'
                                                  : 0);
      break;
    case FIELD_SIX_NUMBERS: {
      // The numbers are written one by one as they are read; a failure ends the program, so a
      // partly filled array is never used.
      int six = ReadSixNumbers(text, column.range, reinterpret_cast<int32_t*>(field));
      if (six == 1)
        ColumnError("Fewer than six Numbers in %s Database (%s, %s)\n", table, fields,
                    ColumnName(column), text);
      // Here six is 2 or 3, giving the no-number or the out-of-range message.
      if (six != 0) ColumnError(NUMBER_MESSAGES[six - 1], table, fields, ColumnName(column), text);
      break;
    }
    case FIELD_SCRIPT:
      if (CompileScriptField(text, reinterpret_cast<CompiledScript*>(field)) != 0) {
        // Every record begins with its Name, and the handlers read it before any script.
        Print(table.scriptMessage, static_cast<String*>(record)->Text());
        PrintTablePosition(text);
        FatalQuit();
      }
      break;
    case FIELD_SPACED_TEXT:
      reinterpret_cast<String*>(field)->Assign(text);
      ReplaceChar('_', ' ', reinterpret_cast<String*>(field)->Text(), 0);
      break;
    case FIELD_LOOKUP:
      *reinterpret_cast<int32_t*>(field) = column.find(text);
      break;
    case FIELD_FOUND:
      break;
  }
}

// The index of the table's column of that name.
int32_t ColumnIndex(const TableSpec& table, const char* column) {
  // A linear search by header name; the first match wins.
  for (int32_t i = 0; i < table.columnCount; i++)
    if (strcmp(ColumnName(table.columns[i]), column) == 0) return i;
  // The name must be one of the table's columns; any other throws instead of printing a table
  // position.
  ThrowError("FoundField");
}

}  // namespace

void ReadTableColumn(const TableSpec& table, int32_t column, char** fields, void* record,
                     void* textRecord) {
  const ColumnSpec& spec = table.columns[column];
  // -1 when the header call did not find the column, which only an optional one may be.
  int32_t at = table.found->index[column];
  if (at < 0) {
    // An optional number column that the table leaves out.
    *reinterpret_cast<int32_t*>(static_cast<char*>(record) + spec.offset) = 0;
    return;
  }
  ReadColumn(table, spec, fields, fields[at], record, textRecord);
}

void TableColumnError(const char* message, const TableSpec& table, char** fields, int32_t column) {
  // The field is the one at the column's found position, which the message's position print points
  // to.
  ColumnError(message, table, fields, ColumnName(table.columns[column]),
              fields[table.found->index[column]]);
}

const char* ClassName(int32_t classIndex) { return TheSource.Chars[classIndex].Name.Text(); }

int32_t NumberField(const TableSpec& table, char** fields, const char* column, const char* text,
                    NumberRange range) {
  int32_t value = 0;
  int number = ReadRangedNumber(text, 0, range, &value);
  // Stop 0 makes the whole field the number: "7;" is refused as no number.
  if (number != 0) ColumnError(NUMBER_MESSAGES[number], table, fields, column, text);
  return value;
}

int32_t ReadNumber(const char* text) {
  while (IsLeadingBlank(*text)) text++;
  int negative = *text == '-';
  if (*text == '-' || *text == '+') text++;
  // Wraps as 32-bit arithmetic does instead of overflowing.
  uint32_t value = 0;
  // "-5x" reads 5 and is negated to -5; "4294967297" wraps to 1.
  for (; *text >= '0' && *text <= '9'; text++) value = value * 10 + uint32_t(*text - '0');
  // Negating in unsigned arithmetic lets "-2147483648" give INT32_MIN without a signed overflow.
  return int32_t(negative ? 0u - value : value);
}

const char* ReadLeadingNumber(const char* text, int32_t* number) {
  // digits walks ahead to test for a digit, while text stays at the start for ReadNumber, which
  // skips the same blanks and sign.
  const char* digits = text;
  while (IsLeadingBlank(*digits)) digits++;
  if (*digits == '-' || *digits == '+') digits++;
  if (*digits < '0' || *digits > '9') return nullptr;
  *number = ReadNumber(text);
  while (*digits >= '0' && *digits <= '9') digits++;
  // "  +12abc" stores 12 and returns a pointer to "abc".
  return digits;
}

// "W8" gives 8; "8" and "w8" give 0.
int32_t ReadDie(const char* text) { return text[0] == 'W' ? ReadNumber(text + 1) : 0; }

int BeginsWithNumber(const char* text) {
  while (IsLeadingBlank(*text)) text++;
  if (*text == '-' || *text == '+') text++;
  return *text >= '0' && *text <= '9';
}

void HandleTableFields(const TableSpec& table, char** fields, void* record, void* textRecord,
                       int32_t fieldCount, int header) {
  if (header) {
    for (int32_t i = 0; i < table.columnCount; i++)
      table.found->index[i] = FindDatabaseColumn(fields, ColumnName(table.columns[i]),
                                                 fieldCount, !table.columns[i].optional);
    // Every record call is later held to exactly this count.
    table.found->fieldCount = fieldCount;
    return;
  }
  // Checked first, so the read columns' positions lie within the record's fields.
  CheckFieldCount(table, fields, fieldCount);
  for (int32_t i = 0; i < table.columnCount; i++)
    ReadTableColumn(table, i, fields, record, textRecord);
}

void CheckFieldCount(const TableSpec& table, char** fields, int32_t fieldCount) {
  if (fieldCount == table.found->fieldCount) return;
  Print(table.countMessage, fields[0]);
  FatalQuit();
}

int32_t CountItems(const char* list) {
  int32_t count = 0;
  // Steps item by item up to the empty one; a list holding only that empty item counts 0.
  for (const char* item = list; *item; item = NextItem(item)) count++;
  return count;
}

char* FoundField(const TableSpec& table, char** fields, const char* column) {
  return fields[table.found->index[ColumnIndex(table, column)]];
}

char* ListField(const TableSpec& table, char** fields, const char* column) {
  int32_t i = ColumnIndex(table, column);
  char* text = fields[table.found->index[i]];
  // Checked before the field is changed in place; afterwards the field ends at its first item, so
  // a second ListField on the same column would fail this check.
  if (!EndsWithSemicolon(text))
    ColumnError(LIST_MESSAGE, table, fields, ColumnName(table.columns[i]), text);
  ReplaceChar(';', 0, text, 0);
  return text;
}

void RequireInRange(const char* path, char** fields, const char* column, int32_t value, int32_t low,
                    int32_t high) {
  // Both bounds are inclusive.
  if (value >= low && value <= high) return;
  Print("Value out of Range in %s (%s, %s: %d not from %d to %d)\n", path, fields[0], column, value,
        low, high);
  PrintTablePosition(nullptr);
  FatalQuit();
}

void FindClassColumns(char** fields, int32_t fieldCount) {
  // Not required: a class may have no column here and gets -1.
  for (int32_t i = 0; i < TheSource.CharsCount; i++)
    ClassPositions[i] = FindDatabaseColumn(fields, TheSource.Chars[i].Name.Text(), fieldCount, 0);
}

int32_t DerivedClassColumn(int32_t classIndex) {
  // The class's own column comes first, and the Derrive is only read without one.
  if (ClassPositions[classIndex] >= 0) return ClassPositions[classIndex];
  const char* derrive = SourceText.Chars[classIndex].Derrive.Text();
  int32_t derived = FindChar(derrive);
  // Only one step of Derrive is followed: a class whose Derrive has no column ends the program
  // here, even when that class's own Derrive has one.
  if (ClassPositions[derived] < 0) {
    Print("No Column for Class %s or its Derrive %s\n", TheSource.Chars[classIndex].Name.Text(),
          derrive);
    PrintTablePosition(nullptr);
    FatalQuit();
  }
  return ClassPositions[derived];
}

#endif  // ZUV_DEBUG_RUNTIME

}  // namespace ZUV_RT
