// The export block's writing: lines in code page 1252 with the Windows line end, and the keys
// of the sheet's upper sections. Used only inside sheet/.
#pragma once
#include <cstdio>

#include "generator/character.h"

namespace ZUV_RT {

// Writes the formatted text into the export file, every '\n' as CR LF (the files are read on
// Windows, and a Linux stream adds no CR). Nothing without a file.
void ExportText(FILE* file, const char* format, ...) __attribute__((format(printf, 2, 3)));

// The keys from TYPE to RK.
void ExportUpperSections(FILE* file, const Character* c);

}  // namespace ZUV_RT
