// Fuzz target of the .rep reader. The input is either a whole file, or a recipe that turns a
// sound file into an unsound one (patched words, another length), so that the search reaches
// the record checks too. The reader must refuse or load, and never read or write out of bounds.
// What it loads is created again by replay on the tests' small rule data, as the run control
// replays a file's records, saved and read back: the characters must come out without a memory
// error, and the saved file must load as the records it was written from. A record the loader
// passes may still be one the generator cannot make (a monster of an HG the data has none for):
// its replay is reported and the run ends there, as the program goes back to its menu line. No
// input may end the program: each runs in a child process (fuzz_child.h), and a child that ends
// through a fatal exit is a finding. The working folder is removed at exit.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "base/allocator.h"
#include "base/process.h"
#include "base/run_state.h"
#include "frontend/threads.h"
#include "generator/character.h"
#include "generator/generator.h"
#include "generator/profiling_run.h"
#include "generator/record_check.h"
#include "grammar/grammar.h"
#include "platform/clock.h"
#include "platform/sysinfo.h"
#include "random/creation_record.h"
#include "random/isaac.h"
#include "random/rep_file.h"
#include "random/thread_generators.h"
#include "ruledb/layout_plan.h"
#include "ruledb/run_init.h"
#include "ruledb/source.h"
#include "ruledb/source_build.h"
#include "tests/ruledb/fuzz_child.h"
#include "tests/ruledb/fuzz_world.h"
#include "tools/grammar_dev.h"

namespace {

using namespace debugspace;

const char RESAVED[] = "resaved.rep";
const char RESAVED_PATH[] = "save/resaved.rep";

// The tests' rule data with the program's grammar, built and loaded once, and the folder
// "save" that the records are saved to.
int LoadRuleWorld() {
  char pattern[] = "/tmp/zuv-fuzz-rep-XXXXXX";
  if (BuildFixtureWorld(pattern) != 0) return 1;
  std::error_code failed;
  if (!std::filesystem::create_directory("save", failed)) return 1;
  GeneratorsSeeded = 1;
  CreateCharContexts();
  return 0;
}

CreationRecord Run[MAX_REP_RECORDS];

CreationRecord Reloaded[MAX_REP_RECORDS];

CreationRecord* AllocateRun() {
  if (CharCount < 1 || CharCount > MAX_REP_RECORDS) __builtin_trap();
  return Run;
}

CreationRecord* AllocateReloaded() {
  if (CharCount < 1 || CharCount > MAX_REP_RECORDS) __builtin_trap();
  return Reloaded;
}

// 0 when the replay failed and was reported.
int CreateByReplay(CreationRecord* record, int32_t index) {
  Character* c = new Character;
  c->Record = record;
  c->Context = CharContexts[0];
  int made = ReplayRecordOfFile(c, index);
  DeleteCharacter(c);
  return made;
}

// The file saves each record with its reseed request set; the loader sets the replay flag.
void AsReloaded(CreationRecord* record) {
  record->ReseedRequest = 1;
  record->ReplayFlag = 1;
}

// Saves the created records and reads them back: the file must load, record for record.
void ResaveAndCompare(int32_t count) {
  SaveReproduction(RESAVED, 1, Run, count, 0);
  FILE* f = fopen(RESAVED_PATH, "rb");
  if (!f) __builtin_trap();
  int refused = ReadReproduction(f, AllocateReloaded, BadRuleReference);
  fclose(f);
  remove(RESAVED_PATH);
  if (refused || CharCount != count) __builtin_trap();
  for (int32_t i = 0; i < count; i++) {
    AsReloaded(&Run[i]);
    if (memcmp(&Run[i], &Reloaded[i], sizeof(CreationRecord)) != 0) __builtin_trap();
  }
}

std::string SoundFile(int32_t count) {
  std::string file(REP_MAGIC, sizeof(REP_MAGIC));
  int32_t header[2] = {count, 0};
  file.append(reinterpret_cast<const char*>(header), sizeof(header));
  CreationRecord r;
  memset(&r, 0, sizeof(r));
  r.SeedMarker = SEED_MARKER_ISAAC;
  r.CRMax = 50;
  r.Monster = r.Race = r.Options.FirstMonster = -1;
  for (int32_t i = 0; i < count; i++) file.append(reinterpret_cast<const char*>(&r), sizeof(r));
  return file;
}

// Byte 1: records; byte 2: change of length (signed); then words of 8 bytes: offset, value.
std::string FromRecipe(const uint8_t* data, size_t size) {
  std::string file = SoundFile(1 + (size > 1 ? data[1] % 3 : 0));
  for (size_t i = 3; i + 8 <= size; i += 8) {
    uint32_t offset, value;
    memcpy(&offset, data + i, 4);
    memcpy(&value, data + i + 4, 4);
    offset %= uint32_t(file.size());
    memcpy(&file[offset], &value, std::min<size_t>(4, file.size() - offset));
  }
  int change = size > 2 ? int8_t(data[2]) : 0;
  file.resize(size_t(std::max<int64_t>(0, int64_t(file.size()) + change)));
  return file;
}

// The input as a file, for the child.
std::string Input;

// The child's work: reads the input and replays what loads.
void ReplayInput() {
  FILE* f = Input.empty() ? fopen("/dev/null", "rb") : fmemopen(Input.data(), Input.size(), "rb");
  if (!f) return;
  int refused = ReadReproduction(f, AllocateRun, BadRuleReference);
  fclose(f);
  if (refused) return;
  int32_t count = CharCount;
  for (int32_t i = 0; i < count; i++)
    if (!CreateByReplay(&Run[i], i)) return;
  ResaveAndCompare(count);
}

std::vector<char*> Arguments;
std::string FoundFolder;

// libFuzzer adds what it finds to the first corpus folder it is given. Given folders of the
// caller's, a folder of the working folder comes first, so that a run never changes them and
// the next run starts from the same inputs.
void ReadCallersFoldersOnly(int* argc, char*** argv) {
  bool folders = false;
  for (int i = 1; i < *argc; i++)
    folders = folders || ((*argv)[i][0] != '-' && std::filesystem::is_directory((*argv)[i]));
  if (!folders) return;
  FoundFolder = (std::filesystem::current_path() / "found").string();
  std::filesystem::create_directory(FoundFolder);
  Arguments.assign(*argv, *argv + *argc);
  Arguments.insert(Arguments.begin() + 1, FoundFolder.data());
  Arguments.push_back(nullptr);
  *argc += 1;
  *argv = Arguments.data();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  // The replay's messages would drown libFuzzer's own reports, which go to stderr; the child
  // sends them to the parent, which shows them with a finding.
  if (!freopen("/dev/null", "w", stdout)) return 1;
  if (LoadRuleWorld() != 0) abort();
  ShareChildCoverage();
  ReadCallersFoldersOnly(argc, argv);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  Input = data[0] & 1 ? FromRecipe(data, size)
                      : std::string(reinterpret_cast<const char*>(data) + 1, size - 1);
  std::string what = "The replay of a file of " + std::to_string(Input.size()) + " bytes";
  RunInChild(ReplayInput, what.c_str(), FatalEnd::IS_FINDING);
  return 0;
}
