// The dump file: what the writer puts down, that the reader maps it back whole, and that every
// way a dump can be wrong is rejected with its own message and leaves nothing behind.
#include "ruledb/dump.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "grammar/grammar.h"
#include "platform/fixed_memory.h"
#include "ruledb/record_layout.h"
#include "tests/base/log_probe.h"
#include "tests/ruledb/init_test_support.h"

// The build's record layouts, and the same with two fields of one size swapped in SizeSource:
// both arrangements have the same record sizes, but a dump of one read by the other would take
// a monster's Ge for its St.
namespace same_layout {
// Expanded here, where no SizeSource of its own is declared, the macro takes the global
// SizeSource, so these Layouts describe the build's own records.
ZUV_DECLARE_RECORD_LAYOUTS(Layouts)
}
namespace swapped_layout {
// Ge and St change places; the static_assert below holds the size equal, so only a fingerprint of
// field offsets, not a record size, can tell the two arrangements apart.
struct SizeSource {
  String Name;
  int32_t Ge;
  int32_t St;
  int32_t Ko;
  int32_t AC;
  int32_t SizeMod;
};
static_assert(sizeof(SizeSource) == sizeof(::SizeSource));
ZUV_DECLARE_RECORD_LAYOUTS(Layouts)
}  // namespace swapped_layout

