// The developer tool prints the lists of a Build folder and any record in full.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "tests/ruledb/ruledb_test_support.h"

namespace {

// The tool's standard output for the arguments, run on the working folder.
std::string RunTool(const std::string& arguments) {
  // The tool path is put in single quotes so a path with spaces stays one shell word, "." points
  // the tool at the working folder the fixture fills, and 2>&1 folds the tool's error output into
  // the text, so a failed expectation shows it.
  std::string command = std::string("'") + ZUV_SOURCE_TOOL + "' . " + arguments + " 2>&1";
  FILE* pipe = popen(command.c_str(), "r");
  std::string out;
  char chunk[4096];
  // Reads the pipe in 4096-byte chunks until fread returns 0 at the end of the output; appending
  // with the count n keeps any zero bytes in the result.
  for (size_t n; (n = fread(chunk, 1, sizeof(chunk), pipe)) > 0;) out.append(chunk, n);
  pclose(pipe);
  return out;
}

using SourceToolTest = RuleFolder;

// With no arguments the tool prints the count of each list; with a list name it prints that list's
// names numbered from 1; with a name as well it prints every record of that name in full, so
// "Specials Wissen" yields the two records [1] and [2].
TEST_F(SourceToolTest, PrintsCountsNamesAndRecords) {
  std::string counts = RunTool("");
  EXPECT_NE(counts.find("\nChars 4\n"), std::string::npos) << counts;
  EXPECT_NE(counts.find("\nSpecials 4\n"), std::string::npos) << counts;
  EXPECT_NE(counts.find("Attributes: Stärke Geschicklichkeit"), std::string::npos) << counts;
  EXPECT_NE(RunTool("Regions").find("1: Südreich\n"), std::string::npos);
  std::string specials = RunTool("Specials Wissen");
  EXPECT_NE(specials.find("[1]\nName: Wissen\nType: 1\nSpellLevel: 5\n"), std::string::npos)
      << specials;
  EXPECT_NE(specials.find("[2]\nName: Wissen\nType: 2\n"), std::string::npos) << specials;
  // Profiles must follow Monsters on the very next line, so this checks both the count and the
  // order of the lists.
  EXPECT_NE(counts.find("\nMonsters 2\nProfiles 0\n"), std::string::npos) << counts;
  std::string monster = RunTool("Monsters Knochenwurm");
  EXPECT_NE(monster.find("Type: Untoter\nSize: Groß\n"), std::string::npos) << monster;
  EXPECT_NE(monster.find("Attack 2: Schwanz 2 x1 -0 1W8+2 kind 1\n"), std::string::npos) << monster;
  EXPECT_NE(monster.find("SpellChar: [Kleriker 3]\n"), std::string::npos) << monster;
  EXPECT_NE(monster.find("SpellResistance: 15\n"), std::string::npos) << monster;
}

TEST_F(SourceToolTest, PrintsTheFeatSkillSpellRaceAndItemLists) {
  EXPECT_NE(RunTool("").find("\nFeats 10\nEquipment 6\nSkills 3\nRaces 5\nSpells 4\n"),
            std::string::npos);
  std::string feat = RunTool("Feats Doppelschlag");
  EXPECT_NE(feat.find("Probability: 5 1 1 0\n"), std::string::npos) << feat;
  EXPECT_NE(feat.find("Req: 21072 7 16711 6 20299 13\nSkillReq: 0 4\nRel: 0 1\n"),
            std::string::npos)
      << feat;
  EXPECT_NE(RunTool("Races").find("5: Monster\n"), std::string::npos);
  std::string dagger = RunTool("Equipment Dolch");
  EXPECT_NE(dagger.find("ClassProb: 6 4 4 3\nRaceProb: 2 2 5 4 5\n"), std::string::npos) << dagger;
  // Dolch prints a ClassProb line and Seil prints none, so the tool leaves that line out for some
  // records instead of printing an empty one.
  EXPECT_EQ(RunTool("Equipment Seil").find("ClassProb"), std::string::npos);
  EXPECT_NE(RunTool("Spells Heilen").find("ClassLevels: -1 1 1 2\n"), std::string::npos);
  EXPECT_NE(RunTool("Effects Wachsamkeit").find("SkillBoost: 0 0 2 1 -1 3\n"), std::string::npos);
}

}  // namespace
