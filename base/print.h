// Locked printing with message levels: every line of every thread and runtime goes through
// PrintLock, to the console up to ConsoleThreshold and to LogFile up to LogThreshold.
#pragma once
#include <atomic>
#include <cstdint>
#include <cstdio>

extern std::atomic<int32_t> PrintLock;  // 0 free, 1 held
extern int32_t MessageLevel;            // level of the message being printed; the holder's
extern int32_t ConsoleThreshold;        // highest level shown on the console
extern int32_t LogThreshold;            // highest level written to LogFile; -1 writes nothing
extern int32_t TraceThreshold;          // max(ConsoleThreshold, LogThreshold)
extern FILE* LogFile;                   // the standard output, or "debug.out" while logging

// The run settings that decide the console threshold (see UpdateLogLevels).
struct LogSettings {
  int32_t extendedDebug;
  int32_t debugOutput;
  int32_t chooseClass;
  int32_t chooseAll;
};

// Writes a text of the program (code page 1252) to standard error as UTF-8, as the console
// shows it on the standard output.
void WriteErrorText(const char* text, size_t n);

// Spins until the lock is ours; returns 1.
int LockPrint(std::atomic<int32_t>* lock);

// Prints as the lock holder, then releases PrintLock and resets MessageLevel; returns 0.
int LockedPrint(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Non-zero when the calling thread holds PrintLock (the fatal exit must not wait for itself).
int PrintLockHeldHere();

// Recomputes ConsoleThreshold and TraceThreshold from the run settings and LogThreshold.
void UpdateLogLevels(const LogSettings& settings);

// Opens "debug.out" as LogFile (truncating); 0 on success. A symbolic link, a FIFO, a device
// or a folder of that name is refused.
int OpenLogFile();

// Writes out what LogFile holds in its buffer; an ending signal's last act on the log.
void FlushLogFile();

// Closes LogFile when it is not the standard output and makes the standard output LogFile.
void CloseLogFile();

// A level-0 message: lock, print, release.
#define Print(...) (LockPrint(&PrintLock), LockedPrint(__VA_ARGS__))

// A trace of the given level; nothing is formatted unless TraceThreshold reaches it.
#define Trace(level, ...)                                \
  do {                                                   \
    if (TraceThreshold >= (level)) {                     \
      LockPrint(&PrintLock);                             \
      MessageLevel = (level);                            \
      LockedPrint(__VA_ARGS__);                          \
    }                                                    \
  } while (0)
