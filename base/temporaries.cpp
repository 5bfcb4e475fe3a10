// The left-overs of saves and exports that were killed while they wrote.
#include <cstdio>
#include <cstring>

#include "base/files.h"
#include "platform/files.h"

namespace {

// A save or an export takes well under a second; an hour leaves room for any still running.
const int64_t STALE_AGE_NANOSECONDS = int64_t(3600) * 1000000000;

// Room for the longer of the two patterns.
const size_t TEMPORARY_PATH_SIZE = 32;
static_assert(sizeof(REP_TEMPORARY_PATTERN) <= TEMPORARY_PATH_SIZE &&
              sizeof(EXPORT_TEMPORARY_PATTERN) <= TEMPORARY_PATH_SIZE);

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

void RemoveStaleOf(const char* pattern) {
  const char* patternName = strrchr(pattern, '/') + 1;
  char folder[TEMPORARY_PATH_SIZE];
  int folderLength = int(patternName - pattern);
  snprintf(folder, sizeof(folder), "%.*s", folderLength, pattern);
  FolderListing listing;
  if (OpenFolderListing(&listing, folder) != 0) return;
  int64_t oldest = FileTimeNow() - STALE_AGE_NANOSECONDS;
  EntryStamp stamp;
  for (const char* name; (name = NextFolderEntryStamp(&listing, &stamp));) {
    if (stamp.isFolder || stamp.size < 0 || stamp.modified >= oldest ||
        !IsTemporaryName(name, patternName))
      continue;
    // The name has the pattern name's length, so it fits where that stood.
    char path[TEMPORARY_PATH_SIZE];
    memcpy(path, folder, size_t(folderLength));
    memcpy(path + folderLength, name, strlen(name) + 1);
    remove(path);
  }
  CloseFolderListing(&listing);
}

}  // namespace

void RemoveStaleTemporaries() {
  RemoveStaleOf(REP_TEMPORARY_PATTERN);
  RemoveStaleOf(EXPORT_TEMPORARY_PATTERN);
}
