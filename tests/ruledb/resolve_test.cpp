// The resolution of the references: requirement, skill, skill-bonus, synergy, bonus-feat and
// ability codes, the single references and the items that cannot be resolved.
#include "ruledb/resolve.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/cp1252_literal.h"
#include "base/text.h"
#include "ruledb/codes.h"
#include "ruledb/counted_array.h"
#include "ruledb/source.h"
#include "tests/base/log_probe.h"
#include "tests/ruledb/ruledb_test_support.h"

namespace {

using namespace debugspace;

// Takes the first two letters of a tag literal such as "GA"; the array of three also holds the
// literal's NUL, which goes unused.
constexpr int32_t Code(const char letters[3]) { return RequirementCode(letters[0], letters[1]); }

// Indexes in the fixture.
enum { KAEMPFER, KLERIKER, DRUIDE, MYSTIKER };
enum { MENSCH, ZWERG, ELF, HOCHELF, WALDELF };
enum { SPRINGEN, DIPLOMATIE, WISSEN };
// Feat indexes, which match the order of the hand-made feat list in MonsterAbilityCodeTest, where
// KriegsWaffen is 1 and Schilde is 6.
constexpr int32_t SCHILDE = 6, HEFTIGER_ANGRIFF = 7, KRIEGSWAFFEN = 1;

// A feat row of the fixture's Feats.txt with these Req and SkillReq texts.
std::string FeatRow(const std::string& name, const std::string& req, const std::string& skillReq) {
  // Req and SkillReq are spliced in as single space-separated fields, so they must hold no spaces.
  // A ";" stands for an empty list, as in the row's fixed fields.
  return name + " 0 0 0 0 0 " + req + " " + skillReq + " 0 ; 0 0 " + name + " 0 ; 0 0\n";
}

class RequirementCodeTest : public RuleFolder {};

// Each code starts with the count of words after it: "GA,6;KO,13;" gives 4, then GA, 6, KO, 13. CL
// and RA put the number of alternatives after the tag: CL then gives index-level pairs, RA bare
// indexes. SN keeps just its tag whatever follows it, and ";" alone gives {0}.
TEST_F(RequirementCodeTest, EveryRequirementGivesItsCode) {
  struct Case {
    std::string req;
    std::vector<int32_t> code;
  } cases[] = {
      {"GA,6;KO,13;", {4, Code("GA"), 6, Code("KO"), 13}},
      {"CL,Kleriker,4|Druide,2;", {6, Code("CL"), 2, KLERIKER, 4, DRUIDE, 2}},
      {"CL,Kämpfer,4;"_cp, {4, Code("CL"), 1, KAEMPFER, 4}},
      {"SN;", {1, Code("SN")}},
      {"SN,was_auch_immer;", {1, Code("SN")}},
      {"DV;SS;", {2, Code("DV"), Code("SS")}},
      {"PR,Heftiger_Angriff;SP,Heilen;NC,Mystiker;",
       {6, Code("PR"), HEFTIGER_ANGRIFF, Code("SP"), 1, Code("NC"), MYSTIKER}},
      {"HS,3;KR,2;LV,5;", {6, Code("HS"), 3, Code("KR"), 2, Code("LV"), 5}},
      {"ST,13;GE,12;IN,11;WE,10;CH,9;",
       {10, Code("ST"), 13, Code("GE"), 12, Code("IN"), 11, Code("WE"), 10, Code("CH"), 9}},
      {"SF,2;SW,3;SR,4;PF,1;MF,-2;",
       {10, Code("SF"), 2, Code("SW"), 3, Code("SR"), 4, Code("PF"), 1, Code("MF"), -2}},
      {"RA,Zwerg|Elf|Waldelf;", {5, Code("RA"), 3, ZWERG, ELF, WALDELF}},
      {"RA,Mensch;", {3, Code("RA"), 1, MENSCH}},
      {";", {0}},
      {"GA:7;", {2, Code("GA"), 7}},  // a separator of any kind
      {"GA,x;", {2, Code("GA"), 0}},  // a text that is no number reads 0
  };
  // One row per case, named R0, R1 and so on, is appended after the fixture's feats. The checks
  // below start at index 10, where the first appended row lies.
  std::string feats = ReadTable("Feats.txt");
  int i = 0;
  for (const Case& c : cases) feats += FeatRow("R" + std::to_string(i++), c.req, ";");
  WriteTable("Feats.txt", feats);
  testing::internal::CaptureStdout();
  // The message is streamed only when the assertion fails, so on success the capture is still open
  // and the next line ends it.
  ASSERT_EQ(SourceInit(), 0) << testing::internal::GetCapturedStdout();
  testing::internal::GetCapturedStdout();
  i = 10;
  for (const Case& c : cases) {
    EXPECT_EQ(Words(TheSource.Feats[i].Req), c.code) << c.req;
    // None of these requirements has a PG, so no DepFeat is set.
    EXPECT_EQ(TheSource.Feats[i].DepFeat, -1) << c.req;
    i++;
  }
  // FreeSource prints as it frees; its output is captured and dropped so that the test prints
  // nothing.
  testing::internal::CaptureStdout();
  FreeSource();
  testing::internal::GetCapturedStdout();
}

// The first PG requirement names the feat's DepFeat.
TEST_F(RequirementCodeTest, TheFirstPGNamesTheDepFeat) {
  // Zweimal's first PG decides its DepFeat even though a second PG follows. Danach's PG comes
  // after a PR and still decides it, giving KriegsWaffen, index 1. Feats[8] has a PR but no PG, so
  // it keeps -1.
  WriteTable("Feats.txt", ReadTable("Feats.txt") +
                              FeatRow("Zweimal", "PG,Heftiger_Angriff;PG,Schilde;", ";") +
                              FeatRow("Danach", "PR,Schilde;PG,KriegsWaffen;", ";"));
  testing::internal::CaptureStdout();
  ASSERT_EQ(SourceInit(), 0);
  testing::internal::GetCapturedStdout();
  EXPECT_EQ(Words(TheSource.Feats[10].Req),
            std::vector<int32_t>({4, Code("PG"), HEFTIGER_ANGRIFF, Code("PG"), SCHILDE}));
  EXPECT_EQ(TheSource.Feats[10].DepFeat, HEFTIGER_ANGRIFF);
  EXPECT_EQ(TheSource.Feats[11].DepFeat, KRIEGSWAFFEN);
  EXPECT_EQ(TheSource.Feats[8].DepFeat, -1);
  testing::internal::CaptureStdout();
  FreeSource();
  testing::internal::GetCapturedStdout();
}

TEST_F(RequirementCodeTest, FeatGroupsInABonusFeatList) {
  // The edited list reads group tags with their numbers ("+4" is read as 4), then a plain feat.
  // Four group-number pairs plus Schilde make the count 9.
  WriteTable("Characters.txt",
             Edited("Characters.txt", "MIN_FIGHTER:1;Heftiger_Angriff;",
                    "MIN_METAMAGIC:3;MIN_FIGHTER:2;MIN_METAPSIONIC:1;MIN_DIVINE:+4;Schilde;"));
  testing::internal::CaptureStdout();
  ASSERT_EQ(SourceInit(), 0);
  testing::internal::GetCapturedStdout();
  EXPECT_EQ(Words(TheSource.Chars[KAEMPFER].FeatReq),
            std::vector<int32_t>({9, FEAT_GROUP_METAMAGIC, 3, FEAT_GROUP_FIGHTER, 2,
                                  FEAT_GROUP_METAPSIONIC, 1, FEAT_GROUP_DIVINE, 4, SCHILDE}));
  testing::internal::CaptureStdout();
  FreeSource();
  testing::internal::GetCapturedStdout();
}

using ResolvedCodesTest = BuiltRules;

TEST_F(ResolvedCodesTest, FeatAndClassCodes) {
  const Source& s = TheSource;
  const FeatSource& doubleStrike = s.Feats[8];
  EXPECT_EQ(Words(doubleStrike.Req),
            std::vector<int32_t>({6, Code("PR"), HEFTIGER_ANGRIFF, Code("GA"), 6, Code("KO"), 13}));
  EXPECT_EQ(Words(doubleStrike.SkillReq), std::vector<int32_t>({2, SPRINGEN, 4}));
  EXPECT_EQ(Words(s.Feats[9].SkillReq), std::vector<int32_t>({4, WISSEN, 4, DIPLOMATIE, 2}));
  EXPECT_EQ(Words(s.Feats[0].Req), std::vector<int32_t>({0}));
  EXPECT_EQ(Words(s.Feats[0].SkillReq), std::vector<int32_t>({0}));

  EXPECT_EQ(Words(s.Chars[KLERIKER].Req), std::vector<int32_t>({4, Code("GA"), 6, Code("KO"), 13}));
  EXPECT_EQ(Words(s.Chars[KLERIKER].SkillReq), std::vector<int32_t>({2, WISSEN, 4}));
  EXPECT_EQ(Words(s.Chars[KAEMPFER].FeatReq),
            std::vector<int32_t>({3, FEAT_GROUP_FIGHTER, 1, HEFTIGER_ANGRIFF}));
  EXPECT_EQ(Words(s.Chars[DRUIDE].FeatReq), std::vector<int32_t>({0}));
  // cases has one row per class in the fixture's order, so the loop relies on CharsCount being 4.
  // Only the fourth class is attached to Kleriker and forced to Kampfstab, index 2 among the
  // weapons.
  const int32_t kampfstab = 2;
  struct Case {
    int32_t attachClass, forceWeapon;
  } cases[] = {{-1, -1}, {-1, -1}, {-1, -1}, {KLERIKER, kampfstab}};
  for (int32_t i = 0; i < s.CharsCount; i++) {
    EXPECT_EQ(s.Chars[i].AttachClass, cases[i].attachClass) << i;
    EXPECT_EQ(s.Chars[i].ForceWeapon, cases[i].forceWeapon) << i;
  }
}

// A skill bonus is skill, bonus type, value, with -1 where the text names no type. "Springen,5;"
// in Effects.txt gives SPRINGEN, -1, 5, and "Springen:Moral,2" gives SPRINGEN, moral, 2. Synergy
// lists are bare skill indexes after the count.
TEST_F(ResolvedCodesTest, SkillBonusesAndSynergies) {
  const Source& s = TheSource;
  const int32_t moral = 0, ausweichen = 1;
  struct Case {
    const CodeBlock& code;
    std::vector<int32_t> words;
  } cases[] = {
      {s.Effects[0].SkillBoost, {0}},
      {s.Effects[1].SkillBoost, {3, SPRINGEN, -1, 5}},
      {s.Effects[2].SkillBoost, {6, SPRINGEN, moral, 2, DIPLOMATIE, -1, 3}},
      {s.Specific[0].SkillBoost, {0}},
      {s.Specific[1].SkillBoost, {3, SPRINGEN, ausweichen, 4}},
      {s.Skills[SPRINGEN].Synergy, {1, DIPLOMATIE}},
      {s.Skills[DIPLOMATIE].Synergy, {0}},
      {s.Skills[WISSEN].Synergy, {2, DIPLOMATIE, SPRINGEN}},
  };
  int i = 0;
  for (const Case& c : cases) EXPECT_EQ(Words(c.code), c.words) << i++;
}

TEST_F(ResolvedCodesTest, ProficiencyFeatsAreFilled) {
  // Gives the feat index for each proficiency kind and grade. The third kind has a single feat, 6,
  // and zeros fill its other grades.
  const int32_t expected[PROFICIENCY_KINDS][PROFICIENCY_GRADES] = {{0, 1, 2}, {3, 4, 5}, {6, 0, 0}};
  for (int kind = 0; kind < PROFICIENCY_KINDS; kind++)
    for (int grade = 0; grade < PROFICIENCY_GRADES; grade++)
      EXPECT_EQ(TheSource.ProficiencyFeats[kind][grade], expected[kind][grade]);
}

// The monsters' abilities, on lists made by hand: each name gives its ability's index.
TEST(MonsterAbilityCodeTest, EachAbilityGivesItsIndex) {
  // Taken first, so LiveSince(firstId) at the end counts only this test's blocks.
  int32_t firstId = AllocNextId();
  Source& s = TheSource;
  // Earlier builds leave their counts behind.
  memset(static_cast<void*>(&s), 0, sizeof(Source));
  const char* feats[] = {
      "EinfacheWaffen",          "KriegsWaffen",      "ExotischeWaffen", "LeichteRüstung"_cp,
      "MittelschwereRüstung"_cp, "SchwereRüstung"_cp, "Schilde"};
  s.FeatsCount = 7;
  s.Feats = NewCountedArray<FeatSource>(s.FeatsCount, nullptr);
  SourceText.Feats = NewCountedArray<FeatSourceText>(s.FeatsCount, nullptr);
  for (int32_t i = 0; i < s.FeatsCount; i++) s.Feats[i].Name.Assign(feats[i]);
  s.AbbilitiesCount = 2;
  s.Abbilities = NewCountedArray<AbbilitySource>(2, nullptr);
  s.Abbilities[0].Name.Assign("Dunkelsicht");
  s.Abbilities[1].Name.Assign("Regeneration");
  s.MonstersCount = 2;
  s.Monsters = NewCountedArray<MonsterSource>(2, nullptr);
  SourceText.Monsters = NewCountedArray<String>(2, nullptr);
  // Turning each ';' into a NUL makes the text a run of NUL-ended names. Regeneration comes first,
  // so the result shows that the text's order is kept.
  SourceText.Monsters[0].Assign("Regeneration;Dunkelsicht;");
  ReplaceChar(';', 0, SourceText.Monsters[0].Text(), SourceText.Monsters[0].Length());
  SourceText.Monsters[1].Assign(";");
  // A length of 0 replaces nothing, so this text keeps its ';'; it still resolves to an empty
  // list.
  ReplaceChar(';', 0, SourceText.Monsters[1].Text(), 0);

  EXPECT_EQ(ResolveSource(), 0);
  // Count 2, then Regeneration (1) and Dunkelsicht (0) in the text's order.
  EXPECT_EQ(Words(s.Monsters[0].Abbilities), std::vector<int32_t>({2, 1, 0}));
  EXPECT_EQ(Words(s.Monsters[1].Abbilities), std::vector<int32_t>({0}));

  DeleteCountedArray(s.Feats);
  DeleteCountedArray(SourceText.Feats);
  DeleteCountedArray(s.Abbilities);
  DeleteCountedArray(s.Monsters);
  DeleteCountedArray(SourceText.Monsters);
  // Zeroing again after freeing leaves no freed list pointers or stale counts for later tests, and
  // SourceText is reset for the same reason. LiveSince then checks that every block allocated here
  // was freed.
  memset(static_cast<void*>(&s), 0, sizeof(Source));
  SourceText = {};
  EXPECT_EQ(LiveSince(firstId), 0);
}

// Items that cannot be resolved end the build with a message that names the table, the record,
// the column and the item; nothing is read past an item's end.
using UnresolvableItemTest = RuleFolder;

TEST_F(UnresolvableItemTest, AMalformedItemEndsTheBuild) {
  const std::string feats = ReadTable("Feats.txt");
  // A tag with no value at all is too short, even after a passing SN; an empty value keeps its
  // separator, shown as a trailing space. Number missing comes from a CL level or a skill's number
  // that is missing or not a number, unlike GA,x, which reads 0, and from a group tag without its
  // number. Tags match only in capitals and in full, so XY, ga and G are unknown rules. A name
  // absent from its list gives Not found with that name.
  struct Case {
    const char* table;
    std::string bytes;
    std::string output;
  } cases[] = {
      {"Feats.txt", feats + FeatRow("X", "GA;", ";"),
       "Item too short in Build/Data/Feats.txt (X, Req: GA)\nBuild/Data/Feats.txt:13\n"},
      {"Feats.txt", feats + FeatRow("X", "GA,;", ";"),
       "Item too short in Build/Data/Feats.txt (X, Req: GA )\nBuild/Data/Feats.txt:13\n"},
      {"Feats.txt", feats + FeatRow("X", "SN;CL;", ";"),
       "Item too short in Build/Data/Feats.txt (X, Req: CL)\nBuild/Data/Feats.txt:13\n"},
      {"Feats.txt", feats + FeatRow("X", "CL,Kleriker;", ";"),
       "Number missing in Build/Data/Feats.txt (X, Req: CL Kleriker)\nBuild/Data/Feats.txt:13\n"},
      {"Feats.txt", feats + FeatRow("X", "CL,Kleriker,4|Druide;", ";"),
       "Number missing in Build/Data/Feats.txt (X, Req: CL Kleriker 4|Druide)\n"
       "Build/Data/Feats.txt:13\n"},
      {"Feats.txt", feats + FeatRow("X", "CL,Kleriker,x;", ";"),
       "Number missing in Build/Data/Feats.txt (X, Req: CL Kleriker x)\nBuild/Data/Feats.txt:13\n"},
      {"Feats.txt", feats + FeatRow("X", ";", "Springen;"),
       "Number missing in Build/Data/Feats.txt (X, SkillReq: Springen)\nBuild/Data/Feats.txt:13\n"},
      {"Feats.txt", feats + FeatRow("X", ";", "Springen,;"),
       "Number missing in Build/Data/Feats.txt (X, SkillReq: Springen )\n"
       "Build/Data/Feats.txt:13\n"},
      {"Characters.txt", Edited("Characters.txt", "MIN_FIGHTER:1;", "MIN_FIGHTER;"),
       "Number missing in Build/Data/Characters.txt (Kämpfer, FeatReq: MIN_FIGHTER)\n"
       "Build/Data/Characters.txt:3\n"},
      {"Characters.txt", Edited("Characters.txt", "MIN_FIGHTER:1;", "MIN_DIVINE:x;"),
       "Number missing in Build/Data/Characters.txt (Kämpfer, FeatReq: MIN_DIVINE:x)\n"
       "Build/Data/Characters.txt:3\n"},
      {"Characters.txt", Edited("Characters.txt", "Wissen_(Religion),4;", "Wissen_(Religion);"),
       "Number missing in Build/Data/Characters.txt (Kleriker, SkillReq: Wissen_(Religion))\n"
       "Build/Data/Characters.txt:4\n"},
      {"Effects.txt", Edited("Effects.txt", "Springen,5;", "Springen;"),
       "Number missing in Build/Data/Effects.txt (Sprungkraft, SkillBoost: Springen)\n"
       "Build/Data/Effects.txt:4\n"},
      {"Specific.txt", Edited("Specific.txt", "Springen:Ausweichen,4;", "Springen:Ausweichen;"),
       "Number missing in Build/Data/Specific.txt (Kletterseil, SkillBoost: "
       "Springen:Ausweichen)\nBuild/Data/Specific.txt:4\n"},
      {"Feats.txt", feats + FeatRow("X", "XY,1;", ";"), "Unknown Feat Rule: XY 1\n"
                                                        "Build/Data/Feats.txt:13\n"},
      {"Feats.txt", feats + FeatRow("X", "ga,6;", ";"), "Unknown Feat Rule: ga 6\n"
                                                        "Build/Data/Feats.txt:13\n"},
      {"Feats.txt", feats + FeatRow("X", "G;", ";"), "Unknown Feat Rule: G\n"
                                                     "Build/Data/Feats.txt:13\n"},
      {"Feats.txt", feats + FeatRow("X", "PR,Ausweichen;", ";"), "Not found: Ausweichen\n"
                                                                 "Build/Data/Feats.txt:13\n"},
      {"Feats.txt", feats + FeatRow("X", "CL,Barbar,2;", ";"), "Not found: Barbar\n"
                                                               "Build/Data/Feats.txt:13\n"},
      {"Feats.txt", feats + FeatRow("X", "RA,Zwerg|Ork;", ";"), "Not found: Ork\n"
                                                                "Build/Data/Feats.txt:13\n"},
      {"Feats.txt", feats + FeatRow("X", "SP,Licht;", ";"), "Not found: Licht\n"
                                                            "Build/Data/Feats.txt:13\n"},
      {"Feats.txt", feats + FeatRow("X", ";", "Klettern,2;"),
       "Not found: Klettern\nBuild/Data/Feats.txt:13\n"},
      {"Effects.txt", Edited("Effects.txt", "Springen:Moral,2;", "Springen:Glück,2;"_cp),
       "Not found: Glück\nBuild/Data/Effects.txt:5\n"},
      {"Skills.txt", Edited("Skills.txt", "Diplomatie;Springen;", "Diplomatie;Klettern;"),
       "Not found: Klettern\nBuild/Data/Skills.txt:5\n"},
      {"Characters.txt", Edited("Characters.txt", "Kampfstab", "Keule"), "Not found: Keule\n"
                                                                         "Build/Data/Characters.txt:6\n"},
      {"Characters.txt", Edited("Characters.txt", "; 3 0 1 Kleriker", "; 3 0 1 Barde"),
       "Not found: Barde\nBuild/Data/Characters.txt:6\n"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(BuildWith(c.table, c.bytes), c.output + "Quitting due to error\n") << c.output;
}

}  // namespace
