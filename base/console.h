// Console services that every runtime shares and that need no run state: the cursor home and
// the line input of file names.
#pragma once
#include "platform/console.h"

// Bytes of a line that ReadInputLine keeps, with its NUL; the caller's buffer holds this many
// plus the extension's length.
constexpr int INPUT_LINE_SIZE = 250;

// Cursor to column 0, row 0.
void HomeCursor(ConsoleHandle buffer);

// Reads one line as a typed file name: cut at its first line end, and a line longer than the
// buffer (INPUT_LINE_SIZE bytes) before the UTF-8 character that would not fit whole. Returns
// 0, or 1 with an empty text when input ended first.
int ReadTypedName(char* buffer);

// Drains the keyboard, reads lines until one that does not start with NUL, CR or LF, cuts it
// as ReadTypedName does and appends the extension unless the text ends with it (in any case).
// Returns 0, or 1 with an empty text when input ended first: the caller cancels.
int ReadInputLine(char* buffer, const char* extension);
