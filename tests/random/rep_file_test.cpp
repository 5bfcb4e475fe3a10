// Reproduction files: writing, reading back, names, and every way a file can be unsound.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/resource.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "base/print.h"
#include "base/process.h"
#include "base/run_state.h"
#include "base/runtime_dispatch.h"
#include "frontend/threads.h"
#include "generator/generator.h"
#include "generator/record_check.h"
#include "random/creation_record.h"
#include "random/fatal_quit_rep.h"
#include "random/rep_file.h"
#include "random/shared_records.h"
#include "random/thread_generators.h"
#include "ruledb/source.h"
#include "tests/random/random_fixture.h"
#include "tests/random/runtimes.h"

namespace {

using namespace genericspace;

const size_t RECORD = sizeof(CreationRecord);

// The run storage that the loader fills: at most one run of MAX_REP_RECORDS records.
std::vector<CreationRecord> Storage;
int Allocations = 0;

CreationRecord* AllocateRun() {
  Allocations++;
  Storage.assign(size_t(CharCount), CreationRecord{});
  return Storage.data();
}

class RepFileTest : public RandomTest {
 protected:
  // The loader checks a record's indexes against the rule database's lists.
  void SetUp() override {
    RandomTest::SetUp();
    Storage.clear();
    Allocations = 0;
    TheSource.MonstersCount = MONSTERS;
    TheSource.RacesCount = RACES;
    TheSource.TemplatesCount = TEMPLATES;
    monsters_.reset(new MonsterSource[MONSTERS]());
    monsters_[2].HD = LISTED_HD;
    monsters_[7].HD = LISTED_HD;
    monsters_[7].HDMax = MOST_LISTED_HD;
    TheSource.Monsters = monsters_.get();
  }
  void TearDown() override {
    TheSource.MonstersCount = TheSource.RacesCount = TheSource.TemplatesCount = 0;
    TheSource.Monsters = nullptr;
    RandomTest::TearDown();
  }
  static const int32_t MONSTERS = 10, RACES = 5, TEMPLATES = 4;
  // Hit dice of the monsters: the most any lists is the most a record may preset, as long as
  // no companion's monster raised by its master passes it.
  static const int32_t LISTED_HD = 20, MOST_LISTED_HD = 60;
  std::unique_ptr<MonsterSource[]> monsters_;

  // n sound records with varied content, closed and marked as a loaded file marks them.
  static std::vector<CreationRecord> Records(int n) {
    std::vector<CreationRecord> records{size_t(n)};
    for (int i = 0; i < n; i++) {
      CreationRecord& r = records[size_t(i)];
      unsigned char* bytes = reinterpret_cast<unsigned char*>(&r);
      for (size_t k = 0; k < RECORD; k++) bytes[k] = uint8_t(k * 7 + size_t(i) * 13);
      r.SeedMarker = SEED_MARKER_ISAAC;
      r.DiceMethod = -1;
      r.CRMin = i;
      r.CRMax = 20 + i;
      r.PresetClasses = r.PresetScores = 0;
      r.Kind = 1;
      r.Monster = 3;
      r.Race = -1;
      r.Options = {1, 2, 0, -1};
      r.Seed.Cursor = 256;
      r.StackCount = 40u + uint32_t(i) * 2;
      r.PresetTemplate = 0;
      r.PresetClassCount = i;
      r.PresetHD = 10 * i;
      r.Mixed = i - 1;
      r.TreasureOnly = i % 2;
      r.NPCClasses = 1 - i % 2;
      r.ItemsMin = 1;
      r.ItemsMax = 4 + i;
      // Damage may have taken a character's hit points down to the 32-bit limit.
      r.HitPoints = i == 0 ? HIT_POINTS_UNSET : i == 2 ? INT32_MIN : 17;
      r.Orders[0] = {0, 0, 0, 1, 2};
      r.Orders[1] = {1, 1, 1, 0, '+'};
      r.Orders[2] = {1, 0, 0, 1, '*'};
      r.OrderCount = 3;
      r.ReseedRequest = 1;
      r.ReplayFlag = 1;
      r.Modes = 0;
      r.Padding[0] = r.Padding[1] = 0;
    }
    return records;
  }

  // The offset of the first byte in which two records differ; RECORD when they are equal.
  static size_t FirstDifference(const void* a, const void* b) {
    const char* x = static_cast<const char*>(a);
    const char* y = static_cast<const char*>(b);
    size_t k = 0;
    while (k < RECORD && x[k] == y[k]) k++;
    return k;
  }

  // Reads the bytes as a .rep file; returns the loader's result and its messages.
  int Read(const std::string& bytes, std::string* out) {
    FILE* f = fmemopen(const_cast<char*>(bytes.data()), bytes.size(), "rb");
    if (bytes.empty()) f = fopen("/dev/null", "rb");
    testing::internal::CaptureStdout();
    int result = ReadReproduction(f, AllocateRun, BadRuleReference);
    *out = testing::internal::GetCapturedStdout();
    fclose(f);
    return result;
  }
};

TEST_F(RepFileTest, SavedRunReadsBackByteForByte) {
  std::vector<CreationRecord> records = Records(3);
  CharCount = 3;
  BaseCR = 7;
  testing::internal::CaptureStdout();
  SaveReproduction("run.rep", 1, records.data(), 3, 0);
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "Reproduction file has been saved as run.rep\n");

