// Decision recording: the ISAAC path and the interactive path of a creation, replay, the step
// back, seeding, the limits of the stack, and the shared copy of the record begun last.
#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <cstring>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "base/fatal.h"
#include "base/print.h"
#include "base/process.h"
#include "base/run_state.h"
#include "random/creation_record.h"
#include "random/front_ends.h"
#include "random/isaac.h"
#include "random/rep_file.h"
#include "random/shared_records.h"
#include "random/simple_rand.h"
#include "random/thread_generators.h"
#include "tests/random/random_fixture.h"

namespace {

using namespace genericspace;

class CreationRecordTest : public RandomTest {
 protected:
  // A creation's decisions: numbers, weighted choices and yes/no, each from its own place.
  std::vector<int64_t> Decide(int n) {
    std::vector<int64_t> values;
    static const int32_t WEIGHTS[] = {1, 0, 4, 2};
    static const char* const NAMES[] = {"a", "b", "c", "d"};
    for (int i = 0; i < n; i++) {
      values.push_back(RandRange(&generator_, 1, 100, "Zahl", 0));
      values.push_back(
          AdvancedRand(&generator_, 4, WEIGHTS, 4, NAMES, sizeof(char*), "Wahl", 0, 1, 0, 0));
      values.push_back(RandYesNo(&generator_, "Ja?", 1, 1, 0));
    }
    return values;
  }

