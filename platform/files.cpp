// Folders, files and the program's own path.
#include "platform/files.h"

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <ctime>

int MakeFolder(const char* name) {
  if (mkdir(name, 0777) == 0) return 0;
  // Another start may have made it a moment ago: a folder that exists is what was asked for.
  struct stat st;
  return errno == EEXIST && stat(name, &st) == 0 && S_ISDIR(st.st_mode) ? 0 : 1;
}

int PathInFolder(char* path, size_t size, const char* folder, const char* name, const char* suffix,
                 const char* extension) {
  size_t f = strlen(folder), n = strlen(name), s = strlen(suffix), e = strlen(extension);
  // One byte more for the '-' that a name of its extension alone gets.
  if (n == 0 || f + n + s + 1 >= size) return 0;
  memcpy(path, folder, f);
  char* file = path + f;
  memcpy(file, name, n);
  memcpy(file + n, suffix, s + 1);
  size_t length = n + s;
  if (e > 0 && length >= e && strncasecmp(file + length - e, extension, e) == 0 &&
      strspn(file, ".") >= length - e) {
    size_t stem = length > e ? length - e : 1;
    memmove(file + stem, file + length - e, e + 1);
    memset(file, '-', stem);
    return 1;
  }
  int leading = 1;
  for (size_t i = 0; i < length; i++) {
    char c = file[i];
    leading = leading && c == '.';
    if (c == '/' || c == '\\' || leading) file[i] = '-';
  }
  return 1;
}

size_t ProgramFilePath(char* out, size_t size) {
  if (size < 2) return 0;
  ssize_t n = readlink("/proc/self/exe", out, size);
  if (n <= 0 || size_t(n) >= size) return 0;
  out[n] = 0;
  return size_t(n);
}

FILE* OpenPlainFile(const char* path, int* notPlain) {
  if (notPlain) *notPlain = 0;
  // Without O_NONBLOCK, opening a FIFO waits for a writer.
  int fd = open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return nullptr;
  struct stat st;
  FILE* file = nullptr;
  int plain = fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
  if (plain && fcntl(fd, F_SETFL, 0) == 0) file = fdopen(fd, "rb");
  if (!file) close(fd);
  if (notPlain) *notPlain = !plain;
  return file;
}

FILE* CreatePlainFile(const char* path) {
  // O_NOFOLLOW refuses a link; O_NONBLOCK keeps a FIFO without a reader from waiting, and the
  // emptying waits until the file is known to be a plain one.
  int fd = open(path, O_WRONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0666);
  if (fd < 0) return nullptr;
  struct stat st;
  FILE* file = nullptr;
  if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && fcntl(fd, F_SETFL, 0) == 0 &&
      ftruncate(fd, 0) == 0)
    file = fdopen(fd, "w");
  if (!file) close(fd);
  return file;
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

namespace {

// Replacements that may be in progress at once: a save of the result menu, a save of a failing
// worker, an export and the dump of a rebuild.
constexpr int PENDING_SLOTS = 4;
// The temporary names that an ending signal removes; a slot's name is whole before its flag
// is set and stays until the flag is cleared.
char PendingNames[PENDING_SLOTS][REPLACEMENT_PATH_SIZE];
std::atomic<int> PendingUsed[PENDING_SLOTS];

// Blocks the ending signals while a temporary name comes into being or goes, so that the
// handler never sees a name half made or one already renamed.
struct EndingSignalsBlocked {
  sigset_t previous;
  EndingSignalsBlocked() {
    sigset_t ending;
    sigemptyset(&ending);
    for (int s : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) sigaddset(&ending, s);
    pthread_sigmask(SIG_BLOCK, &ending, &previous);
  }
  ~EndingSignalsBlocked() { pthread_sigmask(SIG_SETMASK, &previous, nullptr); }
};

int ClaimPendingSlot(const char* name) {
  for (int slot = 0; slot < PENDING_SLOTS; slot++) {
    int free = 0;
    if (!PendingUsed[slot].compare_exchange_strong(free, -1)) continue;
    memcpy(PendingNames[slot], name, strlen(name) + 1);
    PendingUsed[slot] = 1;
    return 0;
  }
  return 1;
}

void ReleasePendingSlot(const char* name) {
  for (int slot = 0; slot < PENDING_SLOTS; slot++)
    if (PendingUsed[slot] == 1 && strcmp(PendingNames[slot], name) == 0) {
      PendingUsed[slot] = 0;
      return;
    }
}

// The mode bits that the umask takes from a new file, read without changing the umask, which
// other threads may be creating files under.
mode_t UmaskBits() {
  FILE* status = fopen("/proc/self/status", "r");
  char line[128];
  unsigned bits = 022;
  while (status && fgets(line, sizeof(line), status))
    if (sscanf(line, "Umask: %o", &bits) == 1) break;
  if (status) fclose(status);
  return mode_t(bits);
}

}  // namespace

int OpenReplacement(ReplacementFile* r, const char* pattern) {
  size_t n = strlen(pattern) + 1;
  if (n > sizeof(r->temporary)) return 1;
  memcpy(r->temporary, pattern, n);
  r->file = nullptr;
  int fd;
  {
    EndingSignalsBlocked blocked;
    fd = mkstemp(r->temporary);
    if (fd < 0) return 1;
    if (ClaimPendingSlot(r->temporary) != 0) {
      close(fd);
      unlink(r->temporary);
      return 1;
    }
  }
  // mkstemp makes the file private; a replacement gets what any new file of the user gets.
  static const mode_t mode = 0666 & ~UmaskBits();
  if (fchmod(fd, mode) == 0) r->file = fdopen(fd, "wb");
  if (r->file) return 0;
  close(fd);
  CommitReplacement(r, nullptr, 1);
  return 1;
}

int CommitReplacement(ReplacementFile* r, const char* path, int failed) {
  if (r->file) {
    failed = ferror(r->file) || failed;
    failed = fclose(r->file) != 0 || failed;
    r->file = nullptr;
  }
  EndingSignalsBlocked blocked;
  if (!failed) failed = rename(r->temporary, path) != 0;
  if (failed) unlink(r->temporary);
  ReleasePendingSlot(r->temporary);
  return failed;
}

void RemovePendingReplacements() {
  for (int slot = 0; slot < PENDING_SLOTS; slot++)
    if (PendingUsed[slot] == 1) unlink(PendingNames[slot]);
}