  std::string file = ReadFile("save/run.rep");
  ASSERT_EQ(file.size(), 12 + RECORD * 3);
  EXPECT_EQ(file.substr(0, 4), "ZUVR");
  int32_t header[2];
  memcpy(header, file.data() + 4, sizeof(header));
  EXPECT_EQ(header[0], 3);
  EXPECT_EQ(header[1], 7);
  for (int i = 0; i < 3; i++) {
    const CreationRecord& r = records[size_t(i)];
    EXPECT_EQ(r.Stack[r.StackCount + 1], STACK_END_MARKER);  // closed in memory too
    EXPECT_EQ(FirstDifference(file.data() + 12 + RECORD * size_t(i), &r), RECORD) << i;
  }

  // Loaded by name; ".rep" is tried after the bare name. The run starts on its set-up stack.
  CharCount = BaseCR = 0;
  CurrentStack = SetupStack;
  CurrentStackCount = &SetupStackCount;
  Input("run\n");
  testing::internal::CaptureStdout();
  EXPECT_EQ(LoadReproduction(AllocateRun, BadRuleReference), 0);
  std::string out = testing::internal::GetCapturedStdout();
  EXPECT_NE(out.find("Gespeicherte Dateien:\n\trun.rep\n"), std::string::npos) << out;
  EXPECT_NE(out.find("Error: File not found: run\n\tTrying run.rep\n"), std::string::npos);
  EXPECT_EQ(CharCount, 3);
  EXPECT_EQ(BaseCR, 7);
  EXPECT_EQ(Replaying, 1);
  ASSERT_EQ(Storage.size(), 3u);
  for (int i = 0; i < 3; i++)
    EXPECT_EQ(FirstDifference(&Storage[size_t(i)], &records[size_t(i)]), RECORD) << i;

  // Written again, the loaded records make the same file.
  testing::internal::CaptureStdout();
  SaveReproduction("again.rep", 1, Storage.data(), 3, 0);
  testing::internal::GetCapturedStdout();
  EXPECT_TRUE(ReadFile("save/again.rep") == file);
}

TEST_F(RepFileTest, OneCharacterOfARunTakesTheFirstCharactersHG) {
  std::vector<CreationRecord> records = Records(1);
  records[0].ReseedRequest = 0;
  CharCount = 5;
  BaseCR = 7;
  int32_t firstCR = 9;
  FirstCharacterCR = &firstCR;
  testing::internal::CaptureStdout();
  SaveReproduction("one", 1, records.data(), 1, 0);
  testing::internal::GetCapturedStdout();
  std::string file = ReadFile("save/one");
  ASSERT_EQ(file.size(), 12 + RECORD);
  int32_t header[2];
  memcpy(header, file.data() + 4, sizeof(header));
  EXPECT_EQ(header[0], 1);
  EXPECT_EQ(header[1], 9);
  // The file's record asks for a reseed; the one in memory keeps its own flag.
  EXPECT_EQ(file[12 + offsetof(CreationRecord, ReseedRequest)], 1);
  EXPECT_EQ(records[0].ReseedRequest, 0);
}

// A creature raised past HG 50 by later changes (levels added, hit dice) still saves a file
// that loads: the header keeps to the range of the menu line, whether the run or one of its
// creatures is saved.
TEST_F(RepFileTest, AnHGRaisedPastTheRangeStillSavesAFileThatLoads) {
  std::vector<CreationRecord> records = Records(2);
  int32_t firstCR = 63;
  FirstCharacterCR = &firstCR;
  CharCount = 2;
  BaseCR = 63;
  testing::internal::CaptureStdout();
  SaveReproduction("run.rep", 1, records.data(), 2, 0);
  SaveReproduction("one.rep", 1, records.data(), 1, 0);
  testing::internal::GetCapturedStdout();
  for (const char* name : {"run\n", "one\n"}) {
    CharCount = BaseCR = 0;
    CurrentStack = SetupStack;
    CurrentStackCount = &SetupStackCount;
    Input(name);
    testing::internal::CaptureStdout();
    EXPECT_EQ(LoadReproduction(AllocateRun, BadRuleReference), 0) << name;
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(BaseCR, 50) << name << out;
  }
}

TEST_F(RepFileTest, RecordCopyTakesTheLiveStack) {
  auto record = NewRecord();
  UpdateRecordCopy(*record);
  int32_t live[REPRODUCE_SAVE] = {};
  uint32_t count = 6;
  for (int i = 0; i < 6; i++) live[i] = i + 1;
  CurrentStack = live;
  CurrentStackCount = &count;
  Reproducible = 1;
  testing::internal::CaptureStdout();
  SaveReproduction("copy.rep", 0, nullptr, 1, 0);
  testing::internal::GetCapturedStdout();
  std::string file = ReadFile("save/copy.rep");
  ASSERT_EQ(file.size(), 12 + RECORD);
  int32_t stack[8];
  memcpy(stack, file.data() + 12 + offsetof(CreationRecord, Stack), sizeof(stack));
  EXPECT_EQ(stack[5], 6);
  EXPECT_EQ(stack[7], STACK_END_MARKER);
  EXPECT_EQ(RecordCopy.Stack[7], STACK_END_MARKER);
}

