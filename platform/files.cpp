// Folders and the program's own path.
#include "platform/files.h"

#include <errno.h>
#include <sys/stat.h>
#include <unistd.h>

int MakeFolder(const char* name) {
  struct stat st;
  if (stat(name, &st) == 0) return S_ISDIR(st.st_mode) ? 0 : 1;
  return mkdir(name, 0777) == 0 ? 0 : 1;
}

size_t ProgramFilePath(char* out, size_t size) {
  if (size < 2) return 0;
  ssize_t n = readlink("/proc/self/exe", out, size);
  if (n <= 0 || size_t(n) >= size) return 0;
  out[n] = 0;
  return size_t(n);
}
