// Standard input: the one module that reads it, byte by byte, so that no read-ahead hides what
// is waiting.
//
// On a terminal, keys are read raw and unechoed, escape sequences whole: the scroll keys
// (arrows, PgUp, PgDn, Home, End) move the window of the shown buffer and never reach the
// caller, other sequences are dropped. Lines are read canonically with echo. From a pipe or a
// file, a key is the next byte, and draining or discarding does nothing, so scripted input is
// never eaten. At end of input every read returns at once.
#pragma once
#include <cstddef>

constexpr int KEY_END_OF_INPUT = -1;

// Non-zero when a key can be read without waiting; on a terminal the scroll keys typed so far
// are handled on the way. At end of input a key is waiting: KEY_END_OF_INPUT.
int KeyWaiting();

// Reads one key without echo; KEY_END_OF_INPUT at end of input.
int ReadKey();

// Reads one character as line input does (echoed on a terminal); KEY_END_OF_INPUT at end of
// input.
int ReadChar();

// Reads one whole line and keeps its first size - 1 bytes, line feed included when it fits;
// the rest of a longer line is dropped, so it never answers the next prompt. Returns 0 when
// input ended before any byte (the buffer is then empty), else 1.
int ReadLine(char* buffer, size_t size);

// Drops every key waiting on a terminal.
void DrainKeyboard();

// Drops what the terminal holds of typed input.
void DiscardInput();

// Waits for one key without echo; returns at end of input too.
void WaitForKey();
