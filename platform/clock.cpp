// Monotonic performance counter and sleeping.
#include "platform/clock.h"

#include <time.h>

int64_t PerfCounter() {
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  // Whole seconds times PERF_COUNTER_FREQUENCY plus nanoseconds: 2 s and 5 ns give 2000000005.
  return int64_t(ts.tv_sec) * PERF_COUNTER_FREQUENCY + ts.tv_nsec;
}

void SleepMilliseconds(int ms) {
  timespec ts = {ms / 1000, (ms % 1000) * 1000000L};
  // An interrupted nanosleep stores the remaining time in ts, so the loop sleeps only what is
  // left.
  while (nanosleep(&ts, &ts) != 0) {
  }
}
