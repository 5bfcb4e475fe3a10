// The console: screen buffers in memory, the standard buffer on the standard output, and the
// window that shows a buffer on a terminal.
#include "platform/console.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <mutex>

#include "platform/codepage.h"
#include "platform/terminal.h"

struct ConsoleBuffer {
  ConsoleCell* cells;  // rowCapacity rows of width cells, a ring that starts at firstRow
  int32_t width;
  int32_t rows;
  int32_t rowCapacity;
  int32_t firstRow;
  int32_t maxRows;  // rows beyond this scroll the buffer instead of growing it
  int32_t cursorX;
  int32_t cursorY;
  uint8_t attribute;
  // The window shown on a terminal.
  int32_t windowTop;
  int32_t windowLeft;
  uint8_t followCursor;  // the cursor moved since the window was placed
  uint8_t changed;       // the terminal does not show the buffer as it is
};

namespace {

// The size of the classic console's standard buffer, where no terminal tells the width.
const int32_t STANDARD_COLUMNS = 80;
const int32_t STANDARD_ROWS = 300;
// The terminal size assumed when the terminal does not report one.
const int32_t FALLBACK_VIEW_COLUMNS = 80;
const int32_t FALLBACK_VIEW_ROWS = 24;
const int32_t TAB_WIDTH = 8;
// Columns that one left or right key moves the window.
const int32_t SCROLL_STEP_COLUMNS = 8;

const ConsoleCell BLANK_CELL = {' ', CONSOLE_DEFAULT_ATTRIBUTE, CODE_PAGE_1252};

const char CLEAR_SCREEN[] = "\x1b[H\x1b[2J";

// A byte block on the plain heap that grows as text is appended; an append that finds no
// memory is dropped, since there is nobody to tell.
struct TextBlock {
  char* data;
  size_t length;
  size_t capacity;
};

void Append(TextBlock* block, const char* text, size_t length) {
  if (block->length + length > block->capacity) {
    size_t capacity = block->capacity ? block->capacity : 4096;
    while (capacity < block->length + length) capacity *= 2;
    char* grown = static_cast<char*>(realloc(block->data, capacity));
    if (!grown) return;
    block->data = grown;
    block->capacity = capacity;
  }
  memcpy(block->data + block->length, text, length);
  block->length += length;
}

void AppendText(TextBlock* block, const char* text) { Append(block, text, strlen(text)); }

std::mutex ConsoleLock;
ConsoleBuffer Standard;
ConsoleHandle Active = &Standard;
TextBlock Held;   // standard output held while another buffer is shown
TextBlock Frame;  // one drawing of the window
int32_t DrawnColumns = 0;
int32_t DrawnRows = 0;

ConsoleCell* Row(const ConsoleBuffer* b, int32_t row) {
  return b->cells + size_t((b->firstRow + row) % b->rowCapacity) * size_t(b->width);
}

void BlankCells(ConsoleCell* cells, size_t count) {
  for (size_t i = 0; i < count; i++) cells[i] = BLANK_CELL;
}

ConsoleCell* NewCells(int32_t columns, int32_t rows) {
  size_t count = size_t(columns) * size_t(rows);
  ConsoleCell* cells = static_cast<ConsoleCell*>(malloc(count * sizeof(ConsoleCell)));
  if (cells) BlankCells(cells, count);
  return cells;
}

// Sets up a blank buffer; 1 without memory.
int InitBuffer(ConsoleBuffer* b, int32_t columns, int32_t rows, int32_t maxRows) {
  memset(b, 0, sizeof(*b));
  b->cells = NewCells(columns, rows);
  if (!b->cells) return 1;
  b->width = columns;
  b->rows = rows;
  b->rowCapacity = rows;
  b->maxRows = maxRows;
  b->attribute = CONSOLE_DEFAULT_ATTRIBUTE;
  b->changed = 1;
  return 0;
}

void ViewSize(int32_t* columns, int32_t* rows) {
  winsize w;
  if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &w) == 0 && w.ws_col > 0 && w.ws_row > 0) {
    *columns = w.ws_col;
    *rows = w.ws_row;
  } else {
    *columns = FALLBACK_VIEW_COLUMNS;
    *rows = FALLBACK_VIEW_ROWS;
  }
}

