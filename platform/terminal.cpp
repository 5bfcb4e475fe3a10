// The terminal's modes and their restoration.
#include "platform/terminal.h"

#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>

#include "platform/errno_kept.h"
#include "platform/files.h"

namespace {

const char ENTER_ALTERNATE[] = "\x1b[?1049h";
// Default colours and a visible cursor first, so that the normal screen gets them back too.
const char LEAVE_ALTERNATE[] = "\x1b[0m\x1b[?25h\x1b[?1049l";

const int RESTORED_SIGNALS[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};

// Read by the signal handlers, so plain flags of the signal-safe type.
volatile sig_atomic_t RawActive = 0;
volatile sig_atomic_t AlternateActive = 0;
termios SavedMode;
termios RawMode;

std::atomic_flag HandlersInstalled = ATOMIC_FLAG_INIT;

// Run by an ending signal before the terminal is restored; none until the program names one.
void (*volatile EndingSignalHook)() = nullptr;

void OnSignal(int signal) {
  ErrnoKept kept;
  RemovePendingReplacements();
  if (EndingSignalHook) EndingSignalHook();
  TerminalRestore();
  // The handler was reset to the default action on entry; the signal ends the process as soon
  // as the handler returns.
  raise(signal);
}

// Ctrl-Z: the shell gets the modes it knows while the job is stopped.
void OnStop(int) {
  ErrnoKept kept;
  if (RawActive) tcsetattr(STDIN_FILENO, TCSANOW, &SavedMode);
  raise(SIGSTOP);
}

// Back in the foreground the key reads need their raw mode again: a shell that put its own
// modes back while the job was stopped does not restore the job's. In the background the
// terminal is left alone, so that setting it does not stop the process again.
void OnContinue(int) {
  ErrnoKept kept;
  if (RawActive && tcgetpgrp(STDIN_FILENO) == getpgrp())
    tcsetattr(STDIN_FILENO, TCSANOW, &RawMode);
}

void RestoreAtExit() { TerminalRestore(); }

// Installs the handler unless the signal was ignored (nohup) or someone else handles it.
void InstallHandler(int signal, void (*handler)(int), int flags) {
  struct sigaction old;
  if (sigaction(signal, nullptr, &old) != 0 || old.sa_handler != SIG_DFL) return;
  struct sigaction action;
  memset(&action, 0, sizeof(action));
  action.sa_handler = handler;
  action.sa_flags = flags;
  sigemptyset(&action.sa_mask);
  sigaction(signal, &action, nullptr);
}

// Installed when the program first changes the terminal.
void InstallRestoreHandlers() {
  if (HandlersInstalled.test_and_set()) return;
  atexit(RestoreAtExit);
  for (int signal : RESTORED_SIGNALS) InstallHandler(signal, OnSignal, SA_RESETHAND);
  InstallHandler(SIGTSTP, OnStop, SA_RESTART);
  InstallHandler(SIGCONT, OnContinue, SA_RESTART);
}

void WriteAll(const char* text, size_t length) {
  while (length > 0) {
    ssize_t n = write(STDOUT_FILENO, text, length);
    if (n <= 0) return;
    text += n;
    length -= size_t(n);
  }
}

}  // namespace

int StdinIsTerminal() {
  static const int terminal = isatty(STDIN_FILENO);
  return terminal;
}

int StdoutIsTerminal() {
  static const int terminal = isatty(STDOUT_FILENO);
  return terminal;
}

void TerminalEnterRaw() {
  if (RawActive || tcgetattr(STDIN_FILENO, &SavedMode) != 0) return;
  InstallRestoreHandlers();
  RawMode = SavedMode;
  RawMode.c_lflag &= ~tcflag_t(ICANON | ECHO);
  RawMode.c_cc[VMIN] = 1;
  RawMode.c_cc[VTIME] = 0;
  RawActive = 1;
  if (tcsetattr(STDIN_FILENO, TCSANOW, &RawMode) != 0) RawActive = 0;
}

void TerminalLeaveRaw() {
  if (!RawActive) return;
  RawActive = 0;
  tcsetattr(STDIN_FILENO, TCSANOW, &SavedMode);
}

void TerminalEnterAlternate() {
  if (AlternateActive) return;
  InstallRestoreHandlers();
  AlternateActive = 1;
  fwrite(ENTER_ALTERNATE, 1, sizeof(ENTER_ALTERNATE) - 1, stdout);
  fflush(stdout);
}

void TerminalLeaveAlternate() {
  if (!AlternateActive) return;
  AlternateActive = 0;
  fwrite(LEAVE_ALTERNATE, 1, sizeof(LEAVE_ALTERNATE) - 1, stdout);
  fflush(stdout);
}

void InstallEndingSignalHandlers(void (*hook)()) {
  EndingSignalHook = hook;
  InstallRestoreHandlers();
}

void TerminalRestore() {
  TerminalLeaveRaw();
  if (AlternateActive) {
    AlternateActive = 0;
    WriteAll(LEAVE_ALTERNATE, sizeof(LEAVE_ALTERNATE) - 1);
  }
}
