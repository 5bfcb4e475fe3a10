// The logged allocator: records, tags, errors, the leak report, the planned-address replay,
// the lock and the tags of operator new.
#include <gtest/gtest.h>
#include <sched.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <string>
#include <thread>

#include "base/allocator.h"
#include "base/fatal.h"
#include "base/print.h"
#include "tests/base/log_probe.h"

// A failed huge allocation must come back as a failure here, as it does without the sanitizer.
extern "C" const char* __asan_default_options() { return "allocator_may_return_null=1"; }

namespace {

// Far more than any machine can give.
const size_t HUGE_SIZE = size_t(1) << 62;

// Builds the line the leak report prints for one record: a tab, the index, a tab, the tag
// right-aligned in 30 columns, the id in 8 and the size in 5, then two spaces, the block's text
// and a newline; the tests compare the whole captured output against these lines.
std::string LeakLine(int32_t index, const char* tag, int32_t id, int32_t size, const char* text) {
  char line[400];
  snprintf(line, sizeof(line), "\t%d\t:%30s (ID: %8d - Size: %5d)  %s\n", index, tag, id, size,
           text);
  return line;
}

// A logged block's record holds its tag and size, and its id is the one AllocNextId reported just
// before; the next id then moves on by one. The peak index stays at or above the highest used
// index, and once the block is freed RecordOf finds nothing for its address.
TEST(AllocationLog, RecordsBlockTagSizeAndId) {
  int32_t id = AllocNextId();
  void* block = mallocloga(24, "Test-block");
  const AllocationRecord* r = RecordOf(block);
  ASSERT_NE(r, nullptr);
  EXPECT_STREQ(r->tag, "Test-block");
  EXPECT_EQ(r->size, 24);
  EXPECT_EQ(r->id, id);
  EXPECT_EQ(r->planned, 0);
  EXPECT_EQ(AllocNextId(), id + 1);
  EXPECT_GE(AllocPeakIndex(), AllocHighestIndex());
  freeloga(block);
  EXPECT_EQ(RecordOf(block), nullptr);
}

// A 300-character tag is stored as its first 255 characters only.
TEST(AllocationLog, TagsAreCutTo255Characters) {
  std::string tag(300, 't');
  void* block = mallocloga(1, tag.c_str());
  EXPECT_EQ(std::string(RecordOf(block)->tag), tag.substr(0, 255));
  freeloga(block);
}

// The log stays packed. Freeing a record moves the record at the highest index into the freed
// slot, so the pointer taken to a's slot now reads c's block and tag, and the highest index drops
// by one for each free.
TEST(AllocationLog, FreeingMovesTheLastRecordIntoTheGap) {
  void* a = mallocloga(8, "Test-a");
  void* b = mallocloga(8, "Test-b");
  void* c = mallocloga(8, "Test-c");
  int32_t highest = AllocHighestIndex();
  const AllocationRecord* slotOfA = RecordOf(a);
  freeloga(a);
  EXPECT_EQ(AllocHighestIndex(), highest - 1);
  EXPECT_EQ(slotOfA->block, c);
  EXPECT_STREQ(slotOfA->tag, "Test-c");
  freeloga(b);
  freeloga(c);
  EXPECT_EQ(AllocHighestIndex(), highest - 3);
}

// An address freed a second time, null and a stack address each print the message once and raise
// the error named freeloga.
TEST(AllocationLog, FreeingAnUnloggedBlockIsFatal) {
  int local = 0;
  testing::internal::CaptureStdout();
  void* freed = mallocloga(16, "Test-twice");
  freeloga(freed);
  // Nothing may allocate between the two frees, or the address could be logged again.
  const char* errors[] = {ErrorOf([&] { freeloga(freed); }), ErrorOf([] { freeloga(nullptr); }),
                          ErrorOf([&] { freeloga(&local); })};
  std::string out = testing::internal::GetCapturedStdout();
  // ErrorOf gives the text of the error the call raised, or null when it raised none.
  for (const char* error : errors) EXPECT_STREQ(error, "freeloga");
  EXPECT_EQ(out,
            "Freed On non allocated Block\nFreed On non allocated Block\n"
            "Freed On non allocated Block\n");
}

// Growing keeps the content (the ten bytes survive the move to 4000). Shrinking keeps the recorded
// size at the largest requested, 4000. Each reallocation appends "-re" to the tag, so two calls
// turn "Test-grow" into "Test-grow-re-re".
TEST(AllocationLog, ReallocationKeepsTheLargestSizeAndMarksTheTag) {
  char* block = static_cast<char*>(mallocloga(10, "Test-grow"));
  memcpy(block, "123456789", 10);
  block = static_cast<char*>(reallocloga(block, 4000));
  EXPECT_STREQ(block, "123456789");
  block = static_cast<char*>(reallocloga(block, 50));
  const AllocationRecord* r = RecordOf(block);
  EXPECT_EQ(r->size, 4000);
  EXPECT_STREQ(r->tag, "Test-grow-re-re");
  freeloga(block);
}

// Traced cases near the 255-character limit. 239 x's take "-re" and reach 242, and the next
// reallocation appends "..." instead of a second "-re". 250 x's take "..." at once. A full
// 255-character tag has its last three characters replaced by "...". Once a tag ends in "...",
// further reallocations leave it unchanged.
TEST(AllocationLog, LongTagsGetTheEllipsisOnce) {
  struct Case {
    size_t length;
    std::string afterOne, afterTwo;
  } cases[] = {
      {239, std::string(239, 'x') + "-re", std::string(239, 'x') + "-re..."},
      {250, std::string(250, 'x') + "...", std::string(250, 'x') + "..."},
      // A full tag takes the mark over its last characters instead of running past its record.
      {255, std::string(252, 'x') + "...", std::string(252, 'x') + "..."},
  };
  for (const Case& c : cases) {
    void* block = mallocloga(8, std::string(c.length, 'x').c_str());
    block = reallocloga(block, 16);
    EXPECT_EQ(std::string(RecordOf(block)->tag), c.afterOne) << c.length;
    block = reallocloga(block, 32);
    EXPECT_EQ(std::string(RecordOf(block)->tag), c.afterTwo) << c.length;
    freeloga(block);
  }
}

// A huge mallocloga prints its message and raises mallocloga. A huge reallocloga raises "Memory
// Allocation Error", and reallocating an unlogged address raises its own error. xaq_checkmalloc
// raises on null.
TEST(AllocationLog, AllocationErrorsAreFatal) {
  int local = 0;
  void* kept = mallocloga(8, "Test-kept");
  testing::internal::CaptureStdout();
  EXPECT_STREQ(ErrorOf([] { mallocloga(HUGE_SIZE, "Test-huge"); }), "mallocloga");
  std::string out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(out, "Memmory Allocation Error\n");
  EXPECT_STREQ(ErrorOf([&] { reallocloga(kept, HUGE_SIZE); }), "Memory Allocation Error");
  EXPECT_STREQ(ErrorOf([&] { reallocloga(&local, 8); }), "Cannot realloc unallocated Memory");
  EXPECT_STREQ(ErrorOf([] { xaq_checkmalloc(nullptr); }), "xaq_checkmalloc");
  // Any pointer other than null comes back unchanged.
  EXPECT_EQ(xaq_checkmalloc(kept), kept);
  // The failed reallocation left the block where and as it was.
  EXPECT_EQ(RecordOf(kept)->size, 8);
  freeloga(kept);
}

// Fills the log up to its last entry. The number of allocations that succeed equals the room
// counted from the highest index, both the highest and the peak index then sit at
// ALLOCATION_LOG_SIZE - 1, and the next allocation prints its message and raises mallocloga.
TEST(AllocationLog, AFullLogIsFatal) {
  static void* blocks[ALLOCATION_LOG_SIZE];
  testing::internal::CaptureStdout();
  int32_t room = ALLOCATION_LOG_SIZE - 1 - AllocHighestIndex();
  int32_t n = 0;
  const char* error = nullptr;
  while (!error) {
    error = ErrorOf([&] { blocks[n] = mallocloga(1, "Test-fill"); });
    if (!error) n++;
  }
  EXPECT_EQ(n, room);
  EXPECT_EQ(AllocHighestIndex(), ALLOCATION_LOG_SIZE - 1);
  EXPECT_EQ(AllocPeakIndex(), ALLOCATION_LOG_SIZE - 1);
  // Frees from the last block back, so each free removes the record at the highest index and no
  // record has to move into a gap.
  for (int32_t i = n - 1; i >= 0; i--) freeloga(blocks[i]);
  std::string out = testing::internal::GetCapturedStdout();
  EXPECT_STREQ(error, "mallocloga");
  EXPECT_EQ(out, "Could not log Memory Allocation\n");
}

// Runs in a child process, because AllocRestoreCounters with -1 as the highest index forgets every
// record the parent holds. The child exits 0 only if the new block landed in entry 0 and the
// reallocation updated that same entry's block and size.
TEST(AllocationLog, ReallocatingTheRecordInEntryZeroWorks) {
  EXPECT_EXIT(
      {
        // Forget what the test framework holds, so that the next block lands in entry 0.
        AllocRestoreCounters(AllocNextId(), -1);
        void* block = mallocloga(8, "Test-first");
        bool first = AllocRecord(0)->block == block;
        block = reallocloga(block, 4000);
        bool grown = AllocRecord(0)->block == block && AllocRecord(0)->size == 4000;
        _exit(first && grown ? 0 : 3);
      },
      testing::ExitedWithCode(0), "");
}

// With the first log level at 1, each allocation prints a trace line with its size and tag, and
// each free prints one with its tag. The levels go back to zero before the output is checked.
TEST(AllocationLog, TracesEveryAllocationAndFreeAtLevelThree) {
  testing::internal::CaptureStdout();
  UpdateLogLevels({1, 0, 0, 0});
  void* block = mallocloga(12, "Test-trace");
  freeloga(block);
  UpdateLogLevels({0, 0, 0, 0});
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "Allocating 12 Bytes (Test-trace)\nFreeing Test-trace\n");
}

