// The hand-over of a failed character to the debug runtime.
#include "random/hand_over.h"

#include <atomic>
#include <cstdint>

#include "platform/clock.h"

namespace ZUV_RT {

namespace {

// A parked or waiting thread looks again this often.
constexpr int PARK_MILLISECONDS = 10;

// The creating threads of this runtime that have neither finished nor parked, and the claim of a
// hand-over to the debug runtime.
std::atomic<int32_t> RunningCreators{0};
std::atomic<int32_t> HandOverUnderWay{0};
thread_local bool CreatingHere = false;

}  // namespace

void EnterCreation() {
  if (CreatingHere) return;
  CreatingHere = true;
  RunningCreators++;
}

void LeaveCreation() {
  if (!CreatingHere) return;
  CreatingHere = false;
  RunningCreators--;
}

void ParkDuringHandOver() {
  if (!HandOverUnderWay) return;
  LeaveCreation();
  for (;;) SleepMilliseconds(PARK_MILLISECONDS);
}

void StopOtherCreators() {
  if (HandOverUnderWay.exchange(1)) ParkDuringHandOver();
  LeaveCreation();
  while (RunningCreators > 0) SleepMilliseconds(PARK_MILLISECONDS);
}

}  // namespace ZUV_RT