namespace {

// Reads four bytes in host byte order through memcpy, so any offset may be used without an aligned
// load; nothing checks that at + 4 fits in the dump.
uint32_t WordAt(const std::string& dump, size_t at) {
  uint32_t word;
  memcpy(&word, dump.data() + at, sizeof word);
  return word;
}

void SetWordAt(std::string* dump, size_t at, uint32_t word) {
  memcpy(&(*dump)[at], &word, sizeof word);
}

// Where the parts of a dump begin, read from its size words.
struct Parts {
  // Offsets into the dump, each derived from the one before it and the size word in between.
  size_t image, imageSize, sourceWord, source, symbolWord, symbols, symbolSize, checkWord, check;
};

// The dump is five magic bytes, the image size word at 5, the image, then three blocks (Source,
// symbol names, check), each after its own size word. For example, an image of 4096 bytes puts the
// Source size word at 4105 and the Source at 4109.
Parts PartsOf(const std::string& dump) {
  Parts p;
  p.image = 9;
  p.imageSize = WordAt(dump, 5);
  p.sourceWord = p.image + p.imageSize;
  p.source = p.sourceWord + 4;
  p.symbolWord = p.source + WordAt(dump, p.sourceWord);
  p.symbols = p.symbolWord + 4;
  p.symbolSize = WordAt(dump, p.symbolWord);
  p.checkWord = p.symbols + p.symbolSize;
  p.check = p.checkWord + 4;
  return p;
}

// Works on a copy and flips bit 4 (0x10), so the byte always changes whatever its value.
std::string Flipped(std::string dump, size_t at) {
  dump[at] = char(dump[at] ^ 0x10);
  return dump;
}

class DumpTest : public InitFolder {
 protected:
  void SetUp() override {
    InitFolder::SetUp();
    Rebuild();
    written = ReadWholeFile(DUMP_FILE_NAME);
    const int32_t chars = TheSource.CharsCount;
    // A Chars list that starts 64 bytes below the region, so it begins outside it.
    WriteDumpWithChars(reinterpret_cast<CharSource*>(REGION_BASE - 64), chars, "outside.zuv");
    // A list that starts inside the region and ends one record past it.
    const uintptr_t end = REGION_BASE + PartsOf(written).imageSize;
    // Records from Chars to the region's end, rounded down, plus one: with 1000 bytes left and
    // 48-byte records, 1000 / 48 = 20, plus 1 gives 21 records, ending at byte 1008.
    const int32_t pastTheEnd =
        int32_t((end - uintptr_t(TheSource.Chars)) / sizeof(CharSource)) + 1;
    WriteDumpWithChars(TheSource.Chars, pastTheEnd, "past_the_end.zuv");
    // A count so large that the list's byte length cannot fit in the region.
    WriteDumpWithChars(TheSource.Chars, INT32_MAX, "raised_count.zuv");
    int32_t* table = TheSource.MonsterCR;
    // Cleared only for this one write and put back right after, so the loads of the tests still
    // see the built table.
    TheSource.MonsterCR = nullptr;
    WriteDumpWithChars(TheSource.Chars, chars, "without_cr.zuv");
    TheSource.MonsterCR = table;
    DropDatabase();
  }
  // A dump of the built database whose Chars list lies elsewhere or counts otherwise, re-sealed
  // with a checksum that fits.
  void WriteDumpWithChars(CharSource* chars, int32_t count, const char* name) {
    // TheSource is changed in place to write the variant and restored afterwards, so every later
    // write and test sees the built list again.
    CharSource* own = TheSource.Chars;
    const int32_t ownCount = TheSource.CharsCount;
    TheSource.Chars = chars;
    TheSource.CharsCount = count;
    const DumpBlock symbols = {TheGrammar.pGrammarSymbolNames, TheGrammar.SymbolNamesSize};
    testing::internal::CaptureStdout();
    // The image size is taken from the real dump, so a variant differs from it only in the list
    // fields; the writer's progress text is captured and dropped.
    EXPECT_EQ(DumpSource(int32_t(PartsOf(written).imageSize), name, &TheSource, &symbols, 1), 0);
    testing::internal::GetCapturedStdout();
    TheSource.Chars = own;
    TheSource.CharsCount = ownCount;
  }
  // ReAlloc into a scratch Source and a scratch slot.
  int Load(const char* name) {
    // ReAlloc fills the one slot, which points at the fixture's symbols member.
    char** const slots[] = {&symbols};
    testing::internal::CaptureStdout();
    // The scratch buffer starts all zero, which lets ExpectNothingLeft see whether a rejected load
    // wrote into it.
    int result = ReAlloc(name, reinterpret_cast<Source*>(scratch), slots, 1);
    printed = testing::internal::GetCapturedStdout();
    return result;
  }
  // After a rejection: no region, no block of the reader, the slot and the Source untouched.
  void ExpectNothingLeft(const char* what) {
    EXPECT_EQ(RegionReserved, 0) << what;
    char* region = reinterpret_cast<char*>(REGION_BASE);
    // Reserving the first page of the region succeeds only if no mapping holds it; the page is
    // released again so the next case can map there.
    EXPECT_EQ(ReserveFixedMemory(region, PageSize), 0) << what;
    ReleaseFixedMemory(region, PageSize);
    EXPECT_EQ(symbols, nullptr) << what;
    // No allocator record may still carry the reader's tag.
    for (int32_t i = 0; i <= AllocHighestIndex(); i++)
      EXPECT_STRNE(AllocRecord(i)->tag, "ReAlloc-curarg") << what;
    unsigned char zero[sizeof(Source)] = {};
    EXPECT_EQ(memcmp(scratch, zero, sizeof zero), 0) << what;
  }
  void ReleaseLoaded() {
    // Both the region and the reader's symbol block are freed, and the slot is reset, so the
    // fixture ends with nothing held.
    EXPECT_EQ(ReleaseRegion(), 0);
    freeloga(symbols);
    symbols = nullptr;
  }
  std::string written, printed;
  // Aligned as a Source, since the tests read it back through a Source pointer.
  alignas(Source) unsigned char scratch[sizeof(Source)] = {};
  char* symbols = nullptr;
};

TEST_F(DumpTest, TheReaderMapsBackWhatTheWriterPutDown) {
  ASSERT_EQ(Load(DUMP_FILE_NAME), 0);
  EXPECT_EQ(printed, "Loading Source Dump...Done\n");
  Parts p = PartsOf(written);
  EXPECT_EQ(written.compare(0, 5, std::string("ZUVS\0", 5)), 0);
  EXPECT_EQ(WordAt(written, p.sourceWord), sizeof(Source));
  EXPECT_EQ(WordAt(written, p.checkWord), 24u);
  EXPECT_EQ(p.check + 24, written.size());
  EXPECT_EQ(RegionReserved, 1);
  EXPECT_EQ(memcmp(reinterpret_cast<char*>(REGION_BASE), written.data() + p.image, p.imageSize), 0);
  EXPECT_EQ(memcmp(scratch, written.data() + p.source, sizeof(Source)), 0);
  ASSERT_NE(symbols, nullptr);
  EXPECT_EQ(memcmp(symbols, written.data() + p.symbols, p.symbolSize), 0);
  EXPECT_EQ(memcmp(symbols, TheGrammar.pGrammarSymbolNames, p.symbolSize), 0);
  EXPECT_STREQ(RecordOf(symbols)->tag, "ReAlloc-curarg");
  const Source* s = reinterpret_cast<const Source*>(scratch);
  EXPECT_STREQ(s->Chars[1].Name.Text(), "Kleriker");
  EXPECT_STREQ(s->Templates[1].ForceType.Text(), "Humanoid");
  // The goblin's HG ranges: 1 as it is listed, 2 as a skeleton (template 1), step 0 each.
  ASSERT_NE(s->MonsterCR, nullptr);
  EXPECT_EQ(s->MonsterCR[0], 1);
  EXPECT_EQ(s->MonsterCR[1], 1);
  EXPECT_EQ(s->MonsterCR[2 * MONSTER_CR_STEPS], 2);
  EXPECT_EQ(s->MonsterCR[2 * MONSTER_CR_STEPS + 1], 2);
  ReleaseLoaded();
}

TEST_F(DumpTest, TheMagicIsNeverChecked) {
  // Only the five magic bytes change and the load still succeeds, so whatever the checksum covers
  // does not include them.
  WriteWholeFile("other.zuv", "XXXXX" + written.substr(5));
  ASSERT_EQ(Load("other.zuv"), 0);
  EXPECT_EQ(printed, "Loading Source Dump...Done\n");
  ReleaseLoaded();
}

TEST_F(DumpTest, EveryWrongDumpIsRejectedAndLeavesNothingBehind) {
  const char* const SIZE = "Dump File Size did not fit\n";
  const char* const BUILD = "Dump was written by another Build\n";
  const char* const CHECKSUM = "Dump Checksum does not match\n";
  Parts p = PartsOf(written);
  struct Case {
    const char* name;
    std::function<std::string(std::string)> change;  // none: the file is not there
    const char* message;
  } cases[] = {
      {"missing", nullptr, "Could not open File\n"},
      {"shorter than its header", [](std::string d) { return d.substr(0, 7); },
       "Error reading File\n"},
      {"cut inside the image", [&](std::string d) { return d.substr(0, p.image + 100); }, SIZE},
      {"cut inside the Source", [&](std::string d) { return d.substr(0, p.source + 8); }, SIZE},
      {"cut inside the check block", [](std::string d) { return d.substr(0, d.size() - 1); },
       SIZE},
      {"a byte appended", [](std::string d) { return d + 'x'; }, SIZE},
      {"a region size beyond the file",
       [](std::string d) {
         // The image size word grows by 1 MiB while the file keeps its length, so the sizes no
         // longer add up.
         SetWordAt(&d, 5, WordAt(d, 5) + (1u << 20));
         return d;
       },
       SIZE},
      {"another Source size",
       [&](std::string d) {
         // The size word and the file grow by the same 8 bytes, inserted at the Source's end, so
         // the file size still adds up and only the comparison with sizeof(Source) can refuse it.
         SetWordAt(&d, p.sourceWord, uint32_t(sizeof(Source) + 8));
         return d.insert(p.symbolWord, 8, '\0');
       },
       "Size of Source Class Differs, Dump too old?\n"},
      {"another layout", [&](std::string d) { return Flipped(d, p.check); }, BUILD},
      {"a check block of another size",
       [&](std::string d) {
         // The check block is declared and cut to 16 bytes together, so the length still adds up
         // and the refusal names another build.
         SetWordAt(&d, p.checkWord, 16);
         return d.substr(0, d.size() - 8);
       },
       BUILD},
      {"a flipped byte in the image",
       [&](std::string d) { return Flipped(d, p.image + p.imageSize / 2); }, CHECKSUM},
      {"a flipped byte in the Source", [&](std::string d) { return Flipped(d, p.source + 1); },
       CHECKSUM},
      {"a flipped byte in the symbol block",
       [&](std::string d) { return Flipped(d, p.symbols + 2); }, CHECKSUM},
      {"another checksum", [&](std::string d) { return Flipped(d, p.check + 8); }, CHECKSUM},
      {"a list outside the region",
       [](std::string) { return ReadWholeFile("outside.zuv"); }, "Dump List outside the Region\n"},
      {"a list that ends one record past the region",
       [](std::string) { return ReadWholeFile("past_the_end.zuv"); },
       "Dump List outside the Region\n"},
      {"a list count raised to the largest",
       [](std::string) { return ReadWholeFile("raised_count.zuv"); },
       "Dump List outside the Region\n"},
      {"no MonsterCR table",
       [](std::string) { return ReadWholeFile("without_cr.zuv"); },
       "Dump List outside the Region\n"},
  };
  // The file is removed first so the "missing" case finds none, and no case sees the file of the
  // case before.
  for (const Case& c : cases) {
    remove("bad.zuv");
    if (c.change) WriteWholeFile("bad.zuv", c.change(written));
    EXPECT_EQ(Load("bad.zuv"), 1) << c.name;
    EXPECT_EQ(printed, std::string("Loading Source Dump...") + c.message) << c.name;
    ExpectNothingLeft(c.name);
  }
}

TEST(DumpLayout, EveryFieldOffsetOfEveryRecordIsInTheFingerprint) {
  const int32_t count = sizeof same_layout::Layouts / sizeof *same_layout::Layouts;
  const int32_t swappedCount = sizeof swapped_layout::Layouts / sizeof *swapped_layout::Layouts;
  ASSERT_EQ(count, swappedCount);
  // The same layouts give the same fingerprint twice, and the swap of two same-sized fields alone
  // changes it.
  EXPECT_EQ(LayoutFingerprint(same_layout::Layouts, count),
            LayoutFingerprint(same_layout::Layouts, count));
  EXPECT_NE(LayoutFingerprint(swapped_layout::Layouts, count),
            LayoutFingerprint(same_layout::Layouts, count));
}

// A dump is mapped only while the Build folder holds the files it was built from; a start
// compares names, sizes and modification times and reads no table.
TEST_F(DumpTest, ADumpOlderThanItsTablesIsRefused) {
  const char* const table = "Build/Data/Races.txt";
  struct stat original;
  ASSERT_EQ(stat(table, &original), 0);
  // Puts back both access and modification time, so after an edit only the size (or nothing, on
  // undo) differs from what the dump recorded.
  auto restoreTime = [&] {
    const timespec times[2] = {original.st_atim, original.st_mtim};
    ASSERT_EQ(utimensat(AT_FDCWD, table, times, 0), 0);
  };
  const std::string races = ReadWholeFile(table);
  struct Case {
    const char* name;
    std::function<void()> change, undo;
  } cases[] = {
      {"a table edited in place, its time kept",
       [&] {
         // One byte more with the old time restored: the change shows only in the size.
         WriteWholeFile(table, races + "\n");
         restoreTime();
       },
       [&] {
         WriteWholeFile(table, races);
         restoreTime();
       }},
      {"a table touched",
       [&] {
         // Only the modification time moves, 5 seconds later, with its nanoseconds zeroed.
         const timespec times[2] = {original.st_atim, {original.st_mtim.tv_sec + 5, 0}};
         ASSERT_EQ(utimensat(AT_FDCWD, table, times, 0), 0);
       },
       restoreTime},
      {"a monster description added", [] { WriteWholeFile("Build/MonsterText/New.txt", ""); },
       [] { remove("Build/MonsterText/New.txt"); }},
      {"a table renamed", [&] { ASSERT_EQ(rename(table, "Build/Data/Races2.txt"), 0); },
       [&] { ASSERT_EQ(rename("Build/Data/Races2.txt", table), 0); }},
  };
  for (const Case& c : cases) {
    c.change();
    // Reset before each load, so the 1 that is checked comes from this load alone.
    DumpTablesChanged = 0;
    EXPECT_EQ(Load(DUMP_FILE_NAME), 1) << c.name;
    EXPECT_EQ(printed, "Loading Source Dump...Rule Tables changed since the Dump was written\n")
        << c.name;
    EXPECT_EQ(DumpTablesChanged, 1) << c.name;
    ExpectNothingLeft(c.name);
    // Each change is undone before the next, so every case tests one difference; the load after
    // the loop shows the undo gave back a matching Build folder.
    c.undo();
  }
  DumpTablesChanged = 0;
  ASSERT_EQ(Load(DUMP_FILE_NAME), 0) << printed;
  EXPECT_EQ(DumpTablesChanged, 0);
  ReleaseLoaded();
}

TEST_F(DumpTest, ARegionAlreadyInUseIsNeverReplaced) {
  char* region = reinterpret_cast<char*>(REGION_BASE);
  // The first page of the region is taken and written before the load, so the 'x' still there
  // afterwards shows the reader did not map over it.
  ASSERT_EQ(ReserveFixedMemory(region, PageSize), 0);
  ASSERT_EQ(CommitFixedMemory(region, PageSize), 0);
  region[0] = 'x';
  EXPECT_EQ(Load(DUMP_FILE_NAME), 1);
  EXPECT_EQ(printed, "Loading Source Dump...Memmory Allocation Error\n");
  EXPECT_EQ(region[0], 'x');
  EXPECT_EQ(ReleaseFixedMemory(region, PageSize), 0);
  ExpectNothingLeft("region in use");
}

// The file of a failed write (here at a file-size limit, as on a full disk) never takes the
// dump's name, a dump that was there stays, and nothing of the write is left. A link of the
// name the temporary once had is neither followed nor touched.
TEST_F(DumpTest, AFailedWriteLeavesTheOldDumpAlone) {
  // A page of region is reserved for the one-page image the write is asked for; it is released at
  // the test's end.
  ASSERT_EQ(ReserveRegion(uint32_t(PageSize)), 0);
  {
    std::ofstream("elsewhere") << "precious";
  }
  // A link with the temporary's name points at a file whose contents must stay as they are.
  ASSERT_EQ(symlink("elsewhere", "source.zuv.tmp"), 0);
  rlimit before;
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &before), 0);
  rlimit limit = before;
  // Half a page is below the one-page image, so the write must fail partway.
  limit.rlim_cur = rlim_t(PageSize) / 2;
  // SIGXFSZ is ignored so that passing the limit makes the write return an error instead of ending
  // the test process.
  sighandler_t previous = signal(SIGXFSZ, SIG_IGN);
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
  testing::internal::CaptureStdout();
  int result = DumpSource(int32_t(PageSize), DUMP_FILE_NAME, &TheSource, nullptr, 0);
  // The limit and the signal handler are restored before any check, so nothing after this point
  // runs under them.
  setrlimit(RLIMIT_FSIZE, &before);
  signal(SIGXFSZ, previous);
  EXPECT_EQ(result, 1);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "Dumping Source...Error Writing File\n");
  EXPECT_EQ(ReadWholeFile(DUMP_FILE_NAME), written);
  EXPECT_EQ(ReadWholeFile("elsewhere"), "precious");
  // No temporary file of the write, named with the ".source.zuv-" prefix, may remain.
  for (const auto& entry : std::filesystem::directory_iterator("."))
    EXPECT_NE(entry.path().filename().string().rfind(".source.zuv-", 0), 0u) << entry.path();
  struct stat st;

  testing::internal::CaptureStdout();
  // A path into a folder that does not exist: the open fails, the message names the path, and the
  // writer creates no folder.
  EXPECT_EQ(DumpSource(int32_t(PageSize), "missing/source.zuv", &TheSource, nullptr, 0), 1);
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "Dumping Source...Could not Open File: missing/source.zuv\n");
  EXPECT_NE(lstat("missing", &st), 0);
  EXPECT_EQ(ReleaseRegion(), 0);
}

}  // namespace
