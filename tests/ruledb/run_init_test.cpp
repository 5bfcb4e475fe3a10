// The data initialisation: the rebuild into the fixed region and its dump, a later run that
// takes the database as it is, the test script, and the replayed build that must allocate
// exactly as the heap build did.
#include "ruledb/run_init.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "base/cp1252_literal.h"
#include "base/fatal.h"
#include "base/run_state.h"
#include "grammar/grammar.h"
#include "grammar/parse_tree.h"
#include "platform/fixed_memory.h"
#include "ruledb/compact_source.h"
#include "ruledb/dump.h"
#include "ruledb/layout_plan.h"
#include "tests/base/log_probe.h"
#include "tests/ruledb/init_test_support.h"

namespace {

using namespace debugspace;

struct Block {
  uintptr_t start;
  size_t size;
};

// The blocks of the log up to its present end: those allocated from firstId on, or the planned
// ones.
std::vector<Block> LoggedBlocks(int32_t firstId, bool planned) {
  int32_t highest = AllocHighestIndex();
  std::vector<Block> blocks;
  blocks.reserve(size_t(highest + 1));
  for (int32_t i = 0; i <= highest; i++) {
    const AllocationRecord* r = AllocRecord(i);
    if (planned ? r->planned != 0 : r->id >= firstId)
      blocks.push_back({reinterpret_cast<uintptr_t>(r->block), size_t(r->size)});
  }
  return blocks;
}

// The database reachable from a Source as bytes that hold no address: the Source, then every
// block in the order the walk meets it. A word that points into a known block is written as that
// block's number and the offset in it, a word that points at the shared empty text as such.
class ContentWalk {
 public:
  ContentWalk(std::vector<Block> known, uintptr_t emptyText)
      : blocks(std::move(known)), number(blocks.size(), -1), empty(emptyText) {
    std::sort(blocks.begin(), blocks.end(),
              [](const Block& a, const Block& b) { return a.start < b.start; });
  }
  std::string Of(const Source& s) {
    // The symbol-name pointer is stale in every dump.
    Source* copy = reinterpret_cast<Source*>(bytes);
    memcpy(bytes, static_cast<const void*>(&s), sizeof(Source));
    copy->SymbolNames = nullptr;
    std::string out;
    Describe(bytes, sizeof(Source), &out);
    for (size_t next = 0; next < order.size(); next++) {
      const Block& b = blocks[order[next]];
      out += "|";
      Describe(reinterpret_cast<const unsigned char*>(b.start), b.size, &out);
    }
    return out;
  }
  size_t BlocksMet() const { return order.size(); }

