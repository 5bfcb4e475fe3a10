// Standard input: the one module that reads keys and lines.
//
// On a terminal, keys are read raw and unechoed and lines canonically with echo. From a pipe,
// a key is the next byte and draining or discarding does nothing, so scripted input is never
// eaten. At end of input every read returns at once.
#pragma once
#include <cstddef>

constexpr int KEY_END_OF_INPUT = -1;

// Non-zero when a key is waiting on a terminal; always 0 on a pipe.
int KeyWaiting();

// Reads one key without echo; KEY_END_OF_INPUT at end of input.
int ReadKey();

// Reads one character as the C library's line input would (echoed on a terminal).
int ReadChar();

// Reads one line of at most size - 1 bytes including its line feed; the rest of a longer line
// stays for the next read. Returns 0 at end of input before any byte.
int ReadLine(char* buffer, size_t size);

// Drains the keyboard: drops every waiting key.
void DrainKeyboard();

// Drops what is buffered on standard input (only on a terminal).
void DiscardInput();

// Waits for one key without echo; returns at end of input.
void WaitForKey();

// Restores the terminal's input mode if a raw read changed it.
void InputRestoreTerminal();