// AllocRestoreCounters rolls the next id and the highest index back, so the next allocation gets
// the same id and takes the entry just above the old highest index again. The two earlier blocks
// are no longer in the log, so plain free returns them.
TEST(AllocationLog, RestoredCountersHandOutTheSameIdsAgain) {
  int32_t id = AllocNextId();
  int32_t highest = AllocHighestIndex();
  void* a = mallocloga(8, "Test-first-build");
  void* b = mallocloga(8, "Test-first-build");
  AllocRestoreCounters(id, highest);
  // The region builder drops such blocks without freeing them; here they go back by hand.
  free(a);
  free(b);
  void* again = mallocloga(8, "Test-second-build");
  EXPECT_EQ(RecordOf(again)->id, id);
  EXPECT_EQ(AllocHighestIndex(), highest + 1);
  freeloga(again);
}

// ListAlloc(first) reports every record from index first upward. It prints a header and a blank
// line, then one LeakLine per record, then raises ListAlloc. With no record at or above the index
// it prints nothing and raises nothing. The text shown is the block read as a string up to its
// first NUL, at most size - 1 characters (9 of "0123456789"). The 50-byte block shows an empty
// text.
TEST(LeakReport, ListsTheEntriesFromTheFirstIndexWithShortTexts) {
  testing::internal::CaptureStdout();
  int32_t first = AllocHighestIndex() + 1;
  int32_t id = AllocNextId();
  char* text = static_cast<char*>(mallocloga(10, "Test-leak"));
  memcpy(text, "leaked\0\0\0", 10);
  // No NUL inside: the last byte ends the text, but the block is not written.
  char* full = static_cast<char*>(mallocloga(10, "Test-full"));
  memcpy(full, "0123456789", 10);
  char* large = static_cast<char*>(mallocloga(50, "Test-large"));
  memset(large, 'L', 50);
  const char* error = ErrorOf([&] { ListAlloc(first); });
  const char* none = ErrorOf([] { ListAlloc(AllocHighestIndex() + 1); });
  std::string out = testing::internal::GetCapturedStdout();
  EXPECT_STREQ(error, "ListAlloc");
  EXPECT_EQ(none, nullptr);
  EXPECT_EQ(out, "Memmory Leak Found\n\n" + LeakLine(first, "Test-leak", id, 10, "leaked") +
                     LeakLine(first + 1, "Test-full", id + 1, 10, "012345678") +
                     LeakLine(first + 2, "Test-large", id + 2, 50, ""));
  // The report shortens the text without writing into the block.
  EXPECT_EQ(full[9], '9');
  freeloga(text);
  freeloga(full);
  freeloga(large);
}

