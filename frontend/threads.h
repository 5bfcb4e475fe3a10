// The creating threads of a run: character 0 on the main thread, the others in contiguous
// ranges, one range per thread; and the loop and benchmark modes, which create one character
// again and again.
#pragma once
#include <atomic>
#include <cstdint>

#include "random/hand_over.h"

namespace std {
class thread;
}

class Character;

namespace ZUV_RT {

// One creating thread and its range of characters [first, end).
struct ThreadData {
  int32_t index;  // 0 for the main thread
  int32_t first;
  int32_t end;
  uint8_t isMain;
  std::thread* handle;  // the started thread; none for the main thread
  int32_t handleValue;  // the number that messages show for the thread; 0 for the main thread
  // Loop mode: passes of this thread's character, and the pass count at which the statistics
  // line was last due. Each thread counts its own passes, so that what a pass adds depends on
  // nothing another thread does.
  int32_t loopCounter;
  int32_t statsMark;
};

// The run's records were read from a file (run_batch sets it for the run): a replay of one that
// fails ends the run, not the program.
extern int32_t RunFromFile;

// The loop mode was stopped; a worker ends its loop when it sees it.
extern std::atomic<int32_t> StopAll;
// Worker threads whose range is done.
extern std::atomic<int32_t> FinishedThreads;

// Creates every character of the run and writes the overview table. Returns the buffer to show
// first: 1 for a run of one character, else 0; -1 when a thread could not be started (the
// threads started before it have ended); the main thread's non-zero run_thread result.
int run_main();

// Creates the characters of the range; 0, or 1 when the user stopped the loop mode with N or Q.
int run_thread(ThreadData* data);

// Creates the character again on the calling thread as a run creates it: a step back in a
// manual choice creates it once more by replay, and a replay that ends here leaves the record
// to be reseeded at its next creation.
void CreateAgain(Character* character);
// Creates the character from its record read from a file, number index of the file: 1 when it
// was made; 0 when its replay failed where a fresh creation would end the program, which is
// reported with the record's number and leaves nothing of the replay in use.
int ReplayRecordOfFile(Character* character, int32_t index);
// A step back inside a later change of the character: creates it again by replay, its recorded
// changes and the answers up to the one before the step included.
void CreateAgainAfterStepBack(Character* character);

// Splits the characters [start, charCount) over threadCount threads in contiguous ranges, the
// first thread (the main thread) taking the first range.
void SplitRanges(ThreadData* threads, int32_t threadCount, int32_t charCount, int32_t start);

// Starts a thread that runs run_thread on the entry and keeps its handle there; 0 when it
// runs. Tests put a starter here that fails.
typedef int (*ThreadStarter)(ThreadData* data);
extern ThreadStarter StartThread;
int StartSystemThread(ThreadData* data);

}  // namespace ZUV_RT