  // A creation as the creation driver brackets it.
  std::vector<int64_t> Create(CreationRecord* record, int n, int32_t hp = 10) {
    BeginReproduction(record, &generator_);
    std::vector<int64_t> values = Decide(n);
    EndReproduction(record, hp);
    return values;
  }
};

TEST_F(CreationRecordTest, IsaacPathStoresTheGeneratorAndRecordsNothing) {
  auto first = NewRecord(), second = NewRecord();
  IsaacState before;
  IsaacStoreState(&generator_, &before);
  ReproduceMode = 1;
  GeneratorsSeeded = 1;
  std::vector<int64_t> a = Create(first.get(), 20);
  EXPECT_EQ(IsaacPath, 1);
  EXPECT_EQ(ReproduceMode, 0);
  EXPECT_EQ(Reproducible, 1);
  EXPECT_EQ(first->SeedMarker, SEED_MARKER_ISAAC);
  EXPECT_EQ(first->StackCount, 0u);
  EXPECT_EQ(memcmp(&first->Seed, &before, sizeof(IsaacState)), 0);
  EXPECT_EQ(memcmp(&RecordCopy.Seed, &before, sizeof(IsaacState)), 0);

  // The thread's generator runs on: the second character starts where the first one ended.
  IsaacState after;
  IsaacStoreState(&generator_, &after);
  std::vector<int64_t> b = Create(second.get(), 20);
  EXPECT_EQ(memcmp(&second->Seed, &after, sizeof(IsaacState)), 0);

  // Each is re-created alone from its own state.
  second->ReplayFlag = 1;
  EXPECT_EQ(Create(second.get(), 20), b);
  first->ReplayFlag = 1;
  EXPECT_EQ(Create(first.get(), 20), a);
}

TEST_F(CreationRecordTest, ReplayTakesTheRecordedRunOptions) {
  auto record = NewRecord();
  calctype = 1;
  DrawType = -1;
  LargeCR = 1;
  FirstMonster = 12;
  Create(record.get(), 1);
  EXPECT_EQ(record->Options.calctype, 1);
  EXPECT_EQ(record->Options.FirstMonster, 12);
  calctype = DrawType = LargeCR = 0;
  FirstMonster = -1;
  record->ReplayFlag = 1;
  Create(record.get(), 1);
  EXPECT_EQ(calctype, 1);
  EXPECT_EQ(DrawType, -1);
  EXPECT_EQ(LargeCR, 1);
  EXPECT_EQ(FirstMonster, 12);
  EXPECT_EQ(record->ReplayFlag, 0);
}

TEST_F(CreationRecordTest, ReplayRejectsAStateWithItsCursorOutOfRange) {
  auto record = NewRecord();
  Create(record.get(), 1);
  record->Seed.Cursor = 300;
  record->ReplayFlag = 1;
  EXPECT_EXIT(
      {
        dup2(fileno(stderr), fileno(stdout));
        Create(record.get(), 1);
      },
      testing::ExitedWithCode(1), "Inconsistent Reproduction");
}

TEST_F(CreationRecordTest, InteractiveDecisionsAreRecordedAndReplayed) {
  auto record = NewRecord();
  ChooseClass = 1;  // manual choice of classes keeps the creation on the interactive path
  ReproduceMode = 1;
  std::vector<int64_t> made = Create(record.get(), 30);
  EXPECT_EQ(IsaacPath, 0);
  EXPECT_EQ(record->SeedMarker, SEED_MARKER_INTERACTIVE);
  EXPECT_EQ(record->StackCount, 2u * 90);
  SaveReproduction("", 1, record.get(), 1, 0);  // closes the stack in memory
  EXPECT_EQ(record->Stack[record->StackCount + 1], STACK_END_MARKER);

  // The replay gives the same values whatever the simple generator would draw.
  SeedSimpleRand(4711);
  record->ReplayFlag = 1;
  BeginReproduction(record.get(), &generator_);
  EXPECT_EQ(Replaying, 1);
  EXPECT_EQ(Decide(30), made);
  // At the end marker the replay goes on as a recording, from the marker's pair on.
  Decide(1);
  EXPECT_EQ(ReplayActive, 0);
  EXPECT_EQ(record->StackCount, 2u * 93);
  EndReproduction(record.get(), 10);
}

TEST_F(CreationRecordTest, ReplayWithoutEndMarkerLeavesAnEvenCount) {
  auto record = NewRecord();
  ChooseClass = 1;
  ReproduceMode = 1;
  Create(record.get(), 2);
  uint32_t count = record->StackCount;
  record->Stack[count + 1] = 1;  // no end marker after the last pair
  ReproduceMode = 0;
  record->ReplayFlag = 1;
  BeginReproduction(record.get(), &generator_);
  Decide(2);
  EXPECT_EQ(record->StackCount, count + 1);
  EndReproduction(record.get(), 10);
  EXPECT_EQ(record->StackCount, count);
}

TEST_F(CreationRecordTest, ReplayStopsAtTheEndOfAFullStack) {
  auto record = NewRecord();
  for (uint32_t i = 0; i < REPRODUCE_SAVE; i++) record->Stack[i] = int32_t(i & 1);
  ChooseClass = 1;
  record->ReplayFlag = 1;
  BeginReproduction(record.get(), &generator_);
  for (uint32_t i = 0; i < REPRODUCE_SAVE / 2 + 5; i++) {
    uint32_t v = RandRange(&generator_, 0, 9, "Zahl", 0);
    if (i < REPRODUCE_SAVE / 2 - 1) {
      ASSERT_EQ(v, 1u) << i;
    }
  }
  EXPECT_EQ(ReplayActive, 0);
  EXPECT_EQ(record->StackCount, REPRODUCE_SAVE - 2);
}

TEST_F(CreationRecordTest, ReplayedValueOutsideTheDecisionIsInconsistent) {
  auto record = NewRecord();
  ChooseClass = 1;
  ReproduceMode = 1;
  Create(record.get(), 1);
  SaveReproduction("", 1, record.get(), 1, 0);
  record->Stack[1] = 77;  // the first decision, a number from 1 to 100, asks for 0 to 9 now
  record->ReplayFlag = 1;
  SavingOn = 1;
  EXPECT_EXIT(
      {
        dup2(fileno(stderr), fileno(stdout));
        BeginReproduction(record.get(), &generator_);
        RandRange(&generator_, 0, 9, "Zahl", 0);
      },
      testing::ExitedWithCode(1),
      "Inconsistent Reproduction, maybe the Saved file corresponds to an old version\\?\\.\\.\\.");
  EXPECT_FALSE(Exists("save/error.rep"));  // such a failure is never saved
}

// The run's thread routine catches the step back, closes the record at reposused and
// re-creates the character by replay.
TEST_F(CreationRecordTest, StepBackAsksTheLastAnsweredDecisionAgain) {
  auto record = NewRecord();
  ChooseAll = ChooseAllSetting = 1;
  ReproduceMode = 1;
  auto create = [&] {
    std::vector<uint32_t> v;
    BeginReproduction(record.get(), &generator_);
    for (int i = 0; i < 3; i++) v.push_back(RandRange(&generator_, 0, 9, "Zahl", 0));
    EndReproduction(record.get(), 1);
    return v;
  };
  Input("3\n4\n-3\n6\n9\n");
  EXPECT_THROW(create(), xRestartChar);
  *CurrentStackCount = uint32_t(reposused);
  SaveReproduction("", 1, nullptr, 1, 0);
  record->ReplayFlag = 1;
  EXPECT_EQ(create(), (std::vector<uint32_t>{3, 6, 9}));

  // At the first question of a character nothing is replayed.
  auto fresh = NewRecord();
  record = std::move(fresh);
  Input("-3\n5\n1\n2\n");
  EXPECT_THROW(create(), xRestartChar);
  *CurrentStackCount = uint32_t(reposused);
  SaveReproduction("", 1, nullptr, 1, 0);
  record->ReplayFlag = 1;
  EXPECT_EQ(create(), (std::vector<uint32_t>{5, 1, 2}));
}

TEST_F(CreationRecordTest, HitPointsOfARecordAreKept) {
  struct Case {
    int32_t recorded, hp, shown;
  } cases[] = {{HIT_POINTS_UNSET, 17, 17}, {5, 17, 5}, {0, 17, 0}};
  for (const Case& c : cases) {
    auto record = NewRecord();
    record->HitPoints = c.recorded;
    BeginReproduction(record.get(), &generator_);
    EXPECT_EQ(EndReproduction(record.get(), c.hp), c.shown);
    EXPECT_EQ(record->HitPoints, c.shown);
  }
}

TEST_F(CreationRecordTest, ReseedRequestReseedsEveryGenerator) {
  auto record = NewRecord();
  record->ReseedRequest = 1;
  IsaacState before;
  IsaacStoreState(&generator_, &before);
  GeneratorsSeeded = 1;
  IsaacPath = 1;
  BeginReproduction(record.get(), &generator_);
  EXPECT_EQ(record->ReseedRequest, 0);
  EXPECT_NE(memcmp(&before, &generator_, sizeof(IsaacState)), 0);
  EXPECT_EQ(generator_.Cursor, 0u);
  EXPECT_EQ(generator_.Count, 256u);
}

TEST_F(CreationRecordTest, SeedingIsSilentAndFixedInBenchmarkMode) {
  IsaacState states[3];
  IsaacState* pointers[3] = {&states[0], &states[1], &states[2]};
  IsaacSeedPointers = pointers;
  ThreadCount = 3;

  IsaacPath = 1;
  ChooseAll = 1;
  DebugOutput = 1;
  UpdateLogLevels();
  testing::internal::CaptureStdout();
  SeedGenerators();
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  EXPECT_EQ(IsaacPath, 1);
  EXPECT_EQ(ChooseAll, 1);
  EXPECT_EQ(DebugOutput, 1);
  EXPECT_EQ(TraceThreshold, 2);
  EXPECT_NE(memcmp(&states[0], &states[1], sizeof(IsaacState)), 0);

  BenchmarkMode = 1;
  SeedGenerators();
  for (uint32_t t = 0; t < 3; t++) {
    IsaacState expected;
    uint32_t words[ISAAC_SEED_WORDS];
    for (uint32_t i = 0; i < ISAAC_SEED_WORDS; i++) words[i] = (t + 2) * i;
    IsaacRange(&expected, 0, 0, 1, words);
    EXPECT_EQ(memcmp(&expected, &states[t], sizeof(IsaacState)), 0) << t;
  }

  // Off the ISAAC path nothing is seeded.
  IsaacState kept = states[0];
  IsaacPath = 0;
  SeedGenerators();
  EXPECT_EQ(memcmp(&kept, &states[0], sizeof(IsaacState)), 0);
}

TEST_F(CreationRecordTest, SeedTraceListsTheStateWords) {
  auto record = NewRecord();
  DebugOutput = 1;
  UpdateLogLevels();
  testing::internal::CaptureStdout();
  BeginReproduction(record.get(), &generator_);
  std::string out = testing::internal::GetCapturedStdout();
  char first[16];
  snprintf(first, sizeof(first), "%2X", record->Seed.Mem[0]);
  EXPECT_EQ(out.rfind("Charakter Seed:\n", 0), 0u);
  EXPECT_NE(out.find(first), std::string::npos);
  EXPECT_EQ(out.substr(out.size() - 2), "\n\n");
}

const int32_t TWO_WEIGHTS[] = {1, 1};

// A recorded decision must leave the end marker a word of its own. A full stack ends the manual
// modes with a message and the creation goes on: the draws are made, nothing past the stack is
// written, and the program is not ended.
TEST_F(CreationRecordTest, FullStackEndsTheManualModesAndTheCreationGoesOn) {
  auto record = NewRecord();
  ChooseClass = 1;
  ReproduceMode = 1;
  BeginReproduction(record.get(), &generator_);
  record->StackCount = REPRODUCE_SAVE - 4;
  RandRange(&generator_, 0, 9, "Zahl", 0);
  EXPECT_EQ(record->StackCount, REPRODUCE_SAVE - 2);
  SaveReproduction("", 1, record.get(), 1, 0);
  EXPECT_EQ(record->Stack[REPRODUCE_SAVE - 1], STACK_END_MARKER);
  testing::internal::CaptureStdout();
  EXPECT_LE(RandRange(&generator_, 0, 9, "Zahl", 0), 9u);
  EXPECT_LE(AdvancedRand(&generator_, 2, TWO_WEIGHTS, 4, "", 0, "", 0, 0, 0, 0), 1);
  std::string out = testing::internal::GetCapturedStdout();
  size_t said = out.find("Random Stack voll");
  EXPECT_NE(said, std::string::npos) << out;
  EXPECT_EQ(out.find("Random Stack voll", said + 1), std::string::npos) << out;
  EXPECT_EQ(ChooseClass, 0);
  EXPECT_EQ(ChooseAll, 0);
  EXPECT_EQ(record->StackCount, REPRODUCE_SAVE - 2);
  EXPECT_EQ(record->Stack[REPRODUCE_SAVE - 1], STACK_END_MARKER);
}

TEST_F(CreationRecordTest, TableOfRememberedAnswersIsLimited) {
  for (int32_t i = 0; i < USE_AGAIN; i++) StackTable[i] = {uint32_t(i + 1), 1};
  StackTableCount = USE_AGAIN;
  Input("*2\n");
  EXPECT_EXIT(
      {
        dup2(fileno(stderr), fileno(stdout));
        RandRange(&generator_, 0, 9, "Zahl", 1);
      },
      testing::ExitedWithCode(1), "Stack Table Overflow, Increase USE_AGAIN!");
}

// Each thread keeps the copy of the character it began, however many others begin characters
// meanwhile; it is what that thread's fatal exit saves.
TEST_F(CreationRecordTest, EachThreadKeepsItsOwnRecordCopy) {
  const int threads = 4;
  std::vector<std::thread> workers;
  std::atomic<int> mixed{0};
  for (int t = 0; t < threads; t++) {
    workers.emplace_back([t, &mixed] {
      auto record = std::make_unique<CreationRecord>();
      memset(record.get(), 'a' + t, sizeof(CreationRecord));
      for (int i = 0; i < 200; i++) {
        UpdateRecordCopy(*record);
        std::this_thread::yield();
        const unsigned char* bytes = reinterpret_cast<const unsigned char*>(&RecordCopy);
        for (size_t k = 0; k < sizeof(CreationRecord); k += 997)
          if (bytes[k] != 'a' + t) mixed++;
      }
    });
  }
  for (std::thread& w : workers) w.join();
  EXPECT_EQ(mixed.load(), 0);
}

// Thread 1 begins its character after thread 0 and before thread 0's error is saved.
TEST_F(CreationRecordTest, ErrorFileHoldsTheFailingThreadsCharacter) {
  std::atomic<int> step{0};
  auto begin = [](CreationRecord* record, int32_t monster) {
    record->Monster = monster;
    CurrentStack = record->Stack;
    CurrentStackCount = &record->StackCount;
    UpdateRecordCopy(*record);
  };
  auto first = NewRecord(), second = NewRecord();
  std::thread other([&] {
    while (step.load() != 1) std::this_thread::yield();
    begin(second.get(), 22);
    step = 2;
  });
  begin(first.get(), 11);
  step = 1;
  while (step.load() != 2) std::this_thread::yield();
  other.join();
  SaveReproduction("error.rep", 1, nullptr, 1, 1);
  std::string saved = ReadFile("save/error.rep");
  ASSERT_EQ(saved.size(), REP_HEADER_SIZE + sizeof(CreationRecord));
  int32_t monster;
  memcpy(&monster, saved.data() + REP_HEADER_SIZE + offsetof(CreationRecord, Monster), 4);
  EXPECT_EQ(monster, 11);
}

// On the generator's path the copy of the record begun takes all but its stack, which such a
// creation neither reads nor hands on, and which every save brings in from the live stack; on
// the interactive path it takes the stack too, the decisions a replay reads.
TEST_F(CreationRecordTest, TheCopyTakesTheStackOnlyWhereTheCreationReadsIt) {
  auto earlier = NewRecord();
  memset(earlier->Stack, 0x5a, sizeof earlier->Stack);
  UpdateRecordCopy(*earlier);
  auto record = NewRecord();
  record->Monster = 7;
  record->Stack[5] = 123;
  record->Orders[3].Argument = 9;
  GeneratorsSeeded = 1;
  BeginReproduction(record.get(), &generator_);
  ASSERT_EQ(IsaacPath, 1);
  EXPECT_EQ(RecordCopy.Monster, 7);
  EXPECT_EQ(memcmp(&RecordCopy.Seed, &record->Seed, sizeof(IsaacState)), 0);
  EXPECT_EQ(RecordCopy.Orders[3].Argument, 9);
  EXPECT_EQ(RecordCopy.OrderCount, record->OrderCount);
  EXPECT_EQ(RecordCopy.Stack[5], 0x5a5a5a5a);

  ChooseClass = 1;
  BeginReproduction(record.get(), &generator_);
  ASSERT_EQ(IsaacPath, 0);
  EXPECT_EQ(memcmp(&RecordCopy, record.get(), sizeof(CreationRecord)), 0);
}

// A stack recorded up to its limit replays whole while recording is on: a replayed decision
// writes nothing, so it needs no room.
TEST_F(CreationRecordTest, StackRecordedToItsLimitReplaysWhileRecording) {
  auto record = NewRecord();
  ChooseClass = 1;
  ReproduceMode = 1;
  BeginReproduction(record.get(), &generator_);
  std::vector<uint32_t> drawn;
  while (record->StackCount + 4 <= REPRODUCE_SAVE)
    drawn.push_back(RandRange(&generator_, 0, 9, "Zahl", 0));
  SaveReproduction("", 1, record.get(), 1, 0);
  ASSERT_EQ(record->StackCount, REPRODUCE_SAVE - 2);
  record->ReplayFlag = 1;
  BeginReproduction(record.get(), &generator_);
  ASSERT_EQ(ReproduceMode, 1);
  for (size_t i = 0; i < drawn.size(); i++)
    ASSERT_EQ(RandRange(&generator_, 0, 9, "Zahl", 0), drawn[i]) << i;
  EXPECT_EQ(record->StackCount, REPRODUCE_SAVE - 1);
}

// A creation whose decisions run in a scope of sealed draws, as a treasure item's tries do.
class SealedDrawsTest : public CreationRecordTest {
 protected:
  std::vector<int64_t> DecideSealed(int n, int32_t scope = SCOPE_ASKED) {
    SealedDraws draws(scope);
    return Decide(n);
  }

