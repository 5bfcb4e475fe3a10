// The dump of the rule database: the fixed region, the Source object and the grammar's
// symbol-name block in one file, mapped back on a later start at the same address.
#pragma once
#include <cstdint>

struct Source;

constexpr char DUMP_FILE_NAME[] = "source.zuv";

// What a runtime that cannot rebuild the database says when the dump cannot be used.
constexpr char DUMP_REBUILD_HINT[] =
    "Start the debug runtime once (./zuv 0) to rebuild source.zuv\n";

// One extra block that travels with a dump.
struct DumpBlock {
  const void* bytes;
  int32_t size;
};

// Writes the first regionSize bytes of the region, the object and the extra blocks under a
// temporary name and puts the file in place of fileName only once it is whole. 0 on success;
// 1 after the message, with no file of that name made or changed.
int DumpSource(int32_t regionSize, const char* fileName, const Source* object,
               const DumpBlock* blocks, int32_t blockCount);

// Maps a dump back: the region image at its address (RegionReserved), the Source into *object
// and each extra block into a new logged block ("ReAlloc-curarg") stored in its slot. The dump
// is taken only when it is provably this build's: its sizes fit the file, its layout
// fingerprint and checksum match, the Build folder's files (names, sizes, modification times)
// are those it was built from, and every pointer the Source holds lies in the region; until
// then *object stays untouched. 0 on success; 1 after the message, with nothing left mapped or
// allocated and the slots cleared.
int ReAlloc(const char* fileName, Source* object, char** const* slots, int32_t slotCount);

// Set when ReAlloc refused a dump because a file of the Build folder changed since it was
// written.
extern uint8_t DumpTablesChanged;

// When DumpLoaded is set: clears it and frees the grammar's symbol-name block that the dump
// brought.
void FreeDumpSymbols();