// The child writes its report to standard error. The xError that ListAlloc raises goes to
// ExitOnUncaughtError, which ends the process with status 1. The pattern matches the report line
// whatever the index and id are.
TEST(LeakReportDeathTest, ALeakEndsTheProgramWithAFailureAfterTheReport) {
  EXPECT_EXIT(
      {
        dup2(STDERR_FILENO, STDOUT_FILENO);  // the report goes where the death test reads
        int32_t first = AllocHighestIndex() + 1;
        char* block = static_cast<char*>(mallocloga(10, "Test-leak"));
        memcpy(block, "short", 6);
        // As at the end of main: the report's error is not caught but ends the process.
        try {
          ListAlloc(first);
        } catch (const xError& e) {
          ExitOnUncaughtError(e.text);
        }
      },
      testing::ExitedWithCode(1),
      "Memmory Leak Found\n\n\t[0-9]+\t: +Test-leak \\(ID: +[0-9]+ - Size: +10\\)  short\n");
}

// A region of planned blocks; the replay never gives them to the heap.
alignas(16) char Region[256];

// Each PlanEntry gives an id, a size and an address. While the replay runs, the allocation with
// that id gets the planned address and size whatever it asked for (30 becomes 40), is marked
// planned, and the replay position moves on. Reallocating within the planned size returns the same
// address and leaves the tag unmarked. Reallocating beyond it raises an error.
TEST(Replay, PlannedAllocationsGetTheirAddressAndSize) {
  int32_t id = AllocNextId();
  PlanEntry plan[] = {{id, 40, Region + 1}, {id + 1, 16, Region + 48}};
  AllocStartReplay(plan, 2);
  void* a = mallocloga(30, "Test-planned");
  void* b = mallocloga(16, "Test-planned");
  AllocStopReplay();
  EXPECT_EQ(a, Region + 1);
  EXPECT_EQ(b, Region + 48);
  EXPECT_EQ(AllocReplayPosition(), 2);
  EXPECT_EQ(RecordOf(a)->size, 40);
  EXPECT_EQ(RecordOf(a)->planned, 1);
  // A planned block never grows, but may stay or shrink in place.
  EXPECT_EQ(reallocloga(a, 40), a);
  EXPECT_EQ(reallocloga(a, 10), a);
  EXPECT_STREQ(RecordOf(a)->tag, "Test-planned");
  EXPECT_STREQ(ErrorOf([&] { reallocloga(a, 41); }), "Cannot Realloc Dump Memory");
  freeloga(a);
  freeloga(b);
  EXPECT_EQ(RecordOf(a), nullptr);
}

