// Paths relative to the program's folder, whole-file reading, the ini-string reader and the
// wildcard file walker.
#include "base/files.h"

#include <cstdio>
#include <cstring>

#include "base/allocator.h"
#include "base/print.h"
#include "platform/codepage.h"
#include "platform/files.h"
#include "platform/ini.h"

namespace {

// The longest program path we take: 1023 characters and the NUL.
const size_t MODULE_PATH_SIZE = 1024;

// The ini value's block grows by a step per try: it holds the limit and a few spare bytes,
// the reader is told of one byte less than the limit, and a value that comes back at least
// three characters short of the limit was surely not cut.
const int32_t INI_BUFFER_STEP = 16;
const int32_t INI_BUFFER_SPARE = 4;
const int32_t INI_UNCUT_MARGIN = 3;

// Room for a folder part of up to 4095 characters and a file name of up to 255.
const size_t SEARCH_FOLDER_LIMIT = 4096;
const size_t SEARCH_PATH_SIZE = SEARCH_FOLDER_LIMIT + 256;

// A block's size is logged in 32 bits, and the NUL behind the bytes needs one more.
const int64_t MAX_FILE_SIZE = INT32_MAX - 1;

// The C1 control characters, which steer a terminal as those of C0 and DEL do.
const int32_t C1_FIRST = 0x80, C1_LAST = 0x9F;

bool IsControl(int32_t cp) { return cp < 0x20 || cp == 0x7F || (cp >= C1_FIRST && cp <= C1_LAST); }

// Matches a name against a pattern of '*' (any run) and '?' (any one character), ignoring the
// case of ASCII letters as the file finder the patterns were written for did.
bool WildcardMatch(const char* pattern, const char* name) {
  const char* star = nullptr;  // the last '*' seen, to retry from when a later part fails
  const char* resume = nullptr;
  while (*name) {
    if (*pattern == '*') {
      star = pattern++;
      resume = name;
    } else if (*pattern == '?' || (*pattern && LowerAscii(*pattern) == LowerAscii(*name))) {
      pattern++;
      name++;
    } else if (star) {
      pattern = star + 1;
      name = ++resume;
    } else {
      return false;
    }
  }
  while (*pattern == '*') pattern++;
  return *pattern == 0;
}

// Walks the files of one pattern; 1 when the handler failed on one.
int SearchPattern(const char* pattern, FileHandler handler) {
  Print("Searching File(s): %s\n", pattern);
  // The pattern's folder part, and behind it the name of each file found.
  char path[SEARCH_PATH_SIZE];
  const char* slash = strrchr(pattern, '/');
  size_t folderLength = slash ? size_t(slash - pattern) + 1 : 0;
  FolderListing listing;
  bool isOpen = folderLength < SEARCH_FOLDER_LIMIT;
  if (isOpen) {
    memcpy(path, pattern, folderLength);
    path[folderLength] = 0;
    isOpen = OpenFolderListing(&listing, folderLength ? path : ".") == 0;
  }
  if (!isOpen) {
    Print("Could not find %s\n", pattern);
    return 0;
  }
  int found = 0;
  int isFolder;
  for (const char* name; (name = NextFolderEntry(&listing, &isFolder)) != nullptr;) {
    if (!WildcardMatch(pattern + folderLength, name)) continue;
    found = 1;
    if (isFolder) continue;
    // The handler gets the file as the pattern names it: its folder and its name.
    strcpy(path + folderLength, name);
    Print("Found File: %s\n", path);
    if (handler(path) != 0) {
      Print("ERROR IN FILE: %s\n", path);
      CloseFolderListing(&listing);
      return 1;
    }
    Print("\n");
  }
  CloseFolderListing(&listing);
  if (!found) Print("Could not find %s\n", pattern);
  return 0;
}

}  // namespace

int GetPath(char** out, const char* relative) {
  *out = nullptr;
  char module[MODULE_PATH_SIZE];
  if (ProgramFilePath(module, sizeof(module)) == 0) return 1;
  size_t folderLength = size_t(strrchr(module, '/') - module) + 1;
  size_t relativeLength = relative ? strlen(relative) : 0;
  char* path =
      static_cast<char*>(mallocloga(folderLength + relativeLength + 1, "GetPath-PathName"));
  memcpy(path, module, folderLength);
  if (relativeLength) memcpy(path + folderLength, relative, relativeLength);
  path[folderLength + relativeLength] = 0;
  *out = path;
  return 0;
}

int wGetPrivateProfileStringA(const char* section, const char* key, char** out,
                              const char* iniFile) {
  *out = nullptr;
  char* path;
  if (GetPath(&path, iniFile) != 0) return 1;
  int32_t limit = 0;
  int32_t got = 0;
  while (got >= limit - INI_UNCUT_MARGIN) {
    if (*out) freeloga(*out);
    limit += INI_BUFFER_STEP;
    *out = static_cast<char*>(
        mallocloga(size_t(limit + INI_BUFFER_SPARE), "wGetPrivateProfileStringA-lpBuffer"));
    got = int32_t(IniReadString(section, key, "", *out, uint32_t(limit - 1), path));
  }
  freeloga(path);
  return 0;
}

uint32_t ReadFileToBuffer(const char*, const char* fileName, char** out) {
  *out = nullptr;
  Trace(2, "Opening file\n");
  int notPlain;
  FILE* f = OpenPlainFile(fileName, &notPlain);
  int64_t size = f ? OpenFileSize(f) : -1;
  if (size < 0) {
    if (f) fclose(f);
    if (notPlain) Print("Not a plain File: %s\n", fileName);
    Print("Could not open file\n");
    return 0;
  }
  Trace(2, "Getting File Size\n");
  // An empty file is a failure to every caller: nothing to hand out.
  if (size == 0) {
    fclose(f);
    return 0;
  }
  if (size > MAX_FILE_SIZE) {
    fclose(f);
    Print("Error reading File\n");
    return 0;
  }
  Trace(2, "Allocating Memmory to read File\n");
  char* buffer = static_cast<char*>(mallocloga(size_t(size) + 1, "ReadFileToBuffer-Buffer"));
  Trace(2, "Reading File\n");
  if (fread(buffer, 1, size_t(size), f) != size_t(size)) {
    Print("Error reading File\n");
    fclose(f);
    freeloga(buffer);
    return 0;
  }
  buffer[size] = 0;
  Trace(2, "Closing File\n");
  fclose(f);
  *out = buffer;
  return uint32_t(size);
}

void ShownFileName(const char* name, char* out) {
  static const char HEX[] = "0123456789ABCDEF";
  size_t length = strlen(name), used = 0;
  for (size_t at = 0; at < length;) {
    size_t start = at;
    int32_t cp = DecodeUtf8(name, length, &at);
    if (cp < 0) {
      // Taken as code page 1252 already; no byte of it from 0x80 on steers a terminal.
      out[used++] = name[at++];
    } else if (!IsControl(cp)) {
      int byte = UnicodeToCp1252(uint32_t(cp));
      out[used++] = byte < 0 ? '?' : char(byte);
    } else {
      for (size_t k = start; k < at; k++) {
        out[used++] = '\\';
        out[used++] = 'x';
        out[used++] = HEX[uint8_t(name[k]) >> 4];
        out[used++] = HEX[uint8_t(name[k]) & 0xF];
      }
    }
  }
  out[used] = 0;
}

int SearchFiles(int count, const char* const* patterns, FileHandler handler) {
  for (int i = 0; i < count; i++) {
    if (SearchPattern(patterns[i], handler) != 0) return 1;
    Print("\n");
  }
  Print("All Files Done\n");
  return 0;
}