TEST_F(RepFileTest, NothingIsSavedUnlessRecordingReproducibleOrForced) {
  std::vector<CreationRecord> records = Records(1);
  SaveReproduction("none.rep", 0, records.data(), 1, 0);
  EXPECT_FALSE(Exists("save/none.rep"));
  struct Case {
    int32_t reproduceMode, reproducible;
  } cases[] = {{1, 0}, {0, 1}};
  for (const Case& c : cases) {
    ReproduceMode = c.reproduceMode;
    Reproducible = c.reproducible;
    testing::internal::CaptureStdout();
    SaveReproduction("some.rep", 0, records.data(), 1, 0);
    testing::internal::GetCapturedStdout();
    EXPECT_TRUE(Exists("save/some.rep"));
    std::filesystem::remove("save/some.rep");
  }
}

TEST_F(RepFileTest, UniqueNamesNeverReplaceAFile) {
  std::vector<CreationRecord> records = Records(1);
  struct Case {
    const char* name;
    const char* saved;
  } cases[] = {
      {"error.rep", "error.rep"},  {"error.rep", "error0.rep"}, {"error.rep", "error1.rep"},
      {"BIG.REP", "BIG.REP"},      {"BIG.REP", "BIG0.rep"},     {"plain", "plain"},
      {"plain", "plain0.rep"},
  };
  for (const Case& c : cases) {
    testing::internal::CaptureStdout();
    SaveReproduction(c.name, 1, records.data(), 1, 1);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              std::string("Reproduction file has been saved as ") + c.saved + "\n");
    EXPECT_TRUE(Exists(std::string("save/") + c.saved));
  }
  // In loop mode the file is saved silently.
  LoopMode = 1;
  testing::internal::CaptureStdout();
  SaveReproduction("error.rep", 1, records.data(), 1, 1);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  EXPECT_TRUE(Exists("save/error2.rep"));
}

TEST_F(RepFileTest, TypedNamesStayInTheSaveFolder) {
  std::vector<CreationRecord> records = Records(1);
  struct Case {
    const char* name;
    const char* saved;
  } cases[] = {
      {"a\\b", "a-b"}, {"../up.rep", "---up.rep"}, {"/etc/x.rep", "-etc-x.rep"},
      {".hidden", "-hidden"}, {"a.b.rep", "a.b.rep"},
      // Nothing but dots before the extension: the extension stays, behind one '-' a dot.
      {".rep", "-.rep"}, {"..rep", "-.rep"}, {"....rep", "---.rep"}, {".REP", "-.REP"},
  };
  for (const Case& c : cases) {
    testing::internal::CaptureStdout();
    SaveReproduction(c.name, 1, records.data(), 1, 0);
    testing::internal::GetCapturedStdout();
    EXPECT_TRUE(Exists(std::string("save/") + c.saved)) << c.name;
  }
  EXPECT_FALSE(Exists("up.rep"));
  // An empty name closes the stacks and writes nothing.
  size_t files = 0;
  for (auto& e : std::filesystem::directory_iterator("save")) files += e.is_regular_file();
  SaveReproduction("", 1, records.data(), 1, 0);
  size_t after = 0;
  for (auto& e : std::filesystem::directory_iterator("save")) after += e.is_regular_file();
  EXPECT_EQ(after, files);
}

// A write that fails half-way (here at a file-size limit) is reported and costs nothing: the
// old file of that name stays as it was, and no part-written file is left.
TEST_F(RepFileTest, FailuresToWriteAreReportedAndKeepTheOldFile) {
  std::vector<CreationRecord> records = Records(3);
  SaveReproduction("keep.rep", 1, records.data(), 1, 0);
  const std::string old = ReadFile("save/keep.rep");
  ASSERT_EQ(old.size(), REP_HEADER_SIZE + RECORD);
  for (int32_t unique : {0, 1}) {
    EXPECT_EXIT(
        {
          dup2(fileno(stderr), fileno(stdout));
          signal(SIGXFSZ, SIG_IGN);
          rlimit limit;
          limit.rlim_cur = limit.rlim_max = RECORD;
          setrlimit(RLIMIT_FSIZE, &limit);
          SaveReproduction("keep.rep", 1, records.data(), 3, unique);
          _exit(0);
        },
        testing::ExitedWithCode(0), "^Fatal Error\nCould not Write Output File\n$")
        << unique;
    EXPECT_EQ(ReadFile("save/keep.rep"), old) << unique;
    size_t files = 0;
    for (auto& e : std::filesystem::directory_iterator("save")) files += e.is_regular_file();
    EXPECT_EQ(files, 1u) << unique;
  }

  std::filesystem::remove_all("save");
  testing::internal::CaptureStdout();
  const char* failure = SaveReproduction("gone.rep", 1, records.data(), 1, 1);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "Fatal Error\nCould not Open Output File\n");
  EXPECT_STREQ(failure, "Fatal Error\nCould not Open Output File\n");
}

TEST_F(RepFileTest, MissingFilesLoadNothing) {
  struct Case {
    const char* input;
    const char* message;
  } cases[] = {
      {"nope\n",
       "Error: File not found: nope\n\tTrying nope.rep\nFatal Error: Could not open File\n"},
      {"\n", "Error: File not found: \n\tTrying .rep\nFatal Error: Could not open File\n"},
      {"", "Fatal Error: Could not open File\n"},
  };
  for (const Case& c : cases) {
    Input(c.input);
    testing::internal::CaptureStdout();
    EXPECT_EQ(LoadReproduction(AllocateRun, BadRuleReference), 1);
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find(c.message), std::string::npos) << out;
    EXPECT_EQ(Replaying, 0);
    EXPECT_EQ(Allocations, 0);
  }
}