// The plan is used in id order. An allocation whose id is not the next planned one comes from the
// heap and leaves the position at 0. The planned id still gets its address and planned size. Past
// the plan's last entry, blocks come from the heap again.
TEST(Replay, AnAllocationOutOfIdOrderComesFromTheHeap) {
  int32_t id = AllocNextId();
  PlanEntry plan[] = {{id + 1, 32, Region + 8}};
  AllocStartReplay(plan, 1);
  void* heap = mallocloga(8, "Test-temporary");
  int32_t positionAfterHeap = AllocReplayPosition();
  void* planned = mallocloga(8, "Test-planned");
  void* beyondPlan = mallocloga(8, "Test-temporary");
  AllocStopReplay();
  EXPECT_TRUE(heap < Region || heap >= Region + sizeof(Region));
  EXPECT_EQ(RecordOf(heap)->planned, 0);
  EXPECT_EQ(positionAfterHeap, 0);
  EXPECT_EQ(planned, Region + 8);
  EXPECT_EQ(RecordOf(planned)->size, 32);
  EXPECT_EQ(RecordOf(beyondPlan)->planned, 0);
  EXPECT_EQ(AllocReplayPosition(), 1);
  freeloga(heap);
  freeloga(planned);
  freeloga(beyondPlan);
}

