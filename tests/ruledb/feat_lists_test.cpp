// The feats, skills and spells: their per-class blocks with the fallbacks for classes without a
// column, regions, domains and schools, the class lists of Spells2.txt and the copied lists.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/cp1252_literal.h"
#include "ruledb/source.h"
#include "tests/ruledb/ruledb_test_support.h"

namespace {

using namespace debugspace;

// Classes of the fixture: Kämpfer, Kleriker, Druide (Derrive and CopySpells Kleriker),
// Mystiker (no Derrive).
std::vector<int32_t> PerClass(const int32_t* block) {
  return std::vector<int32_t>(block, block + TheSource.CharsCount);
}

using FeatListTest = BuiltRules;

TEST_F(FeatListTest, ReadsTheFeatColumns) {
  ASSERT_EQ(TheSource.FeatsCount, 10);
  const FeatSource& feat = TheSource.Feats[7];
  EXPECT_STREQ(feat.Name.Text(), "Heftiger_Angriff");
  EXPECT_EQ(std::vector<int32_t>({feat.Multi, feat.Epic, feat.Dep, feat.AttackDep, feat.FeatType,
                                  feat.Inborn, feat.Standard, feat.Exclusive}),
            std::vector<int32_t>({1, 0, 0, 1, 2, 0, 1, 0}));
  EXPECT_STREQ(feat.Text.Text(), "Tausche Angriff gegen Schaden");
  EXPECT_NE(feat.EffectScript, nullptr);
  EXPECT_EQ(TheSource.Feats[9].Inborn, 1);
  EXPECT_EQ(TheSource.Feats[9].Exclusive, 1);
}

// A class without a column takes its Derrive's weight, but none for an Exclusive feat.
TEST_F(FeatListTest, WeightsPerClassWithTheDerriveAndExclusiveRules) {
  struct Case {
    int32_t feat;
    std::vector<int32_t> weights;
  } cases[] = {
      {0, {10, 10, 10, 10}},
      {1, {10, 0, 0, 5}},
      {7, {20, 3, 3, 1}},
      {9, {0, 8, 0, 0}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(PerClass(TheSource.Feats[c.feat].Probability), c.weights)
        << TheSource.Feats[c.feat].Name.Text();
}

TEST_F(FeatListTest, RegionsBindAFeat) {
  struct Case {
    int32_t feat;
    std::vector<int32_t> regions;
  } cases[] = {{7, {}}, {8, {0, 1}}, {9, {1}}};
  for (const Case& c : cases) {
    const FeatSource& feat = TheSource.Feats[c.feat];
    EXPECT_EQ(std::vector<int32_t>(feat.Rel, feat.Rel + feat.RelCount), c.regions);
    EXPECT_EQ(feat.Rel == nullptr, c.regions.empty());
  }
}

TEST_F(FeatListTest, SkillStandingsFallBackToCrossClassUntilAClassHasNone) {
  struct Case {
    int32_t skill;
    std::vector<int32_t> standings;
  } cases[] = {{0, {2, 1, 2, 1}}, {1, {1, 1, 3, 1}}, {2, {0, 0, 3, 0}}};
  for (const Case& c : cases)
    EXPECT_EQ(PerClass(TheSource.Skills[c.skill].Prob), c.standings)
        << TheSource.Skills[c.skill].Name.Text();
  const SkillSource& jump = TheSource.Skills[0];
  EXPECT_EQ(std::vector<int32_t>({jump.Attr, jump.Untrained, jump.ArmorMalus}),
            std::vector<int32_t>({0, 1, 1}));
  EXPECT_EQ(TheSource.Skills[1].Attr, 5);
}

TEST_F(FeatListTest, SpellDomainsAndSchools) {
  struct Case {
    int32_t spell;
    int32_t domainCount;
    std::vector<int32_t> domains;
    int32_t domainLevel, school, convert, probability;
  } cases[] = {
      {0, 1, {0}, 3, 0, 0, 5},
      {1, 2, {1, 2}, 1, 2, 1, 10},
      {2, 0, {}, 2, 1, 0, 3},  // Domäne "-" with a Domäne2
      {3, 0, {}, 0, 1, 0, 2},
  };
  for (const Case& c : cases) {
    const SpellSource& spell = TheSource.Spells[c.spell];
    EXPECT_EQ(spell.DomainCount, c.domainCount) << spell.Name.Text();
    EXPECT_EQ(std::vector<int32_t>(spell.Domaene, spell.Domaene + spell.DomainCount), c.domains);
    EXPECT_EQ(
        std::vector<int32_t>({spell.DomaeneL, spell.Schule, spell.Convert, spell.Probability}),
        std::vector<int32_t>({c.domainLevel, c.school, c.convert, c.probability}));
  }
}

// Spells.txt gives the Kleriker and Mystiker columns, Spells2.txt lists Stille at 3 for the
// Kämpfer and Trugbild at 1 and 3 for the Mystiker, and the Druide copies the Kleriker.
TEST_F(FeatListTest, SpellLevelsPerClassAfterTheClassListsAndTheCopies) {
  struct Case {
    int32_t spell;
    std::vector<int32_t> levels;
  } cases[] = {
      {0, {-1, -1, -1, 3}},
      {1, {-1, 1, 1, 2}},
      {2, {-1, -1, -1, 3}},
      {3, {3, -1, -1, -1}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(PerClass(TheSource.Spells[c.spell].ClassLevels), c.levels)
        << TheSource.Spells[c.spell].Name.Text();
}

// Variants of the fixture's tables, each built on its own.
using FeatTableTest = RuleFolder;

int BuildQuietly() {
  testing::internal::CaptureStdout();
  int result = SourceInit();
  testing::internal::GetCapturedStdout();
  return result;
}

void FreeQuietly() {
  testing::internal::CaptureStdout();
  FreeSource();
  testing::internal::GetCapturedStdout();
}

// With a column for the first class only, a skill it lacks is lacked by every later class.
TEST_F(FeatTableTest, SkillsWithAColumnForTheFirstClassOnly) {
  WriteTable("Skills.txt",
             "Name Kämpfer Attr Untrained ArmorMalus Synergy\n-\n"
             "Springen 2 0 1 1 ;\nDiplomatie 0 5 1 0 ;\nWissen_(Religion) 3 3 0 0 ;\n"_cp);
  ASSERT_EQ(BuildQuietly(), 0);
  EXPECT_EQ(PerClass(TheSource.Skills[0].Prob), std::vector<int32_t>({2, 1, 1, 1}));
  EXPECT_EQ(PerClass(TheSource.Skills[1].Prob), std::vector<int32_t>({0, 0, 0, 0}));
  EXPECT_EQ(PerClass(TheSource.Skills[2].Prob), std::vector<int32_t>({3, 1, 1, 1}));
  FreeQuietly();
}

// The classes copy in class order: the Kämpfer copies the Druide's list before the Druide copies
// the Kleriker's, and so gets no spell at all, Stille of its own list included.
TEST_F(FeatTableTest, CopiesAreMadeInClassOrder) {
  WriteTable("Characters.txt", Edited("Characters.txt", "0 0 0 0 0 0 ; ; 0 0 0 ; 0",
                                      "0 0 0 0 0 0 ; Druide 0 0 0 ; 0"));
  ASSERT_EQ(BuildQuietly(), 0);
  for (int32_t i = 0; i < TheSource.SpellsCount; i++)
    EXPECT_EQ(TheSource.Spells[i].ClassLevels[0], -1) << TheSource.Spells[i].Name.Text();
  EXPECT_EQ(TheSource.Spells[1].ClassLevels[2], 1);
  FreeQuietly();
}

// The Mystiker has neither a column nor a Derrive: a feat that is not Exclusive needs its
// column, an Exclusive one gives it 0 (and the Druide too, whose Derrive has a column).
TEST_F(FeatTableTest, AClassWithoutAColumnNeedsOneThroughItsDerrive) {
  const std::string noMystic =
      "Name Kämpfer Kleriker Multi Epic Req SkillReq Dep EffectScript AttackDep FeatType Text "
      "Inborn Rel Standard Exclusive\n-\n"_cp;
  EXPECT_EQ(BuildWith("Feats.txt", noMystic + "Finte 1 1 0 0 ; ; 0 ; 0 0 Finte 0 ; 0 0\n"),
            "Not found: ;\nBuild/Data/Feats.txt:3\nQuitting due to error\n");
  WriteTable("Feats.txt", ReadTable("Feats.txt") + "Finte 1 1 0 0 0 ; ; 0 ; 0 0 Finte 0 ; 0 1\n");
  ASSERT_EQ(BuildQuietly(), 0);
  EXPECT_EQ(PerClass(TheSource.Feats[10].Probability), std::vector<int32_t>({1, 1, 0, 0}));
  FreeQuietly();
}

// The messages of broken feat, skill and spell tables.
TEST_F(FeatTableTest, BrokenTablesNameTheListTheRecordAndTheColumn) {
  const std::string feats = ReadTable("Feats.txt");
  const std::string spells = ReadTable("Spells.txt");
  const std::string classLists = "Name 0 1 2 3 4 5 6 7 8 9\n-\n";
  struct Case {
    const char* table;
    std::string bytes;
    std::string output;
  } cases[] = {
      {"Feats.txt", feats + "Finte 1 1\n",
       "Invalid Number in Database (3 instead of 17)\nBuild/Data/Feats.txt:13\n"
       "Invalid Number of Arguments in FeatSource Database (Finte)\n"},
      {"Feats.txt", feats + "Finte 1 1 1 0 0 ; ; 0 ; 0 0 Finte 0 Nordland 0 0\n",
       "List without final ';' in FeatSource Database (Finte, Rel)\nBuild/Data/Feats.txt:13:37\n"},
      {"Feats.txt", feats + "Finte 1 1 1 0 0 ; ; 0 ; 0 0 Finte 0 Westland; 0 0\n",
       "Not found: Westland\nBuild/Data/Feats.txt:13:37\n"},
      {"Feats.txt", feats + "Finte 1 1 1 0 0 GA,1 ; 0 ; 0 0 Finte 0 ; 0 0\n",
       "List without final ';' in FeatSource Database (Finte, Req)\nBuild/Data/Feats.txt:13:17\n"},
      {"Skills.txt", ReadTable("Skills.txt") + "Klettern 1 1 0 1\n",
       "Invalid Number in Database (5 instead of 7)\nBuild/Data/Skills.txt:6\n"
       "Invalid Number of Arguments in SkillSource Database (Klettern)\n"},
      {"Skills.txt", ReadTable("Skills.txt") + "Klettern 1 1 0 1 1 Springen\n",
       "List without final ';' in SkillSource Database (Klettern, Synergy)\n"
       "Build/Data/Skills.txt:6:20\n"},
      {"Spells.txt", spells + "Licht 1 0 0 - - 0 Illusion\n",
       "Invalid Number in Database (8 instead of 9)\nBuild/Data/Spells.txt:7\n"
       "Invalid Number of Arguments in Spell Source Database (Licht)\n"},
      {"Spells.txt", spells + "Licht 1 0 0 Erde - 0 Illusion 0\n",
       "Not found: Erde\nBuild/Data/Spells.txt:7:13\n"},
      {"Spells.txt", spells + "Licht 1 0 0 Feuer Luft 0 Illusion 0\n",
       "Not found: Luft\nBuild/Data/Spells.txt:7:19\n"},
      {"Spells.txt", spells + "Licht 1 0 0 - - 0 Beschwörung 0\n"_cp,
       "Not found: Beschwörung\nBuild/Data/Spells.txt:7:19\n"},
      {"Spells2.txt", classLists + "Mystiker ; ; ; ; ; ; ; ; ;\n",
       "Invalid Number in Database (10 instead of 11)\nBuild/Data/Spells2.txt:3\n"
       "Invalid Number of Arguments in Spell Source Database (Mystiker)\n"},
      {"Spells2.txt", classLists + "Barbar ; ; ; ; ; ; ; ; ; ;\n",
       "Not found: Barbar\nBuild/Data/Spells2.txt:3:1\n"},
      {"Spells2.txt", classLists + "Mystiker ; Licht; ; ; ; ; ; ; ; ;\n",
       "Not found: Licht\nBuild/Data/Spells2.txt:3:12\n"},
      {"Spells2.txt", classLists + "Mystiker ; ; ; ; ; ; ; ; ; Heilen\n",
       "List without final ';' in Spell Source Database (Mystiker, 9)\n"
       "Build/Data/Spells2.txt:3:28\n"},
      {"Spells2.txt", "Name 0 1 2 3 4 5 6 7 8\n-\n", "Value not found: 9\n"
                                                     "Build/Data/Spells2.txt:1\n"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(BuildWith(c.table, c.bytes), c.output + "Quitting due to error\n") << c.output;
}

TEST_F(FeatTableTest, AFeatScriptErrorNamesTheFeat) {
  std::string output = BuildWith(
      "Feats.txt", ReadTable("Feats.txt") + "Finte 1 1 1 0 0 ; ; 0 v=; 0 0 Finte 0 ; 0 0\n");
  EXPECT_EQ(output.rfind("Content does not match Grammar near:\n\n", 0), 0u) << output;
  const std::string end =
      "Error in Feat Script Finte\nBuild/Data/Feats.txt:13:23\nQuitting due to error\n";
  ASSERT_GE(output.size(), end.size()) << output;
  EXPECT_EQ(output.substr(output.size() - end.size()), end);
}

}  // namespace