// A name in the save folder that is no plain file is refused by its name at once: a FIFO,
// which would wait for a writer for ever, a folder, and a link to a device.
TEST_F(RepFileTest, NamesThatAreNoPlainFileAreRefusedByName) {
  ASSERT_EQ(mkfifo("save/pipe.rep", 0644), 0);
  ASSERT_TRUE(std::filesystem::create_directory("save/folder.rep"));
  std::filesystem::create_symlink("/dev/zero", "save/zero.rep");
  for (const char* name : {"pipe.rep", "folder.rep", "zero.rep", "pipe", "folder"}) {
    std::string path = std::string("save/") + name;
    if (path.find(".rep") == std::string::npos) path += ".rep";
    Input(std::string(name) + "\n");
    testing::internal::CaptureStdout();
    // Before any writer comes, the test ends here rather than wait with the loader.
    alarm(10);
    EXPECT_EQ(LoadReproduction(AllocateRun, BadRuleReference), 1);
    alarm(0);
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("Not a plain File: " + path + "\n"), std::string::npos) << out;
    EXPECT_NE(out.find("Fatal Error: Could not open File\n"), std::string::npos) << out;
    EXPECT_EQ(Allocations, 0);
  }
}

TEST_F(RepFileTest, HandedOverRecordNeedsNoFile) {
  memset(&SharedRecord, 0, sizeof(SharedRecord));
  SharedRecord.CRMax = 50;
  SharedRecordReplay = 1;
  testing::internal::CaptureStdout();
  EXPECT_EQ(LoadReproduction(AllocateRun, BadRuleReference), 0);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  EXPECT_EQ(SharedRecordReplay, 0);
  EXPECT_EQ(CharCount, 1);
  ASSERT_EQ(Storage.size(), 1u);
  EXPECT_EQ(Storage[0].CRMax, 50);
  EXPECT_EQ(Storage[0].ReplayFlag, 1);
}

TEST_F(RepFileTest, ListFilesSkipsHiddenNames) {
  for (const char* name : {"save/a.rep", "save/.hidden", "save/b.txt"}) std::ofstream(name) << "x";
  testing::internal::CaptureStdout();
  ListFiles("save/*.rep");
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "\ta.rep\n");
  testing::internal::CaptureStdout();
  ListFiles("save/*");
  std::string out = testing::internal::GetCapturedStdout();
  EXPECT_NE(out.find("\tb.txt\n"), std::string::npos);
  EXPECT_EQ(out.find("hidden"), std::string::npos);
}

// Names typed on a UTF-8 terminal are UTF-8 on disk and come back as they were typed; a name
// in code page 1252 shows its letters too, one outside that code page a '?'.
TEST_F(RepFileTest, ListFilesShowsNamesAsTheTerminalExpects) {
  const struct {
    const char* onDisk;
    const char* shown;
  } cases[] = {
      {"Z\xc3\xa4h.rep", "\tZ\xc3\xa4h.rep\n"},
      {"Gr\xf6\xdf" "e.rep", "\tGr\xc3\xb6\xc3\x9f" "e.rep\n"},
      {"Stern\xe2\x98\x85.rep", "\tStern?.rep\n"},
      // Control characters never reach the terminal: an escape sequence that would set the
      // window title, a tab, DEL and the C1 introducer of a control sequence.
      {"t\x1b]0;owned\x07.rep", "\tt\\x1B]0;owned\\x07.rep\n"},
      {"a\tb\x7f.rep", "\ta\\x09b\\x7F.rep\n"},
      {"c\xc2\x9b" "2J.rep", "\tc\\xC2\\x9B2J.rep\n"},
  };
  for (const auto& c : cases) {
    std::filesystem::remove_all("save");
    std::filesystem::create_directory("save");
    std::ofstream(std::string("save/") + c.onDisk) << "x";
    testing::internal::CaptureStdout();
    ListFiles("save/*");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), c.shown) << c.onDisk;
  }
}

// "saved as" shows the name as the list shows it: UTF-8 as typed on the terminal comes back as
// it was typed, a control character escaped; the file keeps the typed bytes.
TEST_F(RepFileTest, SavedAsShowsTheNameAsTheTerminalExpects) {
  std::vector<CreationRecord> records = Records(1);
  const struct {
    const char* typed;
    const char* shown;
  } cases[] = {
      {"Z\xc3\xa4h.rep", "Z\xc3\xa4h.rep"},
      {"t\x1b]0;owned\x07.rep", "t\\x1B]0;owned\\x07.rep"},
  };
  for (const auto& c : cases) {
    testing::internal::CaptureStdout();
    EXPECT_EQ(SaveReproduction(c.typed, 1, records.data(), 1, 0), nullptr);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              std::string("Reproduction file has been saved as ") + c.shown + "\n");
    EXPECT_TRUE(Exists(std::string("save/") + c.typed)) << c.typed;
  }
}

