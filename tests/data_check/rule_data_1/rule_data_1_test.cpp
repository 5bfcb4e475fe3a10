// Checks of the rule tables for classes, races, feats, skills, the name lists, the specials, the
// templates, the profiles and the money tables, read from the converted build folder (code page
// 1252) as the program reads them: field counts, scripts against the grammar, the names that
// codes, scripts and the generator's rules look up, values the generator divides by, and
// weights that must leave something to choose.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "base/cp1252_literal.h"
#include "ruledb/looked_up_names.h"
#include "tests/data_check/data_tables.h"

namespace {

const std::vector<std::string> MY_TABLES = {
    "Domains.txt", "Regions.txt", "Schools.txt", "Size.txt",     "MonsterTypes.txt", "Boni.txt",
    "Templates.txt", "Specials.txt", "Characters.txt", "Races.txt", "Feats.txt",     "Skills.txt"};

// The monster type of the humanoids (kobolds, orcs, goblins).
const char* const HUMANOID_TYPE = "Menschenartig";

// ------------------------------------------------------------------ tables and names

TEST(RuleDataOne, EveryRecordHasAsManyFieldsAsTheHeader) {
  for (const auto& name : MY_TABLES) {
    const Table& t = Data(name);
    ASSERT_TRUE(t.present) << name;
    for (size_t r = 0; r < t.rows.size(); r++)
      EXPECT_EQ(t.rows[r].size(), t.header.size()) << name << " record " << r << " " << t.rows[r][0];
  }
}

TEST(RuleDataOne, EveryTableHoldsItsLeastNumberOfRecords) {
  const struct {
    const char* table;
    size_t least;
  } cases[] = {{"Domains.txt", 22},    {"Schools.txt", 9},       {"Size.txt", 10},
               {"MonsterTypes.txt", 15}, {"Boni.txt", 17},       {"Templates.txt", 11},
               {"Specials.txt", 40},   {"Characters.txt", 36},   {"Races.txt", 7},
               {"Feats.txt", 250},     {"Skills.txt", 36},       {"Regions.txt", 1}};
  for (const auto& c : cases) { EXPECT_GE(Data(c.table).rows.size(), c.least) << c.table; }
}

TEST(RuleDataOne, NamesAreUniqueAndHoldNoSeparators) {
  for (const auto& name : MY_TABLES) {
    std::set<std::string> seen;
    for (const auto& n : Data(name).Names()) {
      EXPECT_TRUE(seen.insert(n).second) << name << ": " << n << " twice";
      EXPECT_EQ(n.find_first_of(" \t;,:|\""), std::string::npos) << name << ": " << n;
      EXPECT_FALSE(n.empty()) << name;
    }
  }
}

// Monsters name their feats, skills, sizes and types by a part of the name: every record must
// be found as itself, so a name contained in another comes first.
TEST(RuleDataOne, ContainedLookUpsFindTheirOwnRecord) {
  for (const char* table : {"Feats.txt", "Skills.txt", "Size.txt", "MonsterTypes.txt"}) {
    auto names = Data(table).Names();
    for (size_t i = 0; i < names.size(); i++)
      EXPECT_EQ(FindContained(names, names[i]), int(i)) << table << ": " << names[i];
  }
}

// Where each list of the program's looked-up names is found: its table, the column, and how a
// name is matched (sizes and monster types by a part of their name).
struct LookedUpTable {
  LookedUpList list;
  const char* file;
  const char* column;
  bool contained;
};

const LookedUpTable LOOKED_UP_TABLES[] = {
    {LookedUpList::FEAT, "Feats.txt", "Name", false},
    {LookedUpList::CLASS, "Characters.txt", "Name", false},
    {LookedUpList::RACE, "Races.txt", "Name", false},
    {LookedUpList::DOMAIN, "Domains.txt", "Name", false},
    {LookedUpList::SCHOOL, "Schools.txt", "Name", false},
    {LookedUpList::SKILL, "Skills.txt", "Name", false},
    {LookedUpList::SIZE, "Size.txt", "Name", true},
    {LookedUpList::MONSTER_TYPE, "MonsterTypes.txt", "Name", true},
    {LookedUpList::TEMPLATE, "Templates.txt", "Name", false},
    {LookedUpList::SPECIAL, "Specials.txt", "Name", false},
    {LookedUpList::EQUIPMENT, "Equipment.txt", "Name", false},
    {LookedUpList::EFFECT, "Effects.txt", "Effect", false},
    {LookedUpList::MONSTER, "Monsters.txt", "Name", false},
    {LookedUpList::BONUS, "Boni.txt", "Name", false},
    {LookedUpList::SPECIFIC, "Specific.txt", "Name", false},
    {LookedUpList::MONSTER_BEGINNING, "Monsters.txt", "Name", false},
    {LookedUpList::EQUIPMENT_PART, "Equipment.txt", "Name", true},
};

bool HasRecordFor(const LookedUpTable& table, const std::string& name) {
  const Table& t = Data(table.file);
  int column = t.Column(table.column);
  for (const auto& row : t.rows) {
    const std::string& entry = row[size_t(column)];
    if (table.list == LookedUpList::MONSTER_BEGINNING ? entry.rfind(name, 0) == 0
                                                      : Matches(entry, name, table.contained
                                                                                 ? NameMatch::Contained
                                                                                 : NameMatch::Exact))
      return true;
  }
  return false;
}

// Every name in the program's one list of the names its rules look up has its record in the
// shipped data.
TEST(RuleDataOne, EveryNameTheRulesLookUpExists) {
  int checked = 0;
  for (const LookedUpName& looked : LOOKED_UP_NAMES) {
    const LookedUpTable* table = nullptr;
    for (const LookedUpTable& t : LOOKED_UP_TABLES)
      if (t.list == looked.list) table = &t;
    ASSERT_NE(table, nullptr) << looked.name;
    EXPECT_TRUE(HasRecordFor(*table, looked.name)) << table->file << ": " << Shown(looked.name);
    checked++;
  }
  EXPECT_GT(checked, 100);
}

TEST(RuleDataOne, SizesPutMediumAtFourAndGoPastColossal) {
  auto sizes = Data("Size.txt").Names();
  EXPECT_EQ(FindContained(sizes, "Medium"), 4);
  int colossal = FindContained(sizes, "Colo");
  ASSERT_GE(colossal, 0);
  // a colossal monster may grow twice while its hit dice are advanced
  EXPECT_GE(int(sizes.size()), colossal + 3);
}

TEST(RuleDataOne, TheLastSchoolIsTheOneNeverOffered) {
  auto schools = Data("Schools.txt").Names();
  ASSERT_EQ(schools.size(), 9u);  // SchoolDC and Forbidden hold nine entries
  EXPECT_EQ(schools.back(), "Allgemein");
}

TEST(RuleDataOne, TypesThatTheTypeChangeNamesComeInTheirOrder) {
  auto types = Data("MonsterTypes.txt").Names();
  EXPECT_LT(FindContained(types, "Beast"), FindContained(types, "MagicalBeast"));
  EXPECT_EQ(types[size_t(FindContained(types, "Beast"))], "Beast");
}

// The export marks characters with the type "Humanoid": no monster type has that name. The
// humanoids' own type neither contains another type's name nor is contained in one, so that a
// look-up by a part of the name never confuses it.
TEST(RuleDataOne, TheHumanoidsTypeIsNamedApartFromEveryOther) {
  auto types = Data("MonsterTypes.txt").Names();
  EXPECT_FALSE(Has(types, "Humanoid"));
  const std::string humanoids = HUMANOID_TYPE;
  ASSERT_TRUE(Has(types, humanoids));
  for (const auto& type : types) {
    if (type == humanoids) continue;
    EXPECT_EQ(type.find(humanoids), std::string::npos) << type;
    EXPECT_EQ(humanoids.find(type), std::string::npos) << type;
  }
  const Table& t = Data("Templates.txt");
  for (const char* name : {"Lich", "Demilich", "Lykanthrop"}) {
    int row = t.Find(name);
    ASSERT_GE(row, 0) << name;
    auto forced = Items(t.At(size_t(row), "ForceType"));
    ASSERT_FALSE(forced.empty()) << name;
    EXPECT_EQ(types[size_t(FindContained(types, forced[0]))], humanoids) << name;
  }
}

// ------------------------------------------------------------------ scripts

struct ScriptCell {
  std::string owner, text;
};

std::vector<ScriptCell> MyScripts() {
  const struct {
    const char* table;
    std::vector<const char*> columns;
  } cells[] = {{"Characters.txt", {"EffectScript", "GiveFeats"}},
               {"Races.txt", {"EffectScript", "GiveFeats"}},
               {"Feats.txt", {"EffectScript"}},
               {"Specials.txt", {"Script"}},
               {"Templates.txt", {"CRScript", "Script"}}};
  std::vector<ScriptCell> out;
  for (const auto& c : cells) {
    const Table& t = Data(c.table);
    for (size_t r = 0; r < t.rows.size(); r++)
      for (const char* col : c.columns)
        out.push_back({std::string(c.table) + " " + t.rows[r][0] + " " + col, t.At(r, col)});
  }
  return out;
}

TEST(RuleDataOne, EveryScriptMatchesTheGrammar) {
  Grammar* g = ScriptGrammar();
  ASSERT_NE(g, nullptr);
  auto scripts = MyScripts();
  EXPECT_GT(scripts.size(), 500u);
  for (const auto& s : scripts) {
    std::string tree;
    EXPECT_TRUE(MatchScript(g, s.text, &tree)) << s.owner << ": " << s.text;
  }
}

TEST(RuleDataOne, ScriptsUseOnlyCharacterVariablesAndRegisters) {
  ASSERT_EQ(SCRIPT_VARIABLES.size(), 90u);
  const std::regex quoted("'[^']*'"), identifier("[A-Za-z_][A-Za-z0-9_]*");
  for (const auto& s : MyScripts()) {
    std::string body = std::regex_replace(s.text, quoted, "''");
    for (auto it = std::sregex_iterator(body.begin(), body.end(), identifier); it != std::sregex_iterator(); ++it) {
      std::string id = it->str();
      EXPECT_TRUE(IsKnownScriptName(id)) << s.owner << ": " << id;
    }
  }
}

TEST(RuleDataOne, NamesThatScriptsPassToBuiltInsExist) {
  auto feats = Data("Feats.txt").Names(), skills = Data("Skills.txt").Names();
  const struct {
    const char* call;
    const std::vector<std::string>* list;
  } calls[] = {{"func_addfeat_a", &feats},    {"func_addfeat_b", &feats},
               {"func_addfeat_c", &feats},    {"func_featpresent", &feats},
               {"func_boostskill_a", &skills}, {"func_getskilllevel", &skills}};
  const Table& equipment = Data("Equipment.txt");
  const Table& featTable = Data("Feats.txt");
  auto schools = Data("Schools.txt").Names();
  for (const auto& s : MyScripts()) {
    for (const auto& c : calls) {
      std::regex first(std::string(c.call) + "\\('([^']*)'(, '([^']*)')?");
      for (auto it = std::sregex_iterator(s.text.begin(), s.text.end(), first); it != std::sregex_iterator(); ++it) {
        EXPECT_TRUE(Has(*c.list, (*it)[1].str())) << s.owner << ": " << it->str();
        int feat = featTable.Find((*it)[1].str());
        // a school named as a school feat's parameter must exist
        if ((*it)[3].matched && feat >= 0 && Num(featTable.At(size_t(feat), "Dep")) == 2) {
          EXPECT_TRUE(Has(schools, (*it)[3].str())) << s.owner << ": " << it->str();
          continue;
        }
        // a weapon named as a proficiency's parameter must exist and belong to that proficiency
        if ((*it)[3].matched && equipment.present) {
          int r = equipment.Find((*it)[3].str());
          ASSERT_GE(r, 0) << s.owner << ": " << it->str();
          std::string feat = (*it)[1].str();
          int group = feat == "EinfacheWaffen" ? 0 : feat == "KriegsWaffen" ? 1 : 2;
          EXPECT_EQ(Num(equipment.At(size_t(r), "Type")), group) << s.owner << ": " << it->str();
        }
      }
    }
    EXPECT_EQ(s.text.find("func_boostskill_d"), std::string::npos) << s.owner;
    EXPECT_EQ(s.text.find("func_boostskill_e"), std::string::npos) << s.owner;
  }
}

// Augment Summoning needs Spell Focus in conjuration, a school that no requirement code can
// name: a script that gives the one gives the other with it.
TEST(RuleDataOne, ScriptsGiveAugmentSummoningWithSpellFocusInConjuration) {
  const std::string augment = "'HerbeizauberungVerstärken'"_cp;
  const std::string focus = "func_addfeat_c('Zauberfokus', 'Beschwörung')"_cp;
  for (const auto& s : MyScripts()) {
    if (s.text.find(augment) == std::string::npos) continue;
    EXPECT_NE(s.text.find(focus), std::string::npos) << s.owner;
  }
}

// ------------------------------------------------------------------ requirement codes

void CheckReq(const std::string& owner, const std::string& text) {
  auto feats = Data("Feats.txt").Names(), classes = Data("Characters.txt").Names(),
       races = Data("Races.txt").Names();
  const std::set<std::string> numbers = {"HS", "KR", "GA", "ST", "GE", "KO", "IN", "WE", "CH",
                                         "LV", "SF", "SW", "SR", "PF", "MF"};
  for (const auto& item : Items(text)) {
    std::string code = item.substr(0, 2), arg = item.size() > 3 ? item.substr(3) : "";
    if (code == "PR" || code == "PG") {
      EXPECT_TRUE(Has(feats, arg)) << owner << ": " << item;
    } else if (code == "CL") {
      for (const auto& piece : Split(arg, '|')) {
        auto parts = Split(piece, ',');
        ASSERT_EQ(parts.size(), 2u) << owner << ": " << item;
        EXPECT_TRUE(Has(classes, parts[0])) << owner << ": " << item;
        EXPECT_GT(Num(parts[1]), 0) << owner << ": " << item;
      }
    } else if (code == "RA") {
      for (const auto& r : Split(arg, '|')) { EXPECT_TRUE(Has(races, r)) << owner << ": " << item; }
    } else if (code == "NC") {
      EXPECT_TRUE(Has(classes, arg)) << owner << ": " << item;
    } else if (numbers.count(code)) {
      EXPECT_TRUE(std::regex_match(arg, std::regex("-?[0-9]+"))) << owner << ": " << item;
    } else {
      EXPECT_TRUE(code == "SN" || code == "DV" || code == "SS" || code == "SP") << owner << ": " << item;
    }
  }
}

void CheckSkillReq(const std::string& owner, const std::string& text) {
  auto skills = Data("Skills.txt").Names();
  for (const auto& item : Items(text)) {
    auto parts = Split(item, ',');
    ASSERT_EQ(parts.size(), 2u) << owner << ": " << item;
    EXPECT_TRUE(Has(skills, parts[0])) << owner << ": " << item;
  }
}

TEST(RuleDataOne, RequirementCodesNameExistingRecords) {
  const Table& feats = Data("Feats.txt");
  for (size_t r = 0; r < feats.rows.size(); r++) {
    CheckReq(feats.rows[r][0], feats.At(r, "Req"));
    CheckSkillReq(feats.rows[r][0], feats.At(r, "SkillReq"));
    // the class choice and the feat checks pass level 0 to LV: a feat can never meet it
    for (const auto& item : Items(feats.At(r, "Req"))) { EXPECT_NE(item.substr(0, 2), "LV") << feats.rows[r][0]; }
  }
  const Table& classes = Data("Characters.txt");
  auto featNames = feats.Names();
  for (size_t r = 0; r < classes.rows.size(); r++) {
    const std::string& name = classes.rows[r][0];
    CheckReq(name, classes.At(r, "Req"));
    CheckSkillReq(name, classes.At(r, "SkillReq"));
    // feats are chosen after the classes: a class requirement on a feat never holds
    for (const auto& item : Items(classes.At(r, "Req"))) { EXPECT_NE(item.substr(0, 2), "PR") << name; }
    for (const auto& item : Items(classes.At(r, "FeatReq"))) {
      if (item.rfind("MIN_", 0) == 0)
        EXPECT_TRUE(std::regex_match(item, std::regex("MIN_(METAMAGIC|FIGHTER|METAPSIONIC|DIVINE):[0-9]+")))
            << name << ": " << item;
      else
        EXPECT_TRUE(Has(featNames, item)) << name << ": " << item;
    }
  }
}

// ------------------------------------------------------------------ classes

TEST(RuleDataOne, ClassesGiveTheValuesTheGeneratorDividesByAndWeighs) {
  const Table& t = Data("Characters.txt");
  int pcWeight = 0, npcWeight = 0;
  for (size_t r = 0; r < t.rows.size(); r++) {
    const std::string& name = t.rows[r][0];
    EXPECT_TRUE(std::regex_match(t.At(r, "TW"), std::regex("W[0-9]+"))) << name;
    EXPECT_GE(Num(t.At(r, "EpicFeats")), 1) << name;
    int priorities = 0;
    for (const char* a : {"St", "Ge", "Ko", "In", "We", "Ch"}) priorities += Num(t.At(r, a));
    EXPECT_GT(priorities, 0) << name;
    EXPECT_GT(Num(t.At(r, "Probability")), 0) << name;
    if (Num(t.At(r, "Prest")) == 0) (Num(t.At(r, "NPC")) ? npcWeight : pcWeight) += Num(t.At(r, "Probability"));
    for (const auto& type : Items(t.At(r, "BonusFeatType"))) {
      EXPECT_GE(Num(type), 0) << name;
      EXPECT_LE(Num(type), 4) << name;  // FeatTypeMin has five entries
    }
    for (const char* k : {"GAType"}) EXPECT_TRUE(Num(t.At(r, k)) >= 1 && Num(t.At(r, k)) <= 3) << name;
    for (const char* k : {"Ref", "Wil", "Zäh"_cp}) EXPECT_TRUE(Num(t.At(r, k)) == 1 || Num(t.At(r, k)) == 2) << name;
    EXPECT_TRUE(Num(t.At(r, "Attack")) >= 0 && Num(t.At(r, "Attack")) <= 4) << name;
  }
  EXPECT_GT(pcWeight, 0);
  EXPECT_GT(npcWeight, 0);
}

TEST(RuleDataOne, EveryClassFindsItsFeatAndSkillColumns) {
  const Table& t = Data("Characters.txt");
  const Table& feats = Data("Feats.txt");
  const Table& skills = Data("Skills.txt");
  for (size_t r = 0; r < t.rows.size(); r++) {
    const std::string& name = t.rows[r][0];
    const std::string& derrive = t.At(r, "Derrive");
    if (derrive == ";") {
      EXPECT_GE(feats.Column(name), 0) << name;
    } else {
      EXPECT_GE(t.Find(derrive), 0) << name;
      EXPECT_GE(feats.Column(derrive), 0) << name << " derives from " << derrive;
      EXPECT_EQ(t.At(size_t(t.Find(derrive)), "Derrive"), ";") << name;
    }
    for (const char* k : {"CopySpells", "AttachClass"})
      if (t.At(r, k) != ";") { EXPECT_GE(t.Find(t.At(r, k)), 0) << name << " " << k; }
    EXPECT_GE(skills.Column(name), 0) << name;
  }
}

// The attribute and base-attack items of a requirement code, by code ("ST" to "CH", "GA").
std::map<std::string, int> ScoreAndAttackItems(const std::string& req) {
  static const std::set<std::string> codes = {"ST", "GE", "KO", "IN", "WE", "CH", "GA"};
  std::map<std::string, int> items;
  for (const auto& item : Items(req)) {
    std::string code = item.substr(0, 2);
    if (codes.count(code)) items[code] = std::max(items[code], Num(item.substr(3)));
  }
  return items;
}

// The feats a class requires, each with the feats its PR items name in turn: the class feat
// stage gives them all without testing their own requirements.
std::set<std::string> RequiredFeatsWithTheirs(const std::string& featReq) {
  const Table& feats = Data("Feats.txt");
  std::set<std::string> found;
  std::vector<std::string> open;
  for (const auto& item : Items(featReq))
    if (item.rfind("MIN_", 0) != 0) open.push_back(item);
  while (!open.empty()) {
    std::string feat = open.back();
    open.pop_back();
    int r = feats.Find(feat);
    if (r < 0 || !found.insert(feat).second) continue;
    for (const auto& item : Items(feats.At(size_t(r), "Req")))
      if (item.rfind("PR", 0) == 0) open.push_back(item.substr(3));
  }
  return found;
}

TEST(RuleDataOne, ClassRequirementsCarryWhatTheirRequiredFeatsNeed) {
  const Table& t = Data("Characters.txt");
  const Table& feats = Data("Feats.txt");
  for (size_t r = 0; r < t.rows.size(); r++) {
    const std::string& name = t.rows[r][0];
    auto held = ScoreAndAttackItems(t.At(r, "Req"));
    for (const auto& feat : RequiredFeatsWithTheirs(t.At(r, "FeatReq"))) {
      for (const auto& [code, least] : ScoreAndAttackItems(feats.At(size_t(feats.Find(feat)), "Req"))) {
        EXPECT_GE(held[code], least) << Shown(name) << " gives " << Shown(feat) << ", which needs " << code
                                     << " " << least;
      }
    }
  }
}

// The class feat stage gives a class's required feats in list order, each without testing its
// own requirements: a feat's PR prerequisites stand before it in the same list.
TEST(RuleDataOne, ClassFeatListsNameEveryPrerequisiteFirst) {
  const Table& t = Data("Characters.txt");
  const Table& feats = Data("Feats.txt");
  for (size_t r = 0; r < t.rows.size(); r++) {
    std::set<std::string> given;
    for (const auto& feat : Items(t.At(r, "FeatReq"))) {
      if (feat.rfind("MIN_", 0) == 0) continue;
      for (const auto& item : Items(feats.At(size_t(feats.Find(feat)), "Req"))) {
        if (item.rfind("PR", 0) != 0) continue;
        std::string prerequisite = item.substr(3);
        EXPECT_TRUE(given.count(prerequisite)) << Shown(t.rows[r][0]) << " gives " << Shown(feat)
                                               << " before " << Shown(prerequisite);
      }
      given.insert(feat);
    }
  }
}

TEST(RuleDataOne, SpellcastingClassesFitTheirTables) {
  const Table& t = Data("Characters.txt");
  for (size_t r = 0; r < t.rows.size(); r++) {
    const std::string& name = t.rows[r][0];
    int type = Num(t.At(r, "SpellType")), spontaneous = Num(t.At(r, "SpontanCast")) & 1;
    // a spontaneous caster chooses as many spells as it knows: its table must give the known
    // spells (types 0 and 4); the other tables give spells per day only
    if (spontaneous) { EXPECT_TRUE(type == 0 || type == 4) << name; }
    // a psionic class draws on its key attribute too, for its power points and powers
    if (type != -1 || Num(t.At(r, "PowerType")) != 0) {
      EXPECT_GE(Num(t.At(r, "SpellAttr")), 0) << name;
      EXPECT_LE(Num(t.At(r, "SpellAttr")), 5) << name;
    }
    // a class that raises another class's spellcasting needs a spellcasting class before it
    if (Num(t.At(r, "IncreaseSpellType"))) {
      EXPECT_EQ(type, -1) << name;
      bool casterRequired = false;
      for (const auto& item : Items(t.At(r, "Req"))) {
        if (item.substr(0, 2) != "CL") continue;
        bool allCast = true;
        for (const auto& piece : Split(item.substr(3), '|')) {
          int c = t.Find(Split(piece, ',')[0]);
          allCast = allCast && c >= 0 && Num(t.At(size_t(c), "SpellType")) != -1;
        }
        casterRequired = casterRequired || allCast;
      }
      EXPECT_TRUE(casterRequired) << name;
    }
  }
}

// The psionic base classes learn their powers by their own tables: the psion's (kind 1), the
// psychic warrior's (2) and the wilder's (3), who draws on the psion's list with far fewer
// powers known; no other kind is built.
TEST(RuleDataOne, PsionicClassesTakeTheirOwnPowerTables) {
  const Table& t = Data("Characters.txt");
  const std::pair<const char*, int> kinds[] = {{"Psion", 1}, {"PsychischerKrieger", 2}, {"Wilder", 3}};
  for (const auto& [name, kind] : kinds) {
    int row = t.Find(name);
    ASSERT_GE(row, 0) << name;
    EXPECT_EQ(Num(t.At(size_t(row), "PowerType")), kind) << name;
  }
  for (size_t r = 0; r < t.rows.size(); r++) {
    int kind = Num(t.At(r, "PowerType"));
    EXPECT_TRUE(kind >= 0 && kind <= 3) << Shown(t.rows[r][0]);
  }
}

// ------------------------------------------------------------------ feats, skills, races

TEST(RuleDataOne, FeatFieldsStayInTheirRanges) {
  const Table& t = Data("Feats.txt");
  auto regions = Data("Regions.txt").Names();
  for (size_t r = 0; r < t.rows.size(); r++) {
    const std::string& name = t.rows[r][0];
    EXPECT_TRUE(Num(t.At(r, "FeatType")) >= 0 && Num(t.At(r, "FeatType")) <= 4) << name;
    EXPECT_TRUE(Num(t.At(r, "Dep")) >= 0 && Num(t.At(r, "Dep")) <= 4) << name;
    EXPECT_TRUE(Num(t.At(r, "Multi")) >= 0 && Num(t.At(r, "Multi")) <= 2) << name;
    for (const auto& region : Items(t.At(r, "Rel"))) { EXPECT_TRUE(Has(regions, region)) << name; }
  }
  // the proficiencies take weapons as their parameters, named in the scripts
  for (const char* name : {"EinfacheWaffen", "KriegsWaffen", "ExotischeWaffen"})
    EXPECT_EQ(Num(t.At(size_t(t.Find(name)), "Dep")), 1) << name;
}

// Every class with a feat column can fill a general feat slot at first level: some feat with a
// weight for it needs no requirement at all.
TEST(RuleDataOne, EveryFeatColumnOffersFeatsWithoutRequirements) {
  const Table& t = Data("Feats.txt");
  const Table& classes = Data("Characters.txt");
  for (const auto& cls : classes.Names()) {
    if (t.Column(cls) < 0) continue;
    int free = 0;
    for (size_t r = 0; r < t.rows.size(); r++)
      if (Num(t.At(r, cls)) > 0 && t.At(r, "Req") == ";" && t.At(r, "SkillReq") == ";" &&
          Num(t.At(r, "Epic")) == 0 && Items(t.At(r, "Rel")).empty())
        free++;
    EXPECT_GE(free, 3) << cls;
  }
}

TEST(RuleDataOne, SkillsGiveStandingsAndKnownSynergies) {
  const Table& t = Data("Skills.txt");
  auto skills = t.Names();
  for (size_t r = 0; r < t.rows.size(); r++) {
    EXPECT_TRUE(Num(t.At(r, "Attr")) >= 0 && Num(t.At(r, "Attr")) <= 5) << skills[r];
    for (const auto& s : Items(t.At(r, "Synergy"))) { EXPECT_TRUE(Has(skills, s)) << skills[r]; }
    for (const auto& cls : Data("Characters.txt").Names()) {
      int standing = Num(t.At(r, cls));
      // 0 makes a skill that a feat or class requires end the creation
      EXPECT_TRUE(standing >= 1 && standing <= 3) << skills[r] << " " << cls;
    }
  }
}

TEST(RuleDataOne, RacesHaveSixModifiersAndKnownParents) {
  const Table& t = Data("Races.txt");
  auto races = t.Names();
  int firstLevel = 0;
  for (size_t r = 0; r < t.rows.size(); r++) {
    EXPECT_EQ(Items(t.At(r, "RaceMod")).size(), 6u) << races[r];
    const std::string& parent = t.At(r, "SubRace");
    if (parent != ";") {
      int p = t.Find(parent);
      ASSERT_GE(p, 0) << races[r];
      EXPECT_EQ(t.At(size_t(p), "SubRace"), ";") << races[r];
    } else if (Num(t.At(r, "HGMod")) == 0 && Num(t.At(r, "Prob")) > 0) {
      firstLevel++;
    }
  }
  EXPECT_GT(firstLevel, 0);  // a first-level character finds a race
}

// ------------------------------------------------------------------ specials and templates

int CountSpecials(int type) {
  const Table& t = Data("Specials.txt");
  int n = 0;
  for (size_t r = 0; r < t.rows.size(); r++) n += Num(t.At(r, "Type")) == type;
  return n;
}

TEST(RuleDataOne, SpecialsOfferEveryPickTheScriptsGrant) {
  EXPECT_GE(CountSpecials(5), 6);   // an animal companion learns six different tricks
  EXPECT_GE(CountSpecials(2), 4);   // a rogue's scripts grant at most four special abilities
  EXPECT_GE(CountSpecials(4), 10);  // the scripts cap the combat modes at ten
  EXPECT_GE(CountSpecials(0), 5);   // an archmage takes up to five arcana
  EXPECT_GE(CountSpecials(3), 1);
  EXPECT_GE(CountSpecials(6), 1);
  EXPECT_GE(CountSpecials(7), 1);
  const Table& t = Data("Specials.txt");
  int hierophant = 0;
  for (size_t r = 0; r < t.rows.size(); r++) {
    int type = Num(t.At(r, "Type")), level = Num(t.At(r, "SpellLevel"));
    if (type == 8) hierophant += level;
    if (type == 3) { EXPECT_GT(level, 0) << t.rows[r][0]; }  // the weight of a personality
    if (type == 4) { EXPECT_TRUE(level >= 0 && level <= 6) << t.rows[r][0]; }
    if (type == 0) { EXPECT_TRUE(level >= 1 && level <= 9) << t.rows[r][0]; }
  }
  EXPECT_GE(hierophant, 5);  // a hierophant takes five abilities
  const Table& monsters = Data("Monsters.txt");
  if (monsters.present) {
    for (size_t r = 0; r < t.rows.size(); r++) {
      if (Num(t.At(r, "Type")) == 6 || Num(t.At(r, "Type")) == 7) {
        EXPECT_GE(monsters.Find(t.rows[r][0]), 0) << t.rows[r][0];
      }
    }
  }
}

// Types are looked up by a part of the name: a template's type must find the type of exactly
// that name, not an earlier one that contains it.
TEST(RuleDataOne, TemplatesStartWithKeinsAndNameKnownTypes) {
  const Table& t = Data("Templates.txt");
  auto types = Data("MonsterTypes.txt").Names();
  ASSERT_FALSE(t.rows.empty());
  EXPECT_EQ(t.rows[0][0], "Keins");
  auto resolved = [&types](const std::string& type) {
    int found = FindContained(types, type);
    return found >= 0 ? types[size_t(found)] : std::string();
  };
  for (size_t r = 0; r < t.rows.size(); r++) {
    for (const char* k : {"ForceType", "ForbitType"})
      for (const auto& type : Items(t.At(r, k))) { EXPECT_EQ(resolved(type), type) << t.rows[r][0]; }
    const std::string& newType = t.At(r, "NewType");
    if (newType[0] != ';') { EXPECT_EQ(resolved(newType), newType) << t.rows[r][0]; }
    EXPECT_EQ(Items(t.At(r, "AttrMod")).size(), 6u) << t.rows[r][0];
  }
}

// ------------------------------------------------------------------ money and profiles

TEST(RuleDataOne, MoneyTablesHoldFiftyOneIncreasingEntries) {
  for (const char* name : {"StartMoney.txt", "Treasure.txt"}) {
    std::ifstream in(DATA_FOLDER + name);
    ASSERT_TRUE(in.good()) << name;
    std::string line;
    std::vector<int> values;
    while (std::getline(in, line)) {
      int hg, value;
      ASSERT_EQ(sscanf(line.c_str(), "%d\t%d", &hg, &value), 2) << name << ": " << line;
      EXPECT_EQ(hg, int(values.size())) << name;
      values.push_back(value);
    }
    ASSERT_EQ(values.size(), 51u) << name;
    for (size_t i = 1; i < values.size(); i++) { EXPECT_GT(values[i], values[i - 1]) << name << " " << i; }
  }
}

std::vector<std::pair<std::string, std::map<std::string, std::string>>> ReadProfiles() {
  std::vector<std::pair<std::string, std::map<std::string, std::string>>> out;
  std::ifstream in(BUILD_FOLDER + "Profiles.txt", std::ios::binary);
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty()) continue;
    if (line[0] == '[') {
      out.push_back({line.substr(1, line.size() - 2), {}});
    } else if (!out.empty()) {
      size_t eq = line.find('=');
      out.back().second[line.substr(0, eq)] = line.substr(eq + 1);
    }
  }
  return out;
}

