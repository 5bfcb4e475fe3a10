// The hand-over of a failed character from a release runtime to the debug runtime, and the count
// of creating threads it waits for.
#pragma once

namespace ZUV_RT {

// A release runtime's fatal exit hands its character to the debug runtime only once the other
// creating threads have stopped, so that nothing else of this runtime prints, reads keys or
// allocates while the debug runtime runs. A creating thread is counted from EnterCreation to
// LeaveCreation (a run's creating thread does both; a second call of either does nothing).
void EnterCreation();
void LeaveCreation();
// At a character boundary: while a hand-over is under way, the calling thread stops counting and
// parks until the process ends from the thread that hands over.
void ParkDuringHandOver();
// Claims the hand-over and waits until every other creating thread has finished or parked. A
// thread that comes second parks instead.
void StopOtherCreators();

}  // namespace ZUV_RT
