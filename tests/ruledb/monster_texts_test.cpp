// The monster and template descriptions: paragraphs, includes and their limits, the spell
// resistance, and file names matched without regard to case.
#include "ruledb/monster_texts.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <initializer_list>
#include <string>

#include "base/cp1252_literal.h"
#include "ruledb/source.h"
#include "tests/base/log_probe.h"
#include "tests/ruledb/ruledb_test_support.h"

namespace {

using namespace debugspace;

const std::string FOLDER = "Build/MonsterText/";

// The fixture's Build/MonsterText (goblin, Knochenwurm, Untote, Dunkel, Keins, Skelett,
// Halbdrache and the dot file .Notizen) and the files a test adds.
class MonsterTextTest : public RuleFolder {
 protected:
  void SetUp() override {
    RuleFolder::SetUp();
    MakeDeathTestBlocks();
    firstId = AllocNextId();
    ForgetSource();
  }
  void TearDown() override {
    Forget();
    EXPECT_EQ(LeftSince(firstId), 0);
    RuleFolder::TearDown();
  }
  // Monsters and templates of these names.
  static void Creatures(std::initializer_list<const char*> monsters,
                        std::initializer_list<const char*> templates) {
    Forget();
    SetList(&TheSource.Monsters, &TheSource.MonstersCount, monsters);
    SetList(&TheSource.Templates, &TheSource.TemplatesCount, templates);
  }
  static void Forget() {
    Unset(&TheSource.Monsters, &TheSource.MonstersCount);
    Unset(&TheSource.Templates, &TheSource.TemplatesCount);
  }
  // The description the monster Probe gets from a file of these bytes.
  static std::string DescriptionOf(const std::string& bytes, int32_t* spellResistance) {
    WriteWholeFile(FOLDER + "Probe", bytes);
    Creatures({"Probe"}, {});
    InitMonsterDesc();
    *spellResistance = TheSource.Monsters[0].SpellResistance;
    std::string text = TheSource.Monsters[0].description.Text();
    remove((FOLDER + "Probe").c_str());
    return text;
  }
  // What InitMonsterDesc prints before its fatal exit.
  static std::string FailureOf(std::initializer_list<const char*> monsters,
                               std::initializer_list<const char*> templates) {
    Creatures(monsters, templates);
    return FatalOutputOf([] { InitMonsterDesc(); });
  }
  int32_t firstId = 0;
};

// The lines of a paragraph join with blanks; an empty line, and the end of the file after a
// line break, are a line break each; the file's text ends with one more.
TEST_F(MonsterTextTest, LinesJoinIntoParagraphs) {
  struct Case {
    std::string bytes;
    std::string text;
  } cases[] = {
      {"A\nB", "A B \n"},
      {"A\nB\n", "A B \n\n"},
      {"A\n\nB\n", "A \nB \n\n"},
      {"A\r\nB\r\n", "A B \n\n"},
      {"A\rB\nC", "A C \n"},  // a line ends at its first carriage return
      {"", "\n\n"},
      {std::string(8195, 'x'), std::string(8190, 'x') + " xxxxx \n"},
  };
  for (const Case& c : cases) {
    int32_t spellResistance = -1;
    EXPECT_EQ(DescriptionOf(c.bytes, &spellResistance), c.text) << c.bytes;
    EXPECT_EQ(spellResistance, 0);
  }
}

TEST_F(MonsterTextTest, TheSpellResistanceLeavesTheText) {
  struct Case {
    std::string bytes;
    std::string text;
    int32_t spellResistance;
  } cases[] = {
      {"Spell Resistance 23\n\nWeiter\n", "Weiter \n\n", 23},
      {"Vorher\n\nSpell Resistance 23\n\nNachher", "Vorher \nNachher \n", 23},
      // Its line is its paragraph: it goes up to the next line break.
      {"Text Spell Resistance 7\nnoch", "Text ", 7},
      {"Spell Resistance x1\n", "Spell Resistance x1 \n\n", 0},
      {"spell resistance 7", "spell resistance 7 \n", 0},
  };
  for (const Case& c : cases) {
    int32_t spellResistance = -1;
    EXPECT_EQ(DescriptionOf(c.bytes, &spellResistance), c.text) << c.bytes;
    EXPECT_EQ(spellResistance, c.spellResistance) << c.bytes;
  }
}

// The armour and shield a monster wears, and what they cost it, are lines of their own like its
// spell resistance, in any order; a file without them wears nothing.
TEST_F(MonsterTextTest, TheWornArmourAndShieldLeaveTheText) {
  struct Case {
    std::string bytes;
    std::string text;
    int32_t spellResistance, armour, shield, armourPenalty, shieldPenalty, speed;
  } cases[] = {
      {"Worn Armour 2\n\nWorn Shield 1\n\nText", "Text \n", 0, 2, 1, 0, 0, 0},
      {"Text\n\nSpell Resistance 19\n\nWorn Armour 11\n", "Text \n\n", 19, 11, 0, 0, 0, 0},
      {"Worn Shield x\n", "Worn Shield x \n\n", 0, 0, 0, 0, 0, 0},
      {"Armour Check Penalty 3\n\nUnarmoured Speed 40\n\nWorn Armour 3\n\nText", "Text \n", 0, 3,
       0, 3, 0, 40},
      {"Text\n\nWorn Shield 2\n\nShield Check Penalty 2\n\nWorn Armour 4\n\n"
       "Armour Check Penalty 0\n",
       "Text \n\n", 0, 4, 2, 0, 2, 0},
  };
  for (const Case& c : cases) {
    int32_t spellResistance = -1;
    EXPECT_EQ(DescriptionOf(c.bytes, &spellResistance), c.text) << c.bytes;
    EXPECT_EQ(spellResistance, c.spellResistance) << c.bytes;
    const MonsterSource& m = TheSource.Monsters[0];
    EXPECT_EQ(m.WornArmour, c.armour) << c.bytes;
    EXPECT_EQ(m.WornShield, c.shield) << c.bytes;
    EXPECT_EQ(m.WornArmourPenalty, c.armourPenalty) << c.bytes;
    EXPECT_EQ(m.WornShieldPenalty, c.shieldPenalty) << c.bytes;
    EXPECT_EQ(m.UnarmouredSpeed, c.speed) << c.bytes;
  }
}

// Knochenwurm includes "untote", which includes "DUNKEL"; Skelett includes "Untote" too. The
// names match the files without regard to case; templates get no spell resistance.
TEST_F(MonsterTextTest, IncludesAndNamesOfAnyCase) {
  Creatures({"Knochenwurm", "GOBLIN"}, {"Keins", "Skelett", "Halbdrache"});
  InitMonsterDesc();
  const MonsterSource* m = TheSource.Monsters;
  const TemplateSource* t = TheSource.Templates;
  const std::string undead = "Untote kennen keinen Schlaf. Sie meiden das Licht. \n\n\n";
  EXPECT_EQ(m[0].description.Text(), "Ein Wurm aus Knochen. \n" + undead + "\n\n");
  EXPECT_EQ(m[0].SpellResistance, 15);
  EXPECT_STREQ(m[1].description.Text(),
               "Ein kleiner, gieriger Humanoide mit scharfen Zähnen. \nLebt in Höhlen. \n\n"_cp);
  EXPECT_STREQ(t[0].description.Text(), "Keine Schablone. \n");
  EXPECT_EQ(t[1].description.Text(), undead + "\n\n");
  EXPECT_STREQ(t[2].description.Text(), "Halb Drache, halb etwas anderes. \n");
  EXPECT_EQ(SourceText.Descriptions, nullptr);
}

// Umlauts must match exactly.
TEST_F(MonsterTextTest, OnlyAsciiLettersMatchWithoutRegardToCase) {
  WriteWholeFile(FOLDER + "B\xe4R", "Pelz");
  Creatures({"b\xe4r"}, {});
  InitMonsterDesc();
  EXPECT_STREQ(TheSource.Monsters[0].description.Text(), "Pelz \n");
  EXPECT_EQ(FailureOf({"B\xc4r"}, {}),
            "Could not Find Text for Monster B\xc3\x84r (Build/MonsterText/B\xc3\x84r)\n"
            "Quitting due to error\n");
}

TEST_F(MonsterTextTest, ACreatureWithoutAFileEndsTheBuild) {
  EXPECT_EQ(FailureOf({"Goblin"}, {"Keins", "Vampir"}),
            "Could not Find Text for Monster Vampir (Build/MonsterText/Vampir)\n"
            "Quitting due to error\n");
  ASSERT_EQ(system("rm -r Build/MonsterText"), 0);
  Creatures({}, {});
  InitMonsterDesc();
  EXPECT_EQ(FailureOf({}, {"Keins"}),
            "Could not Find Text for Monster Keins (Build/MonsterText/Keins)\n"
            "Quitting due to error\n");
}

// Every file of the folder is read, also when no creature bears its name.
TEST_F(MonsterTextTest, AFileThatCannotBeReadEndsTheBuild) {
  ASSERT_EQ(mkdir((FOLDER + "Alt").c_str(), 0755), 0);
  EXPECT_EQ(FailureOf({"Goblin"}, {}),
            "Error opening File Build/MonsterText/Alt\nQuitting due to error\n");
}

// An include names a file of the folder: never a path out of it, a dot file or a missing file.
TEST_F(MonsterTextTest, AnIncludeOfNoFileOfTheFolderEndsTheBuild) {
  struct Case {
    std::string bytes;
    std::string output;
  } cases[] = {
      {"include ../Data/Size.txt\n", "Error opening File Build/MonsterText/../Data/Size.txt\n"},
      {"include .Notizen\n", "Error opening File Build/MonsterText/.Notizen\n"},
      {"Text\ninclude   Nirgends  und mehr\n", "Error opening File Build/MonsterText/Nirgends\n"},
      {"include\n", "Error opening File Build/MonsterText/\n"},
  };
  for (const Case& c : cases) {
    WriteWholeFile(FOLDER + "Probe", c.bytes);
    EXPECT_EQ(FailureOf({}, {}), c.output + "Quitting due to error\n") << c.bytes;
  }
}

TEST_F(MonsterTextTest, AnIncludeLoopEndsTheBuild) {
  WriteWholeFile(FOLDER + "Schleife", "Kreis\ninclude SCHLEIFE\n");
  EXPECT_EQ(FailureOf({}, {}),
            "Include Loop in Build/MonsterText/Schleife: Build/MonsterText/Schleife is being read "
            "already\nQuitting due to error\n");
  remove((FOLDER + "Schleife").c_str());
  // Whichever of the two is read first, the other one includes it again.
  WriteWholeFile(FOLDER + "Ping", "include pong\n");
  WriteWholeFile(FOLDER + "Pong", "include ping\n");
  std::string output = FailureOf({}, {});
  EXPECT_TRUE(output ==
                  "Include Loop in Build/MonsterText/Pong: Build/MonsterText/Ping is being "
                  "read already\nQuitting due to error\n" ||
              output ==
                  "Include Loop in Build/MonsterText/Ping: Build/MonsterText/Pong is being "
                  "read already\nQuitting due to error\n")
      << output;
}

// A chain of 17 files reads whole; an 18th file is one too deep.
TEST_F(MonsterTextTest, IncludesNestSixteenDeep) {
  auto name = [](int i) { return "Tiefe" + std::string(i < 10 ? "0" : "") + std::to_string(i); };
  std::string expected;
  for (int i = 0; i <= 16; i++) {
    WriteWholeFile(FOLDER + name(i), name(i) + (i < 16 ? "\ninclude " + name(i + 1) : ""));
    expected += name(i) + " ";
  }
  expected += std::string(17, '\n');
  Creatures({"Tiefe00"}, {});
  InitMonsterDesc();
  EXPECT_EQ(TheSource.Monsters[0].description.Text(), expected);
  WriteWholeFile(FOLDER + name(16), "include " + name(17));
  WriteWholeFile(FOLDER + name(17), "Boden");
  EXPECT_EQ(FailureOf({}, {}),
            "Include Depth Overflow in Build/MonsterText/Tiefe16, Increase MAX_INCLUDE_DEPTH!\n"
            "Quitting due to error\n");
}

}  // namespace
