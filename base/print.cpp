// Locked printing, message levels and the log file.
#include "base/print.h"

#include <sched.h>

#include <cstdarg>
#include <cstdlib>

#include "base/format.h"
#include "platform/codepage.h"
#include "platform/console.h"
#include "platform/files.h"

std::atomic<int32_t> PrintLock{0};
int32_t MessageLevel = 0;
int32_t ConsoleThreshold = 0;
int32_t LogThreshold = -1;
int32_t TraceThreshold = 0;
FILE* LogFile = stdout;

static const char LOG_FILE_NAME[] = "debug.out";

// Spins this often with a pause before yielding the processor to the holder.
static const int SPINS_BEFORE_YIELD = 64;

static thread_local int HoldsPrintLock = 0;

void WriteErrorText(const char* text, size_t n) {
  for (size_t i = 0; i < n; i++) {
    char utf8[4];
    uint32_t cp = Cp1252ToUnicode(uint8_t(text[i]));
    fwrite(utf8, 1, EncodeUtf8(cp ? cp : '?', utf8), stderr);
  }
}

// A message that the standard output refuses goes to standard error, so that a run whose
// output is lost still says why it ended.
static void WriteStandard(const char* text, int n) {
  if (ConsoleWrite(ConsoleStandard(), text, n, CODE_PAGE_1252) == n) return;
  WriteErrorText(text, size_t(n));
  fflush(stderr);
}

int LockPrint(std::atomic<int32_t>* lock) {
  for (;;) {
    int spins = 0;
    while (lock->load(std::memory_order_relaxed) != 0) {
      if (++spins < SPINS_BEFORE_YIELD) {
        __builtin_ia32_pause();
      } else {
        sched_yield();
        spins = 0;
      }
    }
    if (lock->exchange(1, std::memory_order_acquire) == 0) break;
  }
  HoldsPrintLock = 1;
  return 1;
}

int PrintLockHeldHere() { return HoldsPrintLock; }

// Formats into a buffer that PrintLock protects; a longer message gets a temporary block
// from the plain heap, since the logged allocator traces through this very routine.
int LockedPrint(const char* format, ...) {
  static char buffer[4096];
  char* text = buffer;
  va_list args;
  va_start(args, format);
  int n = FormatTextV(buffer, sizeof(buffer), format, args);
  va_end(args);
  if (n >= int(sizeof(buffer))) {
    text = static_cast<char*>(malloc(size_t(n) + 1));
    if (text) {
      va_start(args, format);
      FormatTextV(text, size_t(n) + 1, format, args);
      va_end(args);
    } else {
      text = buffer;
      n = int(sizeof(buffer)) - 1;
    }
  }
  if (n > 0) {
    if (MessageLevel <= ConsoleThreshold) WriteStandard(text, n);
    if (MessageLevel <= LogThreshold) {
      if (LogFile == stdout)
        WriteStandard(text, n);
      else
        fwrite(text, 1, size_t(n), LogFile);
    }
  }
  if (text != buffer) free(text);
  MessageLevel = 0;
  HoldsPrintLock = 0;
  PrintLock.store(0, std::memory_order_release);
  return 0;
}

void UpdateLogLevels(const LogSettings& s) {
  if (s.extendedDebug)
    ConsoleThreshold = 3;
  else if (s.debugOutput)
    ConsoleThreshold = 2;
  else if (s.chooseClass || s.chooseAll)
    ConsoleThreshold = 1;
  else
    ConsoleThreshold = 0;
  TraceThreshold = ConsoleThreshold > LogThreshold ? ConsoleThreshold : LogThreshold;
}

int OpenLogFile() {
  // A link of that name is refused, not followed out of the working folder.
  FILE* f = CreatePlainFile(LOG_FILE_NAME);
  if (!f) return 1;
  LogFile = f;
  return 0;
}

void FlushLogFile() {
  FILE* log = LogFile;
  if (log != stdout) fflush(log);
}

void CloseLogFile() {
  if (LogFile != stdout) {
    // An ending signal flushes LogFile: it must never see the closed one.
    FILE* log = LogFile;
    LogFile = stdout;
    fclose(log);
  }
}
