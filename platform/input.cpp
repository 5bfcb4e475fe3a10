// Standard input on terminals and pipes.
#include "platform/input.h"

#include <poll.h>
#include <stdio.h>
#include <string.h>
#include <termios.h>
#include <unistd.h>

namespace {

int TerminalChecked = 0;
int IsTerminal = 0;
int RawActive = 0;
termios SavedMode;

int StdinIsTerminal() {
  if (!TerminalChecked) {
    IsTerminal = isatty(STDIN_FILENO);
    TerminalChecked = 1;
  }
  return IsTerminal;
}

// Raw mode lasts only as long as one key read, so that line reads and a crash leave the
// terminal usable.
void EnterRaw() {
  if (tcgetattr(STDIN_FILENO, &SavedMode) != 0) return;
  termios raw = SavedMode;
  raw.c_lflag &= ~(ICANON | ECHO);
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  if (tcsetattr(STDIN_FILENO, TCSANOW, &raw) == 0) RawActive = 1;
}

void LeaveRaw() {
  if (RawActive) {
    tcsetattr(STDIN_FILENO, TCSANOW, &SavedMode);
    RawActive = 0;
  }
}

int ReadTerminalByte() {
  unsigned char c;
  ssize_t n = read(STDIN_FILENO, &c, 1);
  return n == 1 ? c : KEY_END_OF_INPUT;
}

}  // namespace

int KeyWaiting() {
  if (!StdinIsTerminal()) return 0;
  fflush(stdout);
  EnterRaw();
  pollfd p = {STDIN_FILENO, POLLIN, 0};
  int ready = poll(&p, 1, 0) > 0 && (p.revents & POLLIN);
  LeaveRaw();
  return ready;
}

int ReadKey() {
  fflush(stdout);
  if (!StdinIsTerminal()) {
    int c = getchar();
    return c == EOF ? KEY_END_OF_INPUT : c;
  }
  EnterRaw();
  int c = ReadTerminalByte();
  LeaveRaw();
  return c;
}

int ReadChar() {
  fflush(stdout);
  int c = getchar();
  return c == EOF ? KEY_END_OF_INPUT : c;
}

int ReadLine(char* buffer, size_t size) {
  fflush(stdout);
  if (size < 2 || !fgets(buffer, int(size), stdin)) {
    if (size) buffer[0] = 0;
    return 0;
  }
  return 1;
}

void DrainKeyboard() {
  while (KeyWaiting()) ReadKey();
}

void DiscardInput() {
  if (StdinIsTerminal()) tcflush(STDIN_FILENO, TCIFLUSH);
}

void WaitForKey() { ReadKey(); }

void InputRestoreTerminal() { LeaveRaw(); }