// A sound file of n records, as bytes.
std::string SoundFile(int n) {
  std::vector<CreationRecord> records{size_t(n)};
  for (CreationRecord& r : records) {
    memset(&r, 0, RECORD);
    r.SeedMarker = SEED_MARKER_ISAAC;
    r.CRMax = 10;
    r.Monster = r.Race = -1;
    r.Options.FirstMonster = -1;
  }
  std::string file("ZUVR", 4);
  int32_t header[2] = {n, 3};
  file.append(reinterpret_cast<const char*>(header), sizeof(header));
  file.append(reinterpret_cast<const char*>(records.data()), RECORD * size_t(n));
  return file;
}

std::string WithField(std::string file, int record, size_t offset, int32_t value) {
  memcpy(&file[12 + RECORD * size_t(record) + offset], &value, sizeof(value));
  return file;
}

// The file with one console order in its first record.
std::string WithOrder(std::string file, ConsoleOrder order) {
  file = WithField(file, 0, offsetof(CreationRecord, OrderCount), 1);
  memcpy(&file[12 + offsetof(CreationRecord, Orders)], &order, sizeof(order));
  return file;
}

std::string WithCount(std::string file, int32_t count) {
  memcpy(&file[4], &count, sizeof(count));
  return file;
}

std::string WithBaseHG(std::string file, int32_t baseHG) {
  memcpy(&file[8], &baseHG, sizeof(baseHG));
  return file;
}