// The standard buffer comes to life with the first use of the console; on a terminal it is as
// wide as the terminal, whose normal screen it stands for.
void EnsureStandard() {
  if (Standard.cells) return;
  int32_t columns = STANDARD_COLUMNS, viewRows;
  if (StdoutIsTerminal()) ViewSize(&columns, &viewRows);
  InitBuffer(&Standard, columns, STANDARD_ROWS, STANDARD_ROWS);
}

// Holds the console lock with the standard buffer in place.
struct ConsoleGuard {
  ConsoleGuard() {
    ConsoleLock.lock();
    EnsureStandard();
  }
  ~ConsoleGuard() { ConsoleLock.unlock(); }
};

bool Usable(const ConsoleBuffer* b) { return b && b->cells; }

// One more row at the end; 1 when the buffer may not or cannot grow.
int GrowRow(ConsoleBuffer* b) {
  if (b->rows >= b->maxRows) return 1;
  if (b->rows == b->rowCapacity) {
    int32_t capacity = b->rowCapacity * 2 < b->maxRows ? b->rowCapacity * 2 : b->maxRows;
    size_t count = size_t(capacity) * size_t(b->width);
    ConsoleCell* grown = static_cast<ConsoleCell*>(realloc(b->cells, count * sizeof(ConsoleCell)));
    if (!grown) return 1;
    // A buffer below its row limit has never scrolled, so its rows are in order.
    size_t used = size_t(b->rowCapacity) * size_t(b->width);
    BlankCells(grown + used, count - used);
    b->cells = grown;
    b->rowCapacity = capacity;
  }
  b->rows++;
  return 0;
}

void NewLine(ConsoleBuffer* b) {
  b->cursorX = 0;
  if (b->cursorY + 1 < b->rows || GrowRow(b) == 0) {
    b->cursorY++;
    return;
  }
  // A buffer that scrolls holds exactly rowCapacity rows, so the ring turns by one.
  b->firstRow = (b->firstRow + 1) % b->rowCapacity;
  BlankCells(Row(b, b->rows - 1), size_t(b->width));
}

void PutCell(ConsoleBuffer* b, char byte, ConsoleCodePage codePage) {
  Row(b, b->cursorY)[b->cursorX] = {byte, b->attribute, codePage};
  if (++b->cursorX == b->width) NewLine(b);
}

uint32_t CodePoint(uint8_t byte, uint8_t codePage) {
  return codePage == CODE_PAGE_850 ? Cp850ToUnicode(byte) : Cp1252ToUnicode(byte);
}

// The standard buffer's text on its way to the standard output, or held while another buffer
// is shown on the terminal; false when the standard output refused it (a full device, a
// closed stream).
bool Emit(const char* text, size_t length) {
  if (StdoutIsTerminal() && Active != &Standard) {
    Append(&Held, text, length);
    return true;
  }
  bool whole = fwrite(text, 1, length, stdout) == length;
  return fflush(stdout) == 0 && whole;
}

bool EmitUtf8(const char* text, int32_t length, ConsoleCodePage codePage) {
  char out[512];
  size_t used = 0;
  bool whole = true;
  for (int32_t i = 0; i < length; i++) {
    if (used > sizeof(out) - 4) {
      whole = Emit(out, used) && whole;
      used = 0;
    }
    uint32_t cp = CodePoint(uint8_t(text[i]), codePage);
    used += EncodeUtf8(cp ? cp : '?', out + used);
  }
  return Emit(out, used) && whole;
}

// Rows down to the last one that holds anything, and at least down to the cursor.
int32_t UsedRows(const ConsoleBuffer* b) {
  for (int32_t row = b->rows - 1; row > b->cursorY; row--) {
    const ConsoleCell* cells = Row(b, row);
    for (int32_t x = 0; x < b->width; x++)
      if (cells[x].byte != ' ') return row + 1;
  }
  return b->cursorY + 1;
}

