// The rule-table reader: line splitting, column look-up, record counting and the loader.
#include "ruledb/table_reader.h"

#include <cstdio>
#include <cstring>

#include "base/allocator.h"
#include "base/fatal.h"
#include "base/print.h"
#include "base/string.h"
#include "platform/codepage.h"
#include "platform/files.h"

namespace ZUV_RT {

namespace {

// The table being read and the number of its line in the line buffer, for the position that
// error messages add; no path while no table is open (always so outside the debug runtime).
const char* TablePath = nullptr;
int32_t TableLine = 0;
const char* LineStart = nullptr;
const char* LineEnd = nullptr;

const char* OriginPath = nullptr;
int32_t OriginRecord = 0;  // -1: the line is OriginLine
int32_t OriginLine = 0;

// Lines of a table that come before its first record line; the reader skips them whatever
// they hold.
const int32_t LINES_BEFORE_RECORDS = 2;

// The line of the table that holds the record, counted as the reader counts records: every
// line after the first two whose first character does not end it. 0 when there is none (the
// pseudo-race that the build adds, a file changed since).
int32_t RecordLine(const char* path, int32_t record) {
  FILE* file = OpenPlainFile(path);
  if (!file) return 0;
  int32_t line = 1, seen = -1, found = 0;
  int atLineStart = 1;
  for (int c; !found && (c = getc(file)) != EOF;) {
    if (atLineStart && line > LINES_BEFORE_RECORDS && c != '\n' && c != '\r' &&
        ++seen == record)
      found = line;
    atLineStart = c == '\n';
    if (atLineStart) line++;
  }
  fclose(file);
  return found;
}

}  // namespace

void PrintTablePosition(const char* text) {
  if (TablePath) {
    // A name still in the line buffer shows where it stands; a copy shows only its line.
    if (text >= LineStart && text < LineEnd)
      Print("%s:%d:%d\n", TablePath, TableLine, int32_t(text - LineStart) + 1);
    else
      Print("%s:%d\n", TablePath, TableLine);
  } else if (OriginPath) {
    int32_t line = OriginRecord >= 0 ? RecordLine(OriginPath, OriginRecord) : OriginLine;
    if (line)
      Print("%s:%d\n", OriginPath, line);
    else
      Print("%s\n", OriginPath);
  }
}

const char* const* RequiredTables = nullptr;

void SetRecordOrigin(const char* path, int32_t record) {
  OriginPath = path;
  OriginRecord = record;
}

void SetLineOrigin(const char* path, int32_t line) {
  OriginPath = path;
  OriginRecord = -1;
  OriginLine = line;
}

void ClearRecordOrigin() { OriginPath = nullptr; }

#if ZUV_DEBUG_RUNTIME

namespace {

// The table being read. No line is longer than the file, so the line buffer holds the file
// size and a NUL, and a line of L characters has at most L / 2 + 1 fields (every field after
// the first needs a separator and a character of its own): Vals holds size / 2 + 1 pointers.
FILE* TableFile = nullptr;
char* buffer = nullptr;
char** Vals = nullptr;
int32_t LineLimit = 0;  // the file size
int32_t HeaderFieldCount = 0;

// fgets takes its buffer size as an int, the NUL included.
const int64_t MAX_TABLE_SIZE = INT32_MAX - 1;

int IsLineEnd(char c) { return c == '\n' || c == '\r'; }
int IsSeparator(char c) { return c == ' ' || c == '\t'; }

// The next line into buffer; 0 at the end of the file. An empty table has no line at all
// (fgets would hand out an empty one from a buffer of one byte).
int ReadLine(FILE* file) {
  if (LineLimit <= 0 || !fgets(buffer, LineLimit + 1, file)) return 0;
  TableLine++;
  return 1;
}

// Splits the line in buffer into Vals in place; returns the field count.
int32_t SplitLine() {
  char* p = buffer;
  char* end = buffer + strlen(buffer);
  int inQuotes = 0;
  if (*p == '"') {
    inQuotes = 1;
    p++;
  }
  Vals[0] = p;
  int32_t count = 1;
  int separatorSeen = 0;
  for (; p < end; p++) {
    if (IsLineEnd(*p)) {
      *p = 0;
    } else if (!inQuotes && IsSeparator(*p)) {
      *p = 0;
      separatorSeen = 1;
      if (p[1] == '"') {
        *++p = 0;
        inQuotes = 1;
      }
    } else if (separatorSeen) {
      Vals[count++] = p;
      separatorSeen = 0;
      if (*p == '"' && inQuotes) {
        *p = 0;
        inQuotes = 0;
      }
    } else if (*p == '"' && inQuotes) {
      *p = 0;
      inQuotes = 0;
    }
  }
  return count;
}

// Reads the next non-empty line, splits it and hands it to the handler; 1 at the end of the
// file.
int ReadDatabaseLine(FILE* file, FieldHandler handler, void* record, void* textRecord, int header) {
  do {
    if (!ReadLine(file)) return 1;
  } while (IsLineEnd(buffer[0]));
  LineEnd = buffer + strlen(buffer);
  int32_t count = SplitLine();
  if (header)
    HeaderFieldCount = count;
  else if (count != HeaderFieldCount) {
    Print("Invalid Number in Database (%d instead of %d)\n", count, HeaderFieldCount);
    PrintTablePosition(nullptr);
  }
  handler(Vals, record, textRecord, count, header);
  return 0;
}

int IsRequiredTable(const char* path) {
  for (const char* const* table = RequiredTables; table && *table; table++)
    if (strcmp(*table, path) == 0) return 1;
  return 0;
}

void SkipTwoLines(FILE* file) {
  rewind(file);
  TableLine = 0;
  for (int i = 0; i < 2; i++) ReadLine(file);
}

// The record lines: every non-empty line after the first two. Leaves the file at the first
// record line.
int32_t CountDatabaseLines(FILE* file) {
  SkipTwoLines(file);
  int32_t count = 0;
  while (ReadLine(file))
    if (!IsLineEnd(buffer[0])) count++;
  SkipTwoLines(file);
  return count;
}

}  // namespace

int32_t FindDatabaseColumn(char** fields, const char* name, int32_t fieldCount, int required) {
  for (int32_t i = 0; i < fieldCount; i++)
    if (EqualsIgnoringAsciiCase(fields[i], name)) return i;
  if (required) {
    Print("Value not found: %s\n", name);
    PrintTablePosition(nullptr);
    FatalQuit();
  }
  return -1;
}

int OpenDatabaseTable(const char* path, FieldHandler handler, int32_t* count) {
  Trace(2, "Opening File (%s)\t", path);
  // Only a plain file: a FIFO would keep the build waiting for a writer.
  FILE* file = OpenPlainFile(path);
  int64_t size = file ? OpenFileSize(file) : -1;
  if (size < 0 || size > MAX_TABLE_SIZE) {
    if (file) fclose(file);
    Print("FAILED\n");
    Print("%s: cannot be read\n", path);
    return 1;
  }
  TableFile = file;
  TablePath = path;
  TableLine = 0;
  LineLimit = int32_t(size);
  buffer = static_cast<char*>(mallocloga(size_t(size) + 1, "SourceInit-buffer"));
  LineStart = buffer;
  LineEnd = buffer;
  Vals = static_cast<char**>(mallocloga((size_t(size) / 2 + 1) * sizeof(char*), "SourceInit-Vals"));
  Trace(2, "OK\nReading List\t\t\t");
  if (ReadDatabaseLine(file, handler, nullptr, nullptr, 1) != 0) {
    CloseDatabaseTable();
    Print("No Header in Database %s\n", path);
    return 1;
  }
  *count = CountDatabaseLines(file);
  Trace(2, "%d\n", *count);
  if (*count == 0 && IsRequiredTable(path)) {
    CloseDatabaseTable();
    Print("No Records in Database %s\n", path);
    return 1;
  }
  return 0;
}

int ReadDatabaseRecords(FieldHandler handler, char* records, size_t recordSize, char* texts,
                        size_t textSize, int32_t count) {
  Trace(2, "\t( ");
  for (int32_t i = 0; i < count; i++) {
    char* record = records ? records + size_t(i) * recordSize : nullptr;
    if (ReadDatabaseLine(TableFile, handler, record, texts ? texts + size_t(i) * textSize : nullptr,
                         0) != 0) {
      Print("Database ended early\n");
      return 1;
    }
    // Every record begins with its Name.
    if (record) Trace(2, "%s ", reinterpret_cast<String*>(record)->Text());
  }
  Trace(2, ")\n\n");
  return 0;
}

void CloseDatabaseTable() {
  fclose(TableFile);
  TableFile = nullptr;
  TablePath = nullptr;
  LineStart = LineEnd = nullptr;
  freeloga(buffer);
  freeloga(Vals);
  buffer = nullptr;
  Vals = nullptr;
}

#endif  // ZUV_DEBUG_RUNTIME

}  // namespace ZUV_RT