// Once the replay is stopped, a planned id gets a heap block.
TEST(Replay, OffHandsOutHeapBlocksEvenForPlannedIds) {
  int32_t id = AllocNextId();
  PlanEntry plan[] = {{id, 8, Region}};
  AllocStartReplay(plan, 1);
  AllocStopReplay();
  void* block = mallocloga(8, "Test-heap");
  EXPECT_NE(block, Region);
  freeloga(block);
}

// AllocDropPlanned removes both planned records and keeps the heap record that lies between them,
// so the highest index falls by two.
TEST(Replay, DroppingPlannedRecordsKeepsEveryHeapRecord) {
  int32_t id = AllocNextId();
  PlanEntry plan[] = {{id, 8, Region}, {id + 2, 8, Region + 16}};
  AllocStartReplay(plan, 2);
  void* planned = mallocloga(8, "Test-planned");
  void* heap = mallocloga(8, "Test-heap");
  void* last = mallocloga(8, "Test-planned");
  AllocStopReplay();
  int32_t highest = AllocHighestIndex();
  AllocDropPlanned();
  EXPECT_EQ(AllocHighestIndex(), highest - 2);
  EXPECT_EQ(RecordOf(planned), nullptr);
  EXPECT_EQ(RecordOf(last), nullptr);
  ASSERT_NE(RecordOf(heap), nullptr);
  EXPECT_STREQ(RecordOf(heap)->tag, "Test-heap");
  freeloga(heap);
}

// A request one byte over its plan prints the sizes and raises mallocloga. The replay position,
// the next id and the highest index all stay as they were.
TEST(Replay, ABlockLargerThanItsPlanIsFatal) {
  testing::internal::CaptureStdout();
  int32_t id = AllocNextId();
  int32_t highest = AllocHighestIndex();
  PlanEntry plan[] = {{id, 8, Region}};
  AllocStartReplay(plan, 1);
  const char* error = ErrorOf([] { mallocloga(9, "Test-too-large"); });
  AllocStopReplay();
  EXPECT_EQ(AllocReplayPosition(), 0);
  EXPECT_EQ(AllocNextId(), id);
  EXPECT_EQ(AllocHighestIndex(), highest);
  std::string out = testing::internal::GetCapturedStdout();
  EXPECT_STREQ(error, "mallocloga");
  EXPECT_EQ(out, "Allocation " + std::to_string(id) + " needs 9 Bytes, planned were 8\n");
}

