// Looks into the allocation log from tests: gtest allocates through it too, so tests count
// only what they made themselves (by allocation ID) and catch the allocator's errors.
#pragma once
#include <cstring>

#include "base/allocator.h"
#include "base/fatal.h"

// The record of a live block, or none.
inline const AllocationRecord* RecordOf(const void* block) {
  for (int32_t i = AllocHighestIndex(); i >= 0; i--)
    if (AllocRecord(i)->block == block) return AllocRecord(i);
  return nullptr;
}

// Live blocks whose allocation ID is at least firstId.
inline int LiveSince(int32_t firstId) {
  int n = 0;
  for (int32_t i = AllocHighestIndex(); i >= 0; i--)
    if (AllocRecord(i)->id >= firstId) n++;
  return n;
}

// The text of the error the call raised, or none. Allocates nothing itself.
template <typename Call>
const char* ErrorOf(Call call) {
  try {
    call();
  } catch (const xError& e) {
    return e.text;
  }
  return nullptr;
}
