// Process-wide values shared by all five runtimes.
#pragma once
#include <cstdint>

class String;

extern uint32_t PageSize;
extern int64_t PerfFrequency;
extern int32_t ProcessorCount;
extern int32_t ThreadCount;         // creating threads of a run; the runtime entry adjusts it
extern int32_t RebuildNeeded;       // the rule database must be rebuilt
extern uint8_t DumpLoaded;          // "source.zuv" was mapped back
extern int32_t RegionReserved;      // the fixed region is reserved
extern uint8_t SourceRebuilt;       // the rule database was rebuilt; never twice per process
extern uint8_t GrammarLoaded;       // the script grammar is compiled
// Creations print no "Creating Mixed Char" notice: set by the consistency check and by the
// profiling pass of a rebuild while they create.
extern uint8_t QuietCreation;
extern uint8_t ConsistencyChild;    // a runtime runs as the consistency check's child
extern uint8_t SharedRecordReplay;  // the next runtime entry replays the shared record
extern uint8_t ConsistencyCleanup;  // the next runtime entry only deletes its captured text
extern int32_t BenchmarkMode;       // the run is the benchmark mode
extern int32_t TestScriptMode;      // the run executes the test script
extern int32_t FirstMonster;        // first monster of the run, -1 while there is none

// The sheet texts that a runtime running as the consistency check's child collects; its entry
// creates this text, and deletes it on the clean-up call.
extern String* strConsistenceCheck;
// The sheet text of runtime 0 in the current consistency pass, against which the other
// runtimes' sheet writers compare each line as they collect it; none while runtime 0 runs.
extern const String* ConsistencyReference;
