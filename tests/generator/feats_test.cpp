// The character's feat list: finding, counting and adding feats, and the requirement codes
// that decide whether a feat or a class may be taken.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "generator/generator.h"
#include "ruledb/codes.h"
#include "tests/generator/generator_test_support.h"

namespace {

using namespace ZUV_RT;

// Plain SmallRules fixture for the feat-list tests.
class FeatsTest : public SmallRules {};

// HasFeat looks only at the first n entries. A PARAM_NONE query matches any parameter of the feat,
// and an entry held for PARAM_ALL matches every query. For example, ALERTNESS 5 sits in slot 3, so
// it is found with n 4 but not with n 3.
TEST_F(FeatsTest, HasFeatAndCountFeatLookAtTheFirstEntriesOnly) {
  GiveFeats({{ALERTNESS, 3}, {WEAPON_FOCUS, PARAM_ALL}, {SPELL_FOCUS, PARAM_NONE}, {ALERTNESS, 5}});
  struct Case {
    int32_t feat, n, parameter;
    bool held;
  } cases[] = {
      {ALERTNESS, 4, PARAM_NONE, true},    {ALERTNESS, 4, 5, true},
      {ALERTNESS, 3, 5, false},            {ALERTNESS, 4, 4, false},
      {ALERTNESS, 4, PARAM_ALL, false},    {WEAPON_FOCUS, 4, PARAM_ALL, true},
      {WEAPON_FOCUS, 4, 7, true},          {WEAPON_FOCUS, 4, PARAM_NONE, true},
      {WEAPON_FOCUS, 1, PARAM_NONE, false}, {SPELL_FOCUS, 4, 2, false},
      {SPELL_FOCUS, 4, PARAM_NONE, true},  {SKILL_FOCUS, 4, PARAM_NONE, false},
  };
  for (const Case& k : cases)
    EXPECT_EQ(HasFeat(c, k.feat, k.n, k.parameter), k.held)
        << k.feat << " in " << k.n << " with " << k.parameter;
  // CountFeat counts matching entries among the first n. ALERTNESS appears in slots 0 and 3, which
  // gives 2 for n 4, 1 for n 3 and 0 for n 0.
  EXPECT_EQ(CountFeat(c, ALERTNESS, 4), 2);
  EXPECT_EQ(CountFeat(c, ALERTNESS, 3), 1);
  EXPECT_EQ(CountFeat(c, ALERTNESS, 0), 0);
  EXPECT_EQ(CountFeat(c, SKILL_FOCUS, 4), 0);
}

// The entries of the feat list as (feat, parameter) pairs.
std::vector<std::pair<int32_t, int32_t>> Entries(const Character* c) {
  std::vector<std::pair<int32_t, int32_t>> entries;
  for (int32_t i = 0; i < c->FeatCount; i++) entries.push_back({c->Feats[i], c->FeatParams[i]});
  return entries;
}

using Entry = std::pair<int32_t, int32_t>;

// The two single ALERTNESS entries become PARAM_ALL in place, and one more PARAM_ALL entry is
// appended, so three entries become four.
TEST_F(FeatsTest, AddingForAllParametersTurnsTheSingleEntriesIntoAllToo) {
  GiveFeats({{ALERTNESS, 3}, {POWER_ATTACK, PARAM_NONE}, {ALERTNESS, 5}});
  AddFeat(c, ALERTNESS, nullptr, PARAM_ALL);
  EXPECT_EQ(Entries(c), (std::vector<Entry>{{ALERTNESS, PARAM_ALL},
                                            {POWER_ATTACK, PARAM_NONE},
                                            {ALERTNESS, PARAM_ALL},
                                            {ALERTNESS, PARAM_ALL}}));
}

TEST_F(FeatsTest, AFeatHeldWithItsParameterOrForAllIsNotAddedAgain) {
  GiveFeats({{ALERTNESS, PARAM_ALL}, {WEAPON_FOCUS, LONGSWORD}});
  // ALERTNESS is held for all parameters, so none of these four adds changes the list. Repeating
  // WEAPON_FOCUS LONGSWORD adds nothing either, which keeps the count at 2.
  for (int32_t parameter : {PARAM_ALL, PARAM_NONE, 0, 4}) AddFeat(c, ALERTNESS, nullptr, parameter);
  AddFeat(c, WEAPON_FOCUS, nullptr, LONGSWORD);
  EXPECT_EQ(c->FeatCount, 2);
  // A new parameter of a held feat and a feat not yet held are both appended at the end, in call
  // order.
  AddFeat(c, WEAPON_FOCUS, nullptr, DAGGER);
  AddFeat(c, POWER_ATTACK, nullptr, PARAM_NONE);
  EXPECT_EQ(Entries(c), (std::vector<Entry>{{ALERTNESS, PARAM_ALL},
                                            {WEAPON_FOCUS, LONGSWORD},
                                            {WEAPON_FOCUS, DAGGER},
                                            {POWER_ATTACK, PARAM_NONE}}));
}

// A class script counts its feats with a counter of its own: only the entries below it are
// looked at, the feat goes to the counter's entry, and both counts grow.
TEST_F(FeatsTest, AnOwnCounterNamesTheEntryAndAdvancesWithTheList) {
  GiveFeats({{ALERTNESS, PARAM_NONE}, {POWER_ATTACK, PARAM_NONE}, {EMPOWER, PARAM_NONE}});
  int32_t counter = 1;
  // A counter of 1 means only slot 0 is looked at. ALERTNESS is there, so nothing changes. EMPOWER
  // sits in slot 2, beyond the counter, so it is placed at entry 1; the counter becomes 2 and
  // FeatCount becomes 4.
  AddFeat(c, ALERTNESS, &counter, PARAM_NONE);
  EXPECT_EQ(counter, 1);
  AddFeat(c, EMPOWER, &counter, PARAM_NONE);
  EXPECT_EQ(counter, 2);
  EXPECT_EQ(c->FeatCount, 4);
  EXPECT_EQ(Entries(c)[1], Entry(EMPOWER, PARAM_NONE));
}

TEST_F(FeatsTest, AFullListTakesNoNewFeatButAcceptsOneItHolds) {
  // The list is filled with ALERTNESS entries carrying parameters 0 to MAX_FEATS - 1.
  for (int32_t i = 0; i < MAX_FEATS; i++) GiveFeats({{ALERTNESS, i}});
  // Parameter 100 would need a new entry in the full list, so the count stays at MAX_FEATS.
  AddFeat(c, ALERTNESS, nullptr, 100);
  AddFeatByName(c, "Wachsamkeit", nullptr, MAX_FEATS - 1);
  EXPECT_EQ(c->FeatCount, MAX_FEATS);
}

// Only the exact name is shown here; it resolves to SPELL_FOCUS and keeps the EVOCATION parameter.
TEST_F(FeatsTest, AFeatIsAddedByItsExactName) {
  AddFeatByName(c, "Zauberfokus", nullptr, EVOCATION);
  EXPECT_EQ(Entries(c), (std::vector<Entry>{{SPELL_FOCUS, EVOCATION}}));
}

// A requirement code from its entries: the word count first.
std::vector<int32_t> Code(std::initializer_list<int32_t> words) {
  // For example, Code({GA, 6}) gives {2, GA, 6}, and Code({}) gives {0}, a code with no entries.
  std::vector<int32_t> code = {int32_t(words.size())};
  code.insert(code.end(), words);
  return code;
}

// Each constant is the code word for its letter pair, as RequirementCode builds it. In a code, an
// entry's operands follow its code word.
constexpr int32_t PR = RequirementCode('P', 'R');
constexpr int32_t PG = RequirementCode('P', 'G');
constexpr int32_t HS = RequirementCode('H', 'S');
constexpr int32_t KR = RequirementCode('K', 'R');
constexpr int32_t GA = RequirementCode('G', 'A');
constexpr int32_t CL = RequirementCode('C', 'L');
constexpr int32_t RA = RequirementCode('R', 'A');
constexpr int32_t NC = RequirementCode('N', 'C');
constexpr int32_t LV = RequirementCode('L', 'V');
constexpr int32_t SF = RequirementCode('S', 'F');
constexpr int32_t SW = RequirementCode('S', 'W');
constexpr int32_t SR = RequirementCode('S', 'R');
constexpr int32_t PF = RequirementCode('P', 'F');
constexpr int32_t MF = RequirementCode('M', 'F');
constexpr int32_t SN = RequirementCode('S', 'N');
constexpr int32_t DV = RequirementCode('D', 'V');
constexpr int32_t SP = RequirementCode('S', 'P');
constexpr int32_t SS = RequirementCode('S', 'S');

constexpr int32_t UNTOUCHED = 10;  // every feat's weight before a check

// PASSES means the check returned true. FAILS means false with no mark. FAILS_LASTING means false,
// with the feat marked in FeatNotAgain and its weight set to 0.
enum Outcome { PASSES, FAILS, FAILS_LASTING };

// The result of the check for the feat under test, and what it left in the weights and in
// FeatNotAgain.
class RequirementsTest : public SmallRules {
 protected:
  // The slot passed is FeatCount, so every current entry counts as taken before the feat.
  Outcome Check(int32_t feat, const std::vector<int32_t>& code, int32_t level = 0) {
    std::vector<int32_t> weights(size_t(TheSource.FeatsCount), UNTOUCHED);
    bool passed = CheckRequirements(c, feat, c->FeatCount, code.data(), level, weights.data());
    bool marked = false;
    for (int32_t f = 0; f < TheSource.FeatsCount; f++) {
      bool thisOne = f == feat;
      if (c->Context.FeatNotAgain[f]) {
        EXPECT_TRUE(thisOne) << "feat " << f << " marked";
        marked = true;
      }
      // Only the feat under test may be marked, and its weight is 0 exactly when it is marked.
      // Every other weight must stay UNTOUCHED.
      EXPECT_EQ(weights[size_t(f)], thisOne && c->Context.FeatNotAgain[f] ? 0 : UNTOUCHED);
    }
    // The marks are cleared so that a later Check on the same character, as in the PG and
    // attribute tests, is not affected by an earlier failure.
    for (int32_t f = 0; f < TheSource.FeatsCount; f++) c->Context.FeatNotAgain[f] = 0;
    if (passed) {
      EXPECT_FALSE(marked);
      return PASSES;
    }
    // A failure that did not mark the feat is plain; one that marked it is lasting.
    return marked ? FAILS_LASTING : FAILS;
  }
};

// Plain failures come from PR, SN, DV and SS. CL passes when any one class and level pair is met,
// as Barbarian 2 is here with Cleric 3 short of 4. For SP, a spell stored beyond the chosen count
// is not counted.
TEST_F(RequirementsTest, EachCodeTestsItsRuleAndFailsPlainlyOrLastingly) {
  struct Case {
    const char* name;
    std::function<void(SmallRules*, Character*)> setup;
    std::vector<int32_t> code;
    int32_t level;
    Outcome outcome;
  } cases[] = {
      {"PR held", [](SmallRules* t, Character*) { t->GiveFeats({{ALERTNESS, 3}}); },
       Code({PR, ALERTNESS}), 0, PASSES},
      {"PR missing", [](SmallRules*, Character*) {}, Code({PR, ALERTNESS}), 0, FAILS},
      {"HS", [](SmallRules*, Character* c) { c->MaxSpellLevel = 3; }, Code({HS, 3}), 0, PASSES},
      {"HS low", [](SmallRules*, Character* c) { c->MaxSpellLevel = 2; }, Code({HS, 3}), 0,
       FAILS_LASTING},
      {"KR 2 at Barbar 4", [](SmallRules* t, Character*) { t->GiveClass(BARBARIAN, 4); },
       Code({KR, 2}), 0, PASSES},
      {"KR 2 at Barbar 3", [](SmallRules* t, Character*) { t->GiveClass(BARBARIAN, 3); },
       Code({KR, 2}), 0, FAILS_LASTING},
      {"KR without Barbar", [](SmallRules* t, Character*) { t->GiveClass(FIGHTER, 20); },
       Code({KR, 1}), 0, FAILS_LASTING},
      {"GA", [](SmallRules*, Character* c) { c->BAB = 6; }, Code({GA, 6}), 0, PASSES},
      {"GA low", [](SmallRules*, Character* c) { c->BAB = 5; }, Code({GA, 6}), 0, FAILS_LASTING},
      {"CL second piece",
       [](SmallRules* t, Character*) {
         t->GiveClass(CLERIC, 3);
         t->GiveClass(BARBARIAN, 2);
       },
       Code({CL, 2, CLERIC, 4, BARBARIAN, 2}), 0, PASSES},
      {"CL no piece",
       [](SmallRules* t, Character*) {
         t->GiveClass(CLERIC, 3);
         t->GiveClass(BARBARIAN, 1);
       },
       Code({CL, 2, CLERIC, 4, BARBARIAN, 2}), 0, FAILS_LASTING},
      {"RA", [](SmallRules*, Character* c) { c->Race = DWARF; }, Code({RA, 2, ELF, DWARF}), 0,
       PASSES},
      {"RA other", [](SmallRules*, Character* c) { c->Race = HUMAN; }, Code({RA, 2, ELF, DWARF}),
       0, FAILS_LASTING},
      {"NC", [](SmallRules* t, Character*) { t->GiveClass(FIGHTER, 1); }, Code({NC, BARBARIAN}), 0,
       PASSES},
      {"NC held", [](SmallRules* t, Character*) { t->GiveClass(BARBARIAN, 1); },
       Code({NC, BARBARIAN}), 0, FAILS_LASTING},
      {"LV", [](SmallRules*, Character*) {}, Code({LV, 5}), 5, PASSES},
      {"LV low", [](SmallRules*, Character*) {}, Code({LV, 5}), 4, FAILS_LASTING},
      {"SF", [](SmallRules*, Character* c) { c->RWZaehBase = 4; }, Code({SF, 4}), 0, PASSES},
      {"SF low", [](SmallRules*, Character* c) { c->RWWilBase = c->RWRefBase = 4; }, Code({SF, 4}),
       0, FAILS_LASTING},
      {"SW", [](SmallRules*, Character* c) { c->RWWilBase = 4; }, Code({SW, 4}), 0, PASSES},
      {"SW low", [](SmallRules*, Character* c) { c->RWZaehBase = c->RWRefBase = 4; },
       Code({SW, 4}), 0, FAILS_LASTING},
      {"SR", [](SmallRules*, Character* c) { c->RWRefBase = 4; }, Code({SR, 4}), 0, PASSES},
      {"SR low", [](SmallRules*, Character* c) { c->RWZaehBase = c->RWWilBase = 4; },
       Code({SR, 4}), 0, FAILS_LASTING},
      {"PF", [](SmallRules* t, Character*) { t->GiveFeats({{PSI_FOCUS, PARAM_NONE}}); },
       Code({PF, 1}), 0, PASSES},
      {"PF of another type",
       [](SmallRules* t, Character*) { t->GiveFeats({{EMPOWER, PARAM_NONE}}); }, Code({PF, 1}), 0,
       FAILS_LASTING},
      {"MF",
       [](SmallRules* t, Character*) { t->GiveFeats({{EMPOWER, PARAM_NONE}, {EMPOWER, 2}}); },
       Code({MF, 2}), 0, PASSES},
      {"MF one", [](SmallRules* t, Character*) { t->GiveFeats({{EMPOWER, PARAM_NONE}}); },
       Code({MF, 2}), 0, FAILS_LASTING},
      {"SN Schurke", [](SmallRules* t, Character*) { t->GiveClass(ROGUE, 1); }, Code({SN}), 0,
       PASSES},
      {"SN Assasin", [](SmallRules* t, Character*) { t->GiveClass(ASSASSIN, 1); }, Code({SN}), 0,
       PASSES},
      {"SN neither", [](SmallRules* t, Character*) { t->GiveClass(FIGHTER, 1); }, Code({SN}), 0,
       FAILS},
      {"DV Zwerg", [](SmallRules*, Character* c) { c->Race = DWARF; }, Code({DV}), 0, PASSES},
      {"DV Halbork", [](SmallRules*, Character* c) { c->Race = HALF_ORC; }, Code({DV}), 0, PASSES},
      {"DV Elf", [](SmallRules*, Character* c) { c->Race = ELF; }, Code({DV}), 0, FAILS},
      {"SP chosen",
       [](SmallRules* t, Character* c) {
         t->GiveClass(WIZARD, 3);
         c->SpellsChosenCount[0][1] = 2;
         c->SpellsChosen[0][1][1] = 7;
       },
       Code({SP, 7}), 0, PASSES},
      {"SP of a caster-only class",
       [](SmallRules* t, Character* c) {
         t->GiveClass(WIZARD, 3);
         c->CasterOnly[0] = 1;
         c->SpellsChosenCount[0][1] = 2;
         c->SpellsChosen[0][1][1] = 7;
       },
       Code({SP, 7}), 0, FAILS_LASTING},
      {"SP beyond the chosen count",
       [](SmallRules* t, Character* c) {
         t->GiveClass(WIZARD, 3);
         c->SpellsChosenCount[0][1] = 1;
         c->SpellsChosen[0][1][1] = 7;
       },
       Code({SP, 7}), 0, FAILS_LASTING},
      {"SS", [](SmallRules*, Character* c) { c->Specialist = 1; }, Code({SS}), 0, PASSES},
      {"SS not", [](SmallRules*, Character*) {}, Code({SS}), 0, FAILS},
      {"no entries", [](SmallRules*, Character*) {}, Code({}), 0, PASSES},
      {"all entries pass",
       [](SmallRules* t, Character* c) {
         t->GiveFeats({{ALERTNESS, 3}});
         c->BAB = 1;
         c->ST = 13;
       },
       Code({PR, ALERTNESS, GA, 1, RequirementCode('S', 'T'), 13}), 0, PASSES},
      {"the first failing entry decides", [](SmallRules*, Character*) {},
       Code({PR, ALERTNESS, GA, 1}), 0, FAILS},
      {"a lasting failure after a passing entry",
       [](SmallRules* t, Character*) { t->GiveFeats({{ALERTNESS, 3}}); },
       Code({PR, ALERTNESS, GA, 1}), 0, FAILS_LASTING},
  };
  // Every case checks POWER_ATTACK on a freshly reset character.
  for (const Case& k : cases) {
    ResetCharacter(c);
    k.setup(this, c);
    EXPECT_EQ(Check(POWER_ATTACK, k.code, k.level), k.outcome) << k.name;
  }
}

TEST_F(RequirementsTest, AttributeCodesCompareTheirOwnScore) {
  const char* const codes[] = {"ST", "GE", "KO", "IN", "WE", "CH"};
  int32_t Character::*const scores[] = {&Character::ST, &Character::GE, &Character::KO,
                                        &Character::IN, &Character::WE, &Character::CH};
  // Scores are set to 10 plus their index, so 11 + a is the next attribute's score. A code that
  // read the wrong score would then pass where it must fail.
  for (int32_t a = 0; a < 6; a++) {
    ResetCharacter(c);
    for (int32_t other = 0; other < 6; other++) c->*scores[other] = 10 + other;
    int32_t code = RequirementCode(codes[a][0], codes[a][1]);
    EXPECT_EQ(Check(POWER_ATTACK, Code({code, 10 + a})), PASSES) << codes[a];
    EXPECT_EQ(Check(POWER_ATTACK, Code({code, 11 + a})), FAILS_LASTING) << codes[a];
    // A score below zero (a drained attribute) is a score like any other.
    c->*scores[a] = -1;
    // A score of -1 fails against 0 and passes against -2.
    EXPECT_EQ(Check(POWER_ATTACK, Code({code, 0})), FAILS_LASTING) << codes[a];
    EXPECT_EQ(Check(POWER_ATTACK, Code({code, -2})), PASSES) << codes[a];
  }
}

// PG lets the feat be taken once per entry of the named feat.
TEST_F(RequirementsTest, PGAllowsTheFeatAsOftenAsTheNamedOne) {
  // With two ALERTNESS entries, POWER_ATTACK passes while fewer than two are held. The third check
  // fails plainly, not lastingly.
  GiveFeats({{ALERTNESS, 1}, {ALERTNESS, 2}});
  std::vector<int32_t> code = Code({PG, ALERTNESS});
  EXPECT_EQ(Check(POWER_ATTACK, code), PASSES);
  AddFeat(c, POWER_ATTACK, nullptr, 1);
  EXPECT_EQ(Check(POWER_ATTACK, code), PASSES);
  AddFeat(c, POWER_ATTACK, nullptr, 2);
  EXPECT_EQ(Check(POWER_ATTACK, code), FAILS);
}

TEST_F(RequirementsTest, AClassRequirementMarksNoFeat) {
  c->BAB = 1;
  std::vector<int32_t> weights(size_t(TheSource.FeatsCount), UNTOUCHED);
  // Feat -1 stands for a class requirement. BAB 1 fails GA 6 with or without weights, yet no
  // weight changes and no feat is marked.
  EXPECT_FALSE(CheckRequirements(c, -1, 0, Code({GA, 6}).data(), 0, weights.data()));
  EXPECT_FALSE(CheckRequirements(c, -1, 0, Code({GA, 6}).data(), 0, nullptr));
  for (int32_t f = 0; f < TheSource.FeatsCount; f++) {
    EXPECT_EQ(weights[size_t(f)], UNTOUCHED);
    EXPECT_EQ(c->Context.FeatNotAgain[f], 0);
  }
  // Without weights a lasting failure of a feat still marks it.
  EXPECT_FALSE(CheckRequirements(c, EMPOWER, 0, Code({GA, 6}).data(), 0, nullptr));
  EXPECT_EQ(c->Context.FeatNotAgain[EMPOWER], 1);
}

// With CLIMB 4, levels 1 reach 1 + 3 = 4 and pass, while levels 0 reach only 3. The swapped order
// shows that every pair is checked, and an empty code is always reachable.
TEST_F(RequirementsTest, SkillRanksAreReachableUpToLevelsPlusThree) {
  std::vector<int32_t> code = Code({CLIMB, 4, JUMP, 1});
  EXPECT_TRUE(SkillReqReachable(1, code.data()));
  EXPECT_FALSE(SkillReqReachable(0, code.data()));
  EXPECT_FALSE(SkillReqReachable(0, Code({JUMP, 1, CLIMB, 4}).data()));
  EXPECT_TRUE(SkillReqReachable(0, Code({}).data()));
}

// Google Test runs fixtures whose names end in DeathTest before the other tests.
class RequirementsDeathTest : public SmallRules {};

TEST_F(RequirementsDeathTest, AnUnknownCodeEndsTheProgram) {
  // GA 0 passes for the reset character, so the scan goes on to the unknown XY entry.
  std::vector<int32_t> code = Code({GA, 0, RequirementCode('X', 'Y'), 1});
  EXPECT_EQ(FatalOutputOf([&] { CheckRequirements(c, POWER_ATTACK, 0, code.data(), 0, nullptr); }),
            "Unknown Feat Rule\nQuitting due to error\n");
}

}  // namespace
