// libFuzzer target: the dump reader on a small dump of the tests' rule data, cut, lengthened
// and with bytes changed as the input says. Every dump must be mapped or refused with a
// message, never with a memory error, a hang or a crash, and a refusal leaves nothing mapped.
// The working folder it builds the dump in is removed however the target ends.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "base/allocator.h"
#include "base/process.h"
#include "generator/profiling_run.h"
#include "grammar/grammar.h"
#include "platform/clock.h"
#include "platform/sysinfo.h"
#include "random/isaac.h"
#include "random/thread_generators.h"
#include "ruledb/dump.h"
#include "ruledb/layout_plan.h"
#include "ruledb/region.h"
#include "ruledb/run_init.h"
#include "ruledb/source.h"
#include "ruledb/source_build.h"
#include "tests/ruledb/fuzz_world.h"
#include "tools/grammar_dev.h"

namespace {

const char MUTATED_DUMP[] = "mutated.zuv";

std::string FixtureDump;

// The tests' rule data with the program's grammar, rebuilt once into a dump. The rebuild's
// profiling run packs the region into a few kilobytes; with no input it makes one character.
int BuildFixtureDump() {
  char pattern[] = "/tmp/zuv-fuzz-dump-XXXXXX";
  if (BuildFixtureWorld(pattern) != 0) return 1;
  debugspace::FreeSource();
  ReleaseRegion();
  memset(static_cast<void*>(&TheSource), 0, sizeof(Source));
  FILE* f = fopen(DUMP_FILE_NAME, "rb");
  if (!f) return 1;
  char chunk[65536];
  for (size_t n; (n = fread(chunk, 1, sizeof chunk, f)) > 0;) FixtureDump.append(chunk, n);
  fclose(f);
  return FixtureDump.empty();
}

uint32_t WordOf(const uint8_t* data) {
  uint32_t word;
  memcpy(&word, data, sizeof word);
  return word;
}

// The input: a 4-byte length the dump is cut or zero-padded to (modulo twice its size), then
// edits of 5 bytes each: an offset (modulo the length) and a byte to put there.
std::string Mutated(const uint8_t* data, size_t size) {
  std::string dump = FixtureDump;
  if (size < 4) return dump;
  dump.resize(WordOf(data) % (2 * FixtureDump.size() + 1), '\0');
  for (size_t at = 4; at + 5 <= size && !dump.empty(); at += 5)
    dump[WordOf(data + at) % dump.size()] = char(data[at + 4]);
  return dump;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // The reader's messages would drown libFuzzer's own reports, which go to stderr.
  if (!freopen("/dev/null", "w", stdout)) return 1;
  if (BuildFixtureDump() != 0) abort();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string dump = Mutated(data, size);
  FILE* f = fopen(MUTATED_DUMP, "wb");
  if (!f || fwrite(dump.data(), 1, dump.size(), f) != dump.size()) abort();
  fclose(f);
  alignas(Source) static unsigned char scratch[sizeof(Source)];
  char* symbols = nullptr;
  char** const slots[] = {&symbols};
  if (ReAlloc(MUTATED_DUMP, reinterpret_cast<Source*>(scratch), slots, 1) == 0) {
    ReleaseRegion();
    freeloga(symbols);
  } else if (RegionReserved || symbols) {
    abort();
  }
  return 0;
}
