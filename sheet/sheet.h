// The character sheet, the overview table and the line writer that draws both into the run's
// screen buffers.
#pragma once
#include <cstdint>
#include <cstdio>

#include "generator/character.h"

namespace ZUV_RT {

// The creating thread a sheet's header names: its number (0 the main thread) and the number
// that messages show for it.
struct SheetThread {
  int32_t index;
  int32_t handleValue;
};

// Sheet lines: 120 columns, then CR, LF and the NUL that WriteSheetLine sets.
constexpr int32_t SHEET_WIDTH = 120;
constexpr int32_t SHEET_LINE_SIZE = 123;
// One text attribute per column, and a few to spare.
constexpr int32_t SHEET_COLOURS = 125;

// Writes one sheet line into the buffer in runs of equal colour (or, as the consistency
// check's child, collects it); then every colour is 7 again.
void WriteSheetLine(int32_t buffer, char* line, uint8_t* colours);

// Draws the character: with noHeader clear and no file, header, sheet, overview rows and the
// buffer's key menu; with noHeader set, the sheet only (a companion below its master); with
// an export file, only the export block. thread: the creating thread, shown in the header.
void ShowCharacter(Character* character, int32_t buffer, int32_t noHeader, FILE* exportFile,
                   const SheetThread* thread);

// Writes the export blocks into "export/<name>" (the name as typed, its extension included,
// kept inside the folder; an existing file is replaced): of every character of the run for
// buffer 0, else of the buffer's character. 0 when nothing was written: an empty name, or a
// file that cannot be created or written whole (an older file of that name stays as it was),
// which is noted for the process's exit status.
int32_t ExportCharacters(const char* name, int32_t buffer);

// Writes the overview table of the run's characters into buffer 0.
void DoTable();

// The row of the standard buffer right below the table that DoTable wrote last; a message
// written there stays in view with the table.
int32_t RowBelowTable();

}  // namespace ZUV_RT
