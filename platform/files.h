// Folders and the program's own path.
#pragma once
#include <cstddef>

// 0 when a folder of that name exists or was created, 1 otherwise (also for a plain file).
int MakeFolder(const char* name);

// Writes the program file's full path (NUL-terminated) into out; returns its length,
// or 0 when it cannot be read or does not fit in size - 1 bytes.
size_t ProgramFilePath(char* out, size_t size);