TEST_F(RepFileTest, UnsoundFilesAreRefusedWithAMessage) {
  std::string sound = SoundFile(2);
  std::string out;
  ASSERT_EQ(Read(sound, &out), 0) << out;
  ASSERT_EQ(Allocations, 1);
  Allocations = 0;
  CharCount = 42;

  struct Case {
    std::string bytes;
    const char* message;
  } cases[] = {
      {"", "File is not a ZUV Reproduce File\nExiting\n"},
      {"ZUV", "File is not a ZUV Reproduce File\nExiting\n"},
      {"ZUVX" + sound.substr(4), "File is not a ZUV Reproduce File\nExiting\n"},
      {sound.substr(0, 10), "Invalid Reproduction File: Header incomplete\n"},
      {WithCount(sound, 0), "Invalid Reproduction File: 0 Records\n"},
      {WithCount(sound, -1), "Invalid Reproduction File: -1 Records\n"},
      {WithCount(sound, 100), "Invalid Reproduction File: 100 Records\n"},
      {WithCount(sound, 2147483647), "Invalid Reproduction File: 2147483647 Records\n"},
      {WithBaseHG(sound, 51), "Invalid Reproduction File: BaseCR out of range\n"},
      {WithBaseHG(sound, -2), "Invalid Reproduction File: BaseCR out of range\n"},
      {WithBaseHG(sound, INT32_MAX), "Invalid Reproduction File: BaseCR out of range\n"},
      {WithBaseHG(sound, INT32_MIN), "Invalid Reproduction File: BaseCR out of range\n"},
      {sound.substr(0, 12), "Invalid Reproduction File: Size does not match 2 Records\n"},
      {sound.substr(0, sound.size() - 1),
       "Invalid Reproduction File: Size does not match 2 Records\n"},
      {sound + "x", "Invalid Reproduction File: Size does not match 2 Records\n"},
      {sound.substr(0, 12 + RECORD), "Invalid Reproduction File: Size does not match 2 Records\n"},
      {WithField(sound, 1, offsetof(CreationRecord, Seed.Cursor), 257),
       "Invalid Reproduction File: Record 1, Cursor out of range\n"},
      {WithField(sound, 0, offsetof(CreationRecord, Seed.Cursor), -1),
       "Invalid Reproduction File: Record 0, Cursor out of range\n"},
      {WithField(sound, 1, offsetof(CreationRecord, StackCount), 16383),
       "Invalid Reproduction File: Record 1, StackCount out of range\n"},
      {WithField(sound, 0, offsetof(CreationRecord, StackCount), -2),
       "Invalid Reproduction File: Record 0, StackCount out of range\n"},
      {WithField(sound, 0, offsetof(CreationRecord, OrderCount), 2049),
       "Invalid Reproduction File: Record 0, OrderCount out of range\n"},
      {WithField(sound, 0, offsetof(CreationRecord, SeedMarker), 50),
       "Invalid Reproduction File: Record 0, SeedMarker out of range\n"},
      {WithField(sound, 0, offsetof(CreationRecord, DiceMethod), 3),
       "Invalid Reproduction File: Record 0, DiceMethod out of range\n"},
      {WithField(sound, 0, offsetof(CreationRecord, CRMax), 51),
       "Invalid Reproduction File: Record 0, CRMax out of range\n"},
      {WithField(sound, 0, offsetof(CreationRecord, CRMin), 11),
       "Invalid Reproduction File: Record 0, CRMin out of range\n"},
      {WithField(sound, 0, offsetof(CreationRecord, Kind), 2),
       "Invalid Reproduction File: Record 0, Kind out of range\n"},
      {WithField(sound, 0, offsetof(CreationRecord, Monster), -2),
       "Invalid Reproduction File: Record 0, Monster out of range\n"},
      {WithField(sound, 0, offsetof(CreationRecord, Race), -5),
       "Invalid Reproduction File: Record 0, Race out of range\n"},
      {WithField(sound, 0, offsetof(CreationRecord, Options.DrawType), 2),
       "Invalid Reproduction File: Record 0, DrawType out of range\n"},
      {WithField(sound, 0, offsetof(CreationRecord, Options.calctype), -2),
       "Invalid Reproduction File: Record 0, calctype out of range\n"},
      {WithField(sound, 0, offsetof(CreationRecord, Options.LargeCR), 2),
       "Invalid Reproduction File: Record 0, LargeCR out of range\n"},
      {WithField(sound, 0, offsetof(CreationRecord, Options.FirstMonster), -2),
       "Invalid Reproduction File: Record 0, FirstMonster out of range\n"},
      {WithField(sound, 1, offsetof(CreationRecord, Mixed), 2),
       "Invalid Reproduction File: Record 1, Mixed out of range\n"},
      {WithField(sound, 0, offsetof(CreationRecord, Mixed), -2),
       "Invalid Reproduction File: Record 0, Mixed out of range\n"},
      {WithField(sound, 0, offsetof(CreationRecord, TreasureOnly), 2),
       "Invalid Reproduction File: Record 0, TreasureOnly out of range\n"},
      {WithField(sound, 0, offsetof(CreationRecord, TreasureOnly), -1),
       "Invalid Reproduction File: Record 0, TreasureOnly out of range\n"},
      {WithField(sound, 0, offsetof(CreationRecord, NPCClasses), -1),
       "Invalid Reproduction File: Record 0, NPCClasses out of range\n"},
      {WithField(sound, 0, offsetof(CreationRecord, NPCClasses), 2),
       "Invalid Reproduction File: Record 0, NPCClasses out of range\n"},
      {WithField(sound, 0, offsetof(CreationRecord, PresetClassCount), 33),
       "Invalid Reproduction File: Record 0, PresetClassCount out of range\n"},
      {WithField(sound, 0, offsetof(CreationRecord, PresetClassCount), -1),
       "Invalid Reproduction File: Record 0, PresetClassCount out of range\n"},
      {WithField(sound, 0, offsetof(CreationRecord, PresetHD), -1),
       "Invalid Reproduction File: Record 0, PresetHD out of range\n"},
      {WithField(sound, 0, offsetof(CreationRecord, PresetHD), MOST_LISTED_HD + 1),
       "Invalid Reproduction File: Record 0, PresetHD out of range\n"},
      {WithField(sound, 1, offsetof(CreationRecord, PresetHD), INT32_MAX),
       "Invalid Reproduction File: Record 1, PresetHD out of range\n"},
      // Indexes the rule database does not have, and values no run writes.
      {WithField(sound, 1, offsetof(CreationRecord, Monster), MONSTERS),
       "Invalid Reproduction File: Record 1, Monster out of range\n"},
      {WithField(sound, 0, offsetof(CreationRecord, Monster), INT32_MAX),
       "Invalid Reproduction File: Record 0, Monster out of range\n"},
      {WithField(sound, 0, offsetof(CreationRecord, Options.FirstMonster), MONSTERS),
       "Invalid Reproduction File: Record 0, FirstMonster out of range\n"},
      {WithField(sound, 0, offsetof(CreationRecord, Race), RACES),
       "Invalid Reproduction File: Record 0, Race out of range\n"},
      {WithField(sound, 0, offsetof(CreationRecord, PresetTemplate), TEMPLATES),
       "Invalid Reproduction File: Record 0, PresetTemplate out of range\n"},
      {WithField(sound, 0, offsetof(CreationRecord, PresetTemplate), -2),
       "Invalid Reproduction File: Record 0, PresetTemplate out of range\n"},
      {WithField(sound, 0, offsetof(CreationRecord, ItemsMax), 100),
       "Invalid Reproduction File: Record 0, ItemsMax out of range\n"},
      {WithField(sound, 0, offsetof(CreationRecord, ItemsMin), 3),
       "Invalid Reproduction File: Record 0, ItemsMin out of range\n"},
      {WithOrder(sound, {2, 0, 0, 0, 1}),
       "Invalid Reproduction File: Record 0, Orders out of range\n"},
      {WithOrder(sound, {1, 0, 0, 0, 'x'}),
       "Invalid Reproduction File: Record 0, Orders out of range\n"},
      {WithOrder(sound, {0, 2, 0, 0, 1}),
       "Invalid Reproduction File: Record 0, Orders out of range\n"},
  };
  for (const Case& c : cases) {
    Replaying = 1;
    EXPECT_EQ(Read(c.bytes, &out), 1) << c.message;
    EXPECT_EQ(out, c.message);
    EXPECT_EQ(Allocations, 0) << c.message;
    EXPECT_EQ(CharCount, 42) << c.message;
    EXPECT_EQ(Replaying, 0) << c.message;
  }
}