int32_t Clamp(int32_t value, int32_t low, int32_t high) {
  return value < low ? low : value > high ? high : value;
}

void ClampWindow(ConsoleBuffer* b, int32_t viewColumns, int32_t viewRows) {
  int32_t maxTop = UsedRows(b) - viewRows;
  b->windowTop = Clamp(b->windowTop, 0, maxTop > 0 ? maxTop : 0);
  int32_t maxLeft = b->width - viewColumns;
  b->windowLeft = Clamp(b->windowLeft, 0, maxLeft > 0 ? maxLeft : 0);
}

// As the console did, a moved cursor brings the window along.
void PlaceWindow(ConsoleBuffer* b, int32_t viewColumns, int32_t viewRows) {
  if (b->followCursor) {
    if (b->cursorY < b->windowTop) b->windowTop = b->cursorY;
    if (b->cursorY >= b->windowTop + viewRows) b->windowTop = b->cursorY - viewRows + 1;
    if (b->cursorX < b->windowLeft) b->windowLeft = b->cursorX;
    if (b->cursorX >= b->windowLeft + viewColumns) b->windowLeft = b->cursorX - viewColumns + 1;
    b->followCursor = 0;
  }
  ClampWindow(b, viewColumns, viewRows);
}

void AppendFormatted(TextBlock* block, const char* format, int a, int b) {
  char text[32];
  int n = snprintf(text, sizeof(text), format, a, b);
  Append(block, text, size_t(n));
}

// Attribute bits are blue, green, red; ANSI colour numbers count red, green, blue.
int AnsiColour(int nibble) { return (nibble & 4 ? 1 : 0) | (nibble & 2) | (nibble & 1 ? 4 : 0); }

void AppendColour(TextBlock* block, uint8_t attribute) {
  int fg = attribute & 0xF, bg = attribute >> 4;
  AppendFormatted(block, "\x1b[0;%d;%dm", (fg & 8 ? 90 : 30) + AnsiColour(fg),
                  (bg & 8 ? 100 : 40) + AnsiColour(bg));
}

void AppendCell(TextBlock* block, ConsoleCell cell) {
  uint8_t byte = uint8_t(cell.byte);
  uint32_t cp = byte < 0x20 || byte == 0x7F ? ' ' : CodePoint(byte, cell.codePage);
  char utf8[4];
  Append(block, utf8, EncodeUtf8(cp ? cp : '?', utf8));
}

void DrawWindow(const ConsoleBuffer* b, int32_t viewColumns, int32_t viewRows) {
  Frame.length = 0;
  AppendText(&Frame, "\x1b[?25l");
  for (int32_t line = 0; line < viewRows; line++) {
    AppendFormatted(&Frame, "\x1b[%d;%dH", line + 1, 1);
    int32_t row = b->windowTop + line, drawn = 0;
    if (row < b->rows) {
      const ConsoleCell* cells = Row(b, row);
      int attribute = -1;
      for (int32_t x = b->windowLeft; x < b->width && drawn < viewColumns; x++, drawn++) {
        if (cells[x].attribute != attribute) {
          attribute = cells[x].attribute;
          AppendColour(&Frame, cells[x].attribute);
        }
        AppendCell(&Frame, cells[x]);
      }
    }
    AppendText(&Frame, "\x1b[0m");
    // Erasing after the last column would take that column with it.
    if (drawn < viewColumns) AppendText(&Frame, "\x1b[K");
  }
  int32_t x = b->cursorX - b->windowLeft, y = b->cursorY - b->windowTop;
  if (x >= 0 && x < viewColumns && y >= 0 && y < viewRows) {
    AppendFormatted(&Frame, "\x1b[%d;%dH", y + 1, x + 1);
    AppendText(&Frame, "\x1b[?25h");
  }
  fwrite(Frame.data, 1, Frame.length, stdout);
  fflush(stdout);
}