TEST(RuleDataOne, ProfilesGiveEveryKeyAndKnownNames) {
  auto profiles = ReadProfiles();
  ASSERT_GE(profiles.size(), 20u);
  auto classes = Data("Characters.txt").Names(), feats = Data("Feats.txt").Names(),
       skills = Data("Skills.txt").Names(), specials = Data("Specials.txt").Names(),
       races = Data("Races.txt").Names(), schools = Data("Schools.txt").Names();
  const Table& equipment = Data("Equipment.txt");
  const Table& spells = Data("Spells.txt");
  const Table& effects = Data("Effects.txt");
  for (const auto& [name, keys] : profiles) {
    for (const char* k : {"Classes", "Race", "MinLevel", "Attributes", "AttackType", "Weapons", "Armor",
                          "Shield", "Feats", "Skills", "Spells", "Effects", "Specials", "PreferedSchool"}) {
      ASSERT_TRUE(keys.count(k)) << name << " " << k;
      EXPECT_EQ(keys.at(k).find_first_of(" \t"), std::string::npos) << name << " " << k;
    }
    auto items = [&keys = keys](const char* k) {
      std::vector<std::string> out;
      if (!keys.at(k).empty()) out = Split(keys.at(k), ',');
      return out;
    };
    auto classItems = items("Classes");
    ASSERT_FALSE(classItems.empty()) << name;
    for (const auto& c : classItems) { EXPECT_TRUE(Has(classes, Split(c, ':')[0])) << name << " " << c; }
    EXPECT_EQ(Split(classItems.back(), ':')[1], "-1") << name << ": the last class takes the remaining levels";
    for (const auto& f : items("Feats")) { EXPECT_TRUE(Has(feats, f)) << name << " " << f; }
    for (const auto& s : items("Skills")) {
      EXPECT_EQ(Split(s, ':').size(), 3u) << name << " " << s;
      EXPECT_TRUE(Has(skills, Split(s, ':')[0])) << name << " " << s;
    }
    for (const auto& s : items("Specials")) { EXPECT_TRUE(Has(specials, s)) << name << " " << s; }
    EXPECT_TRUE(Has(races, keys.at("Race"))) << name;
    EXPECT_TRUE(Has(schools, keys.at("PreferedSchool"))) << name;
    EXPECT_EQ(Split(keys.at("Attributes"), ':').size(), 6u) << name;
    EXPECT_TRUE(std::regex_match(keys.at("AttackType"), std::regex("[0-4][0-4]"))) << name;
    auto armor = Split(keys.at("Armor"), ':');
    ASSERT_EQ(armor.size(), 2u) << name;
    EXPECT_TRUE(armor[1] == "0" || armor[1] == "1" || armor[1] == "2") << name;
    auto shield = Split(keys.at("Shield"), ':');
    EXPECT_EQ(shield.size(), 3u) << name;
    if (equipment.present) {
      for (const auto& w : items("Weapons")) {
        int r = equipment.Find(w);
        ASSERT_GE(r, 0) << name << " " << w;
        EXPECT_EQ(Num(equipment.At(size_t(r), "EquipType")), 0) << name << " " << w;
      }
      EXPECT_GE(equipment.Find(armor[0]), 0) << name;
      EXPECT_GE(equipment.Find(shield[0]), 0) << name;
    }
    if (spells.present)
      for (const auto& s : items("Spells")) { EXPECT_GE(spells.Find(Split(s, ':')[0]), 0) << name << " " << s; }
    if (effects.present) {
      for (const auto& e : items("Effects")) { EXPECT_GE(effects.Find(e, "Effect"), 0) << name << " " << e; }
    }
  }
}