// The ends of every range load: -1 is the base HG a run of one character writes, and the most
// hit dice come from the rule database's monsters.
TEST_F(RepFileTest, FieldsAtTheEndsOfTheirRangesLoad) {
  const std::string sound = SoundFile(2);
  struct Case {
    std::string bytes;
    int32_t baseHG;
  } cases[] = {
      {WithBaseHG(sound, -1), -1},
      {WithBaseHG(sound, 50), 50},
      {WithField(WithField(sound, 0, offsetof(CreationRecord, Mixed), -1), 1,
                 offsetof(CreationRecord, Mixed), 1),
       3},
      {WithField(WithField(sound, 0, offsetof(CreationRecord, TreasureOnly), 1), 1,
                 offsetof(CreationRecord, NPCClasses), 1),
       3},
      {WithField(WithField(sound, 0, offsetof(CreationRecord, PresetClassCount), 32), 1,
                 offsetof(CreationRecord, PresetHD), MOST_LISTED_HD),
       3},
  };
  for (const Case& c : cases) {
    std::string out;
    EXPECT_EQ(Read(c.bytes, &out), 0) << out;
    EXPECT_EQ(out, "");
    EXPECT_EQ(CharCount, 2);
    EXPECT_EQ(BaseCR, c.baseHG);
    ASSERT_EQ(Storage.size(), 2u);
    EXPECT_EQ(memcmp(&Storage[1], c.bytes.data() + 12 + RECORD, offsetof(CreationRecord, ReplayFlag)),
              0);
  }
  // A servant of a master at the highest level gains the most: 2 hit dice for each of its 13
  // bonus points, and 2 more. Raised so, a monster's hit dice may pass the most any lists.
  EXPECT_EQ(MostCompanionGain(), 28);
  monsters_[2].HD = MOST_LISTED_HD;
  const int32_t most = MOST_LISTED_HD + MostCompanionGain();
  std::string out;
  EXPECT_EQ(Read(WithField(sound, 1, offsetof(CreationRecord, PresetHD), most), &out), 0) << out;
  EXPECT_EQ(Read(WithField(sound, 1, offsetof(CreationRecord, PresetHD), most + 1), &out), 1);
  EXPECT_EQ(out, "Invalid Reproduction File: Record 1, PresetHD out of range\n");
}

// The file with the console orders in its first record, which makes what kind says.
std::string WithOrders(std::string file, int32_t kind, const std::vector<ConsoleOrder>& orders) {
  file = WithField(file, 0, offsetof(CreationRecord, Kind), kind);
  file = WithField(file, 0, offsetof(CreationRecord, OrderCount), int32_t(orders.size()));
  memcpy(&file[12 + offsetof(CreationRecord, Orders)], orders.data(),
         orders.size() * sizeof(ConsoleOrder));
  return file;
}

// n orders that repeat the pattern of hit-dice keys.
std::vector<ConsoleOrder> HitDiceOrders(size_t n, const char* keys) {
  std::vector<ConsoleOrder> orders;
  for (size_t k = 0; k < n; k++) orders.push_back({1, 0, 0, 1, keys[k % strlen(keys)]});
  return orders;
}

// A console order's argument is what the result menu can give: levels up to the most a
// character takes (0 lets the creation choose). Hit-dice keys load in any number and kind of
// record: one the creature cannot take replays as no change.
TEST_F(RepFileTest, ConsoleOrderArgumentsAreBoundedAsTheMenuBoundsThem) {
  const std::string sound = SoundFile(1);
  const size_t most = MOST_LISTED_HD;
  struct Case {
    int32_t kind;
    std::vector<ConsoleOrder> orders;
    bool loads;
  } cases[] = {
      {1, {{0, 0, 0, 1, INT32_MAX}}, false},
      {-1, {{0, 0, 0, 1, MAX_CHARACTER_LEVEL + 1}}, false},
      {0, {{0, 0, 0, 1, -1}}, false},
      {0, {{0, 0, 0, 1, INT32_MIN}}, false},
      {0, {{0, 0, 0, 1, MAX_CHARACTER_LEVEL}, {0, 0, 0, 1, 0}}, true},
      {1, HitDiceOrders(most + 1, "+"), true},
      {-1, HitDiceOrders(CONSOLE_SAVE, "+"), true},
      {1, HitDiceOrders(most, "+"), true},
      {1, HitDiceOrders(CONSOLE_SAVE, "+-*"), true},
      {1, HitDiceOrders(CONSOLE_SAVE, "+-"), true},
      {0, HitDiceOrders(CONSOLE_SAVE, "+"), true},
  };
  for (const Case& c : cases) {
    std::string out;
    std::string bytes = WithOrders(sound, c.kind, c.orders);
    EXPECT_EQ(Read(bytes, &out), c.loads ? 0 : 1) << c.orders.size() << " " << c.orders[0].Argument;
    EXPECT_EQ(out, c.loads ? "" : "Invalid Reproduction File: Record 0, Orders out of range\n");
  }
}

// The fatal exit of the generator, run in a child; its output goes to "out.txt".
class FatalQuitRepTest : public RepFileTest {
 protected:
  std::unique_ptr<CreationRecord> record_ = NewRecord();

  std::string Output() const { return ReadFile("out.txt"); }
};

// Says what it was handed, and whether it found generator memory of another runtime's making.
int DebugRuntimeEntry(int, char**) {
  fprintf(stderr, "debug runtime replays %d with HG up to %d, %s generator memory\n",
          int(SharedRecordReplay), int(SharedRecord.CRMax),
          IsaacSeedPointers || IsaacSeedData ? "foreign" : "no");
  return 0;
}
double NoFloat(double x) { return x; }
const RuntimeBinding FAKE_RUNTIMES[RUNTIME_COUNT] = {{DebugRuntimeEntry, NoFloat}};

