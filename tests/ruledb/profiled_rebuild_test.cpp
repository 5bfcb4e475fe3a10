// The rebuild with a profiling run: the run stops on Q (either case) or at the end of input and
// on no other key, and the database built at the final plan holds the very lists of the
// unprofiled one, in a fraction of the region, in memory and in its dump.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "generator/profiling_run.h"
#include "random/isaac.h"
#include "random/thread_generators.h"
#include "ruledb/dump.h"
#include "ruledb/layout_plan.h"
#include "ruledb/record_layout.h"
#include "tests/console/fixtures.h"
#include "tests/ruledb/init_test_support.h"

namespace {

// A checksum of every list that does not depend on where its blocks lie: numbers and texts by
// value, code blocks by their words, other pointers (per-class tables, compiled scripts) by
// whether they are there.
struct ListHash {
  uint64_t value = 14695981039346656037ull;
  void Bytes(const void* data, size_t n) {
    const unsigned char* p = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < n; i++) value = (value ^ p[i]) * 1099511628211ull;
  }
};

void Mix(ListHash& h, int32_t v) { h.Bytes(&v, sizeof v); }
void Mix(ListHash& h, char v) { h.Bytes(&v, 1); }
void Mix(ListHash& h, const String& s) { h.Bytes(s.Text(), strlen(s.Text()) + 1); }
void Mix(ListHash& h, const StringEx& s) { h.Bytes(s.Text(), strlen(s.Text()) + 1); }
void Mix(ListHash& h, const CodeBlock& b) {
  const int32_t* words = b.Get();
  if (!words) return Mix(h, -1);
  h.Bytes(words, sizeof(int32_t) * size_t(words[0] + 1));
}
void Mix(ListHash& h, const void* pointer) { Mix(h, int32_t(pointer != nullptr)); }
template <class T, size_t N>
void Mix(ListHash& h, const T (&values)[N]) {
  for (const T& v : values) Mix(h, v);
}

#define ZUV_MIX_FIELD(field) Mix(h, r.field);
#define ZUV_MIX_RECORD(type) \
  void MixRecord(ListHash& h, const type& r) { ZUV_FIELDS_##type(ZUV_MIX_FIELD) }
ZUV_RECORD_TYPES(ZUV_MIX_RECORD)
#undef ZUV_MIX_RECORD

uint64_t ListChecksum(const Source& s) {
  ListHash h;
#define ZUV_MIX_LIST(list, count)                                \
  Mix(h, s.count);                                               \
  for (int32_t i = 0; i < s.count; i++) MixRecord(h, s.list[i]);
  ZUV_SOURCE_LISTS(ZUV_MIX_LIST)
#undef ZUV_MIX_LIST
  Mix(h, s.AttributeNames);
  Mix(h, s.StartMoney);
  Mix(h, s.Treasure);
  Mix(h, s.ProficiencyFeats);
  return h.value;
}

uint32_t DumpRegionSize() {
  std::string dump = ReadWholeFile(DUMP_FILE_NAME);
  uint32_t n = 0;
  if (dump.size() >= 9) memcpy(&n, dump.data() + 5, sizeof n);
  return n;
}

// What the profiling run says it made, by kind, and gave up.
struct Profiled {
  int made = -1, classes = -1, monsters = -1, mixed = -1, givenUp = -1;
};

Profiled ProfiledOf(const std::string& printed) {
  Profiled p;
  size_t at = printed.find("Profiled ");
  if (at != std::string::npos)
    sscanf(printed.c_str() + at,
           "Profiled %d Chars: %d of the classes, %d monsters, %d mixed, %d given up", &p.made,
           &p.classes, &p.monsters, &p.mixed, &p.givenUp);
  return p;
}

int CountOf(const std::string& text, const std::string& part) {
  int n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) n++;
  return n;
}

std::string ReplacedEverywhere(std::string text, const std::string& from, const std::string& to) {
  for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
  return text;
}

void ExpectInOrder(const std::string& text, const std::vector<std::string>& parts) {
  size_t at = 0;
  for (const std::string& p : parts) {
    size_t found = text.find(p, at);
    ASSERT_NE(found, std::string::npos) << "missing: " << p << "\nin:\n" << text;
    at = found + p.size();
  }
}

class ProfiledRebuild : public InitFolder {
 protected:
  // The run's generator memory of one creating thread, as the runtime entry makes it.
  void SetUp() override {
    InitFolder::SetUp();
    ProfilingRunOfRuntime1 = debugspace::ProfilingRun;
    ThreadCount = 1;
    memset(&generator, 0, sizeof generator);
    pointers[0] = &generator;
    IsaacSeedPointers = pointers;
  }
  void TearDown() override {
    IsaacSeedPointers = nullptr;
    ProfilingRunOfRuntime1 = nullptr;
    InitFolder::TearDown();
  }
  IsaacState generator;
  IsaacState* pointers[1];
};

