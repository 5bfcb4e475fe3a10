// The fixture of the random subsystem's tests.
#include "tests/random/random_fixture.h"

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "base/print.h"
#include "base/process.h"
#include "base/run_state.h"
#include "random/creation_record.h"
#include "random/front_ends.h"
#include "random/isaac.h"
#include "random/rep_file.h"
#include "random/simple_rand.h"
#include "random/thread_generators.h"

using namespace genericspace;

// Each test runs in its own mkdtemp folder with an empty save folder. The previous working folder
// is kept so TearDown can return to it.
void RandomTest::SetUp() {
  previous_ = std::filesystem::current_path();
  char pattern[] = "/tmp/zuv_random_XXXXXX";
  ASSERT_TRUE(mkdtemp(pattern));
  folder_ = pattern;
  std::filesystem::current_path(folder_);
  std::filesystem::create_directory("save");

  // The run globals go back to their starting values, since an earlier test may have changed them.
  IsaacPath = 0;
  ReproduceMode = 0;
  Reproducible = 0;
  Replaying = ReplayActive = GeneratorsSeeded = 0;
  ChooseAll = ChooseAllSetting = ChooseClass = 0;
  StackTableCount = 0;
  reposused = 0;
  calctype = DrawType = LargeCR = 0;
  FirstMonster = -1;
  DebugOutput = ExtendedDebug = 0;
  LogThreshold = -1;
  UpdateLogLevels();
  // Pushes go to the set-up stack, which is emptied by setting its count to 0.
  CurrentStack = SetupStack;
  CurrentStackCount = &SetupStackCount;
  SetupStackCount = 0;
  SavingOn = LoopMode = 0;
  CharCount = BaseCR = 0;
  FirstCharacterCR = nullptr;
  SharedRecordReplay = 0;
  BenchmarkMode = 0;
  ThreadCount = 1;
  SeedSimpleRand(1);
  // Thread 0's generator is zeroed and seeded with fixed words, the same words as SeededState with
  // salt 0, then published through IsaacSeedPointers.
  memset(&generator_, 0, sizeof(generator_));
  uint32_t seed[ISAAC_SEED_WORDS];
  for (int i = 0; i < ISAAC_SEED_WORDS; i++) seed[i] = uint32_t(i) * 2654435761u;
  IsaacRange(&generator_, 0, 0, 1, seed);
  pointers_[0] = &generator_;
  IsaacSeedPointers = pointers_;
  // Standard input starts at end of file, so a read before a test calls Input finds nothing.
  Input("");
}

void RandomTest::TearDown() {
  // The global is cleared first because it points into this fixture. The working folder is
  // restored before the temporary one is removed with its contents.
  IsaacSeedPointers = nullptr;
  std::filesystem::current_path(previous_);
  std::filesystem::remove_all(folder_);
}

void RandomTest::Input(const std::string& text) {
  std::string path = folder_ + "/stdin.txt";
  // The text is written in binary so the bytes reach stdin unchanged. Stdin is then reopened on
  // the file, reading from its start.
  std::ofstream(path, std::ios::binary) << text;
  ASSERT_TRUE(freopen(path.c_str(), "r", stdin));
}

std::string RandomTest::ReadFile(const std::string& name) const {
  // A missing file leaves the stream unopened, so nothing is copied and the result is empty.
  std::ifstream in(folder_ + "/" + name, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

bool RandomTest::Exists(const std::string& name) const {
  return std::filesystem::exists(folder_ + "/" + name);
}

// memset zeroes every byte, padding included. After it, only CRMax, the -1 fields and the two
// markers differ from zero.
std::unique_ptr<CreationRecord> RandomTest::NewRecord() {
  auto r = std::make_unique<CreationRecord>();
  memset(r.get(), 0, sizeof(CreationRecord));
  r->CRMax = 5;
  r->Kind = -1;
  r->Monster = -1;
  r->Race = -1;
  r->HitPoints = HIT_POINTS_UNSET;
  r->SeedMarker = SEED_MARKER_INTERACTIVE;
  return r;
}