// Draws the active buffer when the terminal shows something else than it.
void Present() {
  if (!StdoutIsTerminal() || Active == &Standard) return;
  int32_t columns, rows;
  ViewSize(&columns, &rows);
  if (!Active->changed && !Active->followCursor && columns == DrawnColumns && rows == DrawnRows)
    return;
  PlaceWindow(Active, columns, rows);
  DrawWindow(Active, columns, rows);
  Active->changed = 0;
  DrawnColumns = columns;
  DrawnRows = rows;
}

void Activate(ConsoleHandle buffer) {
  if (buffer == Active) return;
  Active = buffer;
  if (!StdoutIsTerminal()) return;
  if (buffer == &Standard) {
    TerminalLeaveAlternate();
    if (Held.length) fwrite(Held.data, 1, Held.length, stdout);
    fflush(stdout);
    Held.length = 0;
    return;
  }
  TerminalEnterAlternate();
  buffer->changed = 1;
  Present();
}

}  // namespace

ConsoleHandle ConsoleStandard() {
  ConsoleGuard guard;
  return &Standard;
}

ConsoleHandle ConsoleCreateBuffer() {
  ConsoleGuard guard;
  ConsoleBuffer* b = static_cast<ConsoleBuffer*>(malloc(sizeof(ConsoleBuffer)));
  if (!b) return nullptr;
  if (InitBuffer(b, Standard.width, Standard.rows, CONSOLE_MAX_SIZE) != 0) {
    free(b);
    return nullptr;
  }
  return b;
}

void ConsoleCloseBuffer(ConsoleHandle buffer) {
  ConsoleGuard guard;
  if (!buffer || buffer == &Standard) return;
  if (Active == buffer) Activate(&Standard);
  free(buffer->cells);
  free(buffer);
}

int ConsoleSetActive(ConsoleHandle buffer) {
  ConsoleGuard guard;
  if (!Usable(buffer)) return 1;
  Activate(buffer);
  return 0;
}

ConsoleHandle ConsoleActive() {
  ConsoleGuard guard;
  return Active;
}

void ConsoleGetSize(ConsoleHandle buffer, int32_t* columns, int32_t* rows) {
  ConsoleGuard guard;
  *columns = Usable(buffer) ? buffer->width : 0;
  *rows = Usable(buffer) ? buffer->rows : 0;
}

int ConsoleSetSize(ConsoleHandle buffer, int32_t columns, int32_t rows) {
  ConsoleGuard guard;
  if (!Usable(buffer) || columns < 1 || rows < 1 || columns > CONSOLE_MAX_SIZE ||
      rows > CONSOLE_MAX_SIZE)
    return 1;
  ConsoleCell* cells = NewCells(columns, rows);
  if (!cells) return 1;
  int32_t keepRows = rows < buffer->rows ? rows : buffer->rows;
  int32_t keepColumns = columns < buffer->width ? columns : buffer->width;
  for (int32_t row = 0; row < keepRows; row++)
    memcpy(cells + size_t(row) * size_t(columns), Row(buffer, row),
           size_t(keepColumns) * sizeof(ConsoleCell));
  free(buffer->cells);
  buffer->cells = cells;
  buffer->width = columns;
  buffer->rows = rows;
  buffer->rowCapacity = rows;
  buffer->firstRow = 0;
  if (buffer == &Standard) buffer->maxRows = rows;
  buffer->cursorX = Clamp(buffer->cursorX, 0, columns - 1);
  buffer->cursorY = Clamp(buffer->cursorY, 0, rows - 1);
  buffer->changed = 1;
  return 0;
}

int ConsoleSetCursor(ConsoleHandle buffer, int32_t column, int32_t row) {
  ConsoleGuard guard;
  if (!Usable(buffer) || column < 0 || column >= buffer->width || row < 0) return 1;
  while (row >= buffer->rows)
    if (GrowRow(buffer) != 0) return 1;
  buffer->cursorX = column;
  buffer->cursorY = row;
  buffer->followCursor = 1;
  return 0;
}

void ConsoleGetCursor(ConsoleHandle buffer, int32_t* column, int32_t* row) {
  ConsoleGuard guard;
  *column = Usable(buffer) ? buffer->cursorX : 0;
  *row = Usable(buffer) ? buffer->cursorY : 0;
}

