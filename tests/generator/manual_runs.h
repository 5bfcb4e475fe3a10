// Creatures of the shipped data made in a manual mode from typed answers, saved as the menu's V
// saves one creature and read back as its 404 reads a file, in a temporary folder of their own.
#ifndef ZUV_TESTS_GENERATOR_MANUAL_RUNS_H
#define ZUV_TESTS_GENERATOR_MANUAL_RUNS_H

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "frontend/threads.h"
#include "generator/record_check.h"
#include "random/front_ends.h"
#include "random/rep_file.h"
#include "tests/generator/shipped_characters.h"

namespace shipped {

class ManualRuns : public ShippedCharacters {
 protected:
  void SetUp() override {
    folder_ = std::filesystem::temp_directory_path() / ("zuv-manual-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder_ / "save");
  }

  void TearDown() override {
    SetModes(0, 0);
    Replaying = 0;
    CharCount = 0;
    // The invariant tests seed their generators themselves.
    GeneratorsSeeded = 1;
    EXPECT_TRUE(freopen("/dev/null", "r", stdin));
    std::filesystem::remove_all(folder_);
  }

  // The modes as the menu line sets them up for a run.
  static void SetModes(int32_t choose, int32_t reproduceMode) {
    ChooseAll = choose == 2;
    ChooseAllSetting = ChooseAll.load();
    ChooseClass = choose != 0;
    ReproduceMode = reproduceMode;
    StackTableCount = 0;
    UpdateLogLevels();
  }

  // The text becomes standard input: the manual questions read their answers from it.
  void Input(const std::string& text) {
    std::string path = (folder_ / "stdin.txt").string();
    std::ofstream(path, std::ios::binary) << text;
    ASSERT_TRUE(freopen(path.c_str(), "r", stdin));
  }

  static Character* NewCharacter(CreationRecord* record) {
    Character* c = new Character;
    c->Record = record;
    c->Context = CharContexts[0];
    return c;
  }

  std::string ReadSaved(const char* name) const {
    std::ifstream in(folder_ / "save" / name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }

  // Saves the record under the name as the menu's V saves one creature.
  void Save(const char* name, CreationRecord* record) {
    std::filesystem::path build = std::filesystem::current_path();
    std::filesystem::current_path(folder_);
    CharCount = 1;
    BaseCR = -1;
    testing::internal::CaptureStdout();
    SaveReproduction(name, 1, record, 1, 0);
    testing::internal::GetCapturedStdout();
    std::filesystem::current_path(build);
  }

  // Reads the saved file into loaded_ as the menu's 404 does; 0 when it loads.
  int Load(const char* name) {
    FILE* f = fopen((folder_ / "save" / name).string().c_str(), "rb");
    if (!f) return 1;
    SetModes(0, 0);
    Replaying = 1;
    int refused = ReadReproduction(f, [] { return &loaded_; }, BadRuleReference);
    fclose(f);
    return refused;
  }

  std::filesystem::path folder_;
  static inline CreationRecord made_;
  static inline CreationRecord loaded_;
};

}  // namespace shipped

#endif  // ZUV_TESTS_GENERATOR_MANUAL_RUNS_H
