// The left-overs of reproductions whose save was killed while it wrote.
#include <cstdio>
#include <cstring>

#include "platform/files.h"
#include "random/rep_file.h"

namespace {

// A save takes well under a second; an hour leaves room for any that is still running.
const int64_t STALE_AGE_NANOSECONDS = int64_t(3600) * 1000000000;

bool IsAlphanumeric(char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// Only a name that mkstemp can have made from the pattern's name: its fixed beginning, then
// a letter or digit in place of every X.
bool IsTemporaryName(const char* name, const char* patternName) {
  size_t fixed = strcspn(patternName, "X"), length = strlen(patternName);
  if (strlen(name) != length || strncmp(name, patternName, fixed) != 0) return false;
  for (size_t i = fixed; i < length; i++)
    if (!IsAlphanumeric(name[i])) return false;
  return true;
}

}  // namespace

void RemoveStaleRepTemporaries() {
  const char* patternName = strrchr(REP_TEMPORARY_PATTERN, '/') + 1;
  char folder[sizeof(REP_TEMPORARY_PATTERN)];
  int folderLength = int(patternName - REP_TEMPORARY_PATTERN);
  snprintf(folder, sizeof(folder), "%.*s", folderLength, REP_TEMPORARY_PATTERN);
  FolderListing listing;
  if (OpenFolderListing(&listing, folder) != 0) return;
  int64_t oldest = FileTimeNow() - STALE_AGE_NANOSECONDS;
  EntryStamp stamp;
  for (const char* name; (name = NextFolderEntryStamp(&listing, &stamp));) {
    if (stamp.isFolder || stamp.size < 0 || stamp.modified >= oldest ||
        !IsTemporaryName(name, patternName))
      continue;
    // The name has the pattern name's length, so it fits where that stood.
    char path[sizeof(REP_TEMPORARY_PATTERN)];
    memcpy(path, folder, size_t(folderLength));
    memcpy(path + folderLength, name, strlen(name) + 1);
    remove(path);
  }
  CloseFolderListing(&listing);
}
