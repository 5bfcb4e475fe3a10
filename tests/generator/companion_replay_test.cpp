// Companions of whole characters of the shipped data, driven through the replay stack: a first
// creation on the interactive path records its decisions and traces their prompts; a second
// replays the decisions before the companion's question, answers yes and draws on.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "base/cp1252_literal.h"
#include "base/run_state.h"
#include "random/simple_rand.h"
#include "ruledb/lookup.h"
#include "sheet/sheet.h"
#include "tests/generator/creation_world.h"
#include "tests/generator/shipped_characters.h"
#include "tests/sheet/sheet_probe.h"

using namespace debugspace;

namespace {

// The level that a druid's and a wizard's companions are asked about.
constexpr int32_t HG = 5;
// Seeds of the simple generator tried for a character of the wanted class.
constexpr uint32_t SEEDS = 400;
constexpr int32_t NO = 0;
constexpr int32_t YES = 1;
// Where the trace shows a drawn decision, and where a question is asked.
const char SELECTED[] = "Selected: ";
const char QUESTION[] = "Manuel Random (";
// The druid's question as the console writes it, in UTF-8.
const char ANIMAL_COMPANION_QUESTION[] = "Tiergef\xC3\xA4hrte?";

size_t Occurrences(const std::string& text, const std::string& part, size_t end) {
  size_t count = 0;
  for (size_t at = text.find(part); at < end; at = text.find(part, at + 1)) count++;
  return count;
}

bool HasClass(const Character* c, const char* name) {
  for (int32_t slot = 0; slot < c->ClassCount; slot++)
    if (TheSource.Chars[c->Classes[slot]].Name.Equals(name)) return true;
  return false;
}

std::string RecordBytes(const CreationRecord* record) {
  return std::string(reinterpret_cast<const char*>(record), sizeof(CreationRecord));
}

// The class skills and the feats not to be taken again that thread 0's context holds, which the
// result menu carries on with after a creation.
std::string ContextArrays() {
  const CharContext& context = CharContexts[0];
  const char* skills = reinterpret_cast<const char*>(context.ClassSkills);
  const char* feats = reinterpret_cast<const char*>(context.FeatNotAgain);
  return std::string(skills, size_t(TheSource.SkillsCount)) +
         std::string(feats, size_t(TheSource.FeatsCount));
}

class CompanionReplay : public shipped::ShippedCharacters {
 protected:
  void TearDown() override {
    for (Character* c : characters_) DeleteCharacter(c);
    ReproduceMode = 0;
    // The invariant tests seed their generators themselves.
    GeneratorsSeeded = 1;
  }

  // A character of HG 5 on thread 0, on the interactive path: the values are replayed, the
  // decisions after them drawn from the simple generator and recorded. Returns the trace.
  std::string CreateReplaying(Character* c, CreationRecord* record,
                              const std::vector<int32_t>& values) {
    CreatureType = shipped::CLASSES;
    LargeCR = 0;
    FillCreationRecord(record, HG, HG);
    CreationWorld::ReplayOnCreation(record, values);
    ReproduceMode = 1;
    int32_t keptDebugOutput = DebugOutput, keptLogThreshold = LogThreshold;
    DebugOutput = 1;
    LogThreshold = -1;
    UpdateLogLevels();
    c->Record = record;
    c->Context = CharContexts[0];
    testing::internal::CaptureStdout();
    CreateCharacter(c, 0);
    std::string trace = testing::internal::GetCapturedStdout();
    DebugOutput = keptDebugOutput;
    LogThreshold = keptLogThreshold;
    UpdateLogLevels();
    return trace;
  }

  // The decisions that a character of the class draws before it is asked the question (as the
  // trace shows it); empty when no seed gives one.
  std::vector<int32_t> DecisionsBefore(const char* className, const char* prompt) {
    const std::string question = std::string(QUESTION) + prompt + ")";
    std::vector<int32_t> values;
    for (uint32_t seed = 1; seed <= SEEDS && values.empty(); seed++) {
      SeedSimpleRand(seed);
      CreationRecord* record = NewRecord();
      Character* drawn = New();
      std::string trace = CreateReplaying(drawn, record, {});
      size_t asked = trace.find(question);
      if (!HasClass(drawn, className) || asked == std::string::npos) continue;
      // Every decision was drawn and recorded, each traced once.
      EXPECT_EQ(Occurrences(trace, SELECTED, std::string::npos), record->StackCount / 2);
      size_t before = Occurrences(trace, SELECTED, asked);
      for (size_t k = 0; k < before; k++) values.push_back(record->Stack[2 * k + 1]);
    }
    return values;
  }

  // The character of the decisions, given the answer to the question that follows them.
  Character* Answered(std::vector<int32_t> values, int32_t answer) {
    values.push_back(answer);
    Character* c = New();
    CreateReplaying(c, NewRecord(), values);
    return c;
  }

  CreationRecord* NewRecord() {
    records_.push_back(std::make_unique<CreationRecord>());
    return records_.back().get();
  }

