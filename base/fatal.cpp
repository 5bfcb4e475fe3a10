// Fatal exits and error raising.
#include "base/fatal.h"

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>

#include "base/files.h"
#include "base/print.h"
#include "platform/console.h"
#include "platform/input.h"

static const int FAILURE_STATUS = 1;

namespace {

// The first file that could not be written, as the standard output shows file names (no byte
// of it steers a terminal); the name is whole before the count says it is there.
constexpr size_t FAILED_PATH_SIZE = 1100;
char FailedFile[ShownNameSize(FAILED_PATH_SIZE)];
std::atomic<int32_t> FailedFiles{0};
std::atomic<int32_t> FailedFileKept{0};

}  // namespace

thread_local constinit int ReplayFailureReturns = 0;

void ThrowError(const char* text) { throw xError{text}; }

void ReturnFromFailedReplay() {
  if (ReplayFailureReturns && !PrintLockHeldHere()) throw xReplayFailed{};
}

void NoteFailedFile(const char* path) {
  if (FailedFiles++ != 0) return;
  char kept[FAILED_PATH_SIZE];
  snprintf(kept, sizeof(kept), "%s", path);
  ShownFileName(kept, FailedFile);
  FailedFileKept = 1;
}

int StatusAfterOutput(int status) {
  int failed = 0;
  if (ConsoleOutputFailed()) {
    fputs("Error: Standard Output failed, the output is incomplete\n", stderr);
    failed = 1;
  }
  if (FailedFiles > 0) {
    int32_t others = FailedFiles - 1;
    const char* name = FailedFileKept ? FailedFile : "a File";
    fputs("Error: Could not write ", stderr);
    WriteErrorText(name, strlen(name));
    if (others > 0) fprintf(stderr, " and %d more File(s)", others);
    fputs("\n", stderr);
    failed = 1;
  }
  fflush(stderr);
  return status || !failed ? status : FAILURE_STATUS;
}

void EndProcess(int status) {
  ConsoleRestoreTerminal();
  status = StatusAfterOutput(status);
  fflush(stderr);
  CloseLogFile();
  _Exit(status);
}

void FatalQuit() {
  ReturnFromFailedReplay();
  // The fatal path may start inside a print (an allocation traced under the lock).
  if (!PrintLockHeldHere()) LockPrint(&PrintLock);
  MessageLevel = 0;
  LockedPrint("Quitting due to error\n");
  // The standard buffer shows the messages; the terminal reads the Enter in its normal mode.
  ConsoleRestoreTerminal();
  DiscardInput();
  ReadChar();
  EndProcess(FAILURE_STATUS);
}

void ExitOnUncaughtError(const char* text) {
  if (!PrintLockHeldHere()) LockPrint(&PrintLock);
  MessageLevel = 0;
  LockedPrint("Fatal error in %s\n", text ? text : "?");
  EndProcess(FAILURE_STATUS);
}

namespace {

// The name of what is being thrown; the handler runs on the thread that threw it.
[[noreturn]] void OnTerminate() {
  std::exception_ptr thrown = std::current_exception();
  if (!thrown) ExitOnUncaughtError("std::terminate");
  try {
    std::rethrow_exception(thrown);
  } catch (const xError& e) {
    ExitOnUncaughtError(e.text);
  } catch (const xRestartChar&) {
    ExitOnUncaughtError("xRestartChar");
  } catch (const xReplayFailed&) {
    ExitOnUncaughtError("xReplayFailed");
  } catch (const std::exception& e) {
    ExitOnUncaughtError(e.what());
  } catch (...) {
    ExitOnUncaughtError("unknown error");
  }
}

}  // namespace

void RouteTerminateToFatalExit() { std::set_terminate(OnTerminate); }
