// Saves damaged after they were written, loaded with 404: each is refused by the loader, made,
// or reported as a record that cannot be reproduced, and the menu line comes back; none ends
// the program.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <ostream>
#include <string>

#include "tests/e2e/harness.h"

namespace {

const char MENU_END[] = "\tq   = Quit\n\n";
const char FATAL_END[] = "Quitting due to error";
const char NOT_REPRODUCED[] = "could not be reproduced\n";
const char REFUSED[] = "Invalid Reproduction File: ";

// The .rep layout: a header of 12 bytes, then records of 84,092 bytes with these fields.
constexpr size_t REP_HEADER = 12;
constexpr size_t COUNT_AT = 4;
constexpr size_t SEED_MARKER_AT = REP_HEADER + 0;
constexpr size_t KIND_AT = REP_HEADER + 28;
constexpr size_t CR_MIN_AT = REP_HEADER + 8;
constexpr size_t CR_MAX_AT = REP_HEADER + 12;
constexpr size_t TREASURE_ONLY_AT = REP_HEADER + 48;
constexpr size_t STACK_AT = REP_HEADER + 2164;
constexpr size_t STACK_COUNT_AT = REP_HEADER + 67700;
constexpr int32_t SEED_MARKER_ISAAC = 49;
constexpr int32_t SEED_MARKER_INTERACTIVE = 48;

void Put(std::string& file, size_t at, int32_t value) {
  ASSERT_LE(at + 4, file.size());
  memcpy(&file[at], &value, 4);
}

// A manual run whose first answer draws everything: the record holds its decisions as pairs.
const char MANUAL_CHARACTER[] = "0 1 1 1 1 0 2 0 0 0\n-2\n";
// A monster of the fixture's HG 1, made from its generator state.
const char MONSTER[] = "1 1 1 1 1 0 0 0 0 0\n";

enum class Outcome { REFUSED, MADE, REPORTED };

struct DamagedCase {
  const char* name;
  const char* made;  // the run whose save is damaged
  void (*damage)(std::string& file);
  Outcome outcome;
  const char* message;  // printed on the way, or empty
};

const DamagedCase CASES[] = {
    {"CutInItsHeader", MONSTER, [](std::string& f) { f.resize(6); }, Outcome::REFUSED,
     "Header incomplete"},
    {"CutInItsRecord", MANUAL_CHARACTER, [](std::string& f) { f.resize(f.size() / 2); },
     Outcome::REFUSED, "Size does not match"},
    {"CountOfTwoRecordsWithOne", MONSTER, [](std::string& f) { Put(f, COUNT_AT, 2); },
     Outcome::REFUSED, "Size does not match"},
    {"HGOutOfTheTables", MONSTER, [](std::string& f) { Put(f, CR_MAX_AT, 51); }, Outcome::REFUSED,
     "CRMax out of range"},
    {"HGsTheWrongWayRound", MONSTER,
     [](std::string& f) {
       Put(f, CR_MIN_AT, 2);
       Put(f, CR_MAX_AT, 1);
     },
     Outcome::REFUSED, "CRMin out of range"},
    // A first decision whose value no range holds.
    {"RecordedValueOutOfItsRange", MANUAL_CHARACTER,
     [](std::string& f) { Put(f, STACK_AT + 4, 99999); }, Outcome::REPORTED,
     "Inconsistent Reproduction"},
    // The generator state of a record made from its stack was never kept: the zeros are a
    // state too.
    {"StackRecordMarkedAsGeneratorState", MANUAL_CHARACTER,
     [](std::string& f) { Put(f, SEED_MARKER_AT, SEED_MARKER_ISAAC); }, Outcome::MADE, ""},
    // A generator-state record read as an empty stack: everything is drawn anew.
    {"GeneratorRecordMarkedAsStack", MONSTER,
     [](std::string& f) { Put(f, SEED_MARKER_AT, SEED_MARKER_INTERACTIVE); }, Outcome::MADE, ""},
    // The stack cut to its first decision: the replay draws on where it ends.
    {"StackCutShort", MANUAL_CHARACTER,
     [](std::string& f) {
       Put(f, STACK_COUNT_AT, 2);
       Put(f, STACK_AT + 3 * 4, -100);
     },
     Outcome::MADE, ""},
    // The fixture has no monster of HG 0.
    {"MonsterOfAnHGNoneHas", MONSTER,
     [](std::string& f) {
       Put(f, CR_MIN_AT, 0);
       Put(f, CR_MAX_AT, 0);
     },
     Outcome::REPORTED, "No Monster fits HG 0\n"},
    // A character's decisions replayed as a treasure's.
    {"CharacterReadAsTreasure", MANUAL_CHARACTER,
     [](std::string& f) {
       Put(f, TREASURE_ONLY_AT, 1);
       Put(f, KIND_AT, 1);
     },
     Outcome::REPORTED, "Inconsistent Reproduction"},
};

void PrintTo(const DamagedCase& k, std::ostream* os) { *os << k.name; }

class DamagedSave : public ::testing::TestWithParam<DamagedCase> {};

TEST_P(DamagedSave, IsRefusedMadeOrReportedAndTheMenuLineComesBack) {
  const DamagedCase& k = GetParam();
  ProgramRun run;
  run.InstallRuleData(true);
  RunResult saved = run.Run({"1"}, std::string(k.made) + "vgood\nq");
  ASSERT_EQ(saved.status, 0) << saved.output;
  std::string file = run.ReadFile("save/good.rep");
  ASSERT_FALSE(file.empty()) << saved.output;
  k.damage(file);
  run.WriteFile("save/bad.rep", file);

  // A creature made takes the first q at its result menu; the menu line takes the other.
  RunResult r = run.Run({"1"}, "404\nbad\nq\nq\n");
  EXPECT_FALSE(r.timedOut);
  EXPECT_EQ(r.status, 0) << r.output;
  EXPECT_EQ(r.output.find(FATAL_END), std::string::npos) << r.output;
  EXPECT_NE(r.output.find(k.message), std::string::npos) << r.output;
  bool refused = r.output.find(REFUSED) != std::string::npos;
  bool reported = r.output.find(NOT_REPRODUCED) != std::string::npos;
  EXPECT_EQ(refused, k.outcome != Outcome::MADE) << r.output;
  EXPECT_EQ(reported, k.outcome == Outcome::REPORTED) << r.output;
  EXPECT_EQ(CountOf(r.output, MENU_END), k.outcome == Outcome::MADE ? 1 : 2) << r.output;
}

INSTANTIATE_TEST_SUITE_P(Damages, DamagedSave, ::testing::ValuesIn(CASES),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
