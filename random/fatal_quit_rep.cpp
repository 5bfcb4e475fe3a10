// The fatal exit of the generator that can leave a reproduction of the failing character.
#include "random/fatal_quit_rep.h"

#include <cstdio>
#include <cstring>

#include "base/fatal.h"
#include "base/print.h"
#include "base/process.h"
#include "base/run_state.h"
#include "base/runtime_dispatch.h"
#include "platform/input.h"
#include "random/hand_over.h"
#include "random/rep_file.h"
#include "random/shared_records.h"
#include "random/thread_generators.h"

namespace ZUV_RT {

namespace {

#if !ZUV_DEBUG_RUNTIME
// A release build hands the failed character to the debug runtime, which re-creates it with
// all its checks and traces and returns here when the user leaves it.
void OfferDebugReplay() {
  Print("Press [D] to reproduce this character in Debug Runtime\n");
  DiscardInput();
  int key = ReadKey();
  if (key != 'd' && key != 'D') return;
  StopOtherCreators();
  SharedRecordReplay = 1;
  memcpy(&SharedRecord, &RecordCopy, sizeof(CreationRecord));
  static char empty[] = "";
  static char* noArguments[] = {empty, nullptr};
  // The debug runtime sizes the generator memory through its logged allocator, which never
  // saw these plain heap blocks: it starts without them and they come back afterwards.
  IsaacState* seedData = IsaacSeedData;
  IsaacState** seedPointers = IsaacSeedPointers;
  IsaacSeedData = nullptr;
  IsaacSeedPointers = nullptr;
  RunRuntime(DEBUG_RUNTIME, 1, noArguments);
  IsaacSeedData = seedData;
  IsaacSeedPointers = seedPointers;
}
#endif

}  // namespace

void FatalQuitRep(int32_t save, CreationRecord* record) {
  // A record of a file that fails is the file's fault: nothing to save, nothing to hand over.
  ReturnFromFailedReplay();
  // A thread that fails while another hands over leaves the screen and the keys to that one.
  ParkDuringHandOver();
  LoopMode = 0;
  if (SavingOn && save) {
    SaveReproduction("error.rep", 0, record, 1, 1);
#if !ZUV_DEBUG_RUNTIME
    OfferDebugReplay();
#endif
  }
  if (LogFile != stdout) {
    CloseLogFile();
    LogThreshold = -1;
    UpdateLogLevels();
  }
  FatalQuit();
}

void CreationDeadEnd(CreationRecord* record) {
  if (AbandonAtDeadEnd) throw xRestartChar{};
  FatalQuitRep(1, record);
}

}  // namespace ZUV_RT
