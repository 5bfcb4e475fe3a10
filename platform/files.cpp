// Folders, files and the program's own path.
#include "platform/files.h"

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <ctime>

int MakeFolder(const char* name) {
  struct stat st;
  if (stat(name, &st) == 0) return S_ISDIR(st.st_mode) ? 0 : 1;
  return mkdir(name, 0777) == 0 ? 0 : 1;
}

int PathInFolder(char* path, size_t size, const char* folder, const char* name,
                 const char* suffix) {
  size_t f = strlen(folder), n = strlen(name), s = strlen(suffix);
  if (n == 0 || f + n + s >= size) return 0;
  memcpy(path, folder, f);
  int leading = 1;
  for (size_t i = 0; i < n; i++) {
    char c = name[i];
    leading = leading && c == '.';
    path[f + i] = c == '/' || c == '\\' || leading ? '-' : c;
  }
  memcpy(path + f + n, suffix, s + 1);
  return 1;
}

size_t ProgramFilePath(char* out, size_t size) {
  if (size < 2) return 0;
  ssize_t n = readlink("/proc/self/exe", out, size);
  if (n <= 0 || size_t(n) >= size) return 0;
  out[n] = 0;
  return size_t(n);
}

int64_t OpenFileSize(FILE* file) {
  struct stat st;
  if (fstat(fileno(file), &st) != 0 || !S_ISREG(st.st_mode)) return -1;
  return int64_t(st.st_size);
}

int OpenFolderListing(FolderListing* listing, const char* folder) {
  listing->handle = opendir(folder);
  return listing->handle ? 0 : 1;
}

const char* NextFolderEntryStamp(FolderListing* listing, EntryStamp* stamp) {
  DIR* dir = static_cast<DIR*>(listing->handle);
  dirent* entry = readdir(dir);
  if (!entry) return nullptr;
  struct stat st;
  *stamp = {0, -1, 0};
  if (fstatat(dirfd(dir), entry->d_name, &st, 0) == 0)
    *stamp = {S_ISDIR(st.st_mode), int64_t(st.st_size),
              int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec};
  return entry->d_name;
}

const char* NextFolderEntry(FolderListing* listing, int* isFolder) {
  EntryStamp stamp = {0, -1, 0};
  const char* name = NextFolderEntryStamp(listing, &stamp);
  *isFolder = stamp.isFolder;
  return name;
}

void CloseFolderListing(FolderListing* listing) {
  if (listing->handle) closedir(static_cast<DIR*>(listing->handle));
  listing->handle = nullptr;
}

int64_t FileTimeNow() {
  timespec now;
  clock_gettime(CLOCK_REALTIME, &now);
  return int64_t(now.tv_sec) * 1000000000 + now.tv_nsec;
}

void HoldClosedStandardStreams() {
  for (int fd = 0; fd <= STDERR_FILENO; fd++)
    // The lower numbers are taken by now, so open hands out this one.
    if (fcntl(fd, F_GETFD) == -1 && errno == EBADF) open("/dev/null", O_RDONLY);
}
