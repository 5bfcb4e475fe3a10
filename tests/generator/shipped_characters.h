// Characters of the shipped data in the debug runtime, seeded as the benchmark seeds its
// threads: the world that the invariant tests create many characters in.
#pragma once
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "base/print.h"
#include "base/process.h"
#include "base/run_state.h"
#include "frontend/run_control.h"
#include "generator/generator.h"
#include "grammar/grammar.h"
#include "platform/clock.h"
#include "random/creation_record.h"
#include "random/isaac.h"
#include "random/thread_generators.h"
#include "ruledb/source.h"
#include "ruledb/source_build.h"
#include "script/symbols.h"
#include "sheet/sheet.h"
#include "tools/grammar_dev.h"

namespace shipped {

using namespace debugspace;

constexpr int32_t CHARACTERS_PER_BAND = 1000;
// Creature types of the menu line.
constexpr int32_t CLASSES = 0;
constexpr int32_t MONSTER = 1;
constexpr int32_t MIXED = 2;
constexpr int32_t TREASURE = 3;
constexpr int32_t NPC = 4;
// A run whose HG maximum is above this allows epic monsters.
constexpr int32_t LARGE_CR = 20;

struct Band {
  int32_t low, high;
};
constexpr Band HG_BANDS[] = {{0, 5}, {6, 15}, {16, 50}};

// The character's export block, as the result menu's export writes it.
inline std::string ExportOf(Character* c) {
  FILE* file = tmpfile();
  ShowCharacter(c, 1, 1, file, nullptr);
  std::string bytes(size_t(ftell(file)), '\0');
  rewind(file);
  size_t read = fread(bytes.data(), 1, bytes.size(), file);
  fclose(file);
  return bytes.substr(0, read);
}

// While it lives, the class is the only one drawn, and no profile brings others.
class OnlyClass {
 public:
  explicit OnlyClass(int32_t cls) : profiles(TheSource.ProfilesCount) {
    for (int32_t i = 0; i < TheSource.CharsCount; i++) {
      probabilities.push_back(TheSource.Chars[i].Probability);
      if (i != cls) TheSource.Chars[i].Probability = 0;
    }
    TheSource.ProfilesCount = 0;
  }
  ~OnlyClass() {
    for (int32_t i = 0; i < TheSource.CharsCount; i++)
      TheSource.Chars[i].Probability = probabilities[size_t(i)];
    TheSource.ProfilesCount = profiles;
  }

 private:
  std::vector<int32_t> probabilities;
  int32_t profiles;
};

// The database is built once from the build folder's tables, for every suite of the program.
class ShippedCharacters : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    ASSERT_NE(getcwd(previous, sizeof previous), nullptr);
    ASSERT_EQ(chdir(ZUV_BUILD_FOLDER), 0);
    if (loaded) return;
    loaded = true;
    testing::internal::CaptureStdout();
    int result = LoadGrammarFrom("Build/bnf.cfg", &TheGrammar);
    if (result == 0) result = InitScriptSymbols(&TheGrammar);
    if (result == 0) result = SourceInit();
    std::string printed = testing::internal::GetCapturedStdout();
    ASSERT_EQ(result, 0) << printed;
    PerfFrequency = PERF_COUNTER_FREQUENCY;
    ThreadCount = 1;
    IsaacSeedPointers = generators;
    GeneratorsSeeded = 1;
    CreateCharContexts();
  }

  static void TearDownTestSuite() { ASSERT_EQ(chdir(previous), 0); }

  // The character of the seed, made as the benchmark mode makes thread `seed`'s; a monster
  // given (with its template) is made at its listed hit dice.
  static Character* Create(int32_t kind, int32_t hg, int32_t seed, int32_t monster = -1,
                           int32_t tmpl = 0) {
    uint32_t words[ISAAC_SEED_WORDS];
    for (int32_t i = 0; i < ISAAC_SEED_WORDS; i++) words[i] = uint32_t(seed + 2) * uint32_t(i);
    IsaacRange(&generator, 0, 0, 1, words);
    CreatureType = kind;
    LargeCR = hg > LARGE_CR;
    FillCreationRecord(&record, hg, hg);
    record.Monster = monster;
    record.PresetTemplate = tmpl;
    if (!character) character = new Character;
    character->Record = &record;
    character->Context = CharContexts[0];
    CreateCharacter(character, 0);
    return character;
  }

  // Where a failure happened, for its message.
  static std::string Where(int32_t kind, int32_t hg, int32_t seed) {
    return "kind " + std::to_string(kind) + " HG " + std::to_string(hg) + " seed " +
           std::to_string(seed);
  }

  static inline bool loaded = false;
  static inline char previous[4096];
  static inline IsaacState generator;
  static inline IsaacState* generators[1] = {&generator};
  static inline CreationRecord record;
  static inline Character* character = nullptr;
};

}  // namespace shipped