// A profile's classes follow one another: a prestige class starts on the levels of the classes
// before it, as the profile's least level gives them, so those levels must reach its base
// attack, its ranks (the character level + 3) and its class feats, and no class of a profile is
// an NPC class, which only a character of NPC classes takes and which never gets a profile.
struct ProfileEntryLevels {
  int levels = 0;
  int attack = 0;
  int feats = 0;
  std::map<std::string, int> classes;
};

int AttackAt(int gaType, int levels) { return gaType == 1 ? levels : gaType == 2 ? levels * 3 / 4 : levels / 2; }

// The bonus feats of a class's BonusFeats list at a class level, as the feat stage counts them.
int BonusFeatsAt(const std::string& list, int level) {
  int count = 0;
  for (const auto& item : Items(list)) {
    auto parts = Split(item, ':');
    count += parts.size() == 2 ? (level + Num(parts[0])) / Num(parts[1]) : Num(parts[0]) < level;
  }
  return count;
}

ProfileEntryLevels LevelsBefore(const std::vector<std::string>& entries, size_t k, bool human) {
  const Table& t = Data("Characters.txt");
  ProfileEntryLevels before;
  for (size_t e = 0; e < k; e++) {
    auto parts = Split(entries[e], ':');
    int r = t.Find(parts[0]), levels = Num(parts[1]);
    before.levels += levels;
    before.attack += AttackAt(Num(t.At(size_t(r), "GAType")), levels);
    before.feats += BonusFeatsAt(t.At(size_t(r), "BonusFeats"), levels);
    before.classes[parts[0]] += levels;
  }
  before.feats += std::min(before.levels, 20) / 3 + 1 + (human ? 1 : 0);
  return before;
}