// A tag is a six-character prefix, "new   " for single objects and "new[] " for arrays. The
// description set by SetNewTag is added to the next operator new only, so the second int gets the
// bare prefix.
TEST(OperatorNew, TagsCarryThePrefixAndTheDescriptionOnce) {
  SetNewTag("Test-object");
  int* first = new int(1);
  int* second = new int(2);
  int* array = new int[3];
  SetNewTag("Test-array");
  int* described = new int[4];
  EXPECT_STREQ(RecordOf(first)->tag, "new   Test-object");
  EXPECT_STREQ(RecordOf(second)->tag, "new   ");
  EXPECT_STREQ(RecordOf(array)->tag, "new[] ");
  EXPECT_STREQ(RecordOf(described)->tag, "new[] Test-array");
  delete first;
  delete second;
  delete[] array;
  delete[] described;
}

// The description belongs to the thread that set it. The step counter makes main set it before the
// other thread allocates, yet only main's later block carries it.
TEST(OperatorNew, ADescriptionTagsOnlyItsOwnThreadsBlock) {
  std::atomic<int> step{0};
  int* fromThread = nullptr;
  std::thread other([&] {
    while (step.load() != 1) sched_yield();
    fromThread = new int(0);
    step.store(2);
  });
  SetNewTag("Test-main");
  step.store(1);
  while (step.load() != 2) sched_yield();
  int* fromMain = new int(0);
  other.join();
  EXPECT_STREQ(RecordOf(fromThread)->tag, "new   ");
  EXPECT_STREQ(RecordOf(fromMain)->tag, "new   Test-main");
  delete fromThread;
  delete fromMain;
}

// Deleting an unlogged address prints the free message and ends the process with status 1 after
// the fatal error line for freeloga.
TEST(OperatorNewDeathTest, DeletingAnUnloggedBlockEndsTheProcess) {
  int local = 0;
  void* volatile unlogged = &local;  // hidden from the compiler, which would refuse the call
  EXPECT_EXIT(
      {
        dup2(fileno(stderr), fileno(stdout));  // the messages are matched on standard error
        operator delete(unlogged);
      },
      testing::ExitedWithCode(1), "Freed On non allocated Block\n(.|\n)*Fatal error in freeloga\n");
}

// Four threads allocate and free at the same time. Each thread holds up to 32 blocks of 1 to 100
// bytes. Since 7 and 32 share no factor, slot (i * 7 + seed) % 32 visits every slot once in each
// 32 rounds (seed 0: slots 0, 7, 14, ..., then slot 0 again at round 32). So each block is freed
// 32 rounds after it was allocated, in an order that mixes with the other threads.
TEST(AllocatorLock, ThreadsAllocatingAtOnceKeepTheLogWhole) {
  const int THREADS = 4;
  const int ROUNDS = 20000;
  const int LIVE = 32;  // blocks each thread holds at a time, freed in mixed order
  int32_t firstId = AllocNextId();
  auto work = [](int seed) {
    void* held[LIVE] = {};
    for (int i = 0; i < ROUNDS; i++) {
      int slot = (i * 7 + seed) % LIVE;
      if (held[slot]) freeloga(held[slot]);
      held[slot] = mallocloga(size_t(1 + (i + seed) % 100), "Test-thread");
    }
    for (void* block : held) freeloga(block);
  };
  std::thread workers[THREADS];
  for (int t = 0; t < THREADS; t++) workers[t] = std::thread(work, t);
  for (std::thread& w : workers) w.join();
  // Every block was found when freed (else the thread would have died); none is left over,
  // and no two records share a block.
  for (int32_t i = 0; i <= AllocHighestIndex(); i++) {
    // No record still carries a worker's tag.
    EXPECT_STRNE(AllocRecord(i)->tag, "Test-thread");
    for (int32_t k = i + 1; k <= AllocHighestIndex(); k++)
      ASSERT_NE(AllocRecord(i)->block, AllocRecord(k)->block);
  }
  // Each allocation took its own id, so at least 4 × 20000 ids were handed out.
  EXPECT_GE(AllocNextId() - firstId, THREADS * ROUNDS);
}

}  // namespace
