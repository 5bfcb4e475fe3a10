// Monotonic performance counter.
#pragma once
#include <cstdint>

// Counts per second of PerfCounter(): the counter runs in nanoseconds.
constexpr int64_t PERF_COUNTER_FREQUENCY = 1000000000;

int64_t PerfCounter();
void SleepMilliseconds(int ms);
