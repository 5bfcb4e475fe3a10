// System information: page size and processor count.
#pragma once
#include <cstdint>

struct SystemInfo {
  uint32_t pageSize;
  int32_t processorCount;
};

void ReadSystemInfo(SystemInfo* info);
