// The ten small lists and the classes: what their records hold, and how a broken table ends
// the build.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/cp1252_literal.h"
#include "ruledb/classes.h"
#include "ruledb/counted_array.h"
#include "ruledb/field_readers.h"
#include "ruledb/source.h"
#include "ruledb/source_build.h"
#include "ruledb/table_reader.h"
#include "tests/ruledb/ruledb_test_support.h"

namespace {

using namespace debugspace;

// The items of a stored list, up to its first empty item.
std::vector<std::string> Items(const String& list) {
  // Collects the items of a stored list, which lie one after another, each ended by its own zero
  // byte, with an empty item after the last. A list whose text starts with a zero byte gives no
  // items.
  std::vector<std::string> items;
  // Each step moves past the item's text and its terminator, so "a", "b", "" gives {"a", "b"}.
  for (const char* item = list.Text(); *item; item += strlen(item) + 1) items.push_back(item);
  return items;
}

using SmallListsTest = BuiltRules;

// Each of the three name lists is checked at a different index, so a shift of the rows shows up in
// at least one of them.
TEST_F(SmallListsTest, NameListsKeepTheirNames) {
  const Source& s = TheSource;
  EXPECT_STREQ(s.Domains[0].Name.Text(), "Feuer");
  // The _cp literal supplies the expected text in the same single-byte form as the stored names,
  // so names with umlauts compare byte for byte.
  EXPECT_STREQ(s.Regions[1].Name.Text(), "Südreich"_cp);
  EXPECT_STREQ(s.Schools[2].Name.Text(), "Nekromantie");
}

TEST_F(SmallListsTest, NumbersOfSizesTypesBonusesAndPowers) {
  const Source& s = TheSource;
  const SizeSource& medium = s.Sizes[1];
  EXPECT_STREQ(medium.Name.Text(), "Mittelgroß"_cp);
  // The fields are compared as one vector, so a failure prints all five values at once rather than
  // only the first that differs.
  EXPECT_EQ(std::vector<int32_t>({medium.St, medium.Ge, medium.Ko, medium.AC, medium.SizeMod}),
            std::vector<int32_t>({8, -2, 4, 2, -1}));
  const MonsterTypeSource& type = s.MonsterTypes[1];
  EXPECT_EQ(std::vector<int32_t>({type.GA, type.RWRef, type.RWWil, type.RWZaeh, type.Mixed,
                                  type.MixedEq, type.Skills, type.Feats, type.HDPerCR}),
            std::vector<int32_t>({1, 1, 1, 2, 1, 0, 2, 4, 3}));
  // Two bonus kinds are checked so that both a 0 and a 1 in the Stack column are covered.
  EXPECT_EQ(s.Bonuses[0].Stack, 0);
  EXPECT_EQ(s.Bonuses[1].Stack, 1);
  const PowerSource& power = s.Powers[1];
  EXPECT_STREQ(power.Name.Text(), "Kinetischer_Stoß"_cp);
  EXPECT_EQ(std::vector<int32_t>({power.Psion, power.PsychicW, power.Attribute}),
            std::vector<int32_t>({3, -1, 3}));
}

TEST_F(SmallListsTest, AbilitiesSpecialsAndTemplates) {
  const Source& s = TheSource;
  EXPECT_STREQ(s.Abbilities[0].Text.Text(), "Sieht 18 m weit im Dunkeln");
  EXPECT_NE(s.Abbilities[1].Script, nullptr);
  EXPECT_EQ(s.Specials[2].Type, 2);
  EXPECT_EQ(s.Specials[1].SpellLevel, 5);
  EXPECT_NE(s.Specials[0].Script, nullptr);

  // The first template has empty type lists, so Items finds the empty item straight away and
  // returns nothing.
  const TemplateSource& none = s.Templates[0];
  EXPECT_TRUE(Items(none.ForceType).empty());
  EXPECT_TRUE(Items(none.ForbitType).empty());
  EXPECT_EQ(none.Mixed, 1);
  const TemplateSource& skeleton = s.Templates[1];
  EXPECT_EQ(Items(skeleton.ForceType), std::vector<std::string>({"Humanoid", "Monströser"_cp}));
  // AttrMod holds six numbers, one for each attribute, in the order of the attribute names.
  EXPECT_EQ(std::vector<int32_t>(skeleton.AttrMod, skeleton.AttrMod + 6),
            std::vector<int32_t>({0, 2, 0, 0, 0, 0}));
  EXPECT_STREQ(skeleton.NewType.Text(), "Untoter");
  EXPECT_NE(skeleton.CRScript, nullptr);
  EXPECT_NE(skeleton.Script, nullptr);
  const TemplateSource& dragon = s.Templates[2];
  EXPECT_EQ(Items(dragon.ForbitType), std::vector<std::string>({"Untoter"}));
  EXPECT_EQ(std::vector<int32_t>(dragon.AttrMod, dragon.AttrMod + 6),
            std::vector<int32_t>({8, 0, 2, 2, 0, 2}));
}

// The classes read on their own, so that their text records can be looked at.
class ClassListTest : public RuleFolder {
 protected:
  // Only the class table is read, into TheSource.Chars and SourceText.Chars with CharsCount set.
  // The attribute names are filled in before that read, and TearDown frees them after the classes.
  // A nonzero return from SourceInit fails the setup.
  void SetUp() override {
    RuleFolder::SetUp();
    const char* names[] = {"Stärke"_cp,   "Geschicklichkeit", "Konstitution",
                           "Intelligenz", "Weisheit",         "Charisma"};
    for (int i = 0; i < ATTRIBUTE_COUNT; i++) TheSource.AttributeNames[i].Assign(names[i]);
    ASSERT_EQ((SourceInit<CharSource, CharSourceText>("Build/Data/Characters.txt", &TheSource.Chars,
                                                      &SourceText.Chars, &TheSource.CharsCount,
                                                      SetCharSource, 0, 0)),
              0);
    // Room for four positions, one per class in the fixture table; FindClassColumns writes into
    // this array and ADerivedClassTakesTheColumnOfItsDerrive reads all four.
    ClassPositions = static_cast<int32_t*>(mallocloga(4 * sizeof(int32_t), "test-ClassPositions"));
  }
  void TearDown() override {
    // Each class's script and feat buffers are freed before the arrays that hold them. The globals
    // are then reset to null and zero, so the next test starts with no classes.
    for (int32_t i = 0; i < TheSource.CharsCount; i++) {
      freeloga(TheSource.Chars[i].EffectScript);
      freeloga(TheSource.Chars[i].GiveFeats);
    }
    DeleteCountedArray(TheSource.Chars);
    DeleteCountedArray(SourceText.Chars);
    freeloga(ClassPositions);
    TheSource.Chars = nullptr;
    TheSource.CharsCount = 0;
    SourceText.Chars = nullptr;
    ClassPositions = nullptr;
    for (int i = 0; i < ATTRIBUTE_COUNT; i++) TheSource.AttributeNames[i].Free();
    RuleFolder::TearDown();
  }
  // Finds the class columns in a header of these names.
  static void FindColumns(std::vector<std::string> names) {
    // The names are taken by value, so these char pointers point into strings this function owns;
    // they stay valid only until it returns.
    std::vector<char*> fields;
    for (std::string& name : names) fields.push_back(name.data());
    FindClassColumns(fields.data(), int32_t(fields.size()));
  }
};

TEST_F(ClassListTest, ReadsEveryKindOfColumn) {
  ASSERT_EQ(TheSource.CharsCount, 4);
  const CharSource& fighter = TheSource.Chars[0];
  EXPECT_STREQ(fighter.Name.Text(), "Kämpfer"_cp);
  EXPECT_EQ(fighter.TW, 10);
  EXPECT_EQ(std::vector<int32_t>(fighter.Priorities, fighter.Priorities + 6),
            std::vector<int32_t>({5, 3, 4, 1, 1, 1}));
  EXPECT_EQ(std::vector<int32_t>({fighter.Probability, fighter.GAType, fighter.Ref, fighter.Wil,
                                  fighter.Zaeh, fighter.EpicFeats, fighter.SpellType}),
            std::vector<int32_t>({100, 1, 2, 2, 1, 3, -1}));
  // The ':' in the table's text 0;1:2; comes back as a space, so that BonusFeats text gives the
  // two items "0" and "1 2".
  EXPECT_EQ(Items(fighter.BonusFeatType), std::vector<std::string>({"2"}));
  EXPECT_EQ(Items(fighter.BonusFeats), std::vector<std::string>({"0", "1 2"}));
  EXPECT_EQ(Items(SourceText.Chars[0].FeatReq),
            std::vector<std::string>({"MIN_FIGHTER:1", "Heftiger_Angriff"}));
  EXPECT_NE(fighter.GiveFeats, nullptr);

  const CharSource& cleric = TheSource.Chars[1];
  EXPECT_EQ(cleric.TW, 8);
  EXPECT_EQ(cleric.Domains, 2);
  EXPECT_EQ(cleric.SpellAttr, 4);
  EXPECT_EQ(Items(SourceText.Chars[1].Req), std::vector<std::string>({"GA 6", "KO 13"}));
  EXPECT_EQ(Items(SourceText.Chars[1].SkillReq), std::vector<std::string>({"Wissen_(Religion) 4"}));

  const CharSource& druid = TheSource.Chars[2];
  // Derrive keeps its spelling as the table's column name.
  EXPECT_EQ(druid.TW, 0);  // written without its W
  EXPECT_EQ(druid.NoMetal, 1);
  EXPECT_STREQ(SourceText.Chars[2].Derrive.Text(), "Kleriker");
  EXPECT_STREQ(SourceText.Chars[2].CopySpells.Text(), "Kleriker");

  const CharSourceText& mystic = SourceText.Chars[3];
  EXPECT_STREQ(mystic.AttachClass.Text(), "Kleriker");
  EXPECT_STREQ(mystic.ForceWeapon.Text(), "Kampfstab");
  // The mystic's Derrive is ";", which is no class name; ADerivedClassWithoutAnyColumnEndsTheBuild
  // relies on this.
  EXPECT_STREQ(mystic.Derrive.Text(), ";");
  EXPECT_EQ(TheSource.Chars[3].MaxLvl, 10);
}

// The cases read the column as two bits: 1 sets SpontanCast, 2 sets SpontanConvert, 3 sets both
// and 0 neither. Each failure is labelled with the column value.
TEST_F(ClassListTest, SplitsSpontanCastIntoItsTwoFlags) {
  struct Case {
    int32_t index, column, spontanCast, spontanConvert;
  } cases[] = {{1, 3, 1, 1}, {2, 2, 0, 1}, {3, 1, 1, 0}, {0, 0, 0, 0}};
  for (const Case& c : cases) {
    EXPECT_EQ(TheSource.Chars[c.index].SpontanCast, c.spontanCast) << c.column;
    EXPECT_EQ(TheSource.Chars[c.index].SpontanConvert, c.spontanConvert) << c.column;
  }
}

TEST_F(ClassListTest, ADerivedClassTakesTheColumnOfItsDerrive) {
  // The header's columns are 0 Name, 1 Kleriker and 2 Kämpfer. So Kämpfer, class 0, gets column 2,
  // Kleriker gets 1, and the druid and the mystic get -1.
  FindColumns({"Name", "Kleriker", "Kämpfer"_cp});
  EXPECT_EQ(std::vector<int32_t>(ClassPositions, ClassPositions + 4),
            std::vector<int32_t>({2, 1, -1, -1}));
  EXPECT_EQ(DerivedClassColumn(0), 2);
  // The druid has no column of its own, so it takes the column of its Derrive, Kleriker, which is
  // 1.
  EXPECT_EQ(DerivedClassColumn(2), 1);
}

TEST_F(ClassListTest, ADerivedClassWithoutAnyColumnEndsTheBuild) {
  // With no Kleriker column, the druid's own column and its Derrive's column are both missing, and
  // the build ends. FatalOutputOf returns everything printed by a call that ends the build.
  FindColumns({"Name", "Kämpfer"_cp});
  EXPECT_EQ(FatalOutputOf([] { DerivedClassColumn(2); }),
            "No Column for Class Druide or its Derrive Kleriker\nQuitting due to error\n");
  // For the mystic, the lookup of its Derrive ";" fails before any column is looked at.
  EXPECT_EQ(FatalOutputOf([] { DerivedClassColumn(3); }), "Not found: ;\nQuitting due to error\n");
}

// A broken table ends the build with the messages that name it.
using BrokenTableTest = RuleFolder;

TEST_F(BrokenTableTest, AWrongFieldCountNamesTheListAndTheRecord) {
  struct Case {
    const char* table;
    std::string bytes;
    std::string output;
  } cases[] = {
      {"Domains.txt", "Name\n-\nFeuer Wasser\n",
       "Invalid Number in Database (2 instead of 1)\n"
       "Build/Data/Domains.txt:3\n"
       "Invalid Number of Arguments in DomainSource Database (Feuer)\n"},
      {"MonsterTypes.txt",
       "Name GA RWRef RWWil RWZaeh Mixed MixedEq Skills Feats HDPerCR\n-\nTier 1 1\n",
       "Invalid Number in Database (3 instead of 10)\n"
       "Build/Data/MonsterTypes.txt:3\n"
       "Invalid Number of Arguments in MonsterTypeSource Database (Tier)\n"},
      {"Regions.txt", "Name\n-\n\"Nord\" land\n",
       "Invalid Number in Database (2 instead of 1)\n"
       "Build/Data/Regions.txt:3\n"
       "Invalid Number of Arguments in RegionSource Database (Nord)\n"},
      {"Schools.txt", "Name\n-\n\"\" x\n",
       "Invalid Number in Database (2 instead of 1)\n"
       "Build/Data/Schools.txt:3\n"
       "Invalid Number of Arguments in SchoolSource Database ()\n"},
      {"Size.txt", "Name St Ge Ko AC SizeMod\n-\nKlein 4 -2 2 0\n",
       "Invalid Number in Database (5 instead of 6)\n"
       "Build/Data/Size.txt:3\n"
       "Invalid Number of Arguments in SizeSource Database (Klein)\n"},
      {"Abbilities.txt", "Name Text Script\n-\n   \n",
       "Invalid Number in Database (1 instead of 3)\n"
       "Build/Data/Abbilities.txt:3\n"
       "Invalid Number of Arguments in AbbilitySource Database ()\n"},
      {"Templates.txt",
       "Name CRScript Mixed ForceType ForbitType Script AttrMod NewType\n-\nX ; 1\n",
       "Invalid Number in Database (3 instead of 8)\n"
       "Build/Data/Templates.txt:3\n"
       "Invalid Number of Arguments in TemplateSource Database (X)\n"},
      {"Specials.txt", "Name Type SpellLevel Script\n-\nWissen 1 5 ; ;\n",
       "Invalid Number in Database (5 instead of 4)\n"
       "Build/Data/Specials.txt:3\n"
       "Invalid Number of Arguments in SpezialSource Database (Wissen)\n"},
      {"Boni.txt", "Name Stack\n-\nMoral\n",
       "Invalid Number in Database (1 instead of 2)\n"
       "Build/Data/Boni.txt:3\n"
       "Invalid Number of Arguments in BonusSource Database (Moral)\n"},
      {"Powers.txt", "Name Psion PsychicW Attribute\n-\nStoß 1 1\n"_cp,
       "Invalid Number in Database (3 instead of 4)\n"
       "Build/Data/Powers.txt:3\n"
       "Invalid Number of Arguments in Power Source Database (Stoß)\n"},
      {"Characters.txt", ReadWholeFile("Build/Data/Characters.txt") + "Barbar W12 100\n",
       "Invalid Number in Database (3 instead of 48)\n"
       "Build/Data/Characters.txt:7\n"
       "Invalid Number of Arguments in CharSource Database (Barbar)\n"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(BuildWith(c.table, c.bytes), c.output + "Quitting due to error\n") << c.table;
}

TEST_F(BrokenTableTest, AMissingColumnIsNamed) {
  EXPECT_EQ(BuildWith("Boni.txt", "Name Stapel\n-\nMoral 0\n"),
            "Value not found: Stack\nBuild/Data/Boni.txt:1\nQuitting due to error\n");
  std::string classes = ReadWholeFile("Build/Data/Characters.txt");
  // Only the case of the column name's first letter changes, and that is enough for the column not
  // to be found.
  classes.replace(classes.find("z\xe4h"), 3, "Z\xc4h");
  EXPECT_EQ(BuildWith("Characters.txt", classes),
            "Value not found: Zäh\nBuild/Data/Characters.txt:1\nQuitting due to error\n");
}

// The generator divides by a class's priority sum and by its EpicFeats.
TEST_F(BrokenTableTest, AClassThatWouldDivideByZeroIsRefusedByName) {
  struct Case {
    const char* from;
    const char* to;
    const char* output;
  } cases[] = {
      {" 0;1:2; 3 ", " 0;1:2; 0 ",
       "EpicFeats of 0 for Class Kämpfer\nBuild/Data/Characters.txt:3\n"},
      {"W10 100 1 2 2 1 5 3 4 1 1 1 ", "W10 100 1 2 2 1 0 0 0 0 0 0 ",
       "No Attribute Priorities for Class Kämpfer\nBuild/Data/Characters.txt:3\n"},
  };
  for (const Case& k : cases)
    EXPECT_EQ(BuildWith("Characters.txt", Edited("Characters.txt", k.from, k.to)),
              std::string(k.output) + "Quitting due to error\n")
        << k.from;
}

// The column is where the faulty field's text begins. In "Skelett ; 0 Humanoid", Humanoid starts
// at 13. For a quoted field the column points past the opening quote, so "\"\"" in the second case
// gives 16, not 15.
TEST_F(BrokenTableTest, BrokenListsNameTheListTheRecordAndTheColumn) {
  const std::string templates =
      "Name CRScript Mixed ForceType ForbitType Script AttrMod NewType\n-\n";
  struct Case {
    const char* table;
    std::string bytes;
    std::string output;
  } cases[] = {
      {"Templates.txt", templates + "Skelett ; 0 Humanoid ; ; 0;2;0;0;0;0; Untoter\n",
       "List without final ';' in TemplateSource Database (Skelett, ForceType)\n"
       "Build/Data/Templates.txt:3:13\n"},
      {"Templates.txt", templates + "Skelett ; 0 ; \"\" ; 0;2;0;0;0;0; Untoter\n",
       "List without final ';' in TemplateSource Database (Skelett, ForbitType)\n"
       "Build/Data/Templates.txt:3:16\n"},
      {"Templates.txt", templates + "Skelett ; 0 ; ; ; 0;2;0;0;0; Untoter\n",
       "Fewer than six Numbers in TemplateSource Database (Skelett, AttrMod)\n"
       "Build/Data/Templates.txt:3:19\n"},
      {"Templates.txt", templates + "Skelett ; 0 ; ; ; 0;2;;0;0;0; Untoter\n",
       "Fewer than six Numbers in TemplateSource Database (Skelett, AttrMod)\n"
       "Build/Data/Templates.txt:3:19\n"},
      {"Characters.txt",
       [] {
         std::string classes = ReadWholeFile("Build/Data/Characters.txt");
         // The eight characters " 0;1:2; " are replaced by the seven " 0;1:2 ", which drops the
         // list's final ';' and leaves everything after it in place.
         classes.replace(classes.find(" 0;1:2; "), 8, " 0;1:2 ");
         return classes;
       }(),
       "List without final ';' in CharSource Database (Kämpfer, BonusFeats)\n"
       "Build/Data/Characters.txt:3:120\n"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(BuildWith(c.table, c.bytes), c.output + "Quitting due to error\n") << c.output;
}

// Every fault of a table names its file and line on the line after the message, with the
// column where one field is at fault; so does a name in a script, which is looked up only once
// every table is in. Empty lines count as lines of the file.
TEST_F(BrokenTableTest, EveryFaultNamesItsFileAndLine) {
  const std::string size = ReadTable("Size.txt");
  const std::string specials = ReadTable("Specials.txt");
  struct Case {
    const char* table;
    std::string bytes;
    const char* message;
    const char* position;
  } cases[] = {
      {"Size.txt", size + "\n\nRiesig 16 -2\n", "Invalid Number in Database (3 instead of 6)\n",
       "Build/Data/Size.txt:8\n"},
      {"Size.txt", size + "Riesig 16 -2 8 4 -2 1\n", "Invalid Number in Database (7 instead of 6)\n",
       "Build/Data/Size.txt:6\n"},
      {"Size.txt", Edited("Size.txt", "Name St ", "Name Stärke "_cp), "Value not found: St\n",
       "Build/Data/Size.txt:1\n"},
      {"Size.txt", "\x01\x02 garbage\n\xff\n", "Value not found: Name\n", "Build/Data/Size.txt:1\n"},
      {"Specials.txt", specials + "Neu 2 0 func_addfeat_b('Nichtda');\n", "Not found: Nichtda\n",
       "Build/Data/Specials.txt:7\n"},
      {"Specials.txt", specials + "Neu 2 0 v=;\n", "Error in Special Script Neu\n",
       "Build/Data/Specials.txt:7:9\n"},
  };
  // Each message and its position are searched for anywhere in the output, because other lines may
  // come before or after them.
  for (const Case& c : cases) {
    std::string output = BuildWith(c.table, c.bytes);
    EXPECT_NE(output.find(std::string(c.message) + c.position), std::string::npos) << output;
  }
}

int Occurrences(const std::string& text, const std::string& part) {
  int n = 0;
  // The search restarts one character past each match, so overlapping occurrences are counted too.
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) n++;
  return n;
}

// A script that is not in the script language ends the build after the matcher's message with
// the list's own; a later script of the same record is not compiled at all.
TEST_F(BrokenTableTest, AScriptErrorNamesTheListAndTheRecord) {
  const std::string templates =
      "Name CRScript Mixed ForceType ForbitType Script AttrMod NewType\n-\n";
  std::string classes = ReadWholeFile("Build/Data/Characters.txt");
  std::string badEffect = classes;
  // The quoted script "v = 2;", eight characters counting its quotes, becomes "v = ;", which the
  // script language rejects.
  badEffect.replace(badEffect.find("\"v = 2;\""), 8, "\"v = ;\"");
  std::string badGiveFeats = classes;
  // A comma is put right after the opening parenthesis, which turns the 15 characters into 16.
  badGiveFeats.replace(badGiveFeats.find("func_addfeat_b("), 15, "func_addfeat_b(,");
  struct Case {
    const char* table;
    std::string bytes;
    std::string message;
  } cases[] = {
      {"Abbilities.txt", "Name Text Script\n-\nDunkelsicht x a=;\n",
       "Error in Abbility Script Dunkelsicht\nBuild/Data/Abbilities.txt:3:15\n"},
      {"Templates.txt", templates + "Skelett a=; 0 ; ; b=; 0;0;0;0;0;0; Untoter\n",
       "Error in Template Script Skelett\nBuild/Data/Templates.txt:3:9\n"},
      {"Templates.txt", templates + "Skelett ; 0 ; ; b=; 0;0;0;0;0;0; Untoter\n",
       "Error in Template Script Skelett\nBuild/Data/Templates.txt:3:17\n"},
      {"Specials.txt", "Name Type SpellLevel Script\n-\nWissen 1 5 if\n",
       "Error in Special Script Wissen\nBuild/Data/Specials.txt:3:12\n"},
      {"Characters.txt", badEffect,
       "Error in Character Script Kleriker\nBuild/Data/Characters.txt:4:46\n"},
      {"Characters.txt", badGiveFeats,
       "Error in Character Script Kämpfer\nBuild/Data/Characters.txt:3:66\n"},
  };
  // The output must begin with the matcher's message, which is what rfind at position 0 tests. It
  // must contain that message exactly once and end with the list's message followed by the
  // quitting line.
  for (const Case& c : cases) {
    std::string output = BuildWith(c.table, c.bytes);
    EXPECT_EQ(output.rfind("Content does not match Grammar near:\n\n", 0), 0u) << output;
    EXPECT_EQ(Occurrences(output, "Content does not match Grammar"), 1) << output;
    std::string end = c.message + "Quitting due to error\n";
    ASSERT_GE(output.size(), end.size()) << output;
    EXPECT_EQ(output.substr(output.size() - end.size()), end);
  }
}

// Six numbers separated by ';' need no ';' after the last one.
TEST_F(BrokenTableTest, SixNumbersWithoutAFinalSemicolonAreWhole) {
  // Six numbers with no ';' after the last one are still read whole.
  WriteTable("Templates.txt",
             "Name CRScript Mixed ForceType ForbitType Script AttrMod NewType\n-\n"
             "Skelett ; 0 ; ; ; 1;2;3;4;5;6 Untoter\n");
  // Called without arguments, SourceInit builds every table from the folder and returns 0 on
  // success.
  ASSERT_EQ(SourceInit(), 0);
  EXPECT_EQ(
      std::vector<int32_t>(TheSource.Templates[0].AttrMod, TheSource.Templates[0].AttrMod + 6),
      std::vector<int32_t>({1, 2, 3, 4, 5, 6}));
  // The output FreeSource prints is captured and dropped, so it does not show up among the test
  // results.
  testing::internal::CaptureStdout();
  FreeSource();
  testing::internal::GetCapturedStdout();
}

}  // namespace
