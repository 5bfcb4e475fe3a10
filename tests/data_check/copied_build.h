// A copy of the built data folder to change tables in, with the grammar loaded from it, and
// creatures made from it one seed at a time as the benchmark seeds its threads.
#ifndef ZUV_TESTS_DATA_CHECK_COPIED_BUILD_H
#define ZUV_TESTS_DATA_CHECK_COPIED_BUILD_H

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "base/process.h"
#include "base/run_state.h"
#include "frontend/run_control.h"
#include "generator/generator.h"
#include "grammar/grammar.h"
#include "platform/clock.h"
#include "random/creation_record.h"
#include "random/isaac.h"
#include "random/thread_generators.h"
#include "script/symbols.h"
#include "tools/grammar_dev.h"

inline std::string ReadWholeFile(const std::string& path) {
  std::string bytes;
  FILE* f = fopen(path.c_str(), "rb");
  for (int c; f && (c = fgetc(f)) != EOF;) bytes += char(c);
  if (f) fclose(f);
  return bytes;
}

inline void WriteWholeFile(const std::string& path, const std::string& bytes) {
  FILE* f = fopen(path.c_str(), "wb");
  ASSERT_NE(f, nullptr) << path;
  fwrite(bytes.data(), 1, bytes.size(), f);
  fclose(f);
}

class CopiedBuild : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/zuv-data-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    folder_ = pattern;
    ASSERT_NE(getcwd(previous_, sizeof previous_), nullptr);
    std::string copy = "cp -rp '" ZUV_BUILD_FOLDER "/Build' '" + folder_ + "/'";
    ASSERT_EQ(system(copy.c_str()), 0);
    ASSERT_EQ(chdir(folder_.c_str()), 0);
    testing::internal::CaptureStdout();
    int loaded = LoadGrammarFrom("Build/bnf.cfg", &TheGrammar);
    if (loaded == 0) loaded = ZUV_RT::InitScriptSymbols(&TheGrammar);
    std::string printed = testing::internal::GetCapturedStdout();
    ASSERT_EQ(loaded, 0) << printed;
    PerfFrequency = PERF_COUNTER_FREQUENCY;
    ThreadCount = 1;
  }

  void TearDown() override {
    ASSERT_EQ(chdir(previous_), 0);
    std::string remove = "rm -rf '" + folder_ + "'";
    EXPECT_EQ(system(remove.c_str()), 0);
  }

  // Sets up the thread's context and generator for CreateSeeded.
  static void PrepareCreations() {
    IsaacSeedPointers = Generators;
    ZUV_RT::GeneratorsSeeded = 1;
    ZUV_RT::CreateCharContexts();
  }

  // Makes a creature of the kind at the HG from the seed.
  static void CreateSeeded(Character* c, int32_t kind, int32_t seed, int32_t hg) {
    static CreationRecord record;
    uint32_t words[ISAAC_SEED_WORDS];
    for (int32_t i = 0; i < ISAAC_SEED_WORDS; i++) words[i] = uint32_t(seed + 2) * uint32_t(i);
    ZUV_RT::IsaacRange(&Generator, 0, 0, 1, words);
    ZUV_RT::CreatureType = kind;
    ZUV_RT::LargeCR = 0;
    ZUV_RT::FillCreationRecord(&record, hg, hg);
    c->Record = &record;
    c->Context = ZUV_RT::CharContexts[0];
    ZUV_RT::CreateCharacter(c, 0);
  }

  std::string folder_;
  char previous_[4096];

 private:
  static inline IsaacState Generator;
  static inline IsaacState* Generators[1] = {&Generator};
};

#endif  // ZUV_TESTS_DATA_CHECK_COPIED_BUILD_H
