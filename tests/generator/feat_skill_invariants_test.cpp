// Feats and skills of many characters of the shipped data: every feat the choice takes meets
// its requirements at that moment, and skill ranks and points keep their caps.
#include <gtest/gtest.h>

#include <string>

#include "base/cp1252_literal.h"
#include "ruledb/lookup.h"
#include "tests/generator/shipped_characters.h"

using namespace debugspace;

namespace {

using FeatSkillInvariants = shipped::ShippedCharacters;

constexpr int32_t RANKS_ABOVE_LEVEL = 3;
constexpr uint8_t CLASS_SKILL = 2;
// The fewest holders of Augment Summoning a sample must have, so that its rule is tested.
constexpr int32_t MIN_AUGMENTING = 4;

const int32_t EMPTY_CODE[1] = {0};
const int32_t* CodeOf(const CodeBlock& block) { return block.Get() ? block.Get() : EMPTY_CODE; }

int32_t ClassLevels(const Character* c) {
  int32_t total = 0;
  for (int32_t slot = 0; slot < c->ClassCount; slot++) total += c->ClassLevels[slot];
  return total;
}

// The choices that broke a requirement, with what was chosen.
std::string refusedChoices;

void CheckChosenFeat(Character* c, int32_t slot) {
  int32_t feat = c->Feats[slot];
  const FeatSource& record = TheSource.Feats[feat];
  bool met = CheckRequirements(c, feat, slot, CodeOf(record.Req), ClassLevels(c), nullptr) &&
             SkillReqReachable(c->Level - c->HD, CodeOf(record.SkillReq));
  if (!met) refusedChoices += std::string(record.Name.text) + " in slot " + std::to_string(slot) + "; ";
}

// A class skill costs a point per rank, any other two; a pending half rank one more.
void ExpectSkillsWithinTheirCaps(const Character* c, const std::string& at) {
  int32_t most = c->Level + RANKS_ABOVE_LEVEL;
  int32_t spent = 0;
  for (int32_t slot = 0; slot < c->SkillCount; slot++) {
    bool classSkill = c->Context.ClassSkills[c->Skills[slot]] >= CLASS_SKILL;
    int32_t ranks = c->SkillRanks[slot];
    int32_t cost = classSkill ? ranks : 2 * ranks + (c->SkillHalf[slot] == HALF_RANK);
    EXPECT_LE(cost, most) << at << " " << TheSource.Skills[c->Skills[slot]].Name.text;
    spent += cost;
  }
  EXPECT_LE(spent, c->SkillPoints) << at;
}

// Augment Summoning is held only with Spell Focus in conjuration. Returns whether it is held.
bool ExpectAugmentSummoningWithItsFocus(const Character* c, const std::string& at) {
  if (!HasFeat(c, FindFeatExactly("HerbeizauberungVerstärken"_cp), c->FeatCount, PARAM_NONE))
    return false;
  EXPECT_TRUE(HasFeat(c, FindFeatExactly("Zauberfokus"), c->FeatCount,
                      FindSchool("Beschwörung"_cp)))
      << at;
  return true;
}

TEST_F(FeatSkillInvariants, ChosenFeatsMeetTheirRequirementsAndSkillsKeepTheirCaps) {
  int32_t augmenting = 0;
  FeatChoiceWatch = CheckChosenFeat;
  for (shipped::Band band : shipped::HG_BANDS) {
    for (int32_t i = 0; i < shipped::CHARACTERS_PER_BAND; i++) {
      int32_t hg = band.low + i % (band.high - band.low + 1);
      int32_t kind = i % 4 == 3 ? shipped::NPC : shipped::CLASSES;
      refusedChoices.clear();
      const Character* c = Create(kind, hg, i);
      std::string at = Where(kind, hg, i);
      EXPECT_EQ(refusedChoices, "") << at;
      ExpectSkillsWithinTheirCaps(c, at);
      augmenting += ExpectAugmentSummoningWithItsFocus(c, at);
      if (HasFailure()) break;
    }
  }
  FeatChoiceWatch = nullptr;
  printf("Augment Summoning %d\n", augmenting);
  EXPECT_GE(augmenting, MIN_AUGMENTING);
}

TEST_F(FeatSkillInvariants, AddedLevelsGiveAugmentSummoningOnlyWithItsFocus) {
  int32_t augmenting = 0;
  for (shipped::Band band : shipped::HG_BANDS) {
    for (int32_t i = 0; i < shipped::CHARACTERS_PER_BAND; i++) {
      int32_t hg = band.low + i % (band.high - band.low + 1);
      Character* c = Create(shipped::CLASSES, hg, i);
      AddLevels(c, 1 + i % 4, 0);
      augmenting += ExpectAugmentSummoningWithItsFocus(c, Where(shipped::CLASSES, hg, i));
      if (HasFailure()) return;
    }
  }
  printf("Augment Summoning after added levels %d\n", augmenting);
  EXPECT_GE(augmenting, MIN_AUGMENTING);
}

}  // namespace
