// Paths relative to the program's folder, whole-file reading, the ini-string reader, the
// wildcard file walker and file names as the program shows them.
#pragma once
#include <cstddef>
#include <cstdint>

// 0 and a new logged block (tag "GetPath-PathName") holding the program's folder with its
// trailing '/' followed by the relative name (may be absent); 1 when the program's path
// cannot be read.
int GetPath(char** out, const char* relative);

// The value of the key in the section of the ini file (relative to the program's folder) in a
// new logged block (tag "wGetPrivateProfileStringA-lpBuffer"), an empty text when the key is
// missing; returns 0. 1 when the program's path cannot be read (*out stays empty). The buffer
// grows until the value is surely whole.
int wGetPrivateProfileStringA(const char* section, const char* key, char** out,
                              const char* iniFile);

// The file's size and a logged block (tag "ReadFileToBuffer-Buffer") with its bytes followed
// by one NUL that the size does not count; 0 on any failure (nothing stays open or allocated).
// An empty file also gives 0.
uint32_t ReadFileToBuffer(const char* description, const char* fileName, char** out);

// A save or an export that replaces a file is written whole into a hidden file of its
// folder's pattern and then renamed over it; an ending signal removes it, but a write killed
// outright (SIGKILL, a power cut) leaves the hidden file behind.
constexpr char REP_TEMPORARY_PATTERN[] = "save/.rep-XXXXXX";
constexpr char EXPORT_TEMPORARY_PATTERN[] = "export/.exp-XXXXXX";

// Removes the left-overs of both patterns that are older than an hour; a younger one may
// belong to a second instance that is writing right now.
void RemoveStaleTemporaries();

// A file name's bytes as the program's texts hold them: UTF-8 (as a terminal typed it)
// becomes code page 1252, a character that code page cannot hold '?', a byte that starts no
// UTF-8 sequence stays, and a control character shows as \xHH for each of its bytes, so that
// no name can steer the terminal. out holds at least ShownNameSize(length) bytes.
constexpr size_t ShownNameSize(size_t length) { return 4 * length + 1; }
void ShownFileName(const char* name, char* out);

typedef int (*FileHandler)(const char* fileName);

// Calls the handler for every plain file that matches one of the wildcard patterns ('*' and
// '?' in the name part, letters without regard to case), with the pattern's folder followed by
// the file's name; 1 when the handler failed on a file, else 0.
int SearchFiles(int count, const char* const* patterns, FileHandler handler);
