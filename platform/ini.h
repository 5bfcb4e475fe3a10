// Ini files as the grammar configuration and the profiles use them: "[section]" lines,
// "key=value" lines and comment lines that start with ';' or '#'. Sections and keys match
// without regard to the case of ASCII letters, the first match in the file wins, and values
// lose their surrounding blanks. A missing file reads like an empty one.
#pragma once
#include <cstdint>

// Copies the key's value, or the default when the key is missing, into out: at most size - 1
// characters and a NUL. Returns the number of characters copied (so a value cut short returns
// size - 1; nothing is written when size is 0).
uint32_t IniReadString(const char* section, const char* key, const char* defaultValue, char* out,
                       uint32_t size, const char* fileName);

// The leading decimal number of the key's value (0 when it has none), the default when the key
// is missing.
int32_t IniReadInt(const char* section, const char* key, int32_t defaultValue,
                   const char* fileName);

// The line (from 1) that IniReadString takes the key's value from; without the key, the line
// of the section's heading; 0 without the section.
uint32_t IniKeyLine(const char* section, const char* key, const char* fileName);

// The section names in file order, each followed by a NUL and the list by one more NUL; a name
// that does not fit whole is left out with all after it. Returns the characters copied without
// the closing NUL (at most size - 2; nothing is written when size is below 2).
uint32_t IniReadSectionNames(char* out, uint32_t size, const char* fileName);
