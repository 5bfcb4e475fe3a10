// Process-wide values shared by all five runtimes.
#include "base/process.h"

// A page size, frequency or processor count of 0 is impossible, so 0 shows that the value is still
// unset.
uint32_t PageSize = 0;
int64_t PerfFrequency = 0;
int32_t ProcessorCount = 0;
int32_t ThreadCount = 0;
int32_t RebuildNeeded = 0;
uint8_t DumpLoaded = 0;
int32_t RegionReserved = 0;
uint8_t SourceRebuilt = 0;
uint8_t GrammarLoaded = 0;
uint8_t QuietCreation = 0;
uint8_t ConsistencyChild = 0;
uint8_t SharedRecordReplay = 0;
uint8_t ConsistencyCleanup = 0;
String* strConsistenceCheck = nullptr;
const String* ConsistencyReference = nullptr;
int32_t BenchmarkMode = 0;
int32_t TestScriptMode = 0;
// Stays -1 until a run records its first monster.
int32_t FirstMonster = -1;