bool MeetsClassLevels(const std::string& item, const std::map<std::string, int>& classes) {
  for (const auto& piece : Split(item.substr(3), '|')) {
    auto parts = Split(piece, ',');
    auto held = classes.find(parts[0]);
    if (held != classes.end() && held->second >= Num(parts[1])) return true;
  }
  return false;
}

void CheckPrestigeEntry(const std::string& profile, const std::map<std::string, std::string>& keys,
                        const std::vector<std::string>& entries, size_t k) {
  const Table& t = Data("Characters.txt");
  const Table& feats = Data("Feats.txt");
  std::string cls = Split(entries[k], ':')[0];
  size_t r = size_t(t.Find(cls));
  ProfileEntryLevels before = LevelsBefore(entries, k, keys.at("Race") == "Mensch");
  std::string where = Shown(profile) + " enters " + Shown(cls) + " after " + std::to_string(before.levels) + " levels";
  EXPECT_GT(Num(keys.at("MinLevel")), before.levels) << where;
  for (const auto& item : Items(t.At(r, "Req"))) {
    std::string code = item.substr(0, 2);
    if (code == "GA") { EXPECT_GE(before.attack, Num(item.substr(3))) << where << ": " << item; }
    if (code == "LV") { EXPECT_GE(before.levels, Num(item.substr(3))) << where << ": " << item; }
    if (code == "CL") { EXPECT_TRUE(MeetsClassLevels(item, before.classes)) << where << ": " << Shown(item); }
    if (code == "RA") { EXPECT_TRUE(Has(Split(item.substr(3), '|'), keys.at("Race"))) << where << ": " << Shown(item); }
  }
  for (const auto& item : Items(t.At(r, "SkillReq"))) {
    EXPECT_LE(Num(Split(item, ',')[1]), before.levels + 3) << where << ": " << Shown(item);
  }
  int needed = 0;
  for (const auto& item : Items(t.At(r, "FeatReq")))
    if (item.rfind("MIN_", 0) == 0) needed += Num(Split(item, ':')[1]);
  for (const auto& feat : RequiredFeatsWithTheirs(t.At(r, "FeatReq"))) {
    needed++;
    int least = ScoreAndAttackItems(feats.At(size_t(feats.Find(feat)), "Req"))["GA"];
    EXPECT_GE(before.attack, least) << where << ": " << Shown(feat) << " needs GA " << least;
  }
  EXPECT_GE(before.feats, needed) << where << ": feats";
}

TEST(RuleDataOne, ProfilesReachTheirPrestigeClassesWithStandardClasses) {
  const Table& t = Data("Characters.txt");
  for (const auto& [name, keys] : ReadProfiles()) {
    auto entries = Split(keys.at("Classes"), ',');
    for (size_t k = 0; k < entries.size(); k++) {
      int r = t.Find(Split(entries[k], ':')[0]);
      ASSERT_GE(r, 0) << Shown(name);
      EXPECT_EQ(Num(t.At(size_t(r), "NPC")), 0) << Shown(name) << " names the NPC class " << Shown(t.rows[size_t(r)][0]);
      if (Num(t.At(size_t(r), "Prest"))) CheckPrestigeEntry(name, keys, entries, k);
    }
  }
}

}  // namespace
