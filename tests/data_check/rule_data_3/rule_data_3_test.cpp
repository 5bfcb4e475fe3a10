// Checks of the monster tables (Monsters.txt, Abbilities.txt), the monster descriptions
// (MonsterText/) and the test script, read from the converted build folder (code page 1252) as
// the program reads them: the invariants that the monster choice, the monster set-up and the
// companions rely on, and the sums that attack rows are made of. Checks that need the tables of
// other lists (types, sizes, feats, skills, classes, templates, specials, equipment) are
// skipped while those tables are not there.
#include <dirent.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/data_check/data_tables.h"

namespace {

// A natural attack row: its name, bonus, kind (0 primary, 1 secondary) and damage dice.
struct AttackRow {
  std::string name;
  int bonus = 0, kind = 0, dice = 0;
};

struct Monster {
  std::string name, type, size, familiar, abilities, spellChar;
  int cr = 0, epic = 0, hd = 0, hdMin = 0, hdMax = 0, hdInc = 0, hdInc2 = 0;
  int st = 0, ge = 0, ac = 0, speed = 0;
  std::vector<AttackRow> attacks;
  std::vector<std::string> feats;
};

// The rows up to the first name that begins with '0'; rows 1 and 2 take their kind from
// their Altern column, as the reader does.
std::vector<AttackRow> AttackRows(const Table& t, size_t r) {
  std::vector<AttackRow> rows;
  for (int n = 1; n <= 6; n++) {
    std::string k = std::to_string(n);
    const std::string& name = t.At(r, "Type" + k);
    if (name.empty() || name[0] == '0') break;
    rows.push_back({name, Num(t.At(r, "Attack" + k)), n <= 2 ? Num(t.At(r, "Altern" + k)) : 0,
                    Num(t.At(r, "Dmg" + k + "A"))});
  }
  return rows;
}

std::vector<std::string> ListedFeats(const Table& t, size_t r) {
  std::vector<std::string> feats;
  for (int n = 1; n <= 6; n++) {
    const std::string& feat = t.At(r, "Feat" + std::to_string(n));
    if (feat.empty() || feat[0] == '0') break;
    feats.push_back(feat);
  }
  return feats;
}

const std::vector<Monster>& Monsters() {
  static const std::vector<Monster> monsters = [] {
    std::vector<Monster> all;
    const Table& t = Data("Monsters.txt");
    for (size_t r = 0; r < t.rows.size(); r++) {
      Monster m;
      m.name = t.At(r, "Name");
      m.type = t.At(r, "Type");
      m.size = t.At(r, "Size");
      m.familiar = t.At(r, "Familiar");
      m.abilities = t.At(r, "Abbilities");
      m.spellChar = t.At(r, "SpellChar");
      m.cr = Num(t.At(r, "CR"));
      m.epic = Num(t.At(r, "Epic"));
      m.hd = Num(t.At(r, "HD"));
      m.hdMin = Num(t.At(r, "HDMin"));
      m.hdMax = Num(t.At(r, "HDMax"));
      m.hdInc = Num(t.At(r, "HDInc"));
      m.hdInc2 = Num(t.At(r, "HDInc2"));
      m.st = Num(t.At(r, "St"));
      m.ge = Num(t.At(r, "Ge"));
      m.ac = Num(t.At(r, "AC"));
      m.speed = Num(t.At(r, "Speed"));
      m.attacks = AttackRows(t, r);
      m.feats = ListedFeats(t, r);
      all.push_back(m);
    }
    return all;
  }();
  return monsters;
}

// The hit-dice steps of a monster as the challenge-rating table knows them. A monster that grows
// at its first advanced hit die (HDInc, the last hit die of its listed size, below HDMin) has no
// first step; its second starts at HDMin.
struct Step {
  int step, lowHD, highHD;
  bool possible;
};

std::vector<Step> Steps(const Monster& m) {
  bool growsAtOnce = m.hdInc > 0 && m.hdMin >= m.hdInc;
  return {
      {0, m.hd, m.hd, true},
      {1, m.hdMin, m.hdInc > 0 ? m.hdInc - 1 : m.hdMax, m.hdMin > 0 && !growsAtOnce},
      {2, std::max(m.hdInc, m.hdMin), m.hdInc2 > 0 ? m.hdInc2 - 1 : m.hdMax,
       !(m.hdInc <= 0 || m.hdInc == m.hdInc2)},
      {3, m.hdInc2, m.hdMax, !(m.hdInc2 <= 0)},
  };
}

// The files of MonsterText by their names in lower case (file names match creature names
// without regard to the case of ASCII letters).
const std::map<std::string, std::string>& DescriptionFiles() {
  static const std::map<std::string, std::string> files = [] {
    std::map<std::string, std::string> found;
    DIR* dir = opendir((BUILD_FOLDER + "MonsterText").c_str());
    if (!dir) return found;
    while (dirent* entry = readdir(dir)) {
      std::string name = entry->d_name;
      if (name.empty() || name[0] == '.') continue;
      std::string lower = name;
      std::transform(lower.begin(), lower.end(), lower.begin(), LowerAscii);
      found[lower] = name;
    }
    closedir(dir);
    return found;
  }();
  return files;
}

bool HasDescription(const std::string& creature) {
  std::string lower = creature;
  std::transform(lower.begin(), lower.end(), lower.begin(), LowerAscii);
  return DescriptionFiles().count(lower) != 0;
}

#define REQUIRE_TABLE(file) \
  if (!Data(file).present) GTEST_SKIP() << file << " is not there yet"

// ---------------------------------------------------------------------------------------------

struct TableShape {
  const char* file;
  int minimumRows;
};

TEST(RuleDataThree, EveryRecordHasAsManyFieldsAsTheHeader) {
  const TableShape tables[] = {{"Monsters.txt", 250}, {"Abbilities.txt", 50}};
  for (const TableShape& shape : tables) {
    const Table& t = Data(shape.file);
    ASSERT_TRUE(t.present) << shape.file;
    EXPECT_GE(int(t.rows.size()), shape.minimumRows) << shape.file;
    for (const auto& row : t.rows)
      EXPECT_EQ(row.size(), t.header.size()) << shape.file << ": " << Shown(row[0]);
  }
}

TEST(RuleDataThree, MonsterNamesAreUniqueFileNames) {
  std::set<std::string> seen;
  for (const Monster& m : Monsters()) {
    EXPECT_TRUE(seen.insert(m.name).second) << "twice: " << Shown(m.name);
    EXPECT_FALSE(m.name.empty());
    for (char c : m.name)
      EXPECT_TRUE((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))
          << Shown(m.name);
  }
}

// Every hit-dice step the table offers can be drawn: the reader refuses HDMin between 0 and
// HD, and a step whose range is inverted would ask for a number from an empty range.
TEST(RuleDataThree, HitDiceStepsAreDrawableRanges) {
  for (const Monster& m : Monsters()) {
    EXPECT_GE(m.hd, 1) << Shown(m.name);
    EXPECT_FALSE(m.hdMin > 0 && m.hdMin < m.hd) << Shown(m.name);
    for (const Step& s : Steps(m)) {
      if (!s.possible) continue;
      EXPECT_LE(s.lowHD, s.highHD) << Shown(m.name) << " step " << s.step;
      EXPECT_GE(s.lowHD, m.hd) << Shown(m.name) << " step " << s.step;
    }
  }
}

struct WantedRange {
  int lowest, highest;
  bool epicAllowed;
};

// The raise of the monster templates (1 to 10, the ones the monster choice tries) whose HG
// script adds a constant, each with the monster types it allows; the others are left out.
struct TemplateRaise {
  int raise;
  std::vector<int> forced, forbidden;
};

int MonsterTypeIndex(const std::string& name) {
  return Data("MonsterTypes.txt").Find(name, NameMatch::Contained);
}

// The 3.5 advancement rule: the HG that h hit dice add to the monster, one for every HDPerCR
// of its type added (rounded down) and one more once it has grown to Large or larger, past
// HDInc and HDInc2.
int AdvancementHG(const Monster& m, int h) {
  const Table& sizes = Data("Size.txt");
  int listed = sizes.Find(m.size, NameMatch::Contained);
  int size = listed + (m.hdInc > 0 && h > m.hdInc) + (m.hdInc2 > 0 && h > m.hdInc2);
  int hdPerCR = Num(Data("MonsterTypes.txt").At(size_t(MonsterTypeIndex(m.type)), "HDPerCR"));
  return (h - m.hd) / hdPerCR + (size > listed && size >= sizes.Find("Large") ? 1 : 0);
}

std::vector<int> MonsterTypeIndexes(const std::string& list) {
  std::vector<int> indexes;
  for (const std::string& item : Items(list)) indexes.push_back(MonsterTypeIndex(item));
  return indexes;
}

std::vector<TemplateRaise> ConstantMonsterTemplates() {
  const int MONSTER_TEMPLATES_END = 11;
  std::vector<TemplateRaise> raises;
  const Table& t = Data("Templates.txt");
  for (size_t r = 1; r < t.rows.size() && r < size_t(MONSTER_TEMPLATES_END); r++) {
    int raise = 0;
    char rest = 0;
    if (sscanf(t.At(r, "CRScript").c_str(), "a += %d;%c", &raise, &rest) != 1) continue;
    raises.push_back({raise, MonsterTypeIndexes(t.At(r, "ForceType")),
                      MonsterTypeIndexes(t.At(r, "ForbitType"))});
  }
  return raises;
}

bool Allows(const TemplateRaise& t, int type) {
  auto has = [type](const std::vector<int>& list) {
    return std::find(list.begin(), list.end(), type) != list.end();
  };
  return !has(t.forbidden) && (t.forced.empty() || has(t.forced));
}

// The monster choice finds a monster for every wanted HG, some hit dice of whose step give that
// HG: up to 20 without epic monsters (which a run up to HG 20 never offers) and without
// templates, above 20 with epic or advanced ones, or with a monster template that raises the HG
// by a constant.
TEST(RuleDataThree, EveryChallengeRatingHasAMonster) {
  REQUIRE_TABLE("MonsterTypes.txt");
  REQUIRE_TABLE("Size.txt");
  REQUIRE_TABLE("Templates.txt");
  const std::vector<TemplateRaise> templates = ConstantMonsterTemplates();
  const struct {
    WantedRange range;
    bool templatesAllowed;
  } cases[] = {{{0, 20, false}, false}, {{21, 50, true}, true}};
  for (const auto& c : cases) {
    for (int hg = c.range.lowest; hg <= c.range.highest; hg++) {
      int fitting = 0;
      for (const Monster& m : Monsters()) {
        if (m.epic && !c.range.epicAllowed) continue;
        std::vector<int> raises = {0};
        for (const TemplateRaise& t : templates)
          if (c.templatesAllowed && Allows(t, MonsterTypeIndex(m.type))) raises.push_back(t.raise);
        for (const Step& s : Steps(m)) {
          if (!s.possible) continue;
          for (int raise : raises)
            for (int h = s.lowHD; h <= s.highHD; h++)
              if (m.cr + raise + AdvancementHG(m, h) == hg) {
                fitting++;
                break;
              }
        }
      }
      EXPECT_GT(fitting, 0) << "HG " << hg;
    }
  }
}

// A druid's animal companion is an animal whose hit-dice range holds the hit dice drawn, and
// none of the familiars (a creature with a Familiar script); with one for every count, the
// companion is as large as drawn.
TEST(RuleDataThree, EveryCompanionHitDiceCountHasAnAnimal) {
  for (int hd = 1; hd <= 20; hd++) {
    int fitting = 0;
    for (const Monster& m : Monsters()) {
      int highest = m.hdMax > 0 ? m.hdMax : m.hd;
      if (m.type == "Animal" && m.familiar == ";" && m.hd <= hd && highest >= hd) fitting++;
    }
    EXPECT_GT(fitting, 0) << hd << " hit dice";
  }
}

struct Familiar {
  const char* name;
  bool animal;
};

// Familiars are the monsters with a Familiar script; without the feat ImprovedFamiliar only
// animals qualify, so there must be animals among them.
TEST(RuleDataThree, FamiliarsAreAnimalsOrImprovedFamiliars) {
  const Familiar cases[] = {
      {"Fledermaus", true}, {"Katze", true},  {"Falke", true},        {"Eule", true},
      {"Eidechse", true},   {"Rabe", true},   {"Ratte", true},        {"Wiesel", true},
      {"Kroete", true},     {"Imp", false},   {"Quasit", false},      {"Pseudodrache", false},
      {"Homunkulus", false}, {"GiftschlangeWinzig", true},
  };
  for (const Familiar& c : cases) {
    auto it = std::find_if(Monsters().begin(), Monsters().end(),
                           [&](const Monster& m) { return m.name == c.name; });
    ASSERT_NE(it, Monsters().end()) << c.name;
    EXPECT_NE(it->familiar, ";") << c.name;
    EXPECT_EQ(it->type == "Animal", c.animal) << c.name;
  }
}

TEST(RuleDataThree, EveryMonsterAbilityExists) {
  const Table& abilities = Data("Abbilities.txt");
  for (const Monster& m : Monsters()) {
    EXPECT_FALSE(m.abilities.empty() || m.abilities.back() != ';') << Shown(m.name);
    for (const std::string& a : Items(m.abilities))
      EXPECT_GE(abilities.Find(a), 0) << Shown(m.name) << ": " << Shown(a);
  }
  for (size_t r = 0; r < abilities.rows.size(); r++)
    EXPECT_FALSE(abilities.At(r, "Text").empty()) << Shown(abilities.At(r, "Name"));
}

// The figures an attack row is the sum of: the base attack of the monster's hit dice by its
// type (GA 1 full, 2 three quarters, 3 half), an attribute modifier and the size modifier (by
// the distance from Medium: 0, 1, 2, 4, 8, beyond 4 as 4).
int BaseAttack(const Monster& m) {
  const Table& types = Data("MonsterTypes.txt");
  int type = types.Find(m.type);
  switch (Num(types.At(size_t(type), "GA"))) {
    case 1: return m.hd;
    case 2: return m.hd * 3 / 4;
    case 3: return m.hd / 2;
  }
  return 0;
}

int SizeModifier(const Monster& m) {
  const Table& sizes = Data("Size.txt");
  int d = sizes.Find("Medium", NameMatch::Contained) - sizes.Find(m.size, NameMatch::Contained);
  const int modifiers[] = {0, 1, 2, 4, 8};
  int step = modifiers[std::min(4, std::abs(d))];
  return d < 0 ? -step : step;
}

int Modifier(int score) { return score / 2 - 5; }

const char* const ROCK = "Felswurf";

// A thrown rock hits at base attack + Ge + size, and a giant's at +1 more (its racial bonus):
// never with the -5 of a secondary attack.
TEST(RuleDataThree, ThrownRocksHitAtBaseAttackDexteritySizeAndTheGiantsBonus) {
  REQUIRE_TABLE("MonsterTypes.txt");
  REQUIRE_TABLE("Size.txt");
  int rocks = 0;
  for (const Monster& m : Monsters()) {
    for (const AttackRow& a : m.attacks) {
      if (a.name != ROCK) continue;
      int racial = m.type == "Giant" ? 1 : 0;
      EXPECT_EQ(a.bonus, BaseAttack(m) + Modifier(m.ge) + SizeModifier(m) + racial)
          << Shown(m.name);
      rocks++;
    }
  }
  EXPECT_GT(rocks, 0);
}

// A ranged row: a thrown rock or a ranged weapon of the equipment (AttackType 4). A swarm's
// row needs no attack roll at all.
bool IsRangedOrSwarm(const AttackRow& a) {
  const int RANGED_WEAPON = 4;
  const Table& equipment = Data("Equipment.txt");
  int item = equipment.Find(a.name);
  return a.name == ROCK || a.name == "Schwarm" ||
         (item >= 0 && Num(equipment.At(size_t(item), "AttackType")) == RANGED_WEAPON);
}

// A monster that lists Weapon Finesse and is more dexterous than strong strikes its first melee
// row at base attack + Ge + size.
TEST(RuleDataThree, WeaponFinesseMonstersStrikeTheirFirstMeleeRowByDexterity) {
  REQUIRE_TABLE("MonsterTypes.txt");
  REQUIRE_TABLE("Size.txt");
  REQUIRE_TABLE("Equipment.txt");
  int finesse = 0;
  for (const Monster& m : Monsters()) {
    if (m.ge <= m.st ||
        std::find(m.feats.begin(), m.feats.end(), "Waffenfinesse") == m.feats.end())
      continue;
    auto melee = std::find_if(m.attacks.begin(), m.attacks.end(),
                              [](const AttackRow& a) { return !IsRangedOrSwarm(a); });
    if (melee == m.attacks.end()) continue;
    EXPECT_EQ(melee->bonus, BaseAttack(m) + Modifier(m.ge) + SizeModifier(m))
        << Shown(m.name) << ": " << Shown(melee->name);
    finesse++;
  }
  EXPECT_GT(finesse, 0);
}

// The feats that a feat asks for: the PR entries of its Req.
std::vector<std::string> PrerequisiteFeats(const std::string& feat) {
  const Table& feats = Data("Feats.txt");
  std::vector<std::string> needed;
  int row = feats.Find(feat);
  if (row < 0) return needed;
  for (const std::string& entry : Items(feats.At(size_t(row), "Req"))) {
    std::vector<std::string> parts = Split(entry, ',');
    if (parts.size() == 2 && parts[0] == "PR") needed.push_back(parts[1]);
  }
  return needed;
}

// A monster's listed feats hold what they ask for, as a character's must: a feat whose
// prerequisite the six columns cannot hold is left out, not its prerequisite.
TEST(RuleDataThree, MonstersListThePrerequisitesOfTheirFeats) {
  REQUIRE_TABLE("Feats.txt");
  int checked = 0;
  for (const Monster& m : Monsters()) {
    for (const std::string& feat : m.feats) {
      for (const std::string& needed : PrerequisiteFeats(feat)) {
        EXPECT_TRUE(Has(m.feats, needed))
            << Shown(m.name) << ": " << Shown(feat) << " without " << Shown(needed);
        checked++;
      }
    }
  }
  EXPECT_GE(checked, 100);
}

// Rows whose kind and Strength share no rule can tell from the table, as the printed entries
// give them: the sahuagin holds its trident in both hands and strikes with its talons as its
// primary attack (the third row has no kind column), and the wyvern's bite takes its whole
// Strength beside the sting although it hits as a secondary attack.
struct EntryRow {
  const char* monster;
  const char* attack;
  int bonus, number, dice, die, damage;
};

TEST(RuleDataThree, AttackRowsThatNoRuleCanTellAreTheEntries) {
  const EntryRow cases[] = {
      {"Sahuagin", "Dreizack", 4, 1, 1, 8, 3},
      {"Sahuagin", "Krallen", 4, 2, 1, 4, 2},
      {"Lindwurm", "Biss", 8, 1, 2, 8, 4},
  };
  const Table& t = Data("Monsters.txt");
  for (const EntryRow& c : cases) {
    int r = t.Find(c.monster);
    ASSERT_GE(r, 0) << c.monster;
    int n = 1;
    while (n <= 6 && t.At(size_t(r), "Type" + std::to_string(n)) != c.attack) n++;
    ASSERT_LE(n, 6) << c.monster << ": " << c.attack;
    auto field = [&](const std::string& column) {
      return Num(t.At(size_t(r), column + std::to_string(n)));
    };
    auto damage = [&](const char* part) {
      return Num(t.At(size_t(r), "Dmg" + std::to_string(n) + part));
    };
    std::string row = std::string(c.monster) + ": " + c.attack;
    EXPECT_EQ(field("Attack"), c.bonus) << row;
    EXPECT_EQ(field("Number"), c.number) << row;
    EXPECT_EQ(damage("A"), c.dice) << row;
    EXPECT_EQ(damage("B"), c.die) << row;
    EXPECT_EQ(damage("C"), c.damage) << row;
  }
}

// A secondary row of the same name as a primary row is that attack again, which is never
// weaker: two equal attacks are one row with its number.
TEST(RuleDataThree, NoSecondaryRowRepeatsAPrimaryAttackWeaker) {
  for (const Monster& m : Monsters())
    for (const AttackRow& primary : m.attacks)
      for (const AttackRow& secondary : m.attacks)
        EXPECT_FALSE(primary.kind == 0 && secondary.kind == 1 && secondary.name == primary.name &&
                     secondary.bonus < primary.bonus)
            << Shown(m.name) << ": " << Shown(secondary.name);
}

// A touch that drains Wisdom or Strength deals the drain alone: its row has no damage dice, as
// the drain is no damage to hit points.
TEST(RuleDataThree, TouchesThatDrainAnAttributeDealNoDamageDice) {
  int touches = 0;
  for (const Monster& m : Monsters()) {
    std::vector<std::string> abilities = Items(m.abilities);
    if (!Has(abilities, "Weisheitsentzug") && !Has(abilities, Utf8ToCp1252("Stärkeentzug")))
      continue;
    for (const AttackRow& a : m.attacks) {
      if (a.name != Utf8ToCp1252("Berührung") && a.name != "Geisterhand") continue;
      EXPECT_EQ(a.dice, 0) << Shown(m.name) << ": " << Shown(a.name);
      touches++;
    }
  }
  EXPECT_GE(touches, 3);
}

void ExpectKnownNames(const std::string& what, const std::string& script) {
  for (const std::string& n : NamesOf(script))
    EXPECT_TRUE(IsKnownScriptName(n)) << what << ": unknown name " << n;
}

TEST(RuleDataThree, EveryScriptMatchesTheGrammarAndNamesKnownVariables) {
  Grammar* g = ScriptGrammar();
  ASSERT_NE(g, nullptr);
  const Table& abilities = Data("Abbilities.txt");
  for (size_t r = 0; r < abilities.rows.size(); r++) {
    std::string what = "ability " + Shown(abilities.At(r, "Name"));
    const std::string& script = abilities.At(r, "Script");
    std::string tree;
    EXPECT_TRUE(MatchScript(g, script, &tree)) << what << ": " << Shown(script);
    ExpectKnownNames(what, script);
  }
  for (const Monster& m : Monsters()) {
    std::string what = "familiar script of " + Shown(m.name);
    std::string tree;
    EXPECT_TRUE(MatchScript(g, m.familiar, &tree)) << what << ": " << Shown(m.familiar);
    ExpectKnownNames(what, m.familiar);
  }
}

// The abilities' scripts do not pass the second compiler pass that turns names into list
// indexes, so they must not call a built-in whose arguments are such names.
TEST(RuleDataThree, AbilityScriptsCallNoBuiltInThatTakesListNames) {
  const char* const byName[] = {"func_spelldc_a", "func_addbonus", "func_addfeat_a",
                                "func_addfeat_b", "func_addfeat_c", "func_addfeat_d",
                                "func_boostskill_a", "func_boostskill_e", "func_getskilllevel",
                                "func_featpresent", "func_israce", "func_isclass"};
  const Table& abilities = Data("Abbilities.txt");
  for (size_t r = 0; r < abilities.rows.size(); r++)
    for (const char* f : byName)
      EXPECT_EQ(abilities.At(r, "Script").find(f), std::string::npos)
          << Shown(abilities.At(r, "Name")) << " calls " << f;
}

TEST(RuleDataThree, TheTestScriptMatchesTheGrammar) {
  Grammar* g = ScriptGrammar();
  ASSERT_NE(g, nullptr);
  bool found = false;
  std::string script = ReadWhole(BUILD_FOLDER + "TestScript.scr", &found);
  ASSERT_TRUE(found);
  std::string tree;
  EXPECT_TRUE(MatchScript(g, script, &tree));
  // The test script runs without a feat: no built-in that reads the current feat's parameter.
  for (const char* f : {"func_boostskill_b", "func_boostskill_c", "func_boostskill_d",
                        "func_setequip", "func_spelldc_b", "func_psidc"})
    EXPECT_EQ(script.find(std::string(f) + "("), std::string::npos) << f;
}

// Every monster has its description; every include of a description names a file there; the
// spell-resistance phrase is followed by its number.
TEST(RuleDataThree, EveryMonsterHasADescription) {
  for (const Monster& m : Monsters()) EXPECT_TRUE(HasDescription(m.name)) << Shown(m.name);
  for (const auto& file : DescriptionFiles()) {
    std::string text = ReadWhole(BUILD_FOLDER + "MonsterText/" + file.second);
    std::stringstream in(text);
    for (std::string line; std::getline(in, line);) {
      if (line.compare(0, 7, "include") == 0) {
        std::stringstream words(line.substr(7));
        std::string included;
        words >> included;
        EXPECT_TRUE(HasDescription(included)) << file.second << " includes " << included;
      }
      size_t phrase = line.find("Spell Resistance ");
      if (phrase != std::string::npos) {
        char after = line.size() > phrase + 17 ? line[phrase + 17] : 0;
        EXPECT_TRUE(after >= '0' && after <= '9') << file.second;
      }
    }
  }
}

// The number of the first line of the monster's description that begins with the phrase; none
// without one.
std::optional<int> DescriptionLine(const Monster& m, const std::string& phrase) {
  std::string lower = m.name;
  std::transform(lower.begin(), lower.end(), lower.begin(), LowerAscii);
  auto file = DescriptionFiles().find(lower);
  if (file == DescriptionFiles().end()) return std::nullopt;
  std::stringstream in(ReadWhole(BUILD_FOLDER + "MonsterText/" + file->second));
  for (std::string line; std::getline(in, line);)
    if (line.rfind(phrase, 0) == 0) return Num(line.substr(phrase.size()));
  return std::nullopt;
}

int DescriptionNumber(const Monster& m, const std::string& phrase) {
  return DescriptionLine(m, phrase).value_or(0);
}

// The armour and shield a monster wears are a part of its listed armour class beyond its size
// and Dexterity, and bonuses that armour and shields give (a shield at most a tower shield's).
TEST(RuleDataThree, TheWornArmourAndShieldArePartsOfTheListedArmourClass) {
  constexpr int MOST_ARMOUR = 8 + 5, MOST_SHIELD = 4 + 5;
  int wearing = 0;
  for (const Monster& m : Monsters()) {
    int armour = DescriptionNumber(m, "Worn Armour "), shield = DescriptionNumber(m, "Worn Shield ");
    if (armour + shield == 0) continue;
    wearing++;
    int beyond = m.ac - 10 - SizeModifier(m) - (m.ge ? Modifier(m.ge) : 0);
    EXPECT_LE(armour + shield, beyond) << Shown(m.name);
    EXPECT_LE(armour, MOST_ARMOUR) << Shown(m.name);
    EXPECT_LE(shield, MOST_SHIELD) << Shown(m.name);
  }
  EXPECT_GE(wearing, 20);
}

// Whether the armours (or the shields) of the equipment list that give a worn bonus and check
// penalty slow their wearer: a piece of the list as it stands, or a masterwork one (one penalty
// less) enhanced by up to +5.
struct WornFit {
  bool light = false, slowing = false;
};
WornFit FitOfWorn(int equipType, int bonus, int penalty) {
  constexpr int MOST_ENHANCEMENT = 5, LIGHT = 0;
  const Table& t = Data("Equipment.txt");
  WornFit fit;
  for (size_t r = 0; r < t.rows.size(); r++) {
    int base = Num(t.At(r, "Armor")), malus = Num(t.At(r, "Malus"));
    if (Num(t.At(r, "EquipType")) != equipType || base <= 0) continue;
    int masterwork = std::max(0, malus - 1);
    bool plain = bonus == base && (penalty == malus || penalty == masterwork);
    bool enhanced = bonus > base && bonus <= base + MOST_ENHANCEMENT && penalty == masterwork;
    if (!plain && !enhanced) continue;
    (Num(t.At(r, "Type")) == LIGHT ? fit.light : fit.slowing) = true;
  }
  return fit;
}

// The land speed that medium or heavy armour leaves: 5 feet less for every full 15 feet (20 feet
// are 15, 30 are 20, 40 are 30, 60 are 40).
int SpeedInArmour(int speed) { return speed - speed / 15 * 5; }

// A monster that wears armour or a shield states what each costs it, with a check penalty that
// a piece of the equipment list of that bonus has; and the land speed without its armour where
// that armour slows (every such piece is medium or heavy), whose slowed speed is the listed one.
// A monster whose armour cannot slow it has no such line, nor one that wears nothing.
TEST(RuleDataThree, ArmouredMonstersStateWhatTheirArmourCosts) {
  REQUIRE_TABLE("Equipment.txt");
  constexpr int ARMOUR = 1, SHIELD = 2;
  int wearing = 0, slowed = 0;
  for (const Monster& m : Monsters()) {
    int armour = DescriptionNumber(m, "Worn Armour "), shield = DescriptionNumber(m, "Worn Shield ");
    std::optional<int> armourPenalty = DescriptionLine(m, "Armour Check Penalty ");
    std::optional<int> shieldPenalty = DescriptionLine(m, "Shield Check Penalty ");
    std::optional<int> unarmoured = DescriptionLine(m, "Unarmoured Speed ");
    std::string name = Shown(m.name);
    EXPECT_EQ(armourPenalty.has_value(), armour > 0) << name;
    EXPECT_EQ(shieldPenalty.has_value(), shield > 0) << name;
    wearing += armour + shield > 0;
    if (shieldPenalty && shield > 0) {
      WornFit fit = FitOfWorn(SHIELD, shield, *shieldPenalty);
      EXPECT_TRUE(fit.light || fit.slowing) << name << ": no shield gives " << shield << " and "
                                            << *shieldPenalty;
    }
    if (unarmoured) {
      slowed++;
      EXPECT_EQ(m.speed, SpeedInArmour(*unarmoured)) << name;
    }
    if (!armourPenalty || armour == 0) {
      EXPECT_FALSE(unarmoured) << name;
      continue;
    }
    WornFit fit = FitOfWorn(ARMOUR, armour, *armourPenalty);
    EXPECT_TRUE(fit.light || fit.slowing) << name << ": no armour gives " << armour << " and "
                                          << *armourPenalty;
    // Where light pieces and slowing ones give the same figures, either may be worn.
    if (fit.light != fit.slowing) {
      EXPECT_EQ(unarmoured.has_value(), fit.slowing) << name << ": the speed line";
    }
  }
  EXPECT_GE(wearing, 20);
  EXPECT_GE(slowed, 10);
}

// Every monster type adds one HG for the hit dice the 3.5 advancement gives its kind.
TEST(RuleDataThree, EveryMonsterTypeAdvancesAtItsRate) {
  REQUIRE_TABLE("MonsterTypes.txt");
  const std::map<std::string, int> hdPerCR = {
      {"Aberration", 4}, {"Construct", 4},     {"Elemental", 4},    {"AirFireElemental", 4},
      {"Fey", 4},        {"Giant", 4},         {"Menschenartig", 4}, {"Ooze", 4},
      {"Plant", 4},      {"Undead", 4},        {"Vermin", 4},       {"Animal", 3},
      {"Beast", 3},      {"MagicalBeast", 3},  {"MonstrousHumanoid", 3},
      {"Dragon", 2},     {"Outsider", 2}};
  const Table& types = Data("MonsterTypes.txt");
  for (size_t r = 0; r < types.rows.size(); r++) {
    const std::string& name = types.At(r, "Name");
    auto rate = hdPerCR.find(name);
    ASSERT_NE(rate, hdPerCR.end()) << "no advancement rate known for " << Shown(name);
    EXPECT_EQ(Num(types.At(r, "HDPerCR")), rate->second) << Shown(name);
  }
}

TEST(RuleDataThree, EveryTemplateHasADescription) {
  REQUIRE_TABLE("Templates.txt");
  const Table& t = Data("Templates.txt");
  for (size_t r = 0; r < t.rows.size(); r++)
    EXPECT_TRUE(HasDescription(t.At(r, "Name"))) << "no description file for the template "
                                                  << Shown(t.At(r, "Name"));
}

// Type, size, feats and skills are looked up while the table is read (contained names
// allowed); a name that is not found ends the program. The type must be found as itself, not
// as an earlier type whose name contains it.
TEST(RuleDataThree, EveryNamedTypeSizeFeatAndSkillExists) {
  REQUIRE_TABLE("MonsterTypes.txt");
  REQUIRE_TABLE("Size.txt");
  REQUIRE_TABLE("Feats.txt");
  REQUIRE_TABLE("Skills.txt");
  const Table& t = Data("Monsters.txt");
  const Table& types = Data("MonsterTypes.txt");
  for (size_t r = 0; r < t.rows.size(); r++) {
    std::string name = Shown(t.At(r, "Name"));
    const std::string& type = t.At(r, "Type");
    int found = types.Find(type, "Name", NameMatch::Contained);
    ASSERT_GE(found, 0) << name;
    EXPECT_EQ(types.At(size_t(found), "Name"), type) << name;
    EXPECT_GE(Data("Size.txt").Find(t.At(r, "Size"), NameMatch::Contained), 0) << name;
    for (int n = 1; n <= 6; n++) {
      const std::string& feat = t.At(r, "Feat" + std::to_string(n));
      if (feat.empty() || feat[0] == '0') break;
      EXPECT_GE(Data("Feats.txt").Find(feat, NameMatch::Contained), 0)
          << name << ": " << Shown(feat);
    }
    for (int n = 1; n <= 7; n++) {
      const std::string& skill = t.At(r, "Skill" + std::to_string(n));
      if (skill.empty() || skill[0] == '0') break;
      EXPECT_GE(Data("Skills.txt").Find(skill, NameMatch::Contained), 0)
          << name << ": " << Shown(skill);
    }
  }
}

// The familiar scripts raise the master's skills by name; the compiler looks those names up
// exactly.
TEST(RuleDataThree, FamiliarScriptsNameExistingSkills) {
  REQUIRE_TABLE("Skills.txt");
  const std::string call = "func_boostskill_a('";
  for (const Monster& m : Monsters()) {
    for (size_t at = m.familiar.find(call); at != std::string::npos;
         at = m.familiar.find(call, at + 1)) {
      size_t start = at + call.size();
      std::string skill = m.familiar.substr(start, m.familiar.find('\'', start) - start);
      EXPECT_GE(Data("Skills.txt").Find(skill), 0) << Shown(m.name) << ": " << skill;
    }
  }
}

// Spellcasting monsters name classes of the class list (one of several joined by '|').
TEST(RuleDataThree, SpellcastingClassesExist) {
  REQUIRE_TABLE("Characters.txt");
  for (const Monster& m : Monsters()) {
    if (m.spellChar.empty() || m.spellChar[0] == '0') continue;
    for (const std::string& item : Items(m.spellChar)) {
      std::string names = item.substr(0, item.find(':'));
      EXPECT_NE(item.find(':'), std::string::npos) << Shown(m.name);
      std::stringstream alternatives(names);
      for (std::string c; std::getline(alternatives, c, '|');)
        EXPECT_GE(Data("Characters.txt").Find(c), 0) << Shown(m.name) << ": " << Shown(c);
    }
  }
}

// A paladin's mount and a blackguard's servant are the monsters that specials of Type 6 and 7
// name; a medium rider's mount must be one size larger than the rider.
TEST(RuleDataThree, MountsAndServantsAreMonsters) {
  REQUIRE_TABLE("Specials.txt");
  REQUIRE_TABLE("Size.txt");
  const Table& specials = Data("Specials.txt");
  const Table& sizes = Data("Size.txt");
  int medium = sizes.Find("Medium", NameMatch::Contained);
  ASSERT_GE(medium, 0);
  int mounts = 0, mediumRiderMounts = 0, servants = 0;
  for (size_t r = 0; r < specials.rows.size(); r++) {
    int type = Num(specials.At(r, "Type"));
    if (type != 6 && type != 7) continue;
    const std::string& name = specials.At(r, "Name");
    auto it = std::find_if(Monsters().begin(), Monsters().end(),
                           [&](const Monster& m) { return m.name == name; });
    bool found = it != Monsters().end();
    EXPECT_TRUE(found) << "the special " << Shown(name) << " names no monster";
    if (!found) continue;
    (type == 6 ? mounts : servants)++;
    if (type == 6 && sizes.Find(it->size, NameMatch::Contained) == medium + 1) mediumRiderMounts++;
  }
  EXPECT_GT(mounts, 0);
  EXPECT_GT(mediumRiderMounts, 0) << "no mount for a medium rider";
  EXPECT_GT(servants, 0);
}

// A body that wields no manufactured weapon is marked in the column Waffenlos (1, else 0): a
// monster with a row of a bought weapon (a priced one of Equipment.txt) is never marked, every
// one of the types without hands is unless it has such a row, and so are the named bodies of
// other types whose attacks are their own.
TEST(RuleDataThree, BodiesWithoutWeaponsAreMarked) {
  const Table& monsters = Data("Monsters.txt");
  const Table& equipment = Data("Equipment.txt");
  ASSERT_GE(monsters.Column("Waffenlos"), 0);
  const std::set<std::string> handless = {"Animal", "Vermin", "Ooze",        "Plant",
                                          "Beast",  "Dragon", "MagicalBeast"};
  const std::map<std::string, int> named = {
      {"Aboleth", 1}, {"Stirge", 1}, {"Pseudodrache", 1}, {"Dunkelmantel", 1},
      {"Troll", 0},   {"Lamia", 0},  {"Gnoll", 0},        {"Zentaur", 0}};
  int marked = 0, namedSeen = 0;
  for (size_t r = 0; r < monsters.rows.size(); r++) {
    const std::string& name = monsters.At(r, "Name");
    const std::string& flag = monsters.At(r, "Waffenlos");
    ASSERT_TRUE(flag == "0" || flag == "1") << name << ": " << flag;
    bool armed = false;
    for (const AttackRow& row : AttackRows(monsters, r)) {
      int e = equipment.Find(row.name);
      armed = armed || (e >= 0 && Num(equipment.At(size_t(e), "EquipType")) == 0 &&
                        Num(equipment.At(size_t(e), "Price")) > 0);
    }
    int expected = !armed && handless.count(monsters.At(r, "Type")) ? 1 : -1;
    if (armed) expected = 0;
    if (named.count(name)) {
      expected = named.at(name);
      namedSeen++;
    }
    if (expected >= 0) {
      EXPECT_EQ(Num(flag), expected) << name;
    }
    marked += flag == "1";
  }
  EXPECT_EQ(namedSeen, int(named.size()));
  EXPECT_GT(marked, 0);
}

}  // namespace
