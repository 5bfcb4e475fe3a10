// Standard input on terminals, pipes and files.
#include "platform/input.h"

#include <errno.h>
#include <poll.h>
#include <stdio.h>
#include <termios.h>
#include <unistd.h>

#include "platform/console.h"
#include "platform/terminal.h"

namespace {

const int NO_KEY = -2;
const int ESCAPE = 27;
// The rest of an escape sequence arrives right behind its first byte; an Escape key alone
// has nothing behind it.
const int SEQUENCE_WAIT_MS = 100;
// Longer sequences are no keys we know; they are dropped.
const int MAX_SEQUENCE_BYTES = 16;

// A key that a key test has already read.
int PendingKey = NO_KEY;

int ReadByte() {
  for (;;) {
    unsigned char c;
    ssize_t n = read(STDIN_FILENO, &c, 1);
    if (n == 1) return c;
    if (n < 0 && errno == EINTR) continue;
    return KEY_END_OF_INPUT;
  }
}

// Non-zero when a byte, or the end of input, can be read within the time.
int InputReady(int timeoutMs) {
  pollfd p = {STDIN_FILENO, POLLIN, 0};
  int n;
  do {
    n = poll(&p, 1, timeoutMs);
  } while (n < 0 && errno == EINTR);
  return n > 0;
}

// The next byte of a sequence, or NO_KEY when none comes.
int SequenceByte() { return InputReady(SEQUENCE_WAIT_MS) ? ReadByte() : NO_KEY; }

// The scroll key of a sequence's final byte and first number (xterm and VT forms alike).
int ScrollKeyOf(int final, int number, ConsoleScrollKey* key) {
  switch (final) {
    case 'A': *key = SCROLL_LINE_UP; return 1;
    case 'B': *key = SCROLL_LINE_DOWN; return 1;
    case 'C': *key = SCROLL_RIGHT; return 1;
    case 'D': *key = SCROLL_LEFT; return 1;
    case 'H': *key = SCROLL_HOME; return 1;
    case 'F': *key = SCROLL_END; return 1;
    case '~':
      switch (number) {
        case 1: case 7: *key = SCROLL_HOME; return 1;
        case 4: case 8: *key = SCROLL_END; return 1;
        case 5: *key = SCROLL_PAGE_UP; return 1;
        case 6: *key = SCROLL_PAGE_DOWN; return 1;
      }
  }
  return 0;
}

// Reads the rest of a sequence after ESC '[' or ESC 'O' up to its final byte and acts on a
// scroll key. Returns NO_KEY, or KEY_END_OF_INPUT when input ended inside it.
int FinishSequence(int introducer) {
  int number = 0, inFirstNumber = 1;
  for (int i = 0; i < MAX_SEQUENCE_BYTES; i++) {
    int c = SequenceByte();
    if (c == KEY_END_OF_INPUT || c == NO_KEY) return c;
    if (introducer == '[' && c >= 0x20 && c < 0x40) {  // parameters and intermediates
      // The numbers of our keys have one digit; a longer one only needs to stay unmatched.
      if (c >= '0' && c <= '9' && inFirstNumber && number <= 9)
        number = number * 10 + (c - '0');
      else
        inFirstNumber = 0;
      continue;
    }
    ConsoleScrollKey key;
    if (ScrollKeyOf(c, number, &key)) {
      ConsoleScroll(key);
      ConsoleFlush();
    }
    return NO_KEY;
  }
  return NO_KEY;
}

// One key from the terminal in raw mode: a byte, or NO_KEY for a sequence it took whole.
int ReadTerminalKey() {
  int c = ReadByte();
  if (c != ESCAPE || !InputReady(SEQUENCE_WAIT_MS)) return c;
  int introducer = ReadByte();
  if (introducer == '[' || introducer == 'O') return FinishSequence(introducer);
  // Alt with a key: no key of ours.
  return introducer == KEY_END_OF_INPUT ? introducer : NO_KEY;
}

// The user may end the program by force while it waits: whatever was written so far, the
// log file among it, is on disk first.
void FlushBeforeWait() {
  ConsoleFlush();
  fflush(nullptr);
}

int TakePendingKey() {
  int key = PendingKey;
  PendingKey = NO_KEY;
  return key;
}

}  // namespace

int KeyWaiting() {
  ConsoleFlush();
  if (PendingKey != NO_KEY) return 1;
  if (!StdinIsTerminal()) return InputReady(0);
  TerminalEnterRaw();
  while (PendingKey == NO_KEY && InputReady(0)) PendingKey = ReadTerminalKey();
  TerminalLeaveRaw();
  return PendingKey != NO_KEY;
}

int ReadKey() {
  FlushBeforeWait();
  if (PendingKey != NO_KEY) return TakePendingKey();
  if (!StdinIsTerminal()) return ReadByte();
  TerminalEnterRaw();
  int key;
  do {
    key = ReadTerminalKey();
  } while (key == NO_KEY);
  TerminalLeaveRaw();
  return key;
}

int ReadChar() {
  FlushBeforeWait();
  if (PendingKey != NO_KEY) return TakePendingKey();
  return ReadByte();
}

int ReadLine(char* buffer, size_t size) {
  size_t used = 0;
  int c = ReadChar();
  if (c == KEY_END_OF_INPUT) {
    if (size > 0) buffer[0] = 0;
    return 0;
  }
  for (; c != KEY_END_OF_INPUT; c = ReadChar()) {
    if (used + 1 < size) buffer[used++] = char(c);
    if (c == '\n') break;
  }
  if (size > 0) buffer[used] = 0;
  return 1;
}

void DrainKeyboard() {
  if (!StdinIsTerminal()) return;
  while (KeyWaiting())
    if (ReadKey() == KEY_END_OF_INPUT) break;
}

void DiscardInput() {
  if (!StdinIsTerminal()) return;
  PendingKey = NO_KEY;
  tcflush(STDIN_FILENO, TCIFLUSH);
}

void WaitForKey() { ReadKey(); }
