// The creating threads of a run: character 0 on the main thread, the others in contiguous
// ranges, one range per thread.
#pragma once
#include <cstdint>

namespace std {
class thread;
}

namespace ZUV_RT {

// One creating thread and its range of characters [first, end).
struct ThreadData {
  int32_t index;  // 0 for the main thread
  int32_t first;
  int32_t end;
  uint8_t isMain;
  std::thread* handle;  // the started thread; none for the main thread
  int32_t handleValue;  // the number that messages show for the thread; 0 for the main thread
};

}  // namespace ZUV_RT