TEST_F(ProfiledRebuild, PacksTheRegionAndKeepsEveryList) {
  Rebuild();
  const uint64_t lists = ListChecksum(TheSource);
  const uint32_t firstPlanSize = DumpRegionSize();
  DropDatabase();

  debugspace::ProfiledLayout = 1;
  ASSERT_TRUE(FeedInput("xq"));
  std::string printed = Rebuild();
  // The fixed seeds give up the first creature (a monster of an HG the fixture has none for)
  // and make the second.
  ExpectInOrder(printed, {"Rebuilding Compact Source...\n\t",
                          "\nDoing Runtime Analysis...\nPress [Q] to abord!\nNo Monster fits HG ",
                          "\n0 Chars, ", " Mem Access, ", " Mem Max\n",
                          "Profiled 1 Chars: 1 of the classes, 0 monsters, 0 mixed, 1 given up\n"
                          "Char Generation for Profiling Finished\nMerged 0 of ",
                          "Done\n\nReinitializing...\n\tDone\nInit took ", "Dumping Source...Done"});
  EXPECT_EQ(printed.find("1 Chars, "), std::string::npos) << printed;
  EXPECT_EQ(ListChecksum(TheSource), lists);
  const uint32_t finalPlanSize = DumpRegionSize();
  EXPECT_LT(finalPlanSize * 10, firstPlanSize);
  DropDatabase();

  char* symbols = nullptr;
  char** const slots[] = {&symbols};
  testing::internal::CaptureStdout();
  ASSERT_EQ(ReAlloc(DUMP_FILE_NAME, &TheSource, slots, 1), 0);
  testing::internal::GetCapturedStdout();
  EXPECT_EQ(ListChecksum(TheSource), lists);
  freeloga(symbols);
}

// Any key but Q goes on; the capital stops the run as the small letter does, and so does the
// end of input after a key, after the character being made or given up.
TEST_F(ProfiledRebuild, TheRunStopsOnQOrAtTheEndOfInput) {
  struct Case {
    const char* input;
    int attempts;  // made or given up
  } cases[] = {{"Q", 1}, {"ab", 3}, {"abq", 3}};
  for (const Case& c : cases) {
    debugspace::ProfiledLayout = 1;
    ASSERT_TRUE(FeedInput(c.input));
    std::string printed = Rebuild();
    Profiled p = ProfiledOf(printed);
    EXPECT_EQ(p.made + p.givenUp, c.attempts) << c.input << "\n" << printed;
    EXPECT_EQ(CountOf(printed, " Chars, "), p.made) << c.input << "\n" << printed;
    EXPECT_NE(printed.find("Char Generation for Profiling Finished\n"), std::string::npos);
    DropDatabase();
  }
}

// Input that ends before any key (the build's rebuild) makes 5 characters with the fixed seeds.
TEST_F(ProfiledRebuild, AnUnattendedRunMakesFiveCharacters) {
  debugspace::ProfiledLayout = 1;
  ASSERT_TRUE(FeedInput(""));
  std::string printed = Rebuild();
  EXPECT_EQ(ProfiledOf(printed).made, 5) << printed;
}

// The run asks for anything. The fixture's one monster, a goblin of HG 1, may take class levels
// here (on a human class part): a goblin drawn for HG 1 is a plain monster, one for a higher HG
// a mixed creature with the rest as its class share, and a monster drawn for HG 0, which no
// goblin reaches, is given up while the run goes on; no creation tells of its class part. A
// plain monster needs HG 1 of the 51, so the run is as long as the fixed seeds need to draw one.
TEST_F(ProfiledRebuild, TheRunMakesEveryKindAndGivesUpAnHGWithoutAMonster) {
  WriteTable("MonsterTypes.txt",
             Edited("MonsterTypes.txt", "Humanoid\t2\t1\t2\t2\t0", "Humanoid\t2\t1\t2\t2\t1"));
  for (const char* table : {"Races.txt", "Weapons.txt"})
    WriteTable(table, ReplacedEverywhere(ReadTable(table), "Zwerg", "Mensch"));
  Rebuild();
  const uint64_t lists = ListChecksum(TheSource);
  DropDatabase();

  debugspace::ProfiledLayout = 1;
  constexpr int ATTEMPTS = 251;
  ASSERT_TRUE(FeedInput(std::string(ATTEMPTS - 1, 'x') + "q"));
  std::string printed = Rebuild();
  Profiled p = ProfiledOf(printed);
  EXPECT_EQ(p.made + p.givenUp, ATTEMPTS) << printed;
  EXPECT_EQ(p.classes + p.monsters + p.mixed, p.made);
  EXPECT_GE(p.classes, 1);
  EXPECT_GE(p.monsters, 1);
  EXPECT_GE(p.mixed, 1);
  EXPECT_GE(p.givenUp, 1);
  EXPECT_EQ(CountOf(printed, "No Monster fits HG 0\n"), p.givenUp) << printed;
  EXPECT_EQ(printed.find("Creating Mixed Char"), std::string::npos);
  EXPECT_NE(printed.find("Init took "), std::string::npos) << printed;
  EXPECT_EQ(ListChecksum(TheSource), lists);
}

// The lists of a rebuild of the shipped data at the first plan (code 301) are the lists it has
// always given: the HG scripts of the templates see the same scores and registers on their
// scratch character, however little of it is set afresh before each. The checksum is that of
// the shipped data's lists before the scratch character's reset was narrowed: a change of the
// data or of the HG rule changes it (last: the merged rules of templates, monsters' attack rows
// and feats, the bodies that wield no weapons, the prices and the prestige caster raises, the
// wilder's power table, the weapons Weapon Finesse serves, the monsters' feat prerequisites, the
// fire giant, sahuagin and wyvern rows, the armour monsters wear, the speed and skills that
// armoured monsters list, the racial scores of the goblins, kobolds and orcs, and what the
// armour monsters wear costs them, with the bodies that wield no weapons counted at last).
TEST_F(ProfiledRebuild, TheShippedDataGivesItsListsAtTheFirstPlan) {
  constexpr uint64_t SHIPPED_LISTS = 8968605406211841950ull;
  const std::string copy = "rm -rf Build && cp -r '" ZUV_BUILD_FOLDER "/Build' Build";
  ASSERT_EQ(system(copy.c_str()), 0);
  Rebuild();
  EXPECT_EQ(ListChecksum(TheSource), SHIPPED_LISTS);
}

}  // namespace
