// The money tables.
#include "ruledb/money_tables.h"

#include <cstdio>
#include <cstdlib>

#include "base/allocator.h"
#include "base/print.h"
#include "platform/files.h"

namespace ZUV_RT {

#if ZUV_DEBUG_RUNTIME

namespace {

// fgets takes its buffer size as an int, the NUL included.
const int64_t MAX_MONEY_TABLE_SIZE = INT32_MAX - 1;

// The two numbers of a line, as the pattern "%d\t%d" reads them (blanks of any kind before
// each number); 0 when the line does not hold both.
int ReadMoneyLine(const char* line, int32_t* amount) {
  char* end;
  strtol(line, &end, 10);
  if (end == line) return 0;
  const char* second = end;
  long value = strtol(second, &end, 10);
  if (end == second) return 0;
  *amount = value > INT32_MAX ? INT32_MAX : value < INT32_MIN ? INT32_MIN : int32_t(value);
  return 1;
}

}  // namespace

int FillArrayFromBFile(const char* path, int32_t* table, int32_t count) {
  FILE* file = fopen(path, "r");
  int64_t size = file ? OpenFileSize(file) : -1;
  if (size < 0 || size > MAX_MONEY_TABLE_SIZE) {
    if (file) fclose(file);
    Print("Could not read Money Table %s\n", path);
    return 1;
  }
  char* buffer = static_cast<char*>(mallocloga(size_t(size) + 1, "FillArrayFromBFile-buffer"));
  int32_t lines = 0;
  // An empty file has no line (fgets would hand out an empty one from a buffer of one byte).
  while (size > 0 && fgets(buffer, int(size) + 1, file)) {
    if (lines == count) {
      Print("More than %d Lines in %s, the rest is ignored\n", count, path);
      break;
    }
    ReadMoneyLine(buffer, &table[lines]);
    lines++;
  }
  for (int32_t k = lines; k > 0 && k < count; k++) table[k] = table[lines - 1];
  freeloga(buffer);
  fclose(file);
  return 0;
}

#endif  // ZUV_DEBUG_RUNTIME

}  // namespace ZUV_RT
