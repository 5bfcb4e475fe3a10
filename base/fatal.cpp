// Fatal exits and error raising.
#include "base/fatal.h"

#include <cstdio>
#include <cstdlib>
#include <exception>

#include "base/print.h"
#include "platform/console.h"
#include "platform/input.h"

static const int FAILURE_STATUS = 1;

thread_local int ReplayFailureReturns = 0;

void ThrowError(const char* text) { throw xError{text}; }

void ReturnFromFailedReplay() {
  if (ReplayFailureReturns && !PrintLockHeldHere()) throw xReplayFailed{};
}

int StatusAfterOutput(int status) {
  if (!ConsoleOutputFailed()) return status;
  fputs("Error: Standard Output failed, the output is incomplete\n", stderr);
  fflush(stderr);
  return status ? status : FAILURE_STATUS;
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
