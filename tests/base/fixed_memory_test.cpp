// Memory at fixed addresses and the overrun hunt's block that sits on it.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "base/allocator.h"
#include "base/process.h"
#include "platform/fixed_memory.h"
#include "platform/sysinfo.h"
#include "tests/base/log_probe.h"

namespace {

// Where the rule database keeps its region; free in a test program as it is in ours.
char* const REGION = reinterpret_cast<char*>(0x60000000);
const size_t REGION_SIZE = 1 << 20;

uint32_t MachinePageSize() {
  SystemInfo info;
  ReadSystemInfo(&info);
  return info.pageSize;
}

TEST(FixedMemory, ReservesOnlyAtTheAddressAndNeverOverAnotherMapping) {
  ASSERT_EQ(ReserveFixedMemory(REGION, REGION_SIZE), 0);
  EXPECT_EQ(ReserveFixedMemory(REGION, REGION_SIZE), 1);
  EXPECT_EQ(ReserveFixedMemory(REGION + REGION_SIZE / 2, REGION_SIZE), 1);
  ASSERT_EQ(CommitFixedMemory(REGION, 2 * MachinePageSize()), 0);
  memset(REGION, 0x5A, 2 * MachinePageSize());
  EXPECT_EQ(REGION[2 * MachinePageSize() - 1], 0x5A);
  EXPECT_EQ(ReleaseFixedMemory(REGION, REGION_SIZE), 0);
  ASSERT_EQ(ReserveFixedMemory(REGION, REGION_SIZE), 0);
  EXPECT_EQ(ReleaseFixedMemory(REGION, REGION_SIZE), 0);
}

TEST(FixedMemoryDeathTest, PagesWithoutAccessTrap) {
  struct Case {
    const char* name;
    size_t committed, guarded;  // in pages, from the start of the region
    size_t touched;
  } cases[] = {
      {"reserved, never committed", 1, 0, 1},
      {"committed, then guarded", 2, 1, 0},
  };
  for (const Case& c : cases) {
    EXPECT_DEATH(
        {
          size_t page = MachinePageSize();
          if (ReserveFixedMemory(REGION, REGION_SIZE) != 0 ||
              CommitFixedMemory(REGION, c.committed * page) != 0 ||
              (c.guarded && ProtectFixedMemory(REGION, c.guarded * page) != 0))
            _exit(0);  // counts as not dying
          *reinterpret_cast<volatile char*>(REGION + c.touched * page) = 1;
          _exit(0);
        },
        "")
        << c.name;
  }
}

TEST(LimitedAlloc, ReservesWholeUnitsBehindThePageThatEndsTheBlock) {
  PageSize = MachinePageSize();
  char* const base = reinterpret_cast<char*>(LIMITED_ALLOC_ADDRESS);
  // A size that is a multiple of the page size still gets a page of its own to round up to.
  size_t size = 2 * PageSize;
  char* block = static_cast<char*>(LimitedAlloc(size, 2));
  EXPECT_EQ(block, base + PageSize);
  memset(block, 1, size);
  size_t reserved = (3 * PageSize / 65536 + 1) * 65536 + 2 * 65536;
  EXPECT_EQ(ReserveFixedMemory(base + reserved - PageSize, PageSize), 1);
  ASSERT_EQ(ReserveFixedMemory(base + reserved, PageSize), 0);
  ReleaseFixedMemory(base + reserved, PageSize);
  EXPECT_EQ(RecordOf(block), nullptr);  // not a block of the log
  EXPECT_STREQ(ErrorOf([] { LimitedAlloc(16, 0); }), "LimitedAlloc");
}

TEST(LimitedAllocDeathTest, TheByteBehindTheBlockTraps) {
  // A fresh process: the block can be had only once per process.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_DEATH(
      {
        PageSize = MachinePageSize();
        char* block = static_cast<char*>(LimitedAlloc(100, 0));
        if (block != reinterpret_cast<char*>(LIMITED_ALLOC_ADDRESS) + PageSize - 100) _exit(0);
        memset(block, 1, 100);
        *reinterpret_cast<volatile char*>(block + 100) = 1;
        _exit(0);
      },
      "");
  GTEST_FLAG_SET(death_test_style, "fast");
}

}  // namespace
