// The console: the standard output as the program's buffer 0, and the terminal's state.
#pragma once
#include <cstddef>

// Writes code-page-1252 text to the standard output, converted to UTF-8.
void ConsoleWriteStandard(const char* text, size_t length);

// Flushes the standard output.
void ConsoleFlush();

// Puts the terminal back as the program found it; safe to call more than once and from a
// signal handler's exit path.
void ConsoleRestoreTerminal();
