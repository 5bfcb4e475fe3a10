// The rule tables and their reader. A table is a text file: a header line whose fields name the
// columns, a second line that is skipped, then one record per line; empty lines are skipped.
// Fields are separated by runs of blanks and tabs; a double quote right after a separator (or
// at the start of the line) opens a quoted text that ends at the next double quote.
#pragma once
#include <cstddef>
#include <cstdint>

#include "ruledb/counted_array.h"

namespace ZUV_RT {

// A table's field handler. With header set it finds its columns in the fields and remembers the
// field count; otherwise it checks the record's field count against the header's and fills the
// record and the text record (either may be absent).
typedef void (*FieldHandler)(char** fields, void* record, void* textRecord, int32_t fieldCount,
                             int header);

// The index of the first field that equals the name, ignoring the case of ASCII letters only
// (umlauts must match exactly). None: -1, or, when required, "Value not found: %s\n" and the
// fatal exit.
int32_t FindDatabaseColumn(char** fields, const char* name, int32_t fieldCount, int required);

// The second line of an error met while a table is read: "PATH:LINE:COLUMN" when text lies in
// the line being read (the column of its first character), else "PATH:LINE". After the read,
// the line of the record that SetRecordOrigin names. Prints nothing while neither is set.
void PrintTablePosition(const char* text);

// The record being worked on once its table has been read (its references resolved, the
// names in its scripts looked up), by its table's path and its place among the records; the
// path must stay valid until ClearRecordOrigin.
void SetRecordOrigin(const char* path, int32_t record);
// The same for a text whose line is known (0: none): the profiles' keys.
void SetLineOrigin(const char* path, int32_t line);
void ClearRecordOrigin();

// The tables that must hold a record, while the rule database is built: a list of paths that
// ends with a null. Such a table without a record line is refused ("No Records in Database
// PATH"); any other loads with none. Null outside the build.
extern const char* const* RequiredTables;

// The loader's steps, for SourceInit below. OpenDatabaseTable opens the table, reads its header
// through the handler and counts the record lines: 0, or 1 after "FAILED\n" and a line with the
// path (no such file) or a missing header, with nothing left open or allocated.
// ReadDatabaseRecords reads count records into the arrays (either may be absent); 1 when the
// file ended early. CloseDatabaseTable closes the file and frees the reader's buffers.
int OpenDatabaseTable(const char* path, FieldHandler handler, int32_t* count);
int ReadDatabaseRecords(FieldHandler handler, char* records, size_t recordSize, char* texts,
                        size_t textSize, int32_t count);
void CloseDatabaseTable();

// Reads one table (the loader form): 0 when it was read, 1 when it cannot be. Unless patch is
// set, *records gets a counted array of count + extra records and, when texts is given, *texts
// an array of as many text records; the extra records are not read. The count written is the
// number of record lines.
template <typename R, typename T>
int SourceInit(const char* path, R** records, T** texts, int32_t* count, FieldHandler handler,
               int32_t extra, int patch) {
  if (OpenDatabaseTable(path, handler, count) != 0) return 1;
  R* recordArray = nullptr;
  T* textArray = nullptr;
  if (!patch) {
    recordArray = NewCountedArray<R>(*count + extra, "SourceInit-Source");
    if (texts) textArray = NewCountedArray<T>(*count + extra, nullptr);
  }
  int failed = ReadDatabaseRecords(handler, reinterpret_cast<char*>(recordArray), sizeof(R),
                                   reinterpret_cast<char*>(textArray), sizeof(T), *count);
  CloseDatabaseTable();
  if (failed) {
    DeleteCountedArray(textArray);
    DeleteCountedArray(recordArray);
    *count = 0;
    return 1;
  }
  if (!patch) *records = recordArray;
  if (texts && !patch) *texts = textArray;
  return 0;
}

}  // namespace ZUV_RT
