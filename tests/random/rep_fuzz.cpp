// Fuzz target of the .rep reader. The input is either a whole file, or a recipe that turns a
// sound file into an unsound one (patched words, another length), so that the search reaches
// the record checks too. The reader must refuse or load, and never read or write out of bounds.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "frontend/run_state.h"
#include "random/rep_file.h"

namespace {

using namespace genericspace;

CreationRecord Run[MAX_REP_RECORDS];

CreationRecord* AllocateRun() {
  if (CharCount < 1 || CharCount > MAX_REP_RECORDS) __builtin_trap();
  return Run;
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

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // The reader's messages are expected; only crashes count.
  if (!freopen("/dev/null", "w", stdout)) return 1;
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  std::string file = data[0] & 1 ? FromRecipe(data, size)
                                 : std::string(reinterpret_cast<const char*>(data) + 1, size - 1);
  FILE* f = file.empty() ? fopen("/dev/null", "rb") : fmemopen(file.data(), file.size(), "rb");
  if (!f) return 0;
  ReadReproduction(f, AllocateRun);
  fclose(f);
  return 0;
}
