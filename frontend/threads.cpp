// The creating threads of a run, the step back of a manual choice, and the loop and benchmark
// modes with their statistics and keys.
#include "frontend/threads.h"

#include <cstdio>
#include <cstring>
#include <system_error>
#include <thread>

#include "base/allocator.h"
#include "base/fatal.h"
#include "base/print.h"
#include "base/process.h"
#include "base/run_state.h"
#include "base/screens.h"
#include "base/string.h"
#include "generator/generator.h"
#include "platform/clock.h"
#include "platform/input.h"
#include "random/creation_record.h"
#include "random/rep_file.h"
#include "sheet/sheet.h"

namespace ZUV_RT {

int32_t RunFromFile = 0;
std::atomic<int32_t> StopAll{0};
std::atomic<int32_t> FinishedThreads{0};
ThreadStarter StartThread = StartSystemThread;

namespace {

// The main thread looks at the finished workers this often.
constexpr int WAIT_MILLISECONDS = 10;
// Loop mode: a statistics line at most every this many passes; the processor is given up
// every this many passes, so that the console stays responsive.
constexpr int32_t STATISTICS_PASSES = 100;
constexpr int32_t YIELD_PASSES = 256;
// In loop mode a pass adds levels (LoopCounter mod 49) this many times: (LoopCounter mod 9) - 5.
constexpr int32_t LOOP_LEVEL_CYCLE = 49;
constexpr int32_t LOOP_REPEAT_CYCLE = 9;
constexpr int32_t LOOP_REPEAT_OFFSET = 5;
constexpr int64_t MICROSECONDS = 1000000;

// Loop statistics, kept by the main thread: the start of the measurement and the sums of the
// creation and sheet times of its passes (1 at the start, so that no average divides by 0).
int64_t RunStart = 0;
int64_t LoopTimeSum = 1;
int64_t LoopSheetSum = 1;
// Passes of all threads since the start of the measurement, for the creation rate.
std::atomic<int32_t> LoopTotal{0};

// A character restarted by a step back is being replayed; manual choices use one thread.
int32_t RetryReplay = 0;

enum LoopKey { LOOP_GOES_ON, LOOP_DRAWS, LOOP_STOPPED };

// Character i's sheet, its header naming the creating thread.
void ShowCharacterOfThread(const ThreadData* td, int32_t i) {
  const SheetThread thread = {td->index, td->handleValue};
  ShowCharacter(&Characters[i], i + 1, 0, nullptr, &thread);
}

// The next creation of the character replays its answers up to the one before the step back.
void PrepareStepBackReplay(Character* c) {
  *CurrentStackCount = uint32_t(reposused);
  SaveReproduction("", 1, nullptr, 1, 0);
  c->Record->ReplayFlag = 1;
  RetryReplay = 1;
}

// Creates the character; a step back in a manual choice creates it again, replaying the
// answers up to the one before the step.
void CreateWithRestarts(Character* c) {
  for (;;) {
    try {
      CreateCharacter(c, 0);
      return;
    } catch (const xRestartChar&) {
      PrepareStepBackReplay(c);
    }
  }
}

// A replay given up half way: the recording state points back at the setup stack, since the
// run and its records are freed next.
void AbandonReplay() {
  RetryReplay = 0;
  Replaying = 0;
  ReplayActive = 0;
  CurrentStack = SetupStack;
  CurrentStackCount = &SetupStackCount;
}

void AddLoopLevels(Character* c, int32_t loopCounter) {
  int32_t times = loopCounter % LOOP_REPEAT_CYCLE - LOOP_REPEAT_OFFSET;
  for (int32_t k = 0; k < times; k++) AddLevels(c, loopCounter % LOOP_LEVEL_CYCLE, 0);
}

// The .rep file of a replay is read whole when it is loaded, so no file is left to close.
void EndReplay(Character* c, int32_t replayingAtStart) {
  if (!((replayingAtStart && !ConsistencyChild) || Replaying)) return;
  RetryReplay = 0;
  Replaying = 0;
  c->Record->ReseedRequest = 1;
}

int64_t AtLeastOne(int64_t value) { return value < 1 ? 1 : value; }

void PrintLoopStatistics(const ThreadData* td, const Character* c, int32_t total) {
  int64_t elapsed = AtLeastOne(PerfCounter() - RunStart);
  int64_t rate = AtLeastOne(int64_t(total) * PerfFrequency / elapsed);
  int64_t averageTime = LoopTimeSum / td->loopCounter;
  char line[256];
  int n = snprintf(line, sizeof(line),
                   "%d Loop (%lld/%3d usec, %lld / sec    -    AVG: %lld/%3lld usec, %lld / sec "
                   "(%lld))",
                   total, (long long)c->CreateTime, c->SheetTime,
                   (long long)(MICROSECONDS / AtLeastOne(c->CreateTime)), (long long)averageTime,
                   (long long)(LoopSheetSum / td->loopCounter),
                   (long long)(MICROSECONDS / AtLeastOne(averageTime)), (long long)rate);
  ConsoleWrite(ConsoleStandard(), line, n < int(sizeof(line)) ? n : int(sizeof(line)) - 1,
               CODE_PAGE_1252);
  if (c->IsMixed) Print(" Dummy: %lld", (long long)c->ClassPartTime);
  Print("\n");
}

// The main thread's statistics of a loop pass.
void CountLoopPass(ThreadData* td, const Character* c) {
  LoopTimeSum += c->CreateTime;
  LoopSheetSum += c->SheetTime;
  int32_t total = LoopTotal;
  if (total < td->statsMark + STATISTICS_PASSES) return;
  td->statsMark = total - total % STATISTICS_PASSES;
  PrintLoopStatistics(td, c, total);
}

void RestartMeasurement(ThreadData* td) {
  LoopTimeSum = 1;
  LoopSheetSum = 1;
  RunStart = PerfCounter();
  LoopTotal = 0;
  td->loopCounter = 0;
  td->statsMark = 0;
}

// The keys of the loop mode; only the lower-case letters act. The end of the input stops the
// loop as Q does: nobody could stop it any more.
LoopKey TakeLoopKey(ThreadData* td) {
  if (!KeyWaiting()) return LOOP_GOES_ON;
  switch (ReadKey()) {
    case 'l':
      ClearConsole(-1);
      LoopMode = 0;
      StopAll = 1;
      return LOOP_DRAWS;
    case 'n':
      LoopMode = 0;
      RestartRequested = 1;
      StopAll = 1;
      return LOOP_STOPPED;
    case 'r':
      RestartMeasurement(td);
      return LOOP_GOES_ON;
    case 'q':
    case KEY_END_OF_INPUT:
      StopAll = 1;
      QuitRequested = 1;
      return LOOP_STOPPED;
  }
  return LOOP_GOES_ON;
}

// Creates character i, in loop mode again and again; 1 when the user stopped the run.
int CreatePasses(ThreadData* td, int32_t i, int32_t replayingAtStart) {
  Character* c = &Characters[i];
  for (;;) {
    // The first creation of a record read from a file is its replay; a failed one ends the run.
    if (RunFromFile && c->Record->ReplayFlag) {
      if (!ReplayRecordOfFile(c, i)) {
        RestartRequested = 1;
        return 1;
      }
    } else {
      CreateWithRestarts(c);
    }
    if (LoopMode) AddLoopLevels(c, td->loopCounter);
    ShownHP[i + 1] = c->HPShown;
    if (LoopMode && SheetSuppress) ShowCharacterOfThread(td, i);
    EndReplay(c, replayingAtStart);
    td->loopCounter++;
    LoopTotal++;
    if (!LoopMode) return 0;
    if (td->isMain) CountLoopPass(td, c);
    if (td->loopCounter % YIELD_PASSES == 0) std::this_thread::yield();
    ParkDuringHandOver();
    if (!td->isMain) {
      if (StopAll) return 0;
    } else {
      LoopKey key = TakeLoopKey(td);
      if (key == LOOP_STOPPED) return 1;
      if (key == LOOP_DRAWS) return 0;
    }
    c->Record->HitPoints = HIT_POINTS_UNSET;
  }
}

void DrawCharacter(ThreadData* td, int32_t i) {
  ClearConsole(i + 1);
  ShowCharacterOfThread(td, i);
  if (td->isMain && !ConsistencyChild) ConsoleSetActive(Screen[i + 1]);
}

// A worker's end: an error that escapes ends the process (the fatal exits end it from any
// thread without running the static destructors under the other threads).
void ThreadEntry(ThreadData* data) {
  // A worker allocates its texts where its runtime's main thread does.
  SetTextHeap(ZUV_DEBUG_RUNTIME ? TEXT_LOGGED : TEXT_PLAIN);
  try {
    run_thread(data);
  } catch (const xError& e) {
    ExitOnUncaughtError(e.text);
  } catch (...) {
    ExitOnUncaughtError("run_thread");
  }
}

void JoinThreads(ThreadData* threads, int32_t count) {
  for (int32_t t = 1; t < count; t++) {
    if (!threads[t].handle) continue;
    threads[t].handle->join();
    delete threads[t].handle;
    threads[t].handle = nullptr;
  }
}

void GiveContext(int32_t first, int32_t end, int32_t thread) {
  for (int32_t i = first; i < end; i++) Characters[i].Context = CharContexts[thread];
}

// Character 0 alone on the main thread.
int CreateFirstCharacter(ThreadData* td) {
  td->index = 0;
  td->first = 0;
  td->end = 1;
  td->isMain = 1;
  GiveContext(0, 1, 0);
  return run_thread(td);
}

// The other characters, one range per thread, the main thread taking the first.
int CreateOnThreads(ThreadData* threads) {
  int32_t count = ThreadCount;
  SplitRanges(threads, count, CharCount, Duplicated ? 0 : 1);
  for (int32_t t = 0; t < count; t++) GiveContext(threads[t].first, threads[t].end, t);
  for (int32_t t = 1; t < count; t++) {
    if (StartThread(&threads[t]) == 0) continue;
    // No started thread may outlive the run storage it works on.
    Print("Could not Create Thread\n");
    StopAll = 1;
    JoinThreads(threads, t);
    return -1;
  }
  int result = run_thread(&threads[0]);
  if (count > 1) Print("Waiting for Threads to terminate\n");
  while (FinishedThreads < count - 1) SleepMilliseconds(WAIT_MILLISECONDS);
  JoinThreads(threads, count);
  return result;
}

}  // namespace

void SplitRanges(ThreadData* threads, int32_t threadCount, int32_t charCount, int32_t start) {
  int32_t previous = start;
  for (int32_t t = 0; t < threadCount; t++) {
    ThreadData& d = threads[t];
    int64_t end = int64_t(charCount - start) * (t + 1) / threadCount + start;
    d.index = t;
    d.handleValue = t;
    d.isMain = t == 0;
    d.first = previous;
    d.end = end < charCount ? int32_t(end) : charCount;
    previous = d.end;
  }
}

int StartSystemThread(ThreadData* data) {
  try {
    SetNewTag("run_main-thread");
    data->handle = new std::thread(ThreadEntry, data);
    return 0;
  } catch (const std::system_error&) {
    return 1;
  }
}

int run_main() {
  StopAll = 0;
  FinishedThreads = 0;
  LoopTotal = 0;
  size_t size = sizeof(ThreadData) * size_t(ThreadCount);
  ThreadData* threads = static_cast<ThreadData*>(mallocloga(size, "run_main-threaddata"));
  memset(static_cast<void*>(threads), 0, size);
  RunStart = PerfCounter();
  int result = 0;
  if (CharCount > 0 && !Duplicated) result = CreateFirstCharacter(&threads[0]);
  if (result == 0 && (CharCount > 1 || Duplicated)) result = CreateOnThreads(threads);
  freeloga(threads);
  if (result != 0) return result;
  // Later changes in the result menu run on the main thread, with thread 0's context.
  GiveContext(0, CharCount, 0);
  int first = CharCount == 1 ? 1 : 0;
  if (!ConsistencyChild && CharCount > 0) {
    ConsoleSetActive(Screen[first]);
    DoTable();
  }
  return first;
}

void CreateAgain(Character* c) {
  CreateWithRestarts(c);
  EndReplay(c, 0);
}

int ReplayRecordOfFile(Character* c, int32_t index) {
  ReplayFailureReturns = 1;
  try {
    CreateWithRestarts(c);
  } catch (const xReplayFailed&) {
    ReplayFailureReturns = 0;
    AbandonReplay();
    Print("Invalid Reproduction File: Record %d could not be reproduced\n", index);
    return 0;
  }
  ReplayFailureReturns = 0;
  return 1;
}

void CreateAgainAfterStepBack(Character* c) {
  PrepareStepBackReplay(c);
  CreateAgain(c);
}

int run_thread(ThreadData* td) {
  int32_t replayingAtStart = Replaying;
  if (ConsistencyChild) SheetSuppress = 0;
  int result = 0;
  EnterCreation();
  for (int32_t i = td->first; i < td->end && result == 0; i++) {
    ParkDuringHandOver();
    Print("Generating Char %d (Thread: %d)\n", i, td->handleValue);
    if (td->isMain && (ChooseAll || ChooseClass) && !ConsistencyChild)
      ConsoleSetActive(Screen[0]);
    td->loopCounter = 0;
    td->statsMark = 0;
    result = CreatePasses(td, i, replayingAtStart);
    SheetSuppress = 0;
    bool stoppedByUser = result != 0 || (!td->isMain && (QuitRequested || RestartRequested));
    if (stoppedByUser) continue;
    SaveCarriedState(&Characters[i], &CarriedStates[i]);
    DrawCharacter(td, i);
  }
  LeaveCreation();
  if (!td->isMain) FinishedThreads++;
  return result;
}

}  // namespace ZUV_RT
