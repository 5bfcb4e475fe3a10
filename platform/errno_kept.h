// errno as it was when a signal handler began, given back when it returns: the code the signal
// interrupted may read errno right after its own call failed.
#pragma once
#include <errno.h>

struct ErrnoKept {
  int saved = errno;
  ErrnoKept() = default;
  ~ErrnoKept() { errno = saved; }
  ErrnoKept(const ErrnoKept&) = delete;
  ErrnoKept& operator=(const ErrnoKept&) = delete;
};
