// The console: screen buffers as grids of cells with a cursor, one of them shown at a time.
//
// Buffer 0, the standard buffer, is the standard output: what is written to it also goes out
// on the standard output as UTF-8. Every other buffer lives in memory. On a terminal, making
// such a buffer active shows a window of it on the alternate screen, which the scroll keys
// move; output to the standard buffer meanwhile is held and goes out when the standard buffer
// is active again. Not on a terminal, no escape code is ever written.
//
// Writing follows console rules: CR goes to column 0, LF to column 0 of the next row, TAB to
// the next multiple of 8, and text wraps at the width. Past the last row the standard buffer
// scrolls up; any other buffer grows by rows up to CONSOLE_MAX_SIZE and scrolls from there.
// Every routine may be called from any thread.
#pragma once
#include <cstddef>
#include <cstdint>

// The code page of the bytes of a write; each cell keeps it, so that every byte is shown as
// the character its writer meant.
enum ConsoleCodePage : uint8_t { CODE_PAGE_1252 = 0, CODE_PAGE_850 = 1 };

// Grey on black: the attribute of a new cell. Attributes: bit 0 blue, 1 green, 2 red,
// 3 bright; the high nibble is the background.
constexpr uint8_t CONSOLE_DEFAULT_ATTRIBUTE = 7;

// Columns and rows are 16-bit coordinates, as the program's buffer lines are.
constexpr int32_t CONSOLE_MAX_SIZE = 32767;

struct ConsoleCell {
  char byte;
  uint8_t attribute;
  uint8_t codePage;  // a ConsoleCodePage
};

struct ConsoleBuffer;
typedef ConsoleBuffer* ConsoleHandle;

// The standard buffer; it always exists and is never closed.
ConsoleHandle ConsoleStandard();

// A new buffer of the standard buffer's size, blank, cursor at the top left; nullptr when
// there is no memory for it.
ConsoleHandle ConsoleCreateBuffer();

// Frees a buffer made by ConsoleCreateBuffer; when it is the active one, the standard buffer
// becomes active first.
void ConsoleCloseBuffer(ConsoleHandle buffer);

// Shows the buffer; 0 on success.
int ConsoleSetActive(ConsoleHandle buffer);
ConsoleHandle ConsoleActive();

// Size in columns and rows.
void ConsoleGetSize(ConsoleHandle buffer, int32_t* columns, int32_t* rows);

// Resizes the buffer, keeping what fits; 0 on success, 1 for a size outside 1 to
// CONSOLE_MAX_SIZE or without memory (the buffer then stays as it was).
int ConsoleSetSize(ConsoleHandle buffer, int32_t columns, int32_t rows);

// Moves the cursor; a row below the end grows a growing buffer up to it. 0 on success, 1 for a
// position outside the buffer.
int ConsoleSetCursor(ConsoleHandle buffer, int32_t column, int32_t row);
void ConsoleGetCursor(ConsoleHandle buffer, int32_t* column, int32_t* row);

// The attribute of the cells that later writes fill.
void ConsoleSetAttribute(ConsoleHandle buffer, uint8_t attribute);

// Writes the bytes at the cursor with the current attribute and moves the cursor; returns the
// number of bytes written: 0 for a write into the standard buffer that the standard output
// refused.
int32_t ConsoleWrite(ConsoleHandle buffer, const char* text, int32_t length,
                     ConsoleCodePage codePage);

// Writes the byte into count cells from the position on, row after row, keeping their
// attributes and leaving the cursor; stops at the buffer's end. Returns the cells written.
// On a terminal, filling the whole standard buffer from its first cell clears the screen.
int32_t ConsoleFill(ConsoleHandle buffer, char byte, int32_t count, int32_t column, int32_t row);

// The cell at the position; a blank default cell outside the buffer.
ConsoleCell ConsoleReadCell(ConsoleHandle buffer, int32_t column, int32_t row);

// The keys that move the window over the shown buffer.
enum ConsoleScrollKey {
  SCROLL_LINE_UP,
  SCROLL_LINE_DOWN,
  SCROLL_LEFT,
  SCROLL_RIGHT,
  SCROLL_PAGE_UP,
  SCROLL_PAGE_DOWN,
  SCROLL_HOME,
  SCROLL_END
};

// Moves the window over the shown buffer; nothing while the standard buffer is active.
void ConsoleScroll(ConsoleScrollKey key);

// Brings the terminal up to date with the active buffer and flushes the standard output;
// called before every wait for input.
void ConsoleFlush();

// Makes the standard buffer active and puts the terminal back as the program found it; safe
// to call more than once.
void ConsoleRestoreTerminal();

// Non-zero once the standard output has refused any write (a full device, a closed stream, a
// pipe whose reader has gone): the stream remembers it, whatever was written after.
int ConsoleOutputFailed();
