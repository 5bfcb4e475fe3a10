// The two final ways to stop on an error, and the manual "one step back".
#pragma once

// The error value of ThrowError: the name of the routine that could not go on.
struct xError {
  const char* text;
};

// Thrown by the random front ends on the manual answer -3; caught around each creation.
struct xRestartChar {};

// Thrown in place of a fatal exit while the calling thread replays a record read from a file:
// the failure is the file's, so the run control reports it and goes back to the menu line.
struct xReplayFailed {};

// Set by the run control on the creating thread while it replays a record read from a file.
extern thread_local constinit int ReplayFailureReturns;

// The first step of the fatal exits: throws xReplayFailed while ReplayFailureReturns is set,
// unless the thread holds the print lock (a failure inside a print cannot be unwound).
void ReturnFromFailedReplay();

// Raises an xError; only the dump loader catches it, everyone else lets it end the process.
[[noreturn]] void ThrowError(const char* text);

// "Quitting due to error", the standard buffer shown, a wait for Enter, a failure status; in
// a replay of a record read from a file, xReplayFailed instead.
[[noreturn]] void FatalQuit();

// Prints an error that nobody caught and ends the process with a failure status, no wait.
[[noreturn]] void ExitOnUncaughtError(const char* text);

// Makes std::terminate the uncaught-error exit: an error that leaves a destructor, a step
// back that no creation catches, or anything else nobody caught. Called first thing in main.
void RouteTerminateToFatalExit();

// Notes a file that the user asked for and that could not be written (a save, an export): the
// program goes on, and its end fails and names the first such file on standard error.
void NoteFailedFile(const char* path);

// The status a run ends with: a standard output that refused any write, or a file noted by
// NoteFailedFile, makes it a failure, each said in one line on standard error.
int StatusAfterOutput(int status);

// Ends the process now: flushes the console, closes the log, restores the terminal and exits
// without running static destructors (other threads may still run).
[[noreturn]] void EndProcess(int status);