 private:
  int Find(uintptr_t address) const {
    auto after = std::upper_bound(blocks.begin(), blocks.end(), address,
                                  [](uintptr_t a, const Block& b) { return a < b.start; });
    if (after == blocks.begin()) return -1;
    const Block& b = *(after - 1);
    return address < b.start + (b.size ? b.size : 1) ? int(after - 1 - blocks.begin()) : -1;
  }
  int Number(int block) {
    if (number[size_t(block)] < 0) {
      number[size_t(block)] = int(order.size());
      order.push_back(size_t(block));
    }
    return number[size_t(block)];
  }
  void Describe(const unsigned char* p, size_t n, std::string* out) {
    size_t i = 0;
    for (; i + sizeof(uint64_t) <= n; i += sizeof(uint64_t)) {
      uint64_t word;
      memcpy(&word, p + i, sizeof word);
      int b = word == empty ? -1 : Find(word);
      if (word == empty)
        *out += "<empty>";
      else if (b >= 0)
        *out += "<" + std::to_string(Number(b)) + "+" +
                std::to_string(word - blocks[size_t(b)].start) + ">";
      else
        out->append(reinterpret_cast<const char*>(p + i), sizeof word);
    }
    out->append(reinterpret_cast<const char*>(p + i), n - i);
  }
  std::vector<Block> blocks;
  std::vector<int> number;
  std::vector<size_t> order;
  uintptr_t empty;
  alignas(Source) unsigned char bytes[sizeof(Source)];
};

using RunInitTest = InitFolder;

const char FREED_LISTS[] =
    "Freeing Source Data:Chars, Races, Feats, Equipment, Skills, Spells, Powers, Effects, "
    "Monsters, Specific, Domains, MonsterTypes, Regions, Schools, Size, Abbilities, Specials, "
    "Templates, Bonuses, Profiles\n";

TEST_F(RunInitTest, ARebuildBuildsIntoTheRegionDumpsAndHappensOnce) {
  std::string printed = Rebuild();
  size_t took = printed.find("Init took ");
  ASSERT_NE(took, std::string::npos) << printed;
  EXPECT_EQ(printed.substr(0, took),
            std::string("Initializing Data...\nInitializing Source\nRebuilding as Dump could not "
                        "be loaded correctly\nDone\nRebuilding Compact Source...\n\t") +
                FREED_LISTS + "Done\n");
  size_t dumped = printed.find(" usec\n\nDumping Source...Done\n\nMemmory Allocs after Init: ");
  EXPECT_NE(dumped, std::string::npos) << printed;
  EXPECT_EQ(SourceRebuilt, 1);
  EXPECT_EQ(SourceBuilt, 1);
  EXPECT_EQ(SharedEmptyText, reinterpret_cast<char*>(REGION_BASE));
  EXPECT_EQ(TheSource.SymbolNames, TheGrammar.pGrammarSymbolNames);
  EXPECT_TRUE(RegionContains(TheSource.Chars));
  EXPECT_TRUE(RegionContains(TheSource.AttributeNames[0].Text()));
  EXPECT_STREQ(TheSource.Chars[0].Name.Text(), "Kämpfer"_cp);
  EXPECT_EQ(TheSource.Domains[0].Name.Length(), 5);
  EXPECT_EQ(pTree, nullptr);
  EXPECT_EQ(RegionPlanCount, 0);
  EXPECT_FALSE(ReadWholeFile(DUMP_FILE_NAME).empty());

  // A second run of the process takes the database as it is, although a rebuild is still asked.
  remove(DUMP_FILE_NAME);
  printed = Init(0);
  EXPECT_EQ(printed.rfind("Initializing Data...\nNo Source Rebuild required\nMemmory Allocs after "
                          "Init: ",
                          0),
            0u)
      << printed;
  EXPECT_TRUE(ReadWholeFile(DUMP_FILE_NAME).empty());
  // The consistency check's child runs silently.
  ConsistencyChild = 1;
  EXPECT_EQ(Init(0), "");
  ConsistencyChild = 0;

  // Giving the region back brings the empty text home.
  DropDatabase();
  EXPECT_NE(SharedEmptyText, reinterpret_cast<char*>(REGION_BASE));
  EXPECT_EQ(*SharedEmptyText, 0);
}

TEST_F(RunInitTest, TheMappedDumpHoldsWhatTheHeapBuildHeld) {
  FreeTreeBuffer();
  int32_t firstId = AllocNextId();
  testing::internal::CaptureStdout();
  ASSERT_EQ(SourceInit(), 0);
  testing::internal::GetCapturedStdout();
  FreeTreeBuffer();
  std::string heap = ContentWalk(LoggedBlocks(firstId, false), uintptr_t(SharedEmptyText))
                         .Of(TheSource);
  DropDatabase();

  Rebuild();
  std::vector<Block> planned = LoggedBlocks(0, true);
  DropDatabase();

  char* symbols = nullptr;
  char** const slots[] = {&symbols};
  testing::internal::CaptureStdout();
  ASSERT_EQ(ReAlloc(DUMP_FILE_NAME, &TheSource, slots, 1), 0);
  testing::internal::GetCapturedStdout();
  ContentWalk walk(planned, REGION_BASE);
  std::string mapped = walk.Of(TheSource);
  // Every block the region holds is reached from the Source, and each holds what its twin on
  // the heap held.
  EXPECT_EQ(walk.BlocksMet(), planned.size());
  EXPECT_EQ(mapped, heap);
  EXPECT_NE(mapped.find("Kleriker"), std::string::npos);
  EXPECT_NE(mapped.find("Gedankenschlag"), std::string::npos);
  freeloga(symbols);
}

TEST_F(RunInitTest, TheTestScriptRunsInsteadOfTheDatabase) {
  TestScriptMode = 1;
  RebuildNeeded = 1;
  DebugOutput = 0;
  EXPECT_EQ(Init(-1),
            "Initializing Data...\nOpening Source File\nSplitting Source file\nContent Matches "
            "Grammar\nWriting Output to Build/TestScript.kfa\n\n\nText:\n\nErgebnis: 5\n");
  EXPECT_EQ(DebugOutput, 0);
  EXPECT_EQ(SourceBuilt, 0);
  EXPECT_EQ(RegionReserved, 0);
  EXPECT_EQ(pTree, nullptr);

  // Without its script the mode ends after SplitFile's message.
  remove("Build/TestScript.scr");
  EXPECT_EQ(Init(-1),
            "Initializing Data...\nOpening Source File\nCould not open file\nError loading Source "
            "File\n");
  EXPECT_EQ(pTree, nullptr);
}

// The steps of a rebuild up to the replayed build, with a change made just before it; in a
// child process that must end through the error of the failing routine.
void RebuildAfter(const std::function<void(int32_t* regionSize)>& change) {
  try {
    FreeTreeBuffer();
    int32_t firstId = AllocNextId();
    int32_t highestIndex = AllocHighestIndex();
    SourceInit();
    FreeTreeBuffer();
    int32_t regionSize = PlanRegionLayout(firstId);
    FreeSource();
    change(&regionSize);
    RebuildCompactSource(regionSize, firstId, highestIndex);
  } catch (const xError& e) {
    ExitOnUncaughtError(e.text);
  }
}

TEST_F(RunInitTest, AReplayedBuildThatDiffersFromItsPlanEndsTheProgram) {
  struct Case {
    const char* name;
    std::function<void(int32_t*)> change;
    const char* message;  // the end of the routine's message
    const char* routine;
  } cases[] = {
      {"a block larger than planned", [](int32_t*) { RegionPlanEntries[0].size--; },
       " Bytes, planned were ", "mallocloga"},
      {"a kept block without a plan entry", [](int32_t*) { RegionPlanCount--; },
       ") of the Compact Source was not planned\n", "run_init"},
      {"a plan entry that no block takes",
       [](int32_t*) {
         PlanEntry last = RegionPlanEntries[RegionPlanCount - 1];
         RegionPlanEntries = static_cast<PlanEntry*>(
             realloc(RegionPlanEntries, sizeof(PlanEntry) * size_t(RegionPlanCount + 1)));
         RegionPlanEntries[RegionPlanCount++] = {last.id + 1000, 8, last.address};
       },
       " (8 Bytes) was not used by the Compact Source\n", "run_init"},
      {"a region that is taken",
       [](int32_t*) { ReserveFixedMemory(reinterpret_cast<void*>(REGION_BASE), PageSize); },
       "Memmory Allocation Error\n", "run_init"},
  };
  for (const Case& c : cases) {
    std::string output = FatalOutputOf([&] { RebuildAfter(c.change); });
    EXPECT_NE(output.find(c.message), std::string::npos) << c.name << "\n" << output;
    EXPECT_NE(output.find(std::string("Fatal error in ") + c.routine + "\n"), std::string::npos)
        << c.name << "\n" << output;
  }
}

TEST_F(RunInitTest, AnAllocatorThatCannotBePutBackEndsTheProgram) {
  struct Case {
    const char* name;
    bool freeBefore;  // a block from before the first build is freed during it
    const char* message;
  } cases[] = {
      {"a first-build block below the saved index", true,
       "(Test-kept) of the first Build lies below the saved Index "},
      {"a block that would leave the log unfreed", false,
       "(Test-kept) would leave the Log without being freed\n"},
  };
  for (const Case& c : cases) {
    std::string output = FatalOutputOf([&] {
      try {
        void* before = mallocloga(8, "Test-before");
        int32_t firstId = AllocNextId();
        int32_t highestIndex = AllocHighestIndex();
        mallocloga(8, "Test-kept");
        if (c.freeBefore) freeloga(before);
        RebuildCompactSource(int32_t(PageSize), firstId, highestIndex);
      } catch (const xError& e) {
        ExitOnUncaughtError(e.text);
      }
    });
    EXPECT_NE(output.find(c.message), std::string::npos) << c.name << "\n" << output;
    EXPECT_NE(output.find("Fatal error in run_init\n"), std::string::npos) << c.name;
  }
}

}  // namespace