  std::vector<int64_t> CreateSealed(CreationRecord* record, int n) {
    BeginReproduction(record, &generator_);
    std::vector<int64_t> values = DecideSealed(n);
    EndReproduction(record, 10);
    return values;
  }

  // The record is saved and read back as a file is: the remembered answers gone, the simple
  // generator elsewhere.
  std::vector<int64_t> Replay(CreationRecord* record, int n) {
    SaveReproduction("", 1, record, 1, 0);
    StackTableCount = 0;
    SeedSimpleRand(4711);
    record->ReplayFlag = 1;
    ReproduceMode = 0;
    return CreateSealed(record, n);
  }
};

// The scope draws from its seed unless one of its decisions could be answered: it records one
// pair that says which way it went, and its replay goes the same way whatever answers are
// remembered then.
TEST_F(SealedDrawsTest, TheScopeRecordsOnePairUnlessItsDecisionsCanBeAnswered) {
  struct Case {
    const char* name;
    int32_t remembered;  // an answer of another place is remembered
    uint32_t words;
    int32_t marks;
  } cases[] = {{"NothingToAnswer", 0, 2, PAIR_SCOPE | PAIR_SEALED},
               {"AnswerRemembered", 1, 2 + 2 * 90, PAIR_SCOPE}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    auto record = NewRecord();
    ChooseClass = 1;
    ReproduceMode = 1;
    StackTable[0] = {1, 1};
    StackTableCount = k.remembered;
    std::vector<int64_t> made = CreateSealed(record.get(), 30);
    EXPECT_EQ(record->StackCount, k.words);
    EXPECT_EQ(record->Stack[0] & (PAIR_SCOPE | PAIR_SEALED), k.marks);
    EXPECT_EQ(Replay(record.get(), 30), made);
    EXPECT_EQ(record->StackCount, k.words);
  }
}

// Under ChooseAll the scope's decisions are asked and recorded; once the user draws the rest
// (-2), a scope opened after that seals.
TEST_F(SealedDrawsTest, AskedDecisionsAreRecordedAndTheNextScopeSeals) {
  auto record = NewRecord();
  ChooseAll = ChooseAllSetting = 1;
  ReproduceMode = 1;
  Input("7\n-2\n");
  BeginReproduction(record.get(), &generator_);
  std::vector<int64_t> made = DecideSealed(2);
  uint32_t afterFirst = record->StackCount;
  std::vector<int64_t> more = DecideSealed(30);
  made.insert(made.end(), more.begin(), more.end());
  EndReproduction(record.get(), 10);
  EXPECT_EQ(made[0], 7);
  EXPECT_EQ(afterFirst, 2u + 2 * 6);
  EXPECT_EQ(record->StackCount, afterFirst + 2);
  EXPECT_EQ(record->Stack[0] & (PAIR_SCOPE | PAIR_SEALED), PAIR_SCOPE);
  EXPECT_EQ(record->Stack[afterFirst] & (PAIR_SCOPE | PAIR_SEALED), PAIR_SCOPE | PAIR_SEALED);

  SaveReproduction("", 1, record.get(), 1, 0);
  record->ReplayFlag = 1;
  ReproduceMode = 0;
  SeedSimpleRand(4711);
  BeginReproduction(record.get(), &generator_);
  std::vector<int64_t> again = DecideSealed(2);
  more = DecideSealed(30);
  again.insert(again.end(), more.begin(), more.end());
  EndReproduction(record.get(), 10);
  EXPECT_EQ(again, made);
}

// A decision the user answers inside a sealed scope is recorded and leaves the scope's draws as
// they are: drawn at the answer -1, its value comes from the simple generator.
TEST_F(SealedDrawsTest, AnAnsweredDecisionKeepsTheScopesDrawsInStep) {
  static const int32_t WEIGHTS[] = {1, 1, 1, 1, 1, 1, 1, 1};
  static const char* const NAMES[] = {"a", "b", "c", "d", "e", "f", "g", "h"};
  auto create = [&](CreationRecord* record) {
    BeginReproduction(record, &generator_);
    SealedDraws draws(SCOPE_ASKED);
    std::vector<int64_t> values = Decide(5);
    values.push_back(
        AdvancedRand(&generator_, 8, WEIGHTS, 4, NAMES, sizeof(char*), "Gefragt", 1, 1, 0, 0));
    std::vector<int64_t> more = Decide(5);
    values.insert(values.end(), more.begin(), more.end());
    EndReproduction(record, 10);
    return values;
  };
  auto record = NewRecord();
  ChooseClass = 1;
  ReproduceMode = 1;
  Input("-1\n");
  std::vector<int64_t> made = create(record.get());
  EXPECT_EQ(record->StackCount, 4u);
  SaveReproduction("", 1, record.get(), 1, 0);
  record->ReplayFlag = 1;
  ReproduceMode = 0;
  SeedSimpleRand(4711);
  EXPECT_EQ(create(record.get()), made);
}

// On the ISAAC path a scope changes nothing; a scope inside another draws from the outer one
// and takes no pair of its own.
TEST_F(SealedDrawsTest, IsaacPathAndInnerScopesTakeNothing) {
  IsaacState start;
  IsaacStoreState(&generator_, &start);
  IsaacPath = 1;
  std::vector<int64_t> plain = Decide(10);
  IsaacRestoreState(&generator_, &start);
  EXPECT_EQ(DecideSealed(10), plain);

  IsaacPath = 0;
  auto record = NewRecord();
  ChooseClass = 1;
  ReproduceMode = 1;
  BeginReproduction(record.get(), &generator_);
  {
    SealedDraws outer(SCOPE_ASKED);
    DecideSealed(10, SCOPE_SILENT);
  }
  EndReproduction(record.get(), 10);
  EXPECT_EQ(record->StackCount, 2u);
}

// A record made before an asked scope opened with a pair holds its decisions one by one, and
// so they replay; a silent scope reads its one pair as it always did.
TEST_F(SealedDrawsTest, AnEarlierRecordReplaysItsDecisionsOneByOne) {
  auto record = NewRecord();
  ChooseClass = 1;
  ReproduceMode = 1;
  std::vector<int64_t> made = Create(record.get(), 30);
  EXPECT_EQ(Replay(record.get(), 30), made);
  EXPECT_EQ(record->StackCount, 2u * 90);

  auto silent = NewRecord();
  BeginReproduction(silent.get(), &generator_);
  made = DecideSealed(30, SCOPE_SILENT);
  EndReproduction(silent.get(), 10);
  EXPECT_EQ(silent->StackCount, 2u);
  EXPECT_EQ(silent->Stack[0] & (PAIR_SCOPE | PAIR_SEALED), 0);
  SaveReproduction("", 1, silent.get(), 1, 0);
  silent->ReplayFlag = 1;
  ReproduceMode = 0;
  BeginReproduction(silent.get(), &generator_);
  EXPECT_EQ(DecideSealed(30, SCOPE_SILENT), made);
  EndReproduction(silent.get(), 10);
}

}  // namespace