TEST_F(FatalQuitRepTest, SavesErrorRepAndEnds) {
  record_->CRMax = 33;
  for (const char* saved : {"save/error.rep", "save/error0.rep"}) {
    EXPECT_EXIT(
        {
          freopen("out.txt", "w", stdout);
          SavingOn = 1;
          Reproducible = 1;
          FatalQuitRep(1, record_.get());
        },
        testing::ExitedWithCode(1), "");
    std::string file = ReadFile(saved);
    ASSERT_EQ(file.size(), 12 + RECORD) << saved;
    int32_t crMax;
    memcpy(&crMax, file.data() + 12 + offsetof(CreationRecord, CRMax), sizeof(crMax));
    EXPECT_EQ(crMax, 33);
    std::string out = Output();
    EXPECT_NE(out.find("Press [D] to reproduce this character in Debug Runtime\n"),
              std::string::npos);
    EXPECT_NE(out.find("Quitting due to error\n"), std::string::npos);
  }
}

TEST_F(FatalQuitRepTest, SavesNothingBeforeSavingIsOnOrWhenNotAsked) {
  struct Case {
    int32_t savingOn, save;
  } cases[] = {{0, 1}, {1, 0}};
  for (const Case& c : cases) {
    EXPECT_EXIT(
        {
          freopen("out.txt", "w", stdout);
          SavingOn = c.savingOn;
          Reproducible = 1;
          FatalQuitRep(c.save, record_.get());
        },
        testing::ExitedWithCode(1), "");
    EXPECT_FALSE(Exists("save/error.rep"));
    EXPECT_EQ(Output(), "Quitting due to error\n");
  }
}

TEST_F(FatalQuitRepTest, KeyDHandsTheCharacterToTheDebugRuntime) {
  Input("d");
  record_->CRMax = 44;
  EXPECT_EXIT(
      {
        BindRuntimes(FAKE_RUNTIMES);
        freopen("out.txt", "w", stdout);
        SavingOn = 1;
        Reproducible = 1;
        UpdateRecordCopy(*record_);
        FatalQuitRep(1, nullptr);
      },
      testing::ExitedWithCode(1), "debug runtime replays 1 with HG up to 44, no generator memory");
  EXPECT_TRUE(Exists("save/error.rep"));
  EXPECT_NE(Output().find("Running Debug Code"), std::string::npos);
}

// A worker that is busy with a character when another thread fails, and that stops at the next
// character boundary when it is asked to.
std::atomic<int32_t> WorkerStarted{0};
std::atomic<int32_t> WorkerAtBoundary{0};
std::atomic<int32_t> WorkerWentOn{0};
constexpr auto WORKER_CHARACTER_TIME = std::chrono::milliseconds(200);

void BusyWorker() {
  EnterCreation();
  WorkerStarted = 1;
  std::this_thread::sleep_for(WORKER_CHARACTER_TIME);
  WorkerAtBoundary = 1;
  ParkDuringHandOver();
  WorkerWentOn = 1;
  LeaveCreation();
}

// Says what the worker of the failed runtime was doing when the debug runtime took over.
int WorkerReportingEntry(int, char**) {
  fprintf(stderr, "worker %s\n",
          !WorkerAtBoundary ? "still creating" : WorkerWentOn ? "went on" : "parked");
  return 0;
}
const RuntimeBinding WORKER_RUNTIMES[RUNTIME_COUNT] = {{WorkerReportingEntry, NoFloat}};

TEST_F(FatalQuitRepTest, KeyDWaitsUntilTheOtherCreatingThreadsHaveStopped) {
  Input("d");
  EXPECT_EXIT(
      {
        BindRuntimes(WORKER_RUNTIMES);
        freopen("out.txt", "w", stdout);
        SavingOn = 1;
        Reproducible = 1;
        UpdateRecordCopy(*record_);
        std::thread worker(BusyWorker);
        worker.detach();
        while (!WorkerStarted) std::this_thread::yield();
        // The failing thread creates too: it must not wait for itself.
        EnterCreation();
        FatalQuitRep(1, nullptr);
      },
      testing::ExitedWithCode(1), "worker parked");
}

TEST_F(FatalQuitRepTest, DebugRuntimeOffersNoHandOver) {
  EXPECT_EXIT(
      {
        freopen("out.txt", "w", stdout);
        debugspace::ProbeFatalQuitRep(record_.get());
      },
      testing::ExitedWithCode(1), "");
  EXPECT_TRUE(Exists("save/error.rep"));
  std::string out = Output();
  EXPECT_EQ(out.find("Press [D]"), std::string::npos);
  EXPECT_NE(out.find("Reproduction file has been saved as error.rep\nQuitting due to error\n"),
            std::string::npos) << out;
}

TEST_F(FatalQuitRepTest, ClosesTheLogFileComplete) {
  EXPECT_EXIT(
      {
        freopen("out.txt", "w", stdout);
        LogThreshold = 2;
        OpenLogFile();
        for (int i = 0; i < 500; i++) Print("line %d\n", i);
        FatalQuitRep(0, nullptr);
      },
      testing::ExitedWithCode(1), "");
  std::string log = ReadFile("debug.out");
  EXPECT_NE(log.find("line 499\n"), std::string::npos);
  EXPECT_EQ(log.find("Quitting"), std::string::npos);  // printed after the log was closed
}

}  // namespace