  Character* New() {
    characters_.push_back(new Character);
    return characters_.back();
  }

  std::vector<std::unique_ptr<CreationRecord>> records_;
  std::vector<Character*> characters_;
};

TEST_F(CompanionReplay, ADruidWhoSaysYesGetsOneAnimalCompanionOfHisOwn) {
  std::vector<int32_t> before = DecisionsBefore("Druide", ANIMAL_COMPANION_QUESTION);
  ASSERT_FALSE(before.empty());
  EXPECT_EQ(Answered(before, NO)->CompanionCount, 0);
  Character* druid = Answered(before, YES);
  ASSERT_TRUE(HasClass(druid, "Druide"));
  ASSERT_GE(druid->AnimalCompanion, 1);
  ASSERT_EQ(druid->CompanionCount, 1);
  int32_t animal = FindMonsterType("Animal");
  const Character& companion = druid->Companions[0];
  EXPECT_EQ(companion.IsCompanion, 1);
  EXPECT_EQ(companion.IsMonster, 1);
  ASSERT_GE(companion.Monster, 0);
  EXPECT_EQ(TheSource.Monsters[companion.Monster].Type, animal);
  EXPECT_EQ(companion.CR, TheSource.Monsters[companion.Monster].CR);
  EXPECT_EQ(companion.Record, companion.CompanionRecord);
  EXPECT_NE(companion.Record, druid->Context.ScratchRecord);
  // At most one hit die more than the druid's effective level.
  EXPECT_LE(companion.HD, druid->AnimalCompanion + 1);
}

TEST_F(CompanionReplay, TheDruidsCreationEndsWithHisOwnArraysAfterHisCompanions) {
  std::vector<int32_t> before = DecisionsBefore("Druide", ANIMAL_COMPANION_QUESTION);
  ASSERT_FALSE(before.empty());
  Answered(before, NO);
  const std::string without = ContextArrays();
  ASSERT_GE(Answered(before, YES)->CompanionCount, 1);
  EXPECT_EQ(ContextArrays(), without);
}

TEST_F(CompanionReplay, AWizardWhoSaysYesGetsAFamiliarShownInHisSheet) {
  std::vector<int32_t> before = DecisionsBefore("Magier", "Vertrauter?");
  ASSERT_FALSE(before.empty());
  // Answered no, the wizard goes without.
  EXPECT_EQ(Answered(before, NO)->FamiliarChar, nullptr);
  Character* wizard = Answered(before, YES);
  ASSERT_TRUE(HasClass(wizard, "Magier"));
  ASSERT_NE(wizard->FamiliarChar, nullptr);
  Character* familiar = wizard->FamiliarChar;
  EXPECT_EQ(familiar->IsCompanion, 1);
  EXPECT_EQ(familiar->MonsterType, FindMonsterType("MagicalBeast"));
  EXPECT_GE(familiar->IN, (wizard->Familiar + 1) / 2 + 5);
  EXPECT_GE(familiar->HP, wizard->HP / 2);

  std::string sheet = CollectSheet(wizard), own = CollectSheet(familiar);
  ASSERT_FALSE(own.empty());
  EXPECT_NE(sheet.find("Vertrauter:"), std::string::npos);
  EXPECT_NE(sheet.find(own), std::string::npos) << sheet;

  std::string exported = shipped::ExportOf(wizard);
  EXPECT_NE(exported.find("STARTFAMILIAR\r\nSTARTCHARACTER\r\n"), std::string::npos);
  EXPECT_NE(exported.find("ENDCHARACTER\r\nENDFAMILIAR\r\n"), std::string::npos);
}

TEST_F(CompanionReplay, ADruidsSheetIsWholeAfterLaterCreaturesOnItsThread) {
  std::vector<int32_t> before = DecisionsBefore("Druide", ANIMAL_COMPANION_QUESTION);
  ASSERT_FALSE(before.empty());
  Character* druid = Answered(before, YES);
  ASSERT_GE(druid->CompanionCount, 1);
  const std::string sheet = CollectSheet(druid);
  ASSERT_NE(sheet.find("Tiergefährte (1 / "_cp), std::string::npos);
  std::vector<std::string> records;
  for (int32_t i = 0; i < druid->CompanionCount; i++)
    records.push_back(RecordBytes(druid->Companions[i].Record));
  // Monsters and mixed creatures reuse the thread's scratch character and record.
  for (int32_t kind : {shipped::MONSTER, shipped::MIXED}) {
    for (int32_t seed = 0; seed < 3; seed++) {
      Create(kind, HG + seed, seed);
      std::string at = Where(kind, HG + seed, seed);
      EXPECT_EQ(CollectSheet(druid), sheet) << at;
      for (int32_t i = 0; i < druid->CompanionCount; i++)
        EXPECT_EQ(RecordBytes(druid->Companions[i].Record), records[size_t(i)]) << at;
    }
  }
}

}  // namespace
