// libFuzzer target: any bytes as a rule table and as a money table. Every file must be read to
// its end or refused with a message, never with a memory error, a hang or a crash. The
// temporary table is removed however the target ends.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "base/string.h"
#include "ruledb/counted_array.h"
#include "ruledb/field_readers.h"
#include "ruledb/money_tables.h"
#include "ruledb/source.h"
#include "ruledb/table_reader.h"
#include "tests/ruledb/fuzz_exit.h"

namespace {

char TablePath[] = "/tmp/zuv-fuzz-table-XXXXXX";

void RemoveTable() { remove(TablePath); }

struct Row {
  String Name;
};

uint32_t Sink = 0;

// Reads every byte of every field, so that a field pointer past the line shows at once.
void TouchFields(char** fields, void* record, void*, int32_t fieldCount, int) {
  for (int32_t i = 0; i < fieldCount; i++)
    Sink += uint32_t(strlen(fields[i])) + uint32_t(debugspace::ReadNumber(fields[i])) +
            uint32_t(debugspace::ReadDie(fields[i]));
  if (record) static_cast<Row*>(record)->Name.Assign(fields[0]);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // The reader's messages would drown libFuzzer's own reports, which go to stderr.
  if (!freopen("/dev/null", "w", stdout)) return 1;
  int fd = mkstemp(TablePath);
  if (fd < 0) abort();
  close(fd);
  CallOnEveryExit(RemoveTable);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FILE* file = fopen(TablePath, "wb");
  if (!file || fwrite(data, 1, size, file) != size) abort();
  fclose(file);

  Row* rows = nullptr;
  int32_t count = 0;
  if (debugspace::SourceInit<Row, Row>(TablePath, &rows, nullptr, &count, TouchFields, 1, 0) == 0)
    DeleteCountedArray(rows);

  int32_t money[MONEY_TABLE_SIZE] = {};
  debugspace::FillArrayFromBFile(TablePath, money, MONEY_TABLE_SIZE);
  return 0;
}