void ConsoleSetAttribute(ConsoleHandle buffer, uint8_t attribute) {
  ConsoleGuard guard;
  if (Usable(buffer)) buffer->attribute = attribute;
}

int32_t ConsoleWrite(ConsoleHandle buffer, const char* text, int32_t length,
                     ConsoleCodePage codePage) {
  ConsoleGuard guard;
  if (!Usable(buffer) || length <= 0) return 0;
  for (int32_t i = 0; i < length; i++) {
    char c = text[i];
    if (c == '\r') {
      buffer->cursorX = 0;
    } else if (c == '\n') {
      NewLine(buffer);
    } else if (c == '\t') {
      do PutCell(buffer, ' ', codePage);
      while (buffer->cursorX % TAB_WIDTH != 0);
    } else {
      PutCell(buffer, c, codePage);
    }
  }
  buffer->changed = 1;
  buffer->followCursor = 1;
  // The standard buffer is the standard output: what did not get out there was not written.
  if (buffer == &Standard && !EmitUtf8(text, length, codePage)) return 0;
  return length;
}

int32_t ConsoleFill(ConsoleHandle buffer, char byte, int32_t count, int32_t column, int32_t row) {
  ConsoleGuard guard;
  if (!Usable(buffer) || column < 0 || column >= buffer->width || row < 0 ||
      row >= buffer->rows || count <= 0)
    return 0;
  int64_t start = int64_t(row) * buffer->width + column;
  int64_t end = int64_t(buffer->rows) * buffer->width;
  int32_t written = int32_t(count < end - start ? count : end - start);
  for (int64_t at = start; at < start + written; at++) {
    ConsoleCell& cell = Row(buffer, int32_t(at / buffer->width))[at % buffer->width];
    cell.byte = byte;
    cell.codePage = CODE_PAGE_1252;
  }
  buffer->changed = 1;
  if (buffer == &Standard && start == 0 && written == end && StdoutIsTerminal())
    Emit(CLEAR_SCREEN, sizeof(CLEAR_SCREEN) - 1);
  return written;
}

ConsoleCell ConsoleReadCell(ConsoleHandle buffer, int32_t column, int32_t row) {
  ConsoleGuard guard;
  if (!Usable(buffer) || column < 0 || column >= buffer->width || row < 0 || row >= buffer->rows)
    return BLANK_CELL;
  return Row(buffer, row)[column];
}

void ConsoleScroll(ConsoleScrollKey key) {
  ConsoleGuard guard;
  if (!StdoutIsTerminal() || Active == &Standard) return;
  int32_t columns, rows;
  ViewSize(&columns, &rows);
  ConsoleBuffer* b = Active;
  int32_t page = rows > 1 ? rows - 1 : 1;
  switch (key) {
    case SCROLL_LINE_UP: b->windowTop--; break;
    case SCROLL_LINE_DOWN: b->windowTop++; break;
    case SCROLL_LEFT: b->windowLeft -= SCROLL_STEP_COLUMNS; break;
    case SCROLL_RIGHT: b->windowLeft += SCROLL_STEP_COLUMNS; break;
    case SCROLL_PAGE_UP: b->windowTop -= page; break;
    case SCROLL_PAGE_DOWN: b->windowTop += page; break;
    case SCROLL_HOME: b->windowTop = b->windowLeft = 0; break;
    case SCROLL_END: b->windowTop = CONSOLE_MAX_SIZE; break;
  }
  b->followCursor = 0;
  ClampWindow(b, columns, rows);
  b->changed = 1;
}

void ConsoleFlush() {
  ConsoleGuard guard;
  Present();
  fflush(stdout);
}

void ConsoleRestoreTerminal() {
  {
    ConsoleGuard guard;
    Activate(&Standard);
    fflush(stdout);
  }
  TerminalRestore();
}

int ConsoleOutputFailed() {
  ConsoleGuard guard;
  // What is still buffered counts too; the error flag of the stream stays once set.
  fflush(stdout);
  return ferror(stdout);
}
