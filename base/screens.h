// The screen buffers of a run: buffer 0 is the standard output with the overview, buffer i + 1
// holds the sheet of character i. Each runtime has its own.
#pragma once
#include <cstdint>

#include "platform/console.h"

// Buffers of one run: 99 characters, the most a menu line asks for, and the overview.
constexpr int32_t MAX_SCREENBUFFERS = 100;

namespace ZUV_RT {

extern ConsoleHandle* Screen;                 // CharCount + 1 handles, allocated with the run
extern int32_t BufferLine[MAX_SCREENBUFFERS];  // row of each buffer's next output (low 16 bits)
extern int32_t ShownHP[MAX_SCREENBUFFERS];     // hit points shown on each buffer

// Screen entry 0 becomes the standard buffer, entries 1 to CharCount new buffers of at least
// 125 columns and 500 rows, each cleared with its header. Returns 0; failure is fatal.
int CreateScreenBuffers();

// Blanks the buffer (-1: the standard output) and, for a buffer of the run, writes its header
// and sets its BufferLine to the first line under it.
void ClearConsole(int32_t buffer);

// Writes the key menu at the cursor when asked (and the hit-point line into a character's
// buffer), then homes the cursor so that the buffer is read from its top.
void SetConsole(int32_t buffer, int32_t writeMenu);

// Writes the hit-point line at the start of the buffer's BufferLine.
void DoConsoleTP(int32_t buffer);

// Asks for a damage number in the buffer, lowers its ShownHP by it (a negative number heals,
// up to most: the character's total) and returns the signed amount by which ShownHP went down,
// for the character's record.
int32_t DoConsoleDamage(int32_t buffer, int32_t most);

}  // namespace ZUV_RT
