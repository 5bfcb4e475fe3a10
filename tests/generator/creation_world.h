// A small rule world for creations in the debug runtime: three regions, six classes, a race, a
// treasure table in the Source object, the random state before a run with seeded generators,
// the creation contexts of four threads, a working folder, and standard input fed from a text.
#pragma once
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "generator/character.h"
#include "random/record_types.h"
#include "tests/base/fatal_output.h"

class CreationWorld : public ::testing::Test {
 public:
  // The record's next creation replays these decisions on the interactive path, in order, and
  // draws on after them.
  static void ReplayOnCreation(CreationRecord* record, std::initializer_list<int32_t> values);
  static void ReplayOnCreation(CreationRecord* record, const std::vector<int32_t>& values);
  // The record's stack is made current and replays these decisions from now on, as for a change
  // ordered in the result menu.
  static void ReplayNow(CreationRecord* record, std::initializer_list<int32_t> values);
  static void ReplayNow(CreationRecord* record, const std::vector<int32_t>& values);

 protected:
  // Threads that have a creation context.
  static constexpr int32_t THREADS = 4;
  // Classes of the world, by index: no level cap, a cap of 20 with epic levels, a cap of 5;
  // the paladin is never drawn, the warrior is the NPC class.
  static constexpr int32_t FIGHTER = 0;
  static constexpr int32_t MAGE = 1;
  static constexpr int32_t KNIGHT = 2;
  static constexpr int32_t ARCHMAGE = 3;
  static constexpr int32_t PALADIN = 4;
  static constexpr int32_t WARRIOR = 5;

  void SetUp() override;
  void TearDown() override;

  // Standard input reads this text, then ends.
  void Input(const std::string& text);

  // A character on thread 0 with a record of its own as the run set-up fills it for the
  // creature type; the fixture frees both.
  Character* NewCharacter(int32_t creatureType, int32_t crMin, int32_t crMax);

  IsaacState generators_[THREADS];
  IsaacState* pointers_[THREADS];

 private:
  static void WriteStack(CreationRecord* record, const std::vector<int32_t>& values);

  std::string folder_, previous_;
  std::vector<std::unique_ptr<CreationRecord>> records_;
  std::vector<Character*> characters_;
};

// Loads the build folder's grammar with the script symbols bound, once per program, so that
// tests can compile scripts; 0 when it is loaded.
int LoadScriptGrammarOnce();

// The bytes of the character, to show that a call left it unchanged.
std::string BytesOf(const Character& character);
