// Reproduction files: the creation records of a run, or of one character, in the folder
// "save", from which the characters can be created again exactly.
//
// Layout, little-endian, no padding:
//   offset  0  4 bytes  REP_MAGIC "ZUVR", no terminating zero
//   offset  4  int32    count n of records, 1 to MAX_REP_RECORDS
//   offset  8  int32    base HG of the run
//   offset 12  n CreationRecords, in character order, each with ReseedRequest 1 and its stack
//              closed by STACK_END_MARKER at word StackCount + 1
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "random/record_types.h"

constexpr char REP_MAGIC[4] = {'Z', 'U', 'V', 'R'};
constexpr size_t REP_HEADER_SIZE = 12;
// The most characters a run can have.
constexpr int32_t MAX_REP_RECORDS = 99;

namespace ZUV_RT {

// The HG of the run's first character, written as the base HG of a file that holds fewer
// records than the run; run control points it at that character's HG while the run exists
// (null: 0).
extern const int32_t* FirstCharacterCR;

// Allocates the run storage for CharCount characters and returns their records.
typedef CreationRecord* (*RunAllocator)();

// The check of a record against the rule database and the generator, which the caller brings:
// the name of the first field they cannot take, or null.
typedef const char* (*RecordCheck)(const CreationRecord& record);

// Closes the stacks of n records (records null: RecordCopy, n 1) and writes them as
// "save/<name>"; an empty name writes no file. Does nothing unless recording, Reproducible
// or force. With unique, an existing file is never replaced: the name gets the first free
// number before its ".rep". A file that cannot be written is reported on the spot, without a
// wait for a key, and noted for the process's exit status; the result is then the message
// shown, otherwise null. creatureHG: the HG of the one creature saved out of a larger run, which
// the header holds as a run of that creature alone holds its own, so that the file's load saves
// again byte for byte; null takes the run's first character's.
const char* SaveReproduction(const char* name, int32_t force, CreationRecord* records, int32_t n,
                             int32_t unique, const int32_t* creatureHG = nullptr);

// Asks for a file name and reads that file for replay (or takes SharedRecord when another
// runtime hands a character over): sets CharCount and BaseCR, allocates the run and fills
// its records. 0 when the records are ready, 1 when nothing was loaded.
int LoadReproduction(RunAllocator allocate, RecordCheck checkRules);

// The reading part of LoadReproduction, from an open file: checks everything before it
// trusts anything, each record's fields against their ranges and then against checkRules; 1 and
// a message, with nothing loaded, for a file that is not sound.
int ReadReproduction(FILE* file, RunAllocator allocate, RecordCheck checkRules);

// Prints every name that the pattern (folder/wildcard) finds, except names beginning with '.',
// as ShownFileName shows it.
void ListFiles(const char* pattern);

}  // namespace ZUV_RT
