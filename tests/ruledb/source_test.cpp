// The build of the Source object: its order, the lists it reads, freeing, failures, the
// script walk and the proficiency feats.
#include "ruledb/source.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/cp1252_literal.h"
#include "generator/generator.h"
#include "ruledb/counted_array.h"
#include "ruledb/lookup.h"
#include "ruledb/source_build.h"
#include "tests/base/log_probe.h"
#include "tests/ruledb/ruledb_test_support.h"

namespace {

using namespace debugspace;

// Each test starts from the fixture folder with nothing built, and the allocation ID taken after
// RuleFolder::SetUp lets LeftSince count only blocks made by the test itself. The grammar blocks
// come from the one-time load in that SetUp, so they fall before firstId.
class SourceBuildTest : public RuleFolder {
 protected:
  void SetUp() override {
    RuleFolder::SetUp();
    firstId = AllocNextId();
  }
  void TearDown() override {
    // The Source is freed only when SourceBuilt is set, so a test that ended with a failed build
    // does not free again. Freeing happens before RuleFolder::TearDown leaves and removes the
    // folder.
    if (SourceBuilt) FreeQuietly();
    RuleFolder::TearDown();
  }
  static void FreeQuietly() {
    // FreeSource prints the names of the lists it frees; capturing and dropping that text keeps it
    // out of the test output.
    testing::internal::CaptureStdout();
    FreeSource();
    testing::internal::GetCapturedStdout();
  }
  // Builds and returns the result; the build prints nothing but its failures.
  int Build() {
    // Each call replaces printed, so a test reads only the output of its latest build.
    testing::internal::CaptureStdout();
    int result = SourceInit();
    printed = testing::internal::GetCapturedStdout();
    return result;
  }
  int32_t firstId = 0;
  std::string printed;
};

// The expected counts are those of the fixture tables; Profiles is expected empty.
// CountedArrayLength must agree with CharsCount, so the count stored in the array matches the one
// in the Source.
TEST_F(SourceBuildTest, ReadsEveryListOfTheFixture) {
  ASSERT_EQ(Build(), 0);
  EXPECT_EQ(printed, "");
  EXPECT_EQ(SourceBuilt, 1);
  const Source& s = TheSource;
  struct Case {
    const char* list;
    int32_t count;
    int32_t expected;
  } cases[] = {
      {"Domains", s.DomainsCount, 3},     {"MonsterTypes", s.MonsterTypesCount, 3},
      {"Regions", s.RegionsCount, 3},     {"Schools", s.SchoolsCount, 3},
      {"Sizes", s.SizesCount, 3},         {"Abbilities", s.AbbilitiesCount, 2},
      {"Templates", s.TemplatesCount, 3}, {"Specials", s.SpecialsCount, 4},
      {"Bonuses", s.BonusesCount, 3},     {"Chars", s.CharsCount, 4},
      {"Powers", s.PowersCount, 2},       {"Races", s.RacesCount, 5},
      {"Feats", s.FeatsCount, 10},        {"Skills", s.SkillsCount, 3},
      {"Spells", s.SpellsCount, 4},       {"Effects", s.EffectsCount, 3},
      {"Equipment", s.EquipmentCount, 6}, {"Specific", s.SpecificCount, 2},
      {"Monsters", s.MonstersCount, 2},   {"Profiles", s.ProfilesCount, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(c.count, c.expected) << c.list;
  EXPECT_EQ(CountedArrayLength(s.Chars), 4);
  EXPECT_STREQ(s.Chars[0].Name.Text(), "Kämpfer"_cp);
  EXPECT_STREQ(s.AttributeNames[0].Text(), "Stärke"_cp);
  EXPECT_STREQ(s.AttributeNames[5].Text(), "Charisma");
  // Index 9 and index 50 of the start money hold the same amount, and so do index 20 and index 50
  // of the treasure table.
  EXPECT_EQ(s.StartMoney[9], 1000);
  EXPECT_EQ(s.StartMoney[50], 1000);
  EXPECT_EQ(s.Treasure[20], 20000);
  EXPECT_EQ(s.Treasure[50], 20000);
  // The descriptions are attached, the spell resistance taken out of them.
  EXPECT_STREQ(s.Monsters[0].description.Text(),
               "Ein kleiner, gieriger Humanoide mit scharfen Zähnen. \nLebt in Höhlen. \n\n"_cp);
  EXPECT_EQ(s.Monsters[1].SpellResistance, 15);
  EXPECT_STREQ(s.Templates[2].description.Text(), "Halb Drache, halb etwas anderes. \n");
  // The build's temporaries are gone.
  EXPECT_EQ(SourceText.Chars, nullptr);
  EXPECT_EQ(SourceText.Feats, nullptr);
  EXPECT_EQ(SourceText.Races, nullptr);
  EXPECT_EQ(SourceText.Monsters, nullptr);
  EXPECT_EQ(SourceText.Descriptions, nullptr);
  EXPECT_EQ(ClassPositions, nullptr);
  EXPECT_EQ(RacePositions, nullptr);
}

// The second call returns 0 and prints nothing although Domains.txt is gone, so SourceInit does
// not open any table once the Source is built.
TEST_F(SourceBuildTest, ASecondBuildReadsNothing) {
  ASSERT_EQ(Build(), 0);
  remove("Build/Data/Domains.txt");
  EXPECT_EQ(Build(), 0);
  EXPECT_EQ(printed, "");
}

// LeftSince(firstId) of 0 means every block the build allocated is freed again; only the
// parse-tree buffer is left out of that count.
TEST_F(SourceBuildTest, FreeSourceNamesEveryListAndLeavesNothing) {
  ASSERT_EQ(Build(), 0);
  testing::internal::CaptureStdout();
  FreeSource();
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "Freeing Source Data:Chars, Races, Feats, Equipment, Skills, Spells, Powers, Effects, "
            "Monsters, Specific, Domains, MonsterTypes, Regions, Schools, Size, Abbilities, "
            "Specials, Templates, Bonuses, Profiles\n");
  EXPECT_EQ(SourceBuilt, 0);
  EXPECT_EQ(LeftSince(firstId), 0);
}

// Without a build FreeSource prints nothing, yet the name assigned here must be released, or
// LeftSince would report one block.
TEST_F(SourceBuildTest, FreeSourceWithoutABuildOnlyDestroysTheAttributeNames) {
  TheSource.AttributeNames[2].Assign("Konstitution");
  testing::internal::CaptureStdout();
  FreeSource();
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  EXPECT_EQ(SourceBuilt, 0);
  EXPECT_EQ(LeftSince(firstId), 0);
}

// A build that stops frees what it read so far and leaves an empty object.
TEST_F(SourceBuildTest, AFailedBuildLeavesNothingBehind) {
  // A null message stands for the generic failure, which the loop below expects as "FAILED"
  // followed by the path. The two money tables report with messages of their own.
  struct Case {
    const char* table;
    const char* message;
  } cases[] = {
      {"Domains.txt", nullptr},
      {"Boni.txt", nullptr},
      {"Characters.txt", nullptr},
      {"Races.txt", nullptr},
      {"Feats.txt", nullptr},
      {"Skills.txt", nullptr},
      {"Spells.txt", nullptr},
      {"Spells2.txt", nullptr},
      {"Powers.txt", nullptr},
      {"Effects.txt", nullptr},
      {"Monsters.txt", nullptr},
      {"Equipment.txt", nullptr},
      {"Weapons.txt", nullptr},
      {"Specific.txt", nullptr},
      {"StartMoney.txt", "Could not read Money Table Build/Data/StartMoney.txt\n"},
      {"Treasure.txt", "Could not read Money Table Build/Data/Treasure.txt\n"},
  };
  for (const Case& c : cases) {
    std::string path = std::string("Build/Data/") + c.table;
    std::string kept = ReadWholeFile(path);
    remove(path.c_str());
    // The mark is taken for each case, so leftovers are counted for that case's build alone.
    int32_t mark = AllocNextId();
    EXPECT_EQ(Build(), 1) << c.table;
    // A table that is missing altogether is named on the line after "FAILED".
    EXPECT_EQ(printed, c.message ? c.message : "FAILED\n" + path + ": cannot be read\n");
    // Swapping with a temporary gives up printed's storage, which clear would keep.
    std::string().swap(printed);
    EXPECT_EQ(SourceBuilt, 0);
    EXPECT_EQ(TheSource.Domains, nullptr);
    EXPECT_EQ(TheSource.CharsCount, 0);
    EXPECT_EQ(LeftSince(mark), 0) << c.table;
    // The table is restored before the next case, so only one table is missing at a time. The
    // final build checks that a build still succeeds after all these failures.
    WriteWholeFile(path, kept);
  }
  EXPECT_EQ(Build(), 0);
}

// A table the build needs without a record (also one whose CR line ends make it one header
// line), a money table without a line, and a money line that is not two 32-bit numbers refuse
// the build with a message naming the file and the line; nothing is left behind.
TEST_F(SourceBuildTest, EmptyTablesAndBrokenMoneyLinesRefuseTheBuild) {
  const std::string templates = ReadWholeFile("Build/Data/Templates.txt");
  std::string crOnly = templates;
  for (char& c : crOnly)
    if (c == '\n') c = '\r';
  struct Case {
    const char* table;
    std::string bytes;
    const char* message;
  } cases[] = {
      {"Templates.txt", templates.substr(0, templates.find("\n-\n") + 3),
       "No Records in Database Build/Data/Templates.txt\n"},
      {"Templates.txt", crOnly, "No Records in Database Build/Data/Templates.txt\n"},
      {"Domains.txt", "Name\n-\n\n\n", "No Records in Database Build/Data/Domains.txt\n"},
      {"StartMoney.txt", "0\t100\n1\tviel\n2\t300\n",
       "Not two Numbers in Money Table Build/Data/StartMoney.txt:2\n"},
      {"StartMoney.txt", "0\t100\n1\t4294967396\n",
       "Not two Numbers in Money Table Build/Data/StartMoney.txt:2\n"},
      {"Treasure.txt", "0\t100 Gold\n",
       "Not two Numbers in Money Table Build/Data/Treasure.txt:1\n"},
      {"Treasure.txt", "", "No Lines in Money Table Build/Data/Treasure.txt\n"},
  };
  for (const Case& c : cases) {
    std::string path = std::string("Build/Data/") + c.table;
    std::string kept = ReadWholeFile(path);
    WriteWholeFile(path, c.bytes);
    int32_t mark = AllocNextId();
    EXPECT_EQ(Build(), 1) << c.message;
    EXPECT_EQ(printed, c.message);
    std::string().swap(printed);
    EXPECT_EQ(SourceBuilt, 0);
    EXPECT_EQ(LeftSince(mark), 0) << c.message;
    WriteWholeFile(path, kept);
  }
  EXPECT_EQ(Build(), 0);
}

// A number field that is no number, or one beyond 32 bits, ends the build with a message that
// names the list, the record, the column and where the field stands.
TEST_F(SourceBuildTest, FieldsThatAreNoNumbersEndTheBuild) {
  // Edited replaces the first place this exact fixture text appears; if the fixture lacks it, the
  // EXPECT_NE inside Edited fails.
  const std::string human = "Mensch 10 3 1 ; 0;0;0;0;0;0; 9 ; 0 ;";
  const std::string feat = "EinfacheWaffen 10 10 10 0 0 ; ; 0 ; 0 0 Einfache_Waffen 0 ; 0 0";
  struct Case {
    const char* table;
    std::string from, to;
    std::string output;
  } cases[] = {
      {"Races.txt", human, "Mensch zehn 3 1 ; 0;0;0;0;0;0; 9 ; 0 ;",
       "Not a Number in Race Source Database (Mensch, Prob)\nBuild/Data/Races.txt:3:8\n"},
      {"Races.txt", human, "Mensch 10x 3 1 ; 0;0;0;0;0;0; 9 ; 0 ;",
       "Not a Number in Race Source Database (Mensch, Prob)\nBuild/Data/Races.txt:3:8\n"},
      {"Races.txt", human, "Mensch 4294967306 3 1 ; 0;0;0;0;0;0; 9 ; 0 ;",
       "Number out of Range in Race Source Database (Mensch, Prob)\nBuild/Data/Races.txt:3:8\n"},
      {"Races.txt", human, "Mensch 10 3 1 ; 0;0;x;0;0;0; 9 ; 0 ;",
       "Not a Number in Race Source Database (Mensch, RaceMod)\nBuild/Data/Races.txt:3:17\n"},
      {"Races.txt", human, "Mensch 10 3 1 ; 0;0;0;0;0;-2147483649; 9 ; 0 ;",
       "Number out of Range in Race Source Database (Mensch, RaceMod)\n"
       "Build/Data/Races.txt:3:17\n"},
      {"Feats.txt", feat, "EinfacheWaffen 10 zehn 10 0 0 ; ; 0 ; 0 0 Einfache_Waffen 0 ; 0 0",
       "Not a Number in FeatSource Database (EinfacheWaffen, Kleriker)\n"
       "Build/Data/Feats.txt:3:19\n"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(BuildWith(c.table, Edited(c.table, c.from, c.to)),
              c.output + "Quitting due to error\n")
        << c.output;
}

// A number that the generator sums, multiplies or draws by is refused outside its column's
// range, though it fits 32 bits: a sum of scores or HGs would overflow while the database is
// built, and a negative weight would end the first creation without naming its table.
TEST_F(SourceBuildTest, NumbersOutsideTheirColumnsRangeEndTheBuild) {
  const std::string human = "Mensch 10 3 1 ; 0;0;0;0;0;0; 9 ; 0 ;";
  // The table holds the name in cp1252 (byte E4), while the expected message carries it in UTF-8
  // (C3 A4). The columns count the one-byte form: the Probability field starts at 13 and the St
  // field at 25.
  const std::string fighter = "K\xe4mpfer W10 100 1 2 2 1 5 3";
  const std::string goblin = "Goblin 1 Humanoid";
  const std::string flaming = "Flammend 10 0";
  const std::string feat = "EinfacheWaffen 10 10 10";
  struct Case {
    const char* table;
    std::string from, to;
    std::string output;
  } cases[] = {
      {"Characters.txt", fighter, "K\xe4mpfer W10 100 1 2 2 1 2147483647 3",
       "Number out of Range in CharSource Database (K\xc3\xa4mpfer, St)\n"
       "Build/Data/Characters.txt:3:25\n"},
      {"Characters.txt", fighter, "K\xe4mpfer W10 -1 1 2 2 1 5 3",
       "Number out of Range in CharSource Database (K\xc3\xa4mpfer, Probability)\n"
       "Build/Data/Characters.txt:3:13\n"},
      {"Monsters.txt", goblin, "Goblin 2147483647 Humanoid",
       "Number out of Range in MonsterSource Database (Goblin, CR)\nBuild/Data/Monsters.txt:3:8\n"},
      {"Races.txt", human, "Mensch -2147483648 3 1 ; 0;0;0;0;0;0; 9 ; 0 ;",
       "Number out of Range in Race Source Database (Mensch, Prob)\nBuild/Data/Races.txt:3:8\n"},
      {"Races.txt", human, "Mensch 10 3 1 ; 0;0;0;0;0;2147483647; 9 ; 0 ;",
       "Number out of Range in Race Source Database (Mensch, RaceMod)\n"
       "Build/Data/Races.txt:3:17\n"},
      {"Effects.txt", flaming, "Flammend -2147483648 0",
       "Number out of Range in EffectSource Database (Flammend, Weapon)\n"
       "Build/Data/Effects.txt:3:10\n"},
      {"Feats.txt", feat, "EinfacheWaffen 10 -1 10",
       "Number out of Range in FeatSource Database (EinfacheWaffen, Kleriker)\n"
       "Build/Data/Feats.txt:3:19\n"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(BuildWith(c.table, Edited(c.table, c.from, c.to)),
              c.output + "Quitting due to error\n")
        << c.output;
}

// A character keeps one forbidden flag per school: more schools than its flags refuse the
// build.
TEST_F(SourceBuildTest, MoreSchoolsThanCharactersHoldRefuseTheBuild) {
  const std::string path = "Build/Data/Schools.txt";
  std::string kept = ReadWholeFile(path);
  std::string schools = kept;
  // SCHOOL_SLOTS names are added to the fixture's own schools, so the list exceeds the limit
  // whatever the fixture holds. The expected message writes that limit as 9.
  for (int32_t i = 0; i < SCHOOL_SLOTS; i++) schools += "Schule" + std::to_string(i) + "\n";
  WriteWholeFile(path, schools);
  int32_t mark = AllocNextId();
  EXPECT_EQ(Build(), 1);
  EXPECT_EQ(printed, "Too many schools in Build/Data/Schools.txt (limit is 9)\n");
  std::string().swap(printed);
  EXPECT_EQ(SourceBuilt, 0);
  EXPECT_EQ(LeftSince(mark), 0);
  WriteWholeFile(path, kept);
  EXPECT_EQ(Build(), 0);
}

// The visited scripts are collected in call order and compared as pointers, which checks both the
// order and that each script is met once. Visited is emptied at the end of the test.
std::vector<CompiledScript*> Visited;
void Visit(CompiledScript* script) { Visited.push_back(script); }

TEST_F(SourceBuildTest, WalksTheScriptsInTheSecondPassOrder) {
  ASSERT_EQ(Build(), 0);
  const Source& s = TheSource;
  // The lists follow in the order Chars, Effects, Equipment, Feats, Monsters, Races, Specials,
  // Specific, Templates. Within each record, its script fields come in the order pushed here;
  // lists without scripts add nothing.
  std::vector<CompiledScript*> expected;
  for (int32_t i = 0; i < s.CharsCount; i++) {
    expected.push_back(&s.Chars[i].EffectScript);
    expected.push_back(&s.Chars[i].GiveFeats);
  }
  for (int32_t i = 0; i < s.EffectsCount; i++) {
    expected.push_back(&s.Effects[i].EffectScript);
    expected.push_back(&s.Effects[i].Variable);
  }
  for (int32_t i = 0; i < s.EquipmentCount; i++) expected.push_back(&s.Equipment[i].Script);
  for (int32_t i = 0; i < s.FeatsCount; i++) expected.push_back(&s.Feats[i].EffectScript);
  for (int32_t i = 0; i < s.MonstersCount; i++) expected.push_back(&s.Monsters[i].Familiar);
  // The pseudo-race has no scripts.
  for (int32_t i = 0; i < s.RacesCount; i++) {
    expected.push_back(&s.Races[i].EffectScript);
    expected.push_back(&s.Races[i].GiveFeats);
  }
  for (int32_t i = 0; i < s.SpecialsCount; i++) expected.push_back(&s.Specials[i].Script);
  for (int32_t i = 0; i < s.SpecificCount; i++) expected.push_back(&s.Specific[i].Script);
  for (int32_t i = 0; i < s.TemplatesCount; i++) {
    expected.push_back(&s.Templates[i].CRScript);
    expected.push_back(&s.Templates[i].Script);
  }
  ForEachSourceScript(Visit);
  EXPECT_EQ(Visited, expected);
  std::vector<CompiledScript*>().swap(Visited);
}

// "Stärke" still yields "St", since its first two bytes are plain ASCII letters.
TEST(AttributeNamesTest, ShortNamesAreTheFirstTwoLetters) {
  const char* names[] = {"Stärke"_cp,   "Geschicklichkeit", "Konstitution",
                         "Intelligenz", "Weisheit",         "Charisma"};
  const char* shortNames[] = {"St", "Ge", "Ko", "In", "We", "Ch"};
  for (int i = 0; i < ATTRIBUTE_COUNT; i++) {
    TheSource.AttributeNames[i].Assign(names[i]);
    EXPECT_STREQ(AttributeShortName(i), shortNames[i]);
    TheSource.AttributeNames[i].Free();
  }
}

// These tests set only the feat list of TheSource, with no build and no folder; TearDown deletes
// that list.
class ProficiencyFeatsTest : public ::testing::Test {
 protected:
  void SetFeats(const std::vector<const char*>& names) {
    TheSource.Feats = NewCountedArray<FeatSource>(int32_t(names.size()), nullptr);
    TheSource.FeatsCount = int32_t(names.size());
    for (size_t i = 0; i < names.size(); i++) TheSource.Feats[i].Name.Assign(names[i]);
  }
  void TearDown() override {
    DeleteCountedArray(TheSource.Feats);
    TheSource.Feats = nullptr;
    TheSource.FeatsCount = 0;
  }
};

TEST_F(ProficiencyFeatsTest, FindsEveryProficiencyFeatByExactName) {
  // The names are given in reverse grade order, so no grade's expected index equals its position
  // in the table.
  SetFeats({"Schilde", "SchwereRüstung"_cp, "MittelschwereRüstung"_cp, "LeichteRüstung"_cp,
            "ExotischeWaffen", "KriegsWaffen", "EinfacheWaffen"});
  // Every slot is set to -1 (all bits set) beforehand, so the expected -1 grades pass whether the
  // resolver writes them or leaves them alone.
  memset(TheSource.ProficiencyFeats, 0xff, sizeof(TheSource.ProficiencyFeats));
  ResolveProficiencyFeats();
  // Kind 0 holds the weapon feats (EinfacheWaffen at index 6, KriegsWaffen at 5, ExotischeWaffen
  // at 4). Kind 1 holds the armour feats (LeichteRüstung at 3, Mittelschwere at 2, Schwere at 1).
  // Kind 2 holds the shields, at index 0, with a single grade.
  const int32_t expected[PROFICIENCY_KINDS][PROFICIENCY_GRADES] = {
      {6, 5, 4}, {3, 2, 1}, {0, -1, -1}};
  for (int kind = 0; kind < PROFICIENCY_KINDS; kind++)
    for (int grade = 0; grade < PROFICIENCY_GRADES; grade++)
      EXPECT_EQ(TheSource.ProficiencyFeats[kind][grade], expected[kind][grade]) << kind << grade;
  // The shield kind has no second grade, so its name is null.
  EXPECT_EQ(ProficiencyFeatName(2, 1), nullptr);
}

TEST_F(ProficiencyFeatsTest, AMissingFeatEndsTheProgram) {
  // The list lacks three feats, and the expected output names only MittelschwereRüstung, so the
  // fatal exit comes at the first name found missing.
  SetFeats({"EinfacheWaffen", "KriegsWaffen", "ExotischeWaffen", "LeichteRüstung"_cp});
  EXPECT_EQ(FatalOutputOf([] { ResolveProficiencyFeats(); }),
            "Not found: MittelschwereRüstung\nQuitting due to error\n");
}

}  // namespace
