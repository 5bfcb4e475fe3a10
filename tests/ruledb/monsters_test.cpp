// The monster list: what its records hold, where its lists of attacks, feats and skills end,
// and how a broken table ends the build.
#include "ruledb/monster_texts.h"
#include "ruledb/monsters.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "base/cp1252_literal.h"
#include "ruledb/source.h"
#include "tests/base/log_probe.h"
#include "tests/ruledb/ruledb_test_support.h"

namespace {

using namespace debugspace;

std::vector<int32_t> Values(const int32_t* values, int32_t n) {
  return std::vector<int32_t>(values, values + n);
}

// The items of a stored list, up to its first empty item.
std::vector<std::string> Items(const char* list) {
  std::vector<std::string> items;
  for (const char* item = list; *item; item += strlen(item) + 1) items.push_back(item);
  return items;
}

// Monsters.txt of tests/data/ruledb/monsters (Hydra, Kobold, Schreckenwolf), read against
// lists of monster types, sizes, feats and skills of the test's own.
class MonsterTableTest : public RuleFolder {
 protected:
  void SetUp() override {
    RuleFolder::SetUp();
    MakeDeathTestBlocks();
    firstId = AllocNextId();
    ForgetSource();
    Source& s = TheSource;
    SetAttributeNames();
    SetList(&s.MonsterTypes, &s.MonsterTypesCount,
            {"Humanoid", "Monströser_Humanoid"_cp, "Untoter"});
    SetList(&s.Sizes, &s.SizesCount, {"Klein", "Mittelgroß"_cp, "Groß"_cp});
    SetList(&s.Feats, &s.FeatsCount,
            {"Heftiger_Angriff", "Waffenfokus_(Biss)", "Waffenfokus", "Ausweichen", "Abhärtung"_cp,
             "Kampfreflexe", "Verbesserte_Initiative"});
    SetList(&s.Skills, &s.SkillsCount,
            {"Entdecken", "Lauschen", "Klettern", "Schwimmen", "Springen", "Verstecken",
             "Wissen_(Natur)"});
    table = ReadWholeFile(ZUV_RULEDB_FIXTURES "/monsters/Monsters.txt");
    WriteTable("Monsters.txt", table);
    // Descriptions whose names differ from the monsters' in the case of letters only.
    for (const char* name : {"Hydra", "kobold", "SCHRECKENWOLF"})
      WriteWholeFile(std::string("Build/MonsterText/") + name, "");
  }
  void TearDown() override {
    Source& s = TheSource;
    FreeMonsterBlocks();
    Unset(&s.Monsters, &s.MonstersCount);
    DeleteCountedArray(SourceText.Monsters);
    SourceText.Monsters = nullptr;
    FreeMonsterTextIndex();
    Unset(&s.MonsterTypes, &s.MonsterTypesCount);
    Unset(&s.Sizes, &s.SizesCount);
    Unset(&s.Feats, &s.FeatsCount);
    Unset(&s.Skills, &s.SkillsCount);
    FreeAttributeNames();
    std::string().swap(table);
    EXPECT_EQ(LeftSince(firstId), 0);
    RuleFolder::TearDown();
  }
  // The fixture table with one field of the Kobold's row replaced.
  std::string WithKoboldField(const std::string& column, const std::string& value) const {
    std::vector<std::string> lines, header, kobold;
    std::istringstream in(table);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    std::istringstream names(lines[0]), fields(lines[3]);
    for (std::string field; names >> field;) header.push_back(field);
    for (std::string field; fields >> field;) kobold.push_back(field);
    for (size_t i = 0; i < header.size(); i++)
      if (header[i] == column) kobold[i] = value;
    std::string row;
    for (const std::string& field : kobold) row += (row.empty() ? "" : " ") + field;
    lines[3] = row;
    std::string out;
    for (const std::string& line : lines) out += line + "\n";
    return out;
  }
  std::string table;
  int32_t firstId = 0;
};

TEST_F(MonsterTableTest, AMonsterWithSixAttacksAndItsFeatAndSkillColumns) {
  ASSERT_EQ(ReadMonsterTable(), 0);
  ASSERT_EQ(TheSource.MonstersCount, 3);
  const MonsterSource& hydra = TheSource.Monsters[0];
  EXPECT_STREQ(hydra.Name.Text(), "Hydra");
  EXPECT_EQ(hydra.Type, 1);  // "Monstr" is part of the second type's name
  EXPECT_EQ(hydra.Size, 1);  // "Mittel"
  EXPECT_EQ(std::vector<int32_t>({hydra.CR, hydra.Epic, hydra.HD, hydra.HDT, hydra.TP, hydra.Ref,
                                  hydra.Wil, hydra.Zaeh, hydra.AC}),
            std::vector<int32_t>({7, 1, 10, 8, 50, 1, 2, 3, 14}));
  EXPECT_EQ(Values(hydra.Attributes, 6), std::vector<int32_t>({21, 12, 20, 2, 10, 9}));
  EXPECT_EQ(std::vector<int32_t>({hydra.HDMin, hydra.HDMax, hydra.HDInc, hydra.HDInc2, hydra.Init,
                                  hydra.Speed, hydra.OrgMin, hydra.OrgMax, hydra.Mixed,
                                  hydra.Treasur, hydra.ClericSpells}),
            std::vector<int32_t>({11, 20, 14, 17, 1, 30, 1, 4, 10, 100, 1}));

  ASSERT_EQ(hydra.AttackCount, 6);
  std::vector<std::string> names;
  for (const String& name : hydra.AttackName) names.push_back(name.Text());
  EXPECT_EQ(names, std::vector<std::string>({"Biss", "Slap", "Klaue", "Slap", "Stachel", "Slap"}));
  EXPECT_EQ(Values(hydra.Attack, 6), std::vector<int32_t>({10, 8, 9, 7, 6, 5}));
  EXPECT_EQ(Values(hydra.Number, 6), std::vector<int32_t>({5, 1, 2, 1, 1, 2}));
  EXPECT_EQ(Values(hydra.AttRed, 6), std::vector<int32_t>({0, 2, 0, 0, 5, 0}));
  EXPECT_EQ(Values(hydra.DmgA, 6), std::vector<int32_t>({1, 1, 1, 1, 2, 1}));
  EXPECT_EQ(Values(hydra.DmgB, 6), std::vector<int32_t>({10, 4, 6, 3, 4, 2}));
  EXPECT_EQ(Values(hydra.DmgC, 6), std::vector<int32_t>({3, 1, 2, 0, 1, -1}));
  // Attacks 1 and 2 take their kind from Altern1 and Altern2 (a slap too); a later slap is 3.
  EXPECT_EQ(Values(hydra.AttackKind, 6), std::vector<int32_t>({0, 1, 0, 3, 0, 3}));

  // Contained names: the first feat whose name contains "Waffenfokus" is the one with "(Biss)".
  ASSERT_EQ(hydra.FeatCount, 6);
  EXPECT_EQ(Values(hydra.Feat, 6), std::vector<int32_t>({0, 1, 3, 4, 5, 6}));
  ASSERT_EQ(hydra.SkillCount, 7);
  EXPECT_EQ(Values(hydra.Skill, 7), std::vector<int32_t>({0, 1, 2, 3, 4, 5, 6}));
  EXPECT_EQ(Values(hydra.SkillRanks, 7), std::vector<int32_t>({9, 8, -1, 12, 0, 3, 4}));

  EXPECT_EQ(Items(hydra.SpellChar), std::vector<std::string>({"Kleriker|Druide 5", "Magier 2"}));
  EXPECT_NE(hydra.Familiar, nullptr);
  EXPECT_EQ(Items(SourceText.Monsters[0].Text()),
            std::vector<std::string>({"Regeneration", "Dunkelsicht"}));
  // Attached later, with the descriptions.
  EXPECT_STREQ(hydra.description.Text(), "");
  EXPECT_EQ(hydra.SpellResistance, 0);
}

// Each list of a row ends at its first item that begins with '0'; nothing after it is read.
TEST_F(MonsterTableTest, ListsEndAtTheirFirstZero) {
  ASSERT_EQ(ReadMonsterTable(), 0);
  const MonsterSource& kobold = TheSource.Monsters[1];
  EXPECT_EQ(kobold.Type, 0);  // "manoid" is part of both type names: the first
  EXPECT_EQ(kobold.HDMin, 0);
  EXPECT_EQ(kobold.HD, 10);
  ASSERT_EQ(kobold.AttackCount, 2);  // Type3 is "0": Type4 "Slap" is not read
  EXPECT_STREQ(kobold.AttackName[1].Text(), "Dolch");
  EXPECT_EQ(Values(kobold.AttackKind, 4), std::vector<int32_t>({0, 1, 0, 0}));
  EXPECT_STREQ(kobold.AttackName[3].Text(), "");
  EXPECT_EQ(kobold.Attack[3], 0);
  EXPECT_EQ(kobold.FeatCount, 0);
  ASSERT_EQ(kobold.SkillCount, 1);
  EXPECT_EQ(kobold.Skill[0], 0);
  EXPECT_EQ(kobold.SkillRanks[0], 2);
  EXPECT_STREQ(kobold.SpellChar, "0");

  const MonsterSource& wolf = TheSource.Monsters[2];
  EXPECT_EQ(wolf.Size, 1);  // "groß" is part of "Mittelgroß", not of "Groß"
  ASSERT_EQ(wolf.AttackCount, 1);
  EXPECT_EQ(wolf.AttackKind[0], 2);  // a slap in column 1 takes Altern1
  EXPECT_EQ(wolf.FeatCount, 0);      // Feat1 "0" hides Feat2
  EXPECT_EQ(wolf.SkillCount, 0);     // Skill1 "0" hides Skill2
}

std::vector<CompiledScript*> Visited;
void Visit(CompiledScript* script) { Visited.push_back(script); }

TEST_F(MonsterTableTest, TheFamiliarScriptsAreVisitedInListOrder) {
  ASSERT_EQ(ReadMonsterTable(), 0);
  VisitMonsterScripts(Visit);
  MonsterSource* m = TheSource.Monsters;
  EXPECT_EQ(Visited,
            std::vector<CompiledScript*>({&m[0].Familiar, &m[1].Familiar, &m[2].Familiar}));
  std::vector<CompiledScript*>().swap(Visited);
}

TEST_F(MonsterTableTest, ABrokenRowEndsTheBuildWithItsMessage) {
  struct Case {
    const char* column;
    const char* value;
    std::string output;
  } cases[] = {
      {"HDMin", "8", "HDMin < HD: Kobold: 8 < 10\nBuild/Data/Monsters.txt:4:57\n"},
      {"Type", "Drache", "Not found: Drache\nBuild/Data/Monsters.txt:4:10\n"},
      {"Size", "Riesig", "Not found: Riesig\nBuild/Data/Monsters.txt:4:17\n"},
      {"Feat1", "Zauberei", "Not found: Zauberei\nBuild/Data/Monsters.txt:4:109\n"},
      {"Skill1", "Reiten", "Not found: Reiten\nBuild/Data/Monsters.txt:4:200\n"},
      {"SpellChar", "Kleriker:3",
       "List without final ';' in MonsterSource Database (Kobold, SpellChar)\n"
       "Build/Data/Monsters.txt:4:81\n"},
      {"SpellChar", "Kleriker:3;Magier;",
       "Missing Number in MonsterSource Database (Kobold, SpellChar)\n"
       "Build/Data/Monsters.txt:4:81\n"},
      {"SpellChar", "Kleriker:x;",
       "Missing Number in MonsterSource Database (Kobold, SpellChar)\n"
       "Build/Data/Monsters.txt:4:81\n"},
      {"Abbilities", "Dunkelsicht",
       "List without final ';' in MonsterSource Database (Kobold, Abbilities)\n"
       "Build/Data/Monsters.txt:4:87\n"},
  };
  for (const Case& c : cases) {
    WriteTable("Monsters.txt", WithKoboldField(c.column, c.value));
    EXPECT_EQ(FatalOutputOf([] { ReadMonsterTable(); }), c.output + "Quitting due to error\n")
        << c.column << " " << c.value;
  }
}

TEST_F(MonsterTableTest, ABrokenTableEndsTheBuildWithItsMessage) {
  std::string extraField = table;
  extraField.replace(extraField.find("Kobold"), 6, "Kobold x");
  std::string noColumn = table;
  noColumn.replace(noColumn.find("SkillL7"), 7, "SkillX7");
  struct Case {
    std::string bytes;
    std::string output;
  } cases[] = {
      {extraField,
       "Invalid Number in Database (98 instead of 97)\nBuild/Data/Monsters.txt:4\n"
       "Invalid Number of Arguments in MonsterSource Database (Kobold)\n"},
      {noColumn, "Value not found: SkillL7\nBuild/Data/Monsters.txt:1\n"},
  };
  for (const Case& c : cases) {
    WriteTable("Monsters.txt", c.bytes);
    EXPECT_EQ(FatalOutputOf([] { ReadMonsterTable(); }), c.output + "Quitting due to error\n");
  }
}

// The file is looked for by listing the folder: one that differs in an umlaut, or one whose name
// leaves the folder, is not the monster's.
TEST_F(MonsterTableTest, AMonsterWithoutADescriptionEndsTheBuild) {
  remove("Build/MonsterText/kobold");
  WriteWholeFile("Build/MonsterText/K\xd6nig", "");
  struct Case {
    std::string name;
    std::string output;
  } cases[] = {
      {"Kobold", "Monster Description not foundKobold (Build/MonsterText/Kobold)\n"},
      {"K\xf6nig", "Monster Description not foundK\xc3\xb6nig (Build/MonsterText/K\xc3\xb6nig)\n"},
      {"../Data/Size.txt",
       "Monster Description not found../Data/Size.txt (Build/MonsterText/../Data/Size.txt)\n"},
  };
  for (const Case& c : cases) {
    WriteTable("Monsters.txt", WithKoboldField("Name", c.name));
    EXPECT_EQ(FatalOutputOf([] { ReadMonsterTable(); }), c.output + "Quitting due to error\n")
        << c.name;
  }
}

// A script that is not in the script language ends the build after the matcher's message.
TEST_F(MonsterTableTest, AFamiliarScriptErrorNamesTheMonster) {
  WriteTable("Monsters.txt", WithKoboldField("Familiar", "v=;"));
  std::string output = FatalOutputOf([] { ReadMonsterTable(); });
  EXPECT_EQ(output.rfind("Content does not match Grammar near:\n\n", 0), 0u) << output;
  std::string end =
      "Error in Monster Familiar Script Kobold\nBuild/Data/Monsters.txt:4:85\nQuitting due to error\n";
  ASSERT_GE(output.size(), end.size()) << output;
  EXPECT_EQ(output.substr(output.size() - end.size()), end);
}

}  // namespace
