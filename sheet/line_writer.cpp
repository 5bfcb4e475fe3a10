// The sheet line writer: one line into its buffer in runs of equal colour and in the console's
// letters, or collected for the consistency check; and the builders that the sections make
// their lines with.
#include "sheet/line_writer.h"

#include <cstring>

#include "base/format.h"
#include "base/print.h"
#include "base/process.h"
#include "base/run_state.h"
#include "base/screens.h"
#include "base/string.h"
#include "platform/codepage.h"
#include "random/fatal_quit_rep.h"

namespace ZUV_RT {

namespace {

// The field's text and length as vsnprintf gives them; *text is the buffer (SHEET_LINE_SIZE
// bytes), or the format or the argument themselves for a plain text and a plain "%s", which
// are read in place.
int32_t FormatField(char* buffer, const char** text, const char* format, va_list arguments) {
  if (!strchr(format, '%')) {
    *text = format;
    return int32_t(strlen(format));
  }
  if (format[0] == '%' && format[1] == 's' && !format[2]) {
    const char* s = va_arg(arguments, const char*);
    *text = s ? s : "(null)";
    return int32_t(strlen(*text));
  }
  return FormatTextV(buffer, SHEET_LINE_SIZE, format, arguments);
}

// A runtime reports its first line that differs from runtime 0's once per process; the
// whole texts follow from the check itself.
uint8_t MismatchReported = 0;

bool DiffersFromReference(const String* reference, int32_t at, const char* line, int32_t length) {
  // A runtime that draws more than runtime 0 did has no reference left to compare with.
  if (int64_t(at) + length > reference->Length()) return true;
  return memcmp(reference->Text() + at, line, size_t(length)) != 0;
}

void CollectLine(const char* line) {
  int32_t length = int32_t(strlen(line));
  const String* reference = ConsistencyReference;
  if (reference && !MismatchReported &&
      DiffersFromReference(reference, strConsistenceCheck->Length(), line, length)) {
    Print("Inconsistence Found in Line:\n%s\n", line);
    MismatchReported = 1;
  }
  strConsistenceCheck->Append(line);
}

void WriteRun(ConsoleHandle handle, const char* text, int32_t length) {
  if (ConsoleWrite(handle, text, length, CODE_PAGE_850) == length) return;
  Print("Error writing to Buffer\n");
  FatalQuitRep(1, nullptr);
}

// One console write per run of equal colour; the last run takes the line end with it.
void DrawLine(ConsoleHandle handle, const char* line, const uint8_t* colours) {
  char shown[SHEET_LINE_SIZE];
  memcpy(shown, line, SHEET_LINE_SIZE);
  ConvertToOem(shown, strlen(shown));
  int32_t start = 0;
  ConsoleSetAttribute(handle, colours[0]);
  for (int32_t k = 1; shown[k]; k++) {
    if (colours[k] == colours[start]) continue;
    WriteRun(handle, shown + start, k - start);
    ConsoleSetAttribute(handle, colours[k]);
    start = k;
  }
  WriteRun(handle, shown + start, int32_t(strlen(shown + start)));
}

}  // namespace

void WriteSheetLine(int32_t buffer, char* line, uint8_t* colours) {
  if (SheetSuppress) return;
  line[SHEET_WIDTH] = '\r';
  line[SHEET_WIDTH + 1] = '\n';
  line[SHEET_WIDTH + 2] = 0;
  if (ConsistencyChild) {
    CollectLine(line);
    return;
  }
  DrawLine(Screen[buffer], line, colours);
  memset(colours, COLOUR_FRAME, SHEET_COLOURS);
  BufferLine[buffer]++;
}

void StartPage(SheetPage* page, int32_t buffer, FILE* exportFile) {
  page->buffer = buffer;
  page->exportFile = exportFile;
  memset(page->colours, COLOUR_FRAME, SHEET_COLOURS);
}

void TextLine(SheetPage* page, Borders borders) {
  memset(page->line, ' ', SHEET_WIDTH);
  page->line[0] = page->line[SHEET_WIDTH - 1] = LINE_VERTICAL;
  for (int32_t i = 0; i < borders.count; i++) page->line[borders.columns[i]] = LINE_VERTICAL;
}

void FillLine(SheetPage* page, char c, uint8_t colour) {
  memset(page->line, c, SHEET_WIDTH);
  memset(page->colours, colour, SHEET_WIDTH);
}

void Rule(SheetPage* page, int32_t from, Borders above, Borders below) {
  char* line = page->line;
  memset(line + from, LINE_HORIZONTAL, size_t(SHEET_WIDTH - from));
  for (int32_t i = 0; i < above.count; i++)
    if (above.columns[i] > from) line[above.columns[i]] = TEE_UP;
  for (int32_t i = 0; i < below.count; i++) {
    char* at = line + below.columns[i];
    if (below.columns[i] > from) *at = *at == TEE_UP ? CROSS : TEE_DOWN;
  }
  line[from] = TEE_LEFT_END;
  line[SHEET_WIDTH - 1] = TEE_RIGHT_END;
}

int32_t PlaceV(SheetPage* page, int32_t column, uint8_t colour, const char* format,
               va_list arguments) {
  char buffer[SHEET_LINE_SIZE];
  const char* text = buffer;
  int32_t length = FormatField(buffer, &text, format, arguments);
  for (int32_t k = column; k < column + length && k <= LAST_TEXT_COLUMN; k++) {
    page->line[k] = text[k - column];
    page->colours[k] = colour;
  }
  return column + length;
}

int32_t PlaceChar(SheetPage* page, int32_t column, uint8_t colour, char c) {
  if (column <= LAST_TEXT_COLUMN) {
    page->line[column] = c;
    page->colours[column] = colour;
  }
  return column + 1;
}

int32_t Place(SheetPage* page, int32_t column, uint8_t colour, const char* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  int32_t end = PlaceV(page, column, colour, format, arguments);
  va_end(arguments);
  return end;
}

int32_t Blanks(SheetPage* page, int32_t column, int32_t count) {
  // As "%*s" pads: a negative count is the width too.
  int32_t width = count < 0 ? -count : count;
  for (int32_t k = column; k < column + width && k <= LAST_TEXT_COLUMN; k++) {
    page->line[k] = ' ';
    page->colours[k] = COLOUR_FRAME;
  }
  return column + width;
}

int32_t Labelled(SheetPage* page, int32_t column, const char* label, uint8_t colour,
                 const char* format, ...) {
  int32_t at = Blanks(page, Place(page, column, COLOUR_LABEL, "%s", label), 1);
  va_list arguments;
  va_start(arguments, format);
  at = PlaceV(page, at, colour, format, arguments);
  va_end(arguments);
  return at;
}

void EmitLine(SheetPage* page) {
  if (!page->exportFile) WriteSheetLine(page->buffer, page->line, page->colours);
}

}  // namespace ZUV_RT
