// The races with the pseudo-race, the magic item effects, the specific items, the equipment and
// the weapon weights per class and race.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "base/cp1252_literal.h"
#include "ruledb/counted_array.h"
#include "ruledb/source.h"
#include "tests/ruledb/ruledb_test_support.h"

namespace {

using namespace debugspace;

using ItemListTest = BuiltRules;

// Five races are counted, but the counted array holds six: the pseudo-race follows them at index
// RacesCount. Races 0, 1, 3 and 4 are checked against the fixture; race 2 is not.
TEST_F(ItemListTest, RacesAndThePseudoRaceAfterThem) {
  const Source& s = TheSource;
  ASSERT_EQ(s.RacesCount, 5);
  EXPECT_EQ(CountedArrayLength(s.Races), 6);
  struct Case {
    int32_t race;
    std::vector<int32_t> numbers;  // Prob, Size, AttackType, Range, HGMod, SubRace
    std::vector<int32_t> raceMod;
  } cases[] = {
      {0, {10, 3, 1, 9, 0, -1}, {0, 0, 0, 0, 0, 0}},
      {1, {5, 3, 1, 6, 0, -1}, {0, 0, 2, 0, 0, -2}},
      {3, {2, 3, 4, 9, 1, 2}, {2, -2, 0, 0, 0, 0}},
      {4, {2, 3, 0, 9, 1, 2}, {0, 2, -2, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    // Each case lists the race's plain numbers in the order the field comment gives. For example,
    // race 3 has SubRace 2, so it names race 2 as its parent.
    const RaceSource& r = s.Races[c.race];
    EXPECT_EQ(std::vector<int32_t>({r.Prob, r.Size, r.AttackType, r.Range, r.HGMod, r.SubRace}),
              c.numbers)
        << r.Name.Text();
    // RaceMod holds six entries, one per attribute. Race 1, for example, adds 2 to the third
    // attribute and takes 2 from the sixth.
    EXPECT_EQ(std::vector<int32_t>(r.RaceMod, r.RaceMod + ATTRIBUTE_COUNT), c.raceMod);
    EXPECT_NE(r.EffectScript, nullptr);
    EXPECT_NE(r.GiveFeats, nullptr);
  }
  // The pseudo-race is read at index 5, one past the counted races. It has AttackType 1, Prob and
  // Size 0, and neither script, unlike every counted race checked above.
  const RaceSource& monster = s.Races[5];
  EXPECT_STREQ(monster.Name.Text(), "Monster");
  EXPECT_EQ(std::vector<int32_t>({monster.AttackType, monster.Prob, monster.Size}),
            std::vector<int32_t>({1, 0, 0}));
  EXPECT_EQ(monster.EffectScript, nullptr);
  EXPECT_EQ(monster.GiveFeats, nullptr);
}

// Only three effects are read. The third is checked in full, and the second only in the columns
// that differ.
TEST_F(ItemListTest, EffectsWithTheirWeightsCostsAndScripts) {
  ASSERT_EQ(TheSource.EffectsCount, 3);
  const EffectSource& e = TheSource.Effects[2];
  EXPECT_STREQ(e.Name.Text(), "Wachsamkeit");
  // One weight per item slot, twelve in all. This effect is weighted 0 for weapon, armour and
  // shield and 6 for bracers.
  EXPECT_EQ(std::vector<int32_t>({e.Weapon, e.Armor, e.Shield, e.Helmet, e.Gloves, e.Boots, e.Belt,
                                  e.Cloak, e.Ring, e.Amulet, e.Westment, e.Bracers}),
            std::vector<int32_t>({0, 0, 0, 1, 0, 0, 0, 0, 2, 3, 4, 6}));
  // The class weights come first, then the two costs and Ranged. Here Cost is 2, Cost2 is 1000 and
  // Ranged is -1.
  EXPECT_EQ(std::vector<int32_t>(
                {e.Fight, e.Mage, e.Shadow, e.Cleric, e.Multi, e.Cost, e.Cost2, e.Ranged}),
            std::vector<int32_t>({1, 1, 1, 1, 0, 2, 1000, -1}));
  // The second effect has both a script and a Variable. The third effect's Variable is not
  // checked.
  const EffectSource& jump = TheSource.Effects[1];
  EXPECT_EQ(std::vector<int32_t>({jump.Boots, jump.Shadow, jump.Cost2}),
            std::vector<int32_t>({5, 8, 2500}));
  EXPECT_NE(jump.EffectScript, nullptr);
  EXPECT_NE(jump.Variable, nullptr);
}

// Two specific items, each with its slot (On), its price, four class weights and a compiled
// script.
TEST_F(ItemListTest, SpecificItemsNameTheirEquipment) {
  ASSERT_EQ(TheSource.SpecificCount, 2);
  struct Case {
    int32_t item;
    std::vector<int32_t> numbers;  // On, Price, Fight, Mage, Shadow, Divine
  } cases[] = {{0, {1, 20715, 10, 2, 4, 4}}, {1, {5, 3000, 1, 1, 5, 0}}};
  for (const Case& c : cases) {
    const SpecificSource& i = TheSource.Specific[c.item];
    EXPECT_EQ(std::vector<int32_t>({i.On, i.Price, i.Fight, i.Mage, i.Shadow, i.Divine}), c.numbers)
        << i.Name.Text();
    EXPECT_NE(i.Script, nullptr);
  }
}

// Six equipment rows. Rows 0, 3, 4 and 5 are compared across all 21 numeric columns, in the order
// the comment in the cases gives.
TEST_F(ItemListTest, EquipmentColumns) {
  ASSERT_EQ(TheSource.EquipmentCount, 6);
  struct Case {
    int32_t item;
    std::vector<int32_t> numbers;
  } cases[] = {
      // EquipType Damage1 Damage2 Damage3 Size Type Critical CriticalM Critical2 AttackType
      // Prob Armor MaxDex Malus SpellF Metal MinLevel Rare Price ForbidEffects Amount
      {0, {0, 1, 4, 0, -1, 0, 19, 2, 0, 1, 10, 0, 0, 0, 0, 1, 0, 0, 2, 0, 0}},
      {3, {0, 1, 6, 0, 0, 0, 20, 3, 0, 4, 8, 0, 0, 0, 0, 0, 2, 3, 30, 0, 20}},
      {4, {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 5, 5, 2, -5, 30, 1, 0, 0, 150, 0, 0}},
      {5, {10, 0, 0, 0, 0, 0, 0, 0, 0, 0, 3, 0, 0, 0, 0, 0, 0, 0, 1, 1, 5}},
  };
  for (const Case& c : cases) {
    const EquipmentSource& e = TheSource.Equipment[c.item];
    // Row 0 shows Size -1 and Critical 19. Row 5 has EquipType 10 and ForbidEffects 1, the only
    // case here that forbids effects.
    EXPECT_EQ(std::vector<int32_t>(
                  {e.EquipType, e.Damage1,       e.Damage2,   e.Damage3,    e.Size,     e.Type,
                   e.Critical,  e.CriticalM,     e.Critical2, e.AttackType, e.Prob,     e.Armor,
                   e.MaxDex,    e.Malus,         e.SpellF,    e.Metal,      e.MinLevel, e.Rare,
                   e.Price,     e.ForbidEffects, e.Amount}),
              c.numbers)
        << e.Name.Text();
    EXPECT_NE(e.Script, nullptr);
  }
}

// Classes: Kämpfer, Kleriker, Druide (Derrive Kleriker: the Druide column of Weapons.txt is not
// read), Mystiker. Races: Mensch, Zwerg, Elf, Hochelf (a column of its own), Waldelf (takes its
// parent Elf's). The second Dolch row replaces the first.
TEST_F(ItemListTest, WeaponWeightsPerClassAndRace) {
  // Weights come from Weapons.txt. There is one class weight per CharsCount (four) and one race
  // weight per RacesCount (five). The Derrive and parent rules show in the numbers. In item 0, {6,
  // 4, 4, 3}, Druide repeats Kleriker's 4. In {2, 2, 5, 4, 5}, Waldelf repeats Elf's 5, while
  // Hochelf has its own 4.
  struct Case {
    int32_t item;
    int32_t specialType;
    std::vector<int32_t> classes, races;
  } cases[] = {
      {0, 1, {6, 4, 4, 3}, {2, 2, 5, 4, 5}},
      {1, 2, {10, 1, 1, 0}, {2, 1, 3, 2, 3}},
      {2, 4, {1, 5, 5, 8}, {1, 0, 1, 1, 1}},
      {3, 3, {2, 2, 2, 1}, {1, 0, 4, 6, 4}},
  };
  for (const Case& c : cases) {
    const EquipmentSource& e = TheSource.Equipment[c.item];
    EXPECT_EQ(e.SpecialType, c.specialType) << e.Name.Text();
    ASSERT_NE(e.ClassProb, nullptr);
    ASSERT_NE(e.RaceProb, nullptr);
    EXPECT_EQ(std::vector<int32_t>(e.ClassProb, e.ClassProb + TheSource.CharsCount), c.classes);
    EXPECT_EQ(std::vector<int32_t>(e.RaceProb, e.RaceProb + TheSource.RacesCount), c.races);
  }
  // Equipment 4 and 5 have no Weapons.txt row. They keep null weight arrays and SpecialType 0.
  for (int32_t item : {4, 5}) {
    EXPECT_EQ(TheSource.Equipment[item].ClassProb, nullptr);
    EXPECT_EQ(TheSource.Equipment[item].RaceProb, nullptr);
    EXPECT_EQ(TheSource.Equipment[item].SpecialType, 0);
  }
}

using ItemTableTest = RuleFolder;

// Weapons.txt may give a column Finesse: a weapon's mark is read from its row, and a table
// without the column (as the fixture's) builds with every weapon unmarked.
TEST_F(ItemTableTest, AFinesseColumnMarksTheWeaponsOfItsRows) {
  // Edits the fixture's table in place. Every header line starting with "Name " gains the column,
  // the Dolch rows get 1, and the Langschwert, Kampfstab and Kurzbogen rows get 0.
  std::string weapons = ReadTable("Weapons.txt");
  std::string marked;
  std::istringstream rows(weapons);
  for (std::string line; std::getline(rows, line);) {
    if (line.rfind("Name ", 0) == 0) line += " Finesse";
    if (line.rfind("Dolch ", 0) == 0 || line.rfind("Langschwert ", 0) == 0)
      line += line.rfind("Dolch ", 0) == 0 ? " 1" : " 0";
    if (line.rfind("Kampfstab ", 0) == 0 || line.rfind("Kurzbogen ", 0) == 0) line += " 0";
    marked += line + "\n";
  }
  WriteTable("Weapons.txt", marked);
  testing::internal::CaptureStdout();
  int result = SourceInit();
  std::string printed = testing::internal::GetCapturedStdout();
  ASSERT_EQ(result, 0) << printed;
  std::vector<int32_t> finesse;
  for (int32_t i = 0; i < TheSource.EquipmentCount; i++)
    finesse.push_back(TheSource.Equipment[i].Finesse);
  // Equipment 0 is the Dolch, so only the first entry is 1. The marked rows all read their value,
  // and the two unmarked items stay 0.
  EXPECT_EQ(finesse, std::vector<int32_t>({1, 0, 0, 0, 0, 0}));
  testing::internal::CaptureStdout();
  // The database is freed before BuildWith, so the second build does not start from the first
  // one's records.
  FreeSource();
  testing::internal::GetCapturedStdout();
  std::string wrong = marked;
  wrong.replace(wrong.find("Dolch 1 5 3 99 2 1 1 2 3 1"), 26, "Dolch 1 5 3 99 2 1 1 2 3 2");
  EXPECT_EQ(BuildWith("Weapons.txt", wrong),
            "Number out of Range in Equipment Source Database (Dolch, Finesse)\n"
            "Build/Data/Weapons.txt:3:26\nQuitting due to error\n");
}

// The messages of broken race, effect, specific-item, equipment and weapon tables.
TEST_F(ItemTableTest, BrokenTablesNameTheListTheRecordAndTheColumn) {
  const std::string races = ReadTable("Races.txt");
  const std::string weapons = ReadTable("Weapons.txt");
  const std::string specific = ReadTable("Specific.txt");
  const std::string equipment = ReadTable("Equipment.txt");
  struct Case {
    const char* table;
    std::string bytes;
    std::string output;
  } cases[] = {
      {"Races.txt", races + "Ork 1 3 1 ; 0;0;0;0;0;0; 9 ;\n",
       "Invalid Number in Database (8 instead of 10)\nBuild/Data/Races.txt:8\n"
       "Invalid Number of Arguments in Race Source Database (Ork)\n"},
      {"Races.txt", races + "Ork 1 3 1 ; 2;0;0;0;0; 9 ; 0 ;\n",
       "Fewer than six Numbers in Race Source Database (Ork, RaceMod)\n"
       "Build/Data/Races.txt:8:13\n"},
      {"Races.txt", races + "Ork 1 3 6 ; 0;0;0;0;0;0; 9 ; 0 ;\n",
       "Value out of Range in Build/Data/Races.txt (Ork, AttackType: 6 not from 0 to 5)\n"
       "Build/Data/Races.txt:8\n"},
      {"Races.txt", races + "Ork 1 3 -1 ; 0;0;0;0;0;0; 9 ; 0 ;\n",
       "Value out of Range in Build/Data/Races.txt (Ork, AttackType: -1 not from 0 to 5)\n"
       "Build/Data/Races.txt:8\n"},
      {"Races.txt", Edited("Races.txt", "9 Elf 1", "9 Halbelf 1"), "Not found: Halbelf\n"
                                                                   "Build/Data/Races.txt:6\n"},
      {"Effects.txt", ReadTable("Effects.txt") + "Eisig 1 2 3\n",
       "Invalid Number in Database (4 instead of 24)\nBuild/Data/Effects.txt:6\n"
       "Invalid Number of Arguments in EffectSource Database (Eisig)\n"},
      {"Effects.txt",
       ReadTable("Effects.txt") + "Eisig 1 0 0 0 0 0 0 0 0 0 0 0 1 1 1 1 1 1 1 ; Springen ; 0\n",
       "List without final ';' in EffectSource Database (Eisig, SkillBoost)\n"
       "Build/Data/Effects.txt:6:47\n"},
      // An effect worth no effect point would never end an item's effect choice.
      {"Effects.txt",
       ReadTable("Effects.txt") + "Eisig 1 0 0 0 0 0 0 0 0 0 0 0 1 1 1 1 1 0 1 ; ; ; 0\n",
       "Value out of Range in Build/Data/Effects.txt (Eisig, Cost: 0 not from 1 to 2147483647)\n"
       "Build/Data/Effects.txt:6\n"},
      {"Specific.txt", specific + "Eisdolch Dolch 100 ; ; 1 1 1\n",
       "Invalid Number in Database (8 instead of 9)\nBuild/Data/Specific.txt:5\n"
       "Invalid Number of Arguments in SpecificSource Database (Eisdolch)\n"},
      {"Specific.txt", specific + "Eisdolch Eisdolch 100 ; ; 1 1 1 1\n",
       "Not found: Eisdolch\nBuild/Data/Specific.txt:5:10\n"},
      {"Equipment.txt", equipment + "Keule 0 1 W6 0 0 20 2 1 5\n",
       "Invalid Number in Database (10 instead of 21)\nBuild/Data/Equipment.txt:9\n"
       "Invalid Number of Arguments in Equipment Source Database (Keule)\n"},
      {"Equipment.txt", equipment + "Keule 0 1 W6 0 0 20 2 5 5 0 0 0 0 0 0 0 1 ; 0 0\n",
       "Value out of Range in Build/Data/Equipment.txt (Keule, AttackType: 5 not from 0 to 4)\n"
       "Build/Data/Equipment.txt:9\n"},
      {"Weapons.txt", weapons + "Keule 1 1 1\n",
       "Invalid Number in Database (4 instead of 10)\nBuild/Data/Weapons.txt:8\n"
       "Invalid Number of Arguments in Equipment Source Database\n"},
      {"Weapons.txt", weapons + "Keule 1 1 1 1 1 1 1 1 1\n", "Could not find Equipment Keule\n"
                                                             "Build/Data/Weapons.txt:8:1\n"},
      // A class reads the column its Derrive names, a main race its own, a subrace without a
      // column of its own its parent's.
      {"Weapons.txt", Edited("Weapons.txt", "Kleriker", "Priester"), "Value not found: Kleriker\n"
                                                                     "Build/Data/Weapons.txt:1\n"},
      {"Weapons.txt", Edited("Weapons.txt", "Mystiker", "Magier"), "Value not found: Mystiker\n"
                                                                   "Build/Data/Weapons.txt:1\n"},
      {"Weapons.txt", Edited("Weapons.txt", "Zwerg", "Gnom"), "Value not found: Zwerg\n"
                                                              "Build/Data/Weapons.txt:1\n"},
      {"Weapons.txt", Edited("Weapons.txt", " Elf ", " Halbelf "), "Value not found: Elf\n"
                                                                   "Build/Data/Weapons.txt:1\n"},
      {"Weapons.txt", Edited("Weapons.txt", "SpecialType", "Gruppe"),
       "Value not found: SpecialType\nBuild/Data/Weapons.txt:1\n"},
  };
  // Every refused table ends with the same closing line, so the cases give only the part before
  // it.
  for (const Case& c : cases)
    EXPECT_EQ(BuildWith(c.table, c.bytes), c.output + "Quitting due to error\n") << c.output;
}

// A script that does not compile ends the build with the list's message; a later script of the
// same record is not compiled.
TEST_F(ItemTableTest, AScriptErrorNamesTheListAndTheRecord) {
  // Each row puts "v=", which does not match the script grammar, into one script of a new record.
  // The first race case puts it in the first script list, at column 11; the second puts it in the
  // last list, at column 32. The expected position points at where that script starts.
  struct Case {
    const char* table;
    std::string row;
    std::string message;
  } cases[] = {
      {"Races.txt", "Ork 1 3 1 v=; 0;0;0;0;0;0; 9 ; 0 ;\n",
       "Error in Race Script Ork\nBuild/Data/Races.txt:8:11\n"},
      {"Races.txt", "Ork 1 3 1 ; 0;0;0;0;0;0; 9 ; 0 v=;\n",
       "Error in Race Script Ork\nBuild/Data/Races.txt:8:32\n"},
      {"Effects.txt", "Eisig 1 0 0 0 0 0 0 0 0 0 0 0 1 1 1 1 1 1 1 v=; ; ; 0\n",
       "Error in Effect Script Eisig\nBuild/Data/Effects.txt:6:45\n"},
      {"Effects.txt", "Eisig 1 0 0 0 0 0 0 0 0 0 0 0 1 1 1 1 1 1 1 ; ; v=; 0\n",
       "Error in Effect Script Eisig\nBuild/Data/Effects.txt:6:49\n"},
      {"Specific.txt", "Eisdolch Dolch 100 v=; ; 1 1 1 1\n",
       "Error in Specific Script Eisdolch\nBuild/Data/Specific.txt:5:20\n"},
      {"Equipment.txt", "Keule 0 1 W6 0 0 20 2 1 5 0 0 0 0 0 0 0 1 v=; 0 0\n",
       "Error in Equipment Script Keule\nBuild/Data/Equipment.txt:9:43\n"},
  };
  for (const Case& c : cases) {
    std::string output = BuildWith(c.table, ReadTable(c.table) + c.row);
    // The grammar's report comes first, and its text in between depends on the parser. Only the
    // start and the end of the output are compared.
    EXPECT_EQ(output.rfind("Content does not match Grammar near:\n\n", 0), 0u) << output;
    std::string end = c.message + "Quitting due to error\n";
    ASSERT_GE(output.size(), end.size()) << output;
    // The end names the list and the record, then quits. No later script's message follows.
    EXPECT_EQ(output.substr(output.size() - end.size()), end);
  }
}

}  // namespace
