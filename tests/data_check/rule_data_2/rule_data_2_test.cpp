// Checks of the rule tables for spells, powers, equipment, weapons, magic effects and specific
// items, read from the converted build folder (code page 1252) as the program reads them: the
// invariants that the generator relies on (names it looks up, values it divides by, weights
// that must leave something to choose, scripts that must match the grammar).
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "base/cp1252_literal.h"
#include "tests/data_check/data_tables.h"

namespace {

// Reports whether any of the six tables read by the cross-table checks is absent, so that those
// checks skip instead of failing.
bool NeedsRuleDataOne() {
  return !Data("Characters.txt").present || !Data("Races.txt").present ||
         !Data("Domains.txt").present || !Data("Schools.txt").present ||
         !Data("Skills.txt").present || !Data("Boni.txt").present;
}

// Skips the running test while NeedsRuleDataOne is true. It expands to a bare if statement, so it
// is used as a statement of its own at the top of a test.
#define REQUIRE_RULE_DATA_ONE()                                                  \
  if (NeedsRuleDataOne()) GTEST_SKIP() << "the class, race and name tables are not there yet"

// ---------------------------------------------------------------------------------------------

struct TableShape {
  const char* file;
  // Lower bound on the number of data rows. A value of 0 asks for no rows; the table's presence is
  // still asserted by the field-count test.
  int minimumRows;
};

const TableShape OUR_TABLES[] = {
    {"Spells.txt", 500}, {"Spells2.txt", 0},   {"Powers.txt", 200},  {"Equipment.txt", 120},
    {"Weapons.txt", 40}, {"Effects.txt", 80},  {"Specific.txt", 40},
};

// A row shorter or longer than the header would shift every column read through At, so each row
// must match the header's count exactly. A missing table stops the test at that table.
TEST(RuleDataTwo, EveryRecordHasAsManyFieldsAsTheHeader) {
  for (const TableShape& shape : OUR_TABLES) {
    const Table& t = Data(shape.file);
    ASSERT_TRUE(t.present) << shape.file;
    for (const auto& row : t.rows)
      EXPECT_EQ(row.size(), t.header.size()) << shape.file << ": " << Shown(row[0]);
  }
}

TEST(RuleDataTwo, EveryTableHoldsItsLeastNumberOfRecords) {
  // The row count is cast to int to compare with the signed minimum.
  for (const TableShape& shape : OUR_TABLES)
    EXPECT_GE(int(Data(shape.file).rows.size()), shape.minimumRows) << shape.file;
}

// A list by the key that names it (in a profile), its table and the column
// its entries are looked up in.
struct NamedList {
  const char* key;
  const char* file;
  const char* column;
};

const NamedList LISTS[] = {
    {"equipment", "Equipment.txt", "Name"}, {"effect", "Effects.txt", "Effect"},
    {"spell", "Spells.txt", "Name"},        {"power", "Powers.txt", "Name"},
    {"specific", "Specific.txt", "Name"},   {"bonus", "Boni.txt", "Name"},
};

TEST(RuleDataTwo, NamesAreUniqueWithinAList) {
  // Domain-only spell rows repeat the name of the spell whose further domain they carry: the
  // look-up finds the first row, which holds the class levels.
  for (const NamedList& l : LISTS) {
    const Table& t = Data(l.file);
    std::set<std::string> seen;
    // Index of the column that holds the looked-up names.
    int name = t.Column(l.column);
    for (size_t r = 0; r < t.rows.size(); r++) {
      const std::string& n = t.rows[r][size_t(name)];
      // The first row with a name always passes; only repeats go on to the domain-only check.
      if (seen.insert(n).second) continue;
      // A repeat can pass only in Spells.txt, only when it names a domain, and only when every
      // class-level column holds -1. A second row with Domäne set and all class columns at -1
      // passes; one that gives any class a level fails.
      bool domainOnly = std::string(l.file) == "Spells.txt" && t.At(r, "Domäne"_cp) != "-";
      // Starts at column 2, so the first two columns are skipped, and passes over the domain,
      // school and Convert columns, which hold no class levels.
      for (size_t c = 2; domainOnly && c < t.header.size(); c++) {
        const std::string& h = t.header[c];
        if (h == "Domäne"_cp || h == "Domäne2"_cp || h == "DomäneL"_cp || h == "Schule" ||
            h == "Convert")
          continue;
        if (Num(t.rows[r][c]) != -1) domainOnly = false;
      }
      EXPECT_TRUE(domainOnly) << l.file << ": " << Shown(n) << " twice";
    }
  }
}

// ---------------------------------------------------------------------------------------------
// Scripts

struct ScriptColumn {
  const char* file;
  const char* column;
};

const ScriptColumn SCRIPT_COLUMNS[] = {
    {"Equipment.txt", "Script"}, {"Effects.txt", "EffectScript"},
    {"Effects.txt", "Variable"}, {"Specific.txt", "Script"},
};

TEST(RuleDataTwo, EveryScriptMatchesTheGrammar) {
  // A null grammar stops the test, since no script could be matched.
  Grammar* g = ScriptGrammar();
  ASSERT_NE(g, nullptr);
  for (const ScriptColumn& sc : SCRIPT_COLUMNS) {
    const Table& t = Data(sc.file);
    int c = t.Column(sc.column);
    // A missing column stops the whole test, because its index would be negative.
    ASSERT_GE(c, 0) << sc.file << " " << sc.column;
    for (const auto& row : t.rows) {
      std::string tree;
      // tree receives the parse output, but only whether the script matched is checked.
      EXPECT_TRUE(MatchScript(g, row[size_t(c)], &tree))
          << sc.file << ": " << Shown(row[0]) << ": " << Shown(row[size_t(c)]);
    }
  }
}

// The names outside strings, and for every call of func_addbonus its third argument.
void ScanScript(const std::string& s, std::vector<std::string>* names,
                std::vector<std::string>* bonusTypes) {
  // Called back once per name outside strings, with the name's index i. The func_addbonus scan
  // walks forward from that index.
  ForEachScriptName(s, [&](const std::string& name, size_t i) {
    names->push_back(name);
    if (name != "func_addbonus") return;
    // depth counts the open parentheses seen from the name on, so inside the call's own
    // parentheses it is 1. argument starts at 1 and counts the commas seen at that depth.
    int depth = 0, argument = 1;
    std::string text;
    for (size_t k = i; k < s.size(); k++) {
      char c = s[k];
      // A quoted text is skipped whole, so commas and parentheses inside it are not counted. It
      // ends at the next occurrence of the same quote character that opened it.
      if (c == '\'' || c == '"') {
        size_t end = s.find(c, k + 1);
        if (end == std::string::npos) break;  // an unclosed text ends the call
        // Only text quoted directly in the third argument is kept; if there are two texts there,
        // the later one wins. In func_addbonus(a, 2, 'X') the quote is reached with argument 3 and
        // depth 1, so text becomes X.
        if (argument == 3 && depth == 1) text = s.substr(k + 1, end - k - 1);
        k = end;
      } else if (c == '(') {
        depth++;
      } else if (c == ')') {
        // The closing parenthesis that brings depth back to 0 ends the call.
        if (--depth == 0) break;
      } else if (c == ',' && depth == 1) {
        argument++;
      }
    }
    // One entry is pushed for each func_addbonus call, even when its third argument held no quoted
    // text.
    bonusTypes->push_back(text);
  });
}

// The names and bonus types of every script of SCRIPT_COLUMNS, with "file: record" for messages.
struct ScannedScript {
  // Label for failure messages: the file name and the row's first field.
  std::string owner;
  std::vector<std::string> names, bonusTypes;
};

// Every row of every script column is scanned, so each Effects.txt row appears twice: once for
// EffectScript and once for Variable. Each call scans everything again.
std::vector<ScannedScript> ScannedScripts() {
  std::vector<ScannedScript> out;
  for (const ScriptColumn& sc : SCRIPT_COLUMNS) {
    const Table& t = Data(sc.file);
    for (size_t r = 0; r < t.rows.size(); r++) {
      ScannedScript s{std::string(sc.file) + ": " + Shown(t.rows[r][0]), {}, {}};
      ScanScript(t.At(r, sc.column), &s.names, &s.bonusTypes);
      out.push_back(s);
    }
  }
  return out;
}

TEST(RuleDataTwo, ScriptsUseOnlyCharacterVariablesAndRegisters) {
  // The variable list's size is pinned, so any change to that list fails here before the name
  // checks run.
  ASSERT_EQ(SCRIPT_VARIABLES.size(), 90u);
  for (const ScannedScript& s : ScannedScripts())
    for (const std::string& n : s.names)
      EXPECT_TRUE(IsKnownScriptName(n)) << s.owner << ": " << n;
}

TEST(RuleDataTwo, ParameterTextsStayOnOneLine) {
  // After func_subtext every text goes into the effect's parameter, shown in brackets behind
  // its name: a line break there (func_appendtext_b) breaks the item line.
  for (const ScannedScript& s : ScannedScripts()) {
    // sub tells whether func_subtext was the later of func_subtext and func_maintext so far. It
    // restarts at false for each script.
    bool sub = false;
    for (const std::string& n : s.names) {
      if (n == "func_subtext") sub = true;
      if (n == "func_maintext") sub = false;
      // Names are taken in script order, so func_appendtext_b fails only between a func_subtext
      // and the next func_maintext.
      EXPECT_FALSE(sub && n == "func_appendtext_b") << s.owner;
    }
  }
}

TEST(RuleDataTwo, BonusTypesAndSkillsNamedByTheItemsExist) {
  REQUIRE_RULE_DATA_ONE();
  const Table& bonuses = Data("Boni.txt");
  const Table& skills = Data("Skills.txt");
  for (const ScannedScript& s : ScannedScripts())
    for (const std::string& b : s.bonusTypes)
      EXPECT_GE(bonuses.Find(b), 0) << s.owner << ": " << Shown(b);
  for (const char* file : {"Effects.txt", "Specific.txt"}) {
    const Table& t = Data(file);
    for (size_t r = 0; r < t.rows.size(); r++)
      for (std::string item : Items(t.At(r, "SkillBoost"))) {
        // A SkillBoost item has the form skill, an optional :bonus, then a comma and an amount;
        // the amount must be above 0.
        size_t comma = item.find(',');
        ASSERT_NE(comma, std::string::npos) << Shown(item);
        EXPECT_GT(Num(item.substr(comma + 1)), 0) << Shown(item);
        // Cutting at the comma and then at the colon leaves the skill name. For "Skill:Type,2" the
        // test checks amount 2, then Type in Boni.txt, then Skill in Skills.txt.
        item.resize(comma);
        size_t colon = item.find(':');
        if (colon != std::string::npos) {
          EXPECT_GE(bonuses.Find(item.substr(colon + 1)), 0) << Shown(item);
          item.resize(colon);
        }
        EXPECT_GE(skills.Find(item), 0) << file << ": " << Shown(t.rows[r][0]) << ": "
                                        << Shown(item);
      }
  }
}

// ---------------------------------------------------------------------------------------------
// Equipment and weapons

TEST(RuleDataTwo, EquipmentFieldsStayInTheirRanges) {
  const Table& t = Data("Equipment.txt");
  for (size_t r = 0; r < t.rows.size(); r++) {
    std::string name = Shown(t.rows[r][0]);
    int type = Num(t.At(r, "EquipType"));
    // EquipType must lie in 0..13. The checks below read 0 as weapon, 1 as armour, 2 as shield and
    // 10 as trade good.
    EXPECT_TRUE(type >= 0 && type <= 13) << name;
    // The Damage2 field must begin with the letter W.
    EXPECT_EQ(t.At(r, "Damage2")[0], 'W') << name;
    EXPECT_GE(Num(t.At(r, "Price")), 0) << name;
    // A trade good is bought by dividing the treasure by its price.
    if (type == 10) {
      // A trade good priced 0 would make that division a division by zero.
      EXPECT_GE(Num(t.At(r, "Price")), 1) << name;
    }
    // The armour choice divides the weight twice by the spell failure for spellcasters.
    if (type == 1 && Num(t.At(r, "Prob")) > 0) {
      // Only armour that can be chosen (Prob above 0) is checked, since a SpellF of 0 would be the
      // divisor.
      EXPECT_GE(Num(t.At(r, "SpellF")), 1) << name;
    }
    if (type == 1) {
      EXPECT_TRUE(Num(t.At(r, "Type")) >= 0 && Num(t.At(r, "Type")) <= 2) << name;
    }
    // The Type of a weapon or shield picks its proficiency feat: weapons 0 simple, 1 martial,
    // 2 exotic; shields have only the one grade 0.
    if (type == 0) {
      EXPECT_TRUE(Num(t.At(r, "Type")) >= 0 && Num(t.At(r, "Type")) <= 2) << name;
    }
    if (type == 2) {
      EXPECT_EQ(Num(t.At(r, "Type")), 0) << name;
    }
    if (type == 0) {
      int kind = Num(t.At(r, "AttackType"));
      // A weapon's attack type may only be 1, 2 or 4. The finesse and bow tests read 4 as ranged.
      EXPECT_TRUE(kind == 1 || kind == 2 || kind == 4) << name;
    }
  }
}

TEST(RuleDataTwo, CompositeBowsCarryTheNameTheBowStepTestsFor) {
  // The weapon step gives a bow whose name contains this text a strength rating.
  const Table& t = Data("Equipment.txt");
  int bows = 0;
  for (size_t r = 0; r < t.rows.size(); r++) {
    // The code-page literal matches the name's bytes as stored in the converted table.
    if (t.rows[r][0].find("MächtigerKomposit"_cp) == std::string::npos) continue;
    EXPECT_EQ(Num(t.At(r, "EquipType")), 0) << Shown(t.rows[r][0]);
    EXPECT_EQ(Num(t.At(r, "AttackType")), 4) << Shown(t.rows[r][0]);
    bows++;
  }
  // At least one such bow must exist, so renaming all of them cannot pass unnoticed.
  EXPECT_GT(bows, 0);
}

TEST(RuleDataTwo, EveryChosenWeaponHasWeights) {
  const Table& eq = Data("Equipment.txt");
  const Table& w = Data("Weapons.txt");
  std::set<std::string> weighted;
  for (const auto& row : w.rows) {
    // Each Weapons.txt row is keyed by its first field. That field must name an equipment row of
    // EquipType 0, and it may appear only once.
    int e = eq.Find(row[0]);
    ASSERT_GE(e, 0) << Shown(row[0]);
    EXPECT_EQ(Num(eq.At(size_t(e), "EquipType")), 0) << Shown(row[0]);
    EXPECT_TRUE(weighted.insert(row[0]).second) << Shown(row[0]) << " twice";
  }
  for (size_t r = 0; r < eq.rows.size(); r++) {
    // Only weapons with Prob above 0 can be chosen, so only they need a row of weights.
    if (Num(eq.At(r, "EquipType")) == 0 && Num(eq.At(r, "Prob")) > 0) {
      EXPECT_TRUE(weighted.count(eq.rows[r][0])) << Shown(eq.rows[r][0]);
    }
  }
}

// Weapon Finesse serves the weapons the column Finesse marks: every light melee weapon (one size
// below the one-handed ones) is marked, a ranged one never, and no mark is other than 0 or 1.
TEST(RuleDataTwo, FinesseMarksTheLightMeleeWeaponsAndNoRangedOne) {
  const Table& eq = Data("Equipment.txt");
  const Table& w = Data("Weapons.txt");
  // The column must exist before its values are read through At.
  ASSERT_GE(w.Column("Finesse"), 0);
  for (size_t r = 0; r < w.rows.size(); r++) {
    int e = eq.Find(w.rows[r][0]);
    ASSERT_GE(e, 0) << Shown(w.rows[r][0]);
    int finesse = Num(w.At(r, "Finesse"));
    bool ranged = Num(eq.At(size_t(e), "AttackType")) == 4;
    // A Size below 0 counts as light.
    bool light = Num(eq.At(size_t(e), "Size")) < 0;
    EXPECT_TRUE(finesse == 0 || finesse == 1) << Shown(w.rows[r][0]);
    if (ranged) {
      EXPECT_EQ(finesse, 0) << Shown(w.rows[r][0]);
    }
    if (light && !ranged) {
      EXPECT_EQ(finesse, 1) << Shown(w.rows[r][0]);
    }
  }
}

TEST(RuleDataTwo, WeaponsTableHasAColumnForEveryClassAndRace) {
  REQUIRE_RULE_DATA_ONE();
  const Table& w = Data("Weapons.txt");
  const Table& classes = Data("Characters.txt");
  for (size_t r = 0; r < classes.rows.size(); r++) {
    // A Derrive of ";" means the class is served by the column under its own name; otherwise the
    // column named in Derrive serves it.
    std::string derive = classes.At(r, "Derrive");
    std::string column = derive == ";" ? classes.At(r, "Name") : derive;
    EXPECT_GE(w.Column(column), 0) << Shown(column);
  }
  const Table& races = Data("Races.txt");
  for (size_t r = 0; r < races.rows.size(); r++) {
    std::string parent = races.At(r, "SubRace");
    // A race with its own column passes. One without must name a parent in SubRace whose column
    // exists; only that one step of parentage is followed.
    if (w.Column(races.At(r, "Name")) >= 0) continue;
    EXPECT_NE(parent, ";") << Shown(races.At(r, "Name"));
    EXPECT_GE(w.Column(parent), 0) << Shown(races.At(r, "Name"));
  }
  // Every class and race finds some weapon of each kind it may be given.
  for (size_t c = 2; c < w.header.size(); c++) {
    int sum = 0;
    for (const auto& row : w.rows) sum += Num(row[c]);
    EXPECT_GT(sum, 0) << Shown(w.header[c]);
  }
}

// ---------------------------------------------------------------------------------------------
// Effects and specific items

const char* const ITEM_KINDS[] = {"Weapon", "Armor",  "Shield", "Helmet", "Gloves",   "Boots",
                                  "Belt",   "Cloak",  "Ring",   "Amulet", "Westment", "Bracers"};

TEST(RuleDataTwo, ChoosableEffectsHaveCostsAndWeights) {
  const Table& t = Data("Effects.txt");
  for (size_t r = 0; r < t.rows.size(); r++) {
    std::string name = Shown(t.rows[r][0]);
    int weight = 0;
    // weight sums the effect's weights over all twelve item kinds.
    for (const char* kind : ITEM_KINDS) weight += Num(t.At(r, kind));
    // groups sums the four class-group columns; 0 means the effect belongs to no group.
    int groups = Num(t.At(r, "Fight")) + Num(t.At(r, "Mage")) + Num(t.At(r, "Shadow")) +
                 Num(t.At(r, "Cleric"));
    int multi = Num(t.At(r, "Multi")), ranged = Num(t.At(r, "Ranged"));
    EXPECT_TRUE(multi >= 0 && multi <= 2) << name;
    EXPECT_TRUE(ranged >= -1 && ranged <= 1) << name;
    // A ranged effect (Ranged 1 or -1) may carry weight only on weapons: the sum over all kinds
    // must equal the Weapon column alone.
    if (ranged != 0) {
      EXPECT_EQ(weight, Num(t.At(r, "Weapon"))) << name;
    }
    // Effects with no weight, or with Multi 2, are left out of the cost and group checks.
    if (weight == 0 || multi == 2) continue;
    // The weight is multiplied by Cost and by Cost2 / 100: both must leave it above 0.
    EXPECT_GE(Num(t.At(r, "Cost")), 1) << name;
    // Cost2 / 100 is integer division, so a Cost2 of 99 gives 0 and would wipe out the weight.
    EXPECT_GE(Num(t.At(r, "Cost2")), 100) << name;
    EXPECT_GT(groups, 0) << name;
  }
  // These two effects are looked up by name in the Effect column and must have valid costs
  // whatever their weights.
  for (std::string named : {"ZusatzZauber", "FertigkeitsBon"}) {
    int r = t.Find(named, "Effect");
    ASSERT_GE(r, 0) << named;
    EXPECT_GE(Num(t.At(size_t(r), "Cost")), 1) << named;
    EXPECT_GE(Num(t.At(size_t(r), "Cost2")), 100) << named;
  }
}

TEST(RuleDataTwo, SpecificItemsStandOnEquipmentAndTheFirstIsNeverChosen) {
  const Table& t = Data("Specific.txt");
  const Table& eq = Data("Equipment.txt");
  // The table must not be empty, because row 0 is treated as the placeholder.
  ASSERT_FALSE(t.rows.empty());
  for (size_t r = 0; r < t.rows.size(); r++) {
    std::string name = Shown(t.rows[r][0]);
    // The On field must name a row of Equipment.txt that the item is built on.
    EXPECT_GE(eq.Find(t.At(r, "On")), 0) << name;
    int groups = Num(t.At(r, "Fight")) + Num(t.At(r, "Mage")) + Num(t.At(r, "Shadow")) +
                 Num(t.At(r, "Divine"));
    // Row 0 must belong to no group so it is never chosen. Every later row needs a group and a
    // price above 0.
    if (r == 0) {
      EXPECT_EQ(groups, 0) << "the placeholder must never be chosen";
    } else {
      EXPECT_GT(groups, 0) << name;
      EXPECT_GT(Num(t.At(r, "Price")), 0) << name;
    }
  }
}

// ---------------------------------------------------------------------------------------------
// Spells and powers

struct ClassInfo {
  std::string name;
  // spontan is bit 0 of SpontanCast and convert is SpontanCast halved. SpontanCast 3 gives spontan
  // 1 and convert 1; SpontanCast 2 gives 0 and 1.
  int spellType, spontan, convert, specialize;
  std::string copySpells;
};

std::vector<ClassInfo> Classes() {
  std::vector<ClassInfo> out;
  const Table& t = Data("Characters.txt");
  for (size_t r = 0; r < t.rows.size(); r++) {
    int sc = Num(t.At(r, "SpontanCast"));
    out.push_back({t.At(r, "Name"), Num(t.At(r, "SpellType")), sc & 1, sc / 2,
                   Num(t.At(r, "Specialize")), t.At(r, "CopySpells")});
  }
  return out;
}

// The spell level of every spell for every class after the class lists and the copies.
std::vector<std::vector<int>> ClassLevels(const std::vector<ClassInfo>& classes) {
  const Table& t = Data("Spells.txt");
  // -1 marks a spell that is not on a class's list. Rows follow the rows of Spells.txt, and
  // columns follow classes.
  std::vector<std::vector<int>> levels(t.rows.size(), std::vector<int>(classes.size(), -1));
  for (size_t c = 0; c < classes.size(); c++) {
    // A class with no column in Spells.txt keeps -1 everywhere unless the lists or a copy fill it
    // in.
    int column = t.Column(classes[c].name);
    for (size_t r = 0; column >= 0 && r < t.rows.size(); r++)
      levels[r][c] = Num(t.rows[r][size_t(column)]);
  }
  const Table& lists = Data("Spells2.txt");
  // A Spells2.txt row names a class in its first field and lists its spells per level under the
  // columns "0" to "9". These entries override the levels taken from Spells.txt.
  for (const auto& row : lists.rows) {
    size_t c = 0;
    while (c < classes.size() && classes[c].name != row[0]) c++;
    EXPECT_LT(c, classes.size()) << Shown(row[0]);
    for (int level = 0; level <= 9 && c < classes.size(); level++) {
      int column = lists.Column(std::to_string(level));
      EXPECT_GE(column, 0) << "Spells2.txt has no column " << level;
      if (column < 0) continue;
      for (const std::string& spell : Items(row[size_t(column)])) {
        int r = t.Find(spell);
        EXPECT_GE(r, 0) << Shown(spell);
        // A spell listed under two levels keeps the higher one, because levels are walked upward.
        if (r >= 0) levels[size_t(r)][c] = level;
      }
    }
  }
  // Copies run after both sources, so a copying class also takes over its source's list entries.
  // Classes are done in order, so copying from a class that copies later in that order takes the
  // source's levels before its own copy.
  for (size_t c = 0; c < classes.size(); c++) {
    if (classes[c].copySpells == ";") continue;
    size_t from = 0;
    while (from < classes.size() && classes[from].name != classes[c].copySpells) from++;
    EXPECT_LT(from, classes.size()) << Shown(classes[c].copySpells);
    for (size_t r = 0; from < classes.size() && r < levels.size(); r++)
      levels[r][c] = levels[r][from];
  }
  return levels;
}

// The most spells of a level that a spontaneous caster of a spell progression can know.
int MostKnown(int spellType, int level) {
  // Worked cases: progression 0 at level 4 needs 4 spells, progression 4 at level 7 needs none,
  // and any other progression needs none.
  switch (spellType) {
    case 0:
      return level == 0 ? 9 : level <= 2 ? 5 : level <= 5 ? 4 : 3;
    case 4:
      return level == 0 ? 6 : level <= 6 ? 5 : 0;
    default:
      return 0;
  }
}

TEST(RuleDataTwo, SpontaneousCastersNeverRunOutOfSpells) {
  REQUIRE_RULE_DATA_ONE();
  std::vector<ClassInfo> classes = Classes();
  std::vector<std::vector<int>> levels = ClassLevels(classes);
  const Table& t = Data("Spells.txt");
  int checked = 0;
  for (size_t c = 0; c < classes.size(); c++) {
    // Only spontaneous casters are counted.
    if (!classes[c].spontan) continue;
    for (int level = 0; level <= 9; level++) {
      int count = 0;
      for (size_t r = 0; r < levels.size(); r++) {
        if (levels[r][c] != level) continue;
        int p = Num(t.At(r, "Probability"));
        // A conversion spell of a converting class weighs Probability squared / 4.
        bool converted = classes[c].convert && Num(t.At(r, "Convert"));
        // A conversion spell counts only if p * p / 4 is above 0. With p = 1 it gives 0 and is not
        // counted; with p = 2 it gives 1 and is. Other spells count whatever their Probability.
        if (converted ? p * p / 4 > 0 : true) count++;
      }
      EXPECT_GE(count, MostKnown(classes[c].spellType, level))
          << Shown(classes[c].name) << " level " << level;
      checked++;
    }
  }
  // Fails if no class was checked at all, so an empty class table cannot pass.
  EXPECT_GT(checked, 0);
}

TEST(RuleDataTwo, SpecialistsFindASpellOfTheirSchoolAtEveryLevel) {
  REQUIRE_RULE_DATA_ONE();
  std::vector<ClassInfo> classes = Classes();
  std::vector<std::vector<int>> levels = ClassLevels(classes);
  const Table& t = Data("Spells.txt");
  const Table& schools = Data("Schools.txt");
  // At least two schools are needed, so that one remains once the last school is excluded.
  ASSERT_GE(schools.rows.size(), 2u);
  // The last school of the list is never a specialist's school.
  EXPECT_EQ(schools.rows.back()[0], "Allgemein");
  for (size_t c = 0; c < classes.size(); c++) {
    if (!classes[c].specialize) continue;
    for (int level = 0; level <= 9; level++) {
      bool any = false;
      for (size_t r = 0; r < levels.size(); r++) any = any || levels[r][c] == level;
      // Levels at which the class has no spell at all are skipped.
      if (!any) continue;
      // s + 1 < size leaves out the last school.
      for (size_t s = 0; s + 1 < schools.rows.size(); s++) {
        bool found = false;
        for (size_t r = 0; r < levels.size() && !found; r++)
          found = levels[r][c] == level && t.At(r, "Schule") == schools.rows[s][0];
        EXPECT_TRUE(found) << Shown(classes[c].name) << " " << Shown(schools.rows[s][0])
                           << " level " << level;
      }
    }
  }
}

TEST(RuleDataTwo, SpellsNameExistingDomainsSchoolsAndClasses) {
  REQUIRE_RULE_DATA_ONE();
  const Table& t = Data("Spells.txt");
  const Table& domains = Data("Domains.txt");
  const Table& schools = Data("Schools.txt");
  const Table& classes = Data("Characters.txt");
  for (size_t r = 0; r < t.rows.size(); r++) {
    std::string name = Shown(t.rows[r][0]);
    // Every spell's school must exist in Schools.txt.
    EXPECT_GE(schools.Find(t.At(r, "Schule")), 0) << name;
    std::string d1 = t.At(r, "Domäne"_cp), d2 = t.At(r, "Domäne2"_cp);
    if (d1 != "-") {
      EXPECT_GE(domains.Find(d1), 0) << name << " " << Shown(d1);
    }
    // "-" means no domain; Domäne2 is checked only when Domäne is set.
    if (d1 != "-" && d2 != "-") {
      EXPECT_GE(domains.Find(d2), 0) << name << " " << Shown(d2);
    }
  }
  // Every column other than the first two and the domain, school and Convert columns must name a
  // class.
  for (size_t c = 2; c < t.header.size(); c++) {
    const std::string& h = t.header[c];
    if (h == "Domäne"_cp || h == "Domäne2"_cp || h == "DomäneL"_cp || h == "Schule" ||
        h == "Convert")
      continue;
    EXPECT_GE(classes.Find(h), 0) << "column " << Shown(h);
  }
}

TEST(RuleDataTwo, EveryDomainHasASpellOfEveryLevelFromOneToNine) {
  REQUIRE_RULE_DATA_ONE();
  const Table& t = Data("Spells.txt");
  const Table& domains = Data("Domains.txt");
  ASSERT_FALSE(domains.rows.empty());
  for (const auto& domain : domains.rows)
    for (int level = 1; level <= 9; level++) {
      bool found = false;
      for (size_t r = 0; r < t.rows.size() && !found; r++) {
        std::string d1 = t.At(r, "Domäne"_cp), d2 = t.At(r, "Domäne2"_cp);
        // Domäne2 counts only when Domäne is set, as in the check of the names.
        bool has = d1 != "-" && (d1 == domain[0] || d2 == domain[0]);
        // The domain choice weighs Probability squared.
        found = has && Num(t.At(r, "DomäneL"_cp)) == level && Num(t.At(r, "Probability")) >= 1;
      }
      EXPECT_TRUE(found) << Shown(domain[0]) << " level " << level;
    }
}

TEST(RuleDataTwo, PowersHaveLevelsAndAKeyAttribute) {
  const Table& t = Data("Powers.txt");
  int psion = 0, warrior = 0;
  for (size_t r = 0; r < t.rows.size(); r++) {
    std::string name = Shown(t.rows[r][0]);
    // -1 marks a power that is not on that list.
    int p = Num(t.At(r, "Psion")), w = Num(t.At(r, "PsychicW")), a = Num(t.At(r, "Attribute"));
    EXPECT_TRUE(p >= -1 && p <= 9) << name;
    EXPECT_TRUE(w >= -1 && w <= 9) << name;
    // Attribute must lie in 0..5.
    EXPECT_TRUE(a >= 0 && a <= 5) << name;
    // A level of 0 still counts as being on a list.
    EXPECT_TRUE(p >= 0 || w >= 0) << name << " is on no list";
    // Only powers of level 1 or above are counted; the bool adds 0 or 1.
    psion += p >= 1;
    warrior += w >= 1;
  }
  EXPECT_GT(psion, 0);
  EXPECT_GT(warrior, 0);
}

// ---------------------------------------------------------------------------------------------
// Profiles name weapons, armour, shields, spells and effects of these lists.

const NamedList PROFILE_KEYS[] = {
    {"Weapons", "Equipment.txt", "Name"}, {"Armor", "Equipment.txt", "Name"},
    {"Shield", "Equipment.txt", "Name"},  {"Spells", "Spells.txt", "Name"},
    {"Effects", "Effects.txt", "Effect"},
};

TEST(RuleDataTwo, ProfilesNameItemsSpellsAndEffectsThatExist) {
  // The file is opened in binary, so carriage returns are kept and must be stripped below.
  std::ifstream in(BUILD_FOLDER + "Profiles.txt", std::ios::binary);
  if (!in) GTEST_SKIP() << "no profiles yet";
  std::string line, section;
  while (std::getline(in, line)) {
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
    // Blank lines and lines starting with ';' are skipped.
    if (line.empty() || line[0] == ';') continue;
    if (line[0] == '[') {
      // The section header is kept only for failure messages.
      section = line;
      continue;
    }
    size_t equals = line.find('=');
    // Lines without '=' are ignored.
    if (equals == std::string::npos) continue;
    std::string key = line.substr(0, equals), value = line.substr(equals + 1);
    for (const NamedList& pk : PROFILE_KEYS) {
      // Keys are compared ignoring ASCII case; keys not in PROFILE_KEYS are not checked.
      if (!EqualsIgnoringAsciiCase(key.c_str(), pk.key)) continue;
      // Items are separated by ',', a name from its numbers by ':'.
      size_t start = 0;
      while (start < value.size()) {
        size_t comma = value.find(',', start);
        // When no comma follows, npos is passed as the length, which takes the rest of the value.
        std::string item = value.substr(start, comma == std::string::npos ? comma : comma - start);
        // For "A:1,B" this checks A, then B. Empty items, such as one between two adjacent commas,
        // are skipped.
        item = item.substr(0, item.find(':'));
        if (!item.empty()) {
          EXPECT_GE(Data(pk.file).Find(item, pk.column), 0)
              << Shown(section) << " " << pk.key << ": " << Shown(item);
        }
        if (comma == std::string::npos) break;
        start = comma + 1;
      }
    }
  }
}

}  // namespace
