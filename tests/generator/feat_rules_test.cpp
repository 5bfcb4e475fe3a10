// The feat rules around the list: named-feat rules, the level a requirement compares with, the
// bonus-feat lists, duplicates and the sheet order.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "base/allocator.h"
#include "base/cp1252_literal.h"
#include "generator/generator.h"
#include "ruledb/codes.h"
#include "tests/generator/generator_test_support.h"

namespace {

using namespace ZUV_RT;

// Fixture over SmallRules that can also replace a feat record's requirement code in TheSource.
class FeatRulesTest : public SmallRules {
 public:
  // Gives the feat record a requirement code.
  void SetReq(int32_t feat, std::initializer_list<int32_t> words) {
    // The block holds the word count first and then the words, so SetReq(f, {LV, 6}) stores [2,
    // LV, 6]; the record's previous code is freed before the new block is set in its place.
    int32_t* block = static_cast<int32_t*>(mallocloga(sizeof(int32_t) * (words.size() + 1), "t"));
    block[0] = int32_t(words.size());
    int32_t at = 1;
    for (int32_t w : words) block[at++] = w;
    TheSource.Feats[feat].Req.Free();
    TheSource.Feats[feat].Req.Set(block);
  }
};

// Each case renames the ALERTNESS record so that the named rule applies to it. For example,
// ZenArchery passes at GE 12 with WE 13 but fails with both at 13, and Waffenfinesse needs the
// finesse flag on the held dagger as well as GE above ST.
TEST_F(FeatRulesTest, NamedFeatsAskForTheirMake) {
  struct Case {
    const char* name;
    std::function<void(FeatRulesTest*, Character*)> make;
    bool allowed;
  } cases[] = {
      {"FamiliarSpell", [](FeatRulesTest*, Character* c) { c->IN = 25; }, true},
      {"FamiliarSpell", [](FeatRulesTest*, Character* c) { c->IN = c->WE = 24; }, false},
      {"ImprovedArrowOfDeath", [](FeatRulesTest*, Character* c) { c->WE = 19; }, true},
      {"ImprovedArrowOfDeath", [](FeatRulesTest*, Character* c) { c->GE = c->WE = 18; }, false},
      {"ZenArchery", [](FeatRulesTest*, Character* c) { c->GE = 12, c->WE = 13; }, true},
      {"ZenArchery", [](FeatRulesTest*, Character* c) { c->GE = c->WE = 13; }, false},
      {"SpellKnowledge", [](FeatRulesTest*, Character* c) { c->MaxSpellLevel = 9; }, true},
      {"SpellKnowledge", [](FeatRulesTest*, Character* c) { c->MaxSpellLevel = 8; }, false},
      {"Waffenfinesse",
       [](FeatRulesTest* t, Character* c) {
         c->ST = 10, c->GE = 14;
         t->GiveItem(DAGGER, 0)->eFinesse = 1;
       },
       true},
      {"Waffenfinesse",
       [](FeatRulesTest* t, Character* c) {
         c->ST = c->GE = 14;
         t->GiveItem(DAGGER, 0)->eFinesse = 1;
       },
       false},
      // A weapon the feat does not serve, as the scimitar.
      {"Waffenfinesse",
       [](FeatRulesTest* t, Character* c) {
         c->ST = 10, c->GE = 14;
         t->GiveItem(DAGGER, 0);
       },
       false},
      {"Waffenfinesse", [](FeatRulesTest*, Character* c) { c->ST = 10, c->GE = 14; }, false},
      {"Wachsamkeit", [](FeatRulesTest*, Character*) {}, true},
  };
  // The character is reset for each case, so the scores and items from one make do not carry over
  // into the next case.
  for (const Case& k : cases) {
    ResetCharacter(c);
    TheSource.Feats[ALERTNESS].Name.Assign(k.name);
    k.make(this, c);
    // Seven weights of 5 are enough here because the test reads only weights[ALERTNESS].
    int32_t weights[7] = {5, 5, 5, 5, 5, 5, 5};
    EXPECT_EQ(IsFeatAllowed(c, ALERTNESS, 0, weights), k.allowed) << k.name;
    // A failed named rule neither zeroes the weight nor marks the feat.
    EXPECT_EQ(weights[ALERTNESS], 5) << k.name;
    EXPECT_EQ(c->Context.FeatNotAgain[ALERTNESS], 0) << k.name;
  }
}

// Augment Summoning needs Spell Focus in conjuration among the feats taken before it.
TEST_F(FeatRulesTest, AugmentSummoningNeedsAnEarlierSpellFocusInConjuration) {
  // The ILLUSION school slot is renamed so that it stands in as conjuration for this test.
  const int32_t CONJURATION = ILLUSION;
  TheSource.Schools[CONJURATION].Name.Assign("Beschwörung"_cp);
  // Renaming ALERTNESS gives it the Augment Summoning rule. The cases show that a focus held for
  // all schools counts.
  TheSource.Feats[ALERTNESS].Name.Assign("HerbeizauberungVerstärken"_cp);
  struct Case {
    std::vector<int32_t> focusSchools;
    int32_t counted;
    bool allowed;
  } cases[] = {{{}, 0, false},
               {{CONJURATION}, 1, true},
               {{EVOCATION}, 1, false},
               {{PARAM_ALL}, 1, true},
               {{EVOCATION, CONJURATION}, 2, true},
               {{EVOCATION, CONJURATION}, 1, false}};
  for (const Case& k : cases) {
    ResetCharacter(c);
    for (int32_t school : k.focusSchools) AddFeat(c, SPELL_FOCUS, nullptr, school);
    int32_t weights[7] = {5, 5, 5, 5, 5, 5, 5};
    // The third argument limits how many entries are looked at. With {EVOCATION, CONJURATION} and
    // a count of 1, only the evocation focus is seen, so the feat fails.
    EXPECT_EQ(IsFeatAllowed(c, ALERTNESS, k.counted, weights), k.allowed)
        << k.focusSchools.size() << " " << k.counted;
    EXPECT_EQ(weights[ALERTNESS], 5);
  }
}

// Requirement LV 6 against Fighter 3 plus Wizard 2 gives a total of 5, so the check fails and the
// feat is marked. Three levels in each class give 6, which passes.
TEST_F(FeatRulesTest, LevelRequirementsCompareWithTheClassLevelTotal) {
  SetReq(ALERTNESS, {RequirementCode('L', 'V'), 6});
  GiveClass(FIGHTER, 3);
  GiveClass(WIZARD, 2);
  EXPECT_FALSE(IsFeatAllowed(c, ALERTNESS, 0, nullptr));
  EXPECT_EQ(c->Context.FeatNotAgain[ALERTNESS], 1);
  // The reset clears both the classes and the FeatNotAgain mark left by the failed check, so the
  // second check starts fresh.
  ResetCharacter(c);
  GiveClass(FIGHTER, 3);
  GiveClass(WIZARD, 3);
  EXPECT_TRUE(IsFeatAllowed(c, ALERTNESS, 0, nullptr));
}

TEST_F(FeatRulesTest, BonusFeatListsCountPerClassLevel) {
  // The tables' lists as the reader keeps them: each ';' ends an entry, so the empty list ";"
  // is one empty entry, which gives no feat.
  struct {
    const char* list;
    int32_t level, feats;
  } cases[] = {{"1;0 2;", 1, 0}, {"1;0 2;", 2, 2}, {"1;0 2;", 3, 2}, {"1;0 2;", 4, 3},
               {"1;0 2;", 5, 3}, {";", 1, 0},      {";", 6, 0},      {"0;", 1, 1}};
  for (auto k : cases) {
    String list;
    list.Assign(k.list);
    // Turning each ';' into a NUL leaves the length unchanged and splits "1;0 2;" into the entries
    // "1" and "0 2". From these the cases expect 0 feats at level 1, 2 at levels 2 and 3, and 3 at
    // levels 4 and 5.
    for (int32_t i = 0; i < list.length; i++)
      if (list.text[i] == ';') list.text[i] = 0;
    EXPECT_EQ(CountLevelListEntries(&list, k.level), k.feats) << k.list << " " << k.level;
  }
}

using Entry = std::pair<int32_t, int32_t>;
// The entries come back as (feat, parameter) pairs in list order, so the tests can compare whole
// lists.
std::vector<Entry> Entries(const Character* c) {
  std::vector<Entry> entries;
  for (int32_t i = 0; i < c->FeatCount; i++) entries.push_back({c->Feats[i], c->FeatParams[i]});
  return entries;
}

TEST_F(FeatRulesTest, DuplicatesGoUnlessTheFeatMayBeHeldAnyNumberOfTimes) {
  GiveFeats({{WEAPON_FOCUS, 3}, {ALERTNESS, PARAM_NONE}, {WEAPON_FOCUS, 5}});
  // Adding for all parameters turns both WEAPON_FOCUS entries into PARAM_ALL and appends a third.
  // The removal then keeps only the first of them, in its original slot.
  AddFeat(c, WEAPON_FOCUS, nullptr, PARAM_ALL);
  RemoveDuplicateFeats(c);
  EXPECT_EQ(Entries(c), (std::vector<Entry>{{WEAPON_FOCUS, PARAM_ALL}, {ALERTNESS, PARAM_NONE}}));

  ResetCharacter(c);
  // With Multi 2, two identical WEAPON_FOCUS 3 entries survive, and the ALERTNESS entries with
  // different parameters stay as well.
  TheSource.Feats[WEAPON_FOCUS].Multi = 2;
  GiveFeats({{WEAPON_FOCUS, 3}, {WEAPON_FOCUS, 3}, {ALERTNESS, 1}, {ALERTNESS, 2}});
  RemoveDuplicateFeats(c);
  EXPECT_EQ(Entries(c), (std::vector<Entry>{{WEAPON_FOCUS, 3}, {WEAPON_FOCUS, 3}, {ALERTNESS, 1},
                                            {ALERTNESS, 2}}));
}

TEST_F(FeatRulesTest, TheSheetOrderSortsByTheFeatsFieldsAndKeepsEqualEntriesInOrder) {
  Source& s = TheSource;
  s.Feats[EMPOWER].Inborn = 1;        // inborn first
  s.Feats[SPELL_FOCUS].Epic = 1;      // epic last
  s.Feats[POWER_ATTACK].Standard = 1;  // standard before the rest
  GiveFeats({{SPELL_FOCUS, 1},
             {ALERTNESS, 7},
             {WEAPON_FOCUS, 2},
             {POWER_ATTACK, PARAM_NONE},
             {ALERTNESS, 4},
             {EMPOWER, PARAM_NONE}});
  // Each mark starts as 100 plus its slot, so the marks show which slot every sorted entry came
  // from. EMPOWER came from slot 5 and ends first with mark 105.
  for (int32_t i = 0; i < c->FeatCount; i++) c->FeatMarks[i] = 100 + i;
  ReArrangeFeats(c);
  // Dep descending puts Waffenfokus (1) before Wachsamkeit (0); equal entries keep their order.
  EXPECT_EQ(Entries(c), (std::vector<Entry>{{EMPOWER, PARAM_NONE},
                                            {POWER_ATTACK, PARAM_NONE},
                                            {WEAPON_FOCUS, 2},
                                            {ALERTNESS, 7},
                                            {ALERTNESS, 4},
                                            {SPELL_FOCUS, 1}}));
  EXPECT_EQ(c->FeatMarks[0], 105);
  EXPECT_EQ(c->FeatMarks[3], 101);
  EXPECT_EQ(c->FeatMarks[4], 104);
}

}  // namespace
