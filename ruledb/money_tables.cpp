// The money tables.
#include "ruledb/money_tables.h"

#include <cstdio>

#include "base/allocator.h"
#include "base/numbers.h"
#include "base/print.h"
#include "platform/files.h"

namespace ZUV_RT {

#if ZUV_DEBUG_RUNTIME

namespace {

// fgets takes its buffer size as an int, the NUL included.
const int64_t MAX_MONEY_TABLE_SIZE = INT32_MAX - 1;

// The second of the line's two numbers, which must both fit in 32 bits, with nothing but
// blanks after them: 0, or 1 for a line that is not such a line.
int ReadMoneyLine(const char* line, int32_t* amount) {
  const char* end;
  int32_t first, second;
  if (ReadDecimal(line, &end, &first) != 0 || ReadDecimal(end, &end, &second) != 0) return 1;
  while (*end == ' ' || (*end >= '\t' && *end <= '\r')) end++;
  if (*end) return 1;
  *amount = second;
  return 0;
}

}  // namespace

int FillArrayFromBFile(const char* path, int32_t* table, int32_t count) {
  FILE* file = OpenPlainFile(path);
  int64_t size = file ? OpenFileSize(file) : -1;
  if (size < 0 || size > MAX_MONEY_TABLE_SIZE) {
    if (file) fclose(file);
    Print("Could not read Money Table %s\n", path);
    return 1;
  }
  char* buffer = static_cast<char*>(mallocloga(size_t(size) + 1, "FillArrayFromBFile-buffer"));
  int32_t lines = 0, bad = 0;
  // An empty file has no line (fgets would hand out an empty one from a buffer of one byte).
  while (!bad && size > 0 && fgets(buffer, int(size) + 1, file)) {
    if (lines == count) {
      Print("More than %d Lines in %s, the rest is ignored\n", count, path);
      break;
    }
    lines++;
    bad = ReadMoneyLine(buffer, &table[lines - 1]);
    if (bad) Print("Not two Numbers in Money Table %s:%d\n", path, lines);
  }
  // Without a line every amount would be 0.
  if (lines == 0) Print("No Lines in Money Table %s\n", path);
  for (int32_t k = lines; k > 0 && k < count; k++) table[k] = table[lines - 1];
  freeloga(buffer);
  fclose(file);
  return bad || lines == 0;
}

#endif  // ZUV_DEBUG_RUNTIME

}  // namespace ZUV_RT
