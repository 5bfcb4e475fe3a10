// Probes built once per runtime namespace (ZUV_RT): the runtime's sheet writer as the child of
// the consistency check, with the run state that a child run has.
#include "tests/sheet/sheet_probe.h"

#include <cstring>

#include "base/process.h"
#include "base/run_state.h"
#include "base/screens.h"
#include "base/string.h"
#include "sheet/sheet.h"

namespace ZUV_RT {

namespace {

// A child run of one character: its buffer, its overview entry, the collector.
struct ChildRun {
  ConsoleHandle handles[2];
  StringEx rows[1];

  ChildRun() {
    handles[0] = ConsoleStandard();
    handles[1] = ConsoleCreateBuffer();
    Screen = handles;
    TempTables = rows;
    CharCount = 1;
    SheetSuppress = 0;
    ConsistencyChild = 1;
    strConsistenceCheck = new String();
  }
  ~ChildRun() {
    delete strConsistenceCheck;
    strConsistenceCheck = nullptr;
    ConsistencyChild = 0;
    SheetSuppress = 1;
    CharCount = 0;
    TempTables = nullptr;
    Screen = nullptr;
    ConsoleCloseBuffer(handles[1]);
  }
  std::string Collected() const {
    return std::string(strConsistenceCheck->Text(), size_t(strConsistenceCheck->Length()));
  }
};

}  // namespace

std::string CollectSheet(Character* character) {
  ChildRun run;
  ShowCharacter(character, 1, 0, nullptr, nullptr);
  return run.Collected();
}

std::string CollectLines(const std::vector<std::string>& lines, const String* reference) {
  ChildRun run;
  ConsistencyReference = reference;
  for (const std::string& text : lines) {
    char line[SHEET_LINE_SIZE];
    memset(line, ' ', SHEET_WIDTH);
    memcpy(line, text.data(), text.size() < SHEET_WIDTH ? text.size() : SHEET_WIDTH);
    uint8_t colours[SHEET_COLOURS] = {};
    WriteSheetLine(1, line, colours);
  }
  ConsistencyReference = nullptr;
  return run.Collected();
}

}  // namespace ZUV_RT
