// Folders, files and the program's own path.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>

// 0 when a folder of that name exists or was created, 1 otherwise (also for a plain file).
int MakeFolder(const char* name);

// Builds folder + name + suffix such that a typed name cannot leave the folder: '/' and '\\'
// become '-', and so do leading dots. A name that holds nothing but dots before the extension
// it ends with (".rep", "...rep") keeps that extension behind a '-' for each dot, at least one
// ("-.rep", "--.rep"), so that it is neither hidden nor stripped of its extension. 0 for an
// empty name or a path that does not fit in size.
int PathInFolder(char* path, size_t size, const char* folder, const char* name, const char* suffix,
                 const char* extension);

// Writes the program file's full path (NUL-terminated) into out; returns its length,
// or 0 when it cannot be read or does not fit in size - 1 bytes.
size_t ProgramFilePath(char* out, size_t size);

// Opens the file for binary reading only when it is a plain file: a FIFO or a device, which
// could block the open or a read for ever, or a folder gives null as a missing file does, and
// sets *notPlain (when given) to 1; a file that cannot be opened at all sets it to 0.
FILE* OpenPlainFile(const char* path, int* notPlain = nullptr);

// Opens the file for writing, empty, created with the mode 0666 leaves under the umask; a
// symbolic link of that name, a FIFO, a device or a folder is refused (null), never followed
// or waited on.
FILE* CreatePlainFile(const char* path);

// The size of an open plain file; -1 for anything else (a folder, a device).
int64_t OpenFileSize(FILE* file);

// The entries of one folder, in the order the file system gives them ("." and ".." included).
struct FolderListing {
  void* handle;
};

// 0 and an open listing, or 1 when the folder cannot be read.
int OpenFolderListing(FolderListing* listing, const char* folder);

// The next entry's name (valid until the next call), or none after the last one; *isFolder
// tells whether the entry is a folder (a link counts as what it points to).
const char* NextFolderEntry(FolderListing* listing, int* isFolder);

// What identifies an entry's content without reading it: size -1 when it cannot be examined.
struct EntryStamp {
  int isFolder;
  int64_t size;
  int64_t modified;  // nanoseconds since the epoch
};

// NextFolderEntry with the entry's stamp in place of the folder flag.
const char* NextFolderEntryStamp(FolderListing* listing, EntryStamp* stamp);

void CloseFolderListing(FolderListing* listing);

// The time of day as EntryStamp's modified counts it.
int64_t FileTimeNow();

// Puts a read-only /dev/null in place of every standard stream that the process was started
// without, so that no file opened later takes its number: a write to a closed standard output
// then fails as it should instead of landing in a table or a save.
void HoldClosedStandardStreams();

// A file written beside its final name and put in its place only once whole, so that no
// failure and no ending signal costs the old file or leaves a cut one.
constexpr size_t REPLACEMENT_PATH_SIZE = 1100;
struct ReplacementFile {
  FILE* file;
  char temporary[REPLACEMENT_PATH_SIZE];
};

// Creates a temporary file from the pattern (a path in the final file's folder whose name ends
// in six X) with the mode a new file gets under the process's umask, and opens it for binary
// writing; 0 on success. Until it is committed or abandoned, an ending signal removes it.
int OpenReplacement(ReplacementFile* replacement, const char* pattern);

// Closes the file and renames it to path, when no write failed, the close succeeded and failed
// is 0; otherwise removes the temporary file. 0 when the file is now in place.
int CommitReplacement(ReplacementFile* replacement, const char* path, int failed);

// Removes the temporary files of every replacement in progress; safe in a signal handler.
void RemovePendingReplacements();
