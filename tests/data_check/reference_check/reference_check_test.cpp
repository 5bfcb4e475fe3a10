// Cross-checks the numbers of the shipped rule tables against the open reference data (the
// rsrd35 records beside the project) through the name mapping of reference_names.txt: class hit
// dice, attack and save progressions and skill points; the spell and power levels per class; the
// feats and ranks a prestige class asks for and the levels at which it raises a spellcaster; the
// weapons' critical hits; the monsters' HG, hit dice, hit points, armour class, scores, saves and
// advancement, and the speed and skills that armoured monsters list. The reference
// gives a monster's scores as racial bonuses on its default kit's base scores, and its armour
// class, hit points and saves as parts, so the checks add them up by the rules. Skipped when the
// reference folder is not there.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/data_check/data_tables.h"

namespace {

const std::string REFERENCE = ZUV_REFERENCE_FOLDER "/";

bool ReferencePresent() {
  struct stat s;
  return stat((REFERENCE + "monsters/rsrd_races.lst").c_str(), &s) == 0;
}

#define REQUIRE_REFERENCE() \
  if (!ReferencePresent())  \
  GTEST_SKIP() << "no reference data in " << REFERENCE << " to compare with"

// ------------------------------------------------------------------------ reference records

// A record of the reference files: its name (the first field) and its tags ("KEY:value"). Lines
// of the same name add their tags to the first one; '#' lines are remarks.
struct RefRecord {
  std::string name;
  std::vector<std::string> tags;

  std::string First(const std::string& key) const {
    for (const auto& t : tags)
      if (t.rfind(key, 0) == 0) return t.substr(key.size());
    return "";
  }
  std::vector<std::string> All(const std::string& key) const {
    std::vector<std::string> found;
    for (const auto& t : tags)
      if (t.rfind(key, 0) == 0) found.push_back(t.substr(key.size()));
    return found;
  }
};

using RefFile = std::map<std::string, RefRecord>;

std::vector<std::string> TabFields(const std::string& line) {
  std::vector<std::string> fields;
  for (const std::string& f : Split(line, '\t'))
    if (!f.empty() && f != "\r") fields.push_back(f.back() == '\r' ? f.substr(0, f.size() - 1) : f);
  return fields;
}

// How the files name a record: by its first field, or by its KEY tag where it has one (the race
// abilities, many of which are called "Skills").
enum class Naming { First, Key };

// The records of the files; a prefix such as "CLASS:" is cut off the names.
RefFile ReadReference(const std::vector<std::string>& files, const std::string& prefix = "",
                      Naming naming = Naming::First) {
  RefFile records;
  for (const std::string& file : files) {
    std::ifstream in(REFERENCE + file);
    for (std::string line; std::getline(in, line);) {
      std::vector<std::string> fields = TabFields(line);
      if (fields.empty() || fields[0][0] == '#') continue;
      std::string name = fields[0];
      if (!prefix.empty()) {
        if (name.rfind(prefix, 0) != 0) continue;
        name = name.substr(prefix.size());
      }
      for (const std::string& f : fields)
        if (naming == Naming::Key && f.rfind("KEY:", 0) == 0) name = f.substr(4);
      RefRecord& r = records[name];
      r.name = name;
      r.tags.insert(r.tags.end(), fields.begin() + 1, fields.end());
    }
  }
  return records;
}

const RefFile& RefMonsters() {
  static const RefFile r =
      ReadReference({"monsters/rsrd_races.lst", "epic/rsrd_races_epic.lst",
                     "psionics/rsrd_races.lst", "epic/rsrd_races_dragons_epic.lst"});
  return r;
}

const RefFile& RefClasses() {
  static const RefFile r = ReadReference(
      {"basics/rsrd_classes.lst", "psionics/rsrd_classes.lst", "epic/rsrd_classes_epic.lst"},
      "CLASS:");
  return r;
}

const RefFile& RefSpells() {
  static const RefFile r = ReadReference({"basics/rsrd_spells.lst"});
  return r;
}

const RefFile& RefPowers() {
  static const RefFile r = ReadReference({"psionics/rsrd_spells.lst"});
  return r;
}

const RefFile& RefArms() {
  static const RefFile r = ReadReference({"basics/rsrd_equip_arms_and_armor.lst"});
  return r;
}

// A monster's default kit: the base scores its racial bonuses apply to, its skill ranks, its
// feats, its gear and its class levels.
struct Kit {
  std::map<std::string, int> base, ranks;
  std::vector<std::string> feats, gear;
  std::vector<std::pair<std::string, int>> classes;
};

const std::map<std::string, Kit>& Kits() {
  static const std::map<std::string, Kit> kits = [] {
    std::map<std::string, Kit> all;
    for (const char* file : {"monsters/rsrd_kits.lst", "epic/rsrd_kits_epic_races.lst",
                             "psionics/rsrd_kits_race.lst"}) {
      std::ifstream in(REFERENCE + file);
      Kit kit;
      std::string race;
      auto keep = [&] {
        if (!race.empty() && !all.count(race)) all[race] = kit;
      };
      for (std::string line; std::getline(in, line);) {
        std::vector<std::string> fields = TabFields(line);
        if (fields.empty()) continue;
        const std::string& f = fields[0];
        if (f.rfind("STARTPACK:", 0) == 0) {
          keep();
          kit = Kit();
          race.clear();
        } else if (f.rfind("RACE:", 0) == 0) {
          race = f.substr(5);
        } else if (f.rfind("STAT:", 0) == 0) {
          for (const std::string& p : Split(f.substr(5), '|')) {
            size_t eq = p.find('=');
            if (eq != std::string::npos) kit.base[p.substr(0, eq)] = Num(p.substr(eq + 1));
          }
        } else if (f.rfind("SKILL:", 0) == 0) {
          for (size_t i = 1; i < fields.size(); i++)
            if (fields[i].rfind("RANK:", 0) == 0) kit.ranks[f.substr(6)] = Num(fields[i].substr(5));
        } else if (f.rfind("CLASS:", 0) == 0) {
          for (size_t i = 1; i < fields.size(); i++)
            if (fields[i].rfind("LEVEL:", 0) == 0)
              kit.classes.push_back({f.substr(6), Num(fields[i].substr(6))});
        } else if (f.rfind("ABILITY:CATEGORY=FEAT|", 0) == 0) {
          for (const std::string& feat : Split(f.substr(22), '|')) kit.feats.push_back(feat);
        } else if (f.rfind("GEAR:", 0) == 0) {
          std::string item = f.substr(5);
          for (size_t i = 1; i < fields.size(); i++) item += "\t" + fields[i];
          kit.gear.push_back(item);
        }
      }
      keep();
    }
    return all;
  }();
  return kits;
}

// The armour and shield bonuses of the reference equipment by item name.
struct ArmourBonus {
  int bonus;
  bool shield;
};
const std::map<std::string, ArmourBonus>& ArmourBonuses() {
  static const std::map<std::string, ArmourBonus> bonuses = [] {
    std::map<std::string, ArmourBonus> all;
    for (const auto& [name, r] : ReadReference({"basics/rsrd_equip_arms_and_armor.lst"}))
      for (const std::string& b : r.All("BONUS:COMBAT|AC|")) {
        std::vector<std::string> p = Split(b, '|');
        if (p.size() >= 2 && (p[1] == "TYPE=Armor" || p[1] == "TYPE=Shield"))
          all[name] = {Num(p[0]), p[1] == "TYPE=Shield"};
      }
    return all;
  }();
  return bonuses;
}

// ------------------------------------------------------------------------------ name mapping

struct Mapping {
  std::string kind, ours, theirs, note;
};

const std::vector<Mapping>& Mappings() {
  static const std::vector<Mapping> mappings = [] {
    std::vector<Mapping> all;
    std::ifstream in(ZUV_REFERENCE_NAMES);
    for (std::string line; std::getline(in, line);) {
      if (line.empty() || line[0] == '#') continue;
      size_t blank = line.find(' '), tab = line.find('\t');
      if (blank == std::string::npos || tab == std::string::npos) continue;
      std::vector<std::string> rest = Split(line.substr(tab + 1), '\t');
      all.push_back({line.substr(0, blank), Utf8ToCp1252(line.substr(blank + 1, tab - blank - 1)),
                     rest[0], rest.size() > 1 ? rest[1] : ""});
    }
    return all;
  }();
  return mappings;
}

std::vector<Mapping> MappingsOf(const std::string& kind) {
  std::vector<Mapping> found;
  for (const Mapping& m : Mappings())
    if (m.kind == kind) found.push_back(m);
  return found;
}

// The dragons by colour and age: "SchwarzdracheJung" is "Dragon (Black Young)".
std::vector<Mapping> DragonMappings() {
  const std::pair<const char*, const char*> colours[] = {
      {"Schwarz", "Black"}, {"Blau", "Blue"},     {"Gruen", "Green"},   {"Rot", "Red"},
      {"Weiss", "White"},   {"Messing", "Brass"}, {"Bronze", "Bronze"}, {"Kupfer", "Copper"},
      {"Gold", "Gold"},     {"Silber", "Silver"}, {"Kraft", "Force"},   {"Prisma", "Prismatic"}};
  const std::pair<const char*, const char*> ages[] = {{"Schluepfling", "Wyrmling"},
                                                      {"SehrJung", "Very Young"},
                                                      {"Jung", "Young"},
                                                      {"Jugendlich", "Juvenile"},
                                                      {"JungErwachsen", "Young Adult"},
                                                      {"Erwachsen", "Adult"},
                                                      {"Reif", "Mature Adult"},
                                                      {"Alt", "Old"},
                                                      {"SehrAlt", "Very Old"},
                                                      {"Uralt", "Ancient"},
                                                      {"Wyrm", "Wyrm"},
                                                      {"GrosserWyrm", "Great Wyrm"}};
  std::vector<Mapping> found;
  for (const auto& [colour, english] : colours)
    for (const auto& [age, englishAge] : ages)
      found.push_back({"monster", std::string(colour) + "drache" + age,
                       std::string("Dragon (") + english + " " + englishAge + ")", ""});
  return found;
}

TEST(ReferenceCheck, EveryMappedNameExistsOnBothSides) {
  REQUIRE_REFERENCE();
  const struct {
    const char* kind;
    const char* table;
    const RefFile& reference;
  } kinds[] = {{"class", "Characters.txt", RefClasses()},
               {"spell", "Spells.txt", RefSpells()},
               {"power", "Powers.txt", RefPowers()},
               {"monster", "Monsters.txt", RefMonsters()},
               {"weapon", "Equipment.txt", RefArms()}};
  for (const auto& k : kinds) {
    std::vector<Mapping> mapped = MappingsOf(k.kind);
    EXPECT_GE(mapped.size(), 40u) << k.kind;
    for (const Mapping& m : mapped) {
      EXPECT_GE(Data(k.table).Find(m.ours), 0) << k.kind << " " << Shown(m.ours);
      EXPECT_TRUE(k.reference.count(m.theirs)) << k.kind << " " << m.theirs;
    }
  }
}

// ----------------------------------------------------------------------------------- classes

// Good saves of the reference grow by half the level plus 2, poor ones by a third.
int SaveProgression(const RefRecord& r, const std::string& save) {
  for (const std::string& b : r.All("BONUS:SAVE|"))
    if (b.find("BASE." + save) != std::string::npos && b.find("+2") != std::string::npos) return 1;
  return 2;
}

// Full attack progression is the class level, three quarters 2, half 3.
int AttackProgression(const RefRecord& r) {
  std::string b = r.First("BONUS:COMBAT|BASEAB|");
  if (b.find("3/4") != std::string::npos) return 2;
  if (b.find("/2") != std::string::npos) return 3;
  return 1;
}

TEST(ReferenceCheck, ClassesHaveTheReferenceDiceProgressionsAndSkillPoints) {
  REQUIRE_REFERENCE();
  const Table& t = Data("Characters.txt");
  for (const Mapping& m : MappingsOf("class")) {
    int row = t.Find(m.ours);
    if (row < 0 || !RefClasses().count(m.theirs)) continue;
    const RefRecord& r = RefClasses().at(m.theirs);
    std::string name = Shown(m.ours);
    EXPECT_EQ(t.At(row, "TW"), "W" + r.First("HD:")) << name;
    EXPECT_EQ(Num(t.At(row, "GAType")), AttackProgression(r)) << name;
    EXPECT_EQ(Num(t.At(row, "Ref")), SaveProgression(r, "Reflex")) << name;
    EXPECT_EQ(Num(t.At(row, "Wil")), SaveProgression(r, "Will")) << name;
    EXPECT_EQ(Num(t.At(row, Utf8ToCp1252("Zäh"))), SaveProgression(r, "Fortitude")) << name;
    EXPECT_EQ(Num(t.At(row, "Skills")), Num(r.First("STARTSKILLPTS:"))) << name;
  }
}

// ---------------------------------------------------------------------------- spell levels

// The levels of a CLASSES tag ("Sorcerer,Wizard=3|Cleric=2") by reference class name.
std::map<std::string, int> ClassLevels(const RefRecord& r) {
  std::map<std::string, int> levels;
  for (const std::string& tag : r.All("CLASSES:"))
    for (const std::string& group : Split(tag, '|')) {
      size_t eq = group.find('=');
      if (eq == std::string::npos) continue;
      for (const std::string& cls : Split(group.substr(0, eq), ','))
        levels[cls] = Num(group.substr(eq + 1));
    }
  return levels;
}

// The level of a spell record on a class's list as the build makes it: the class's column,
// the class lists of Spells2.txt (which name the first record of a name), then the copy of
// another class's list.
int OurSpellLevel(size_t row, const std::string& cls) {
  const Table& classes = Data("Characters.txt");
  int classRow = classes.Find(cls);
  std::string copied = classRow < 0 ? ";" : classes.At(classRow, "CopySpells");
  const std::string& source = copied == ";" ? cls : copied;
  const Table& spells = Data("Spells.txt");
  const std::string& spell = spells.At(row, "Name");
  int level = spells.Column(source) < 0 ? -1 : Num(spells.At(row, source));
  if (spells.Find(spell) != int(row)) return level;
  const Table& lists = Data("Spells2.txt");
  for (size_t r = 0; r < lists.rows.size(); r++) {
    if (lists.At(r, "Name") != source) continue;
    for (int l = 0; l <= 9; l++)
      if (Has(Items(lists.At(r, std::to_string(l))), spell)) level = l;
  }
  return level;
}

// The level of the first record of the spell (the one the look-ups find).
int OurSpellLevel(const std::string& spell, const std::string& cls) {
  return OurSpellLevel(size_t(Data("Spells.txt").Find(spell)), cls);
}

TEST(ReferenceCheck, SpellsHaveTheReferenceLevelPerClass) {
  REQUIRE_REFERENCE();
  const std::pair<const char*, const char*> casters[] = {
      {"Adept", "Adept"},           {"Barde", "Bard"},      {"Kleriker", "Cleric"},
      {"Druide", "Druid"},          {"Paladin", "Paladin"}, {"Waldläufer", "Ranger"},
      {"Hexenmeister", "Sorcerer"}, {"Magier", "Wizard"}};
  for (const Mapping& m : MappingsOf("spell")) {
    if (Data("Spells.txt").Find(m.ours) < 0 || !RefSpells().count(m.theirs)) continue;
    std::map<std::string, int> levels = ClassLevels(RefSpells().at(m.theirs));
    for (const auto& [ours, theirs] : casters) {
      int want = levels.count(theirs) ? levels[theirs] : -1;
      EXPECT_EQ(OurSpellLevel(m.ours, Utf8ToCp1252(ours)), want)
          << Shown(m.ours) << " (" << m.theirs << ") for " << ours;
    }
  }
}

// The sorcerer's list is its own column: a copy of the wizard's list would add the spells that
// only wizards learn (the per-class check above compares the list with the reference).
TEST(ReferenceCheck, NoSorcererSpellIsOutsideTheSorcererList) {
  const Table& spells = Data("Spells.txt");
  ASSERT_GE(spells.Column("Hexenmeister"), 0);
  for (size_t r = 0; r < spells.rows.size(); r++) {
    int own = Num(spells.At(r, "Hexenmeister"));
    EXPECT_EQ(OurSpellLevel(r, "Hexenmeister"), own) << Shown(spells.At(r, "Name"));
  }
}

TEST(ReferenceCheck, PowersHaveTheReferenceLevels) {
  REQUIRE_REFERENCE();
  const Table& t = Data("Powers.txt");
  for (const Mapping& m : MappingsOf("power")) {
    int row = t.Find(m.ours);
    if (row < 0 || !RefPowers().count(m.theirs)) continue;
    std::map<std::string, int> levels = ClassLevels(RefPowers().at(m.theirs));
    int psion = levels.count("Psion") ? levels["Psion"] : -1;
    int warrior = levels.count("Psychic Warrior") ? levels["Psychic Warrior"] : -1;
    EXPECT_EQ(Num(t.At(row, "Psion")), psion) << Shown(m.ours) << " (" << m.theirs << ")";
    EXPECT_EQ(Num(t.At(row, "PsychicW")), warrior) << Shown(m.ours) << " (" << m.theirs << ")";
  }
}

// ---------------------------------------------------------------------------------- monsters

const char* const SCORES[] = {"STR", "DEX", "CON", "INT", "WIS", "CHA"};
const char* const OUR_SCORES[] = {"St", "Ge", "Ko", "In", "We", "Ch"};

int Modifier(int score) { return score >= 10 ? (score - 10) / 2 : -((11 - score) / 2); }

int SizeModifier(const std::string& size) {
  const std::map<std::string, int> modifiers = {{"F", 8},  {"D", 4},  {"T", 2},  {"S", 1}, {"M", 0},
                                                {"L", -1}, {"H", -2}, {"G", -4}, {"C", -8}};
  auto it = modifiers.find(size);
  return it == modifiers.end() ? 0 : it->second;
}

// A reference monster summed up.
struct RefMonster {
  std::string cr, type, subtypes, size, advancement, monsterClass;
  int hd = 0, natural = 0, otherArmour = 0, saveBonus[3] = {0, 0, 0};
  bool deflection = false, kit = false, classLevels = false;
  int bonus[6] = {0, 0, 0, 0, 0, 0};
  bool absent[6] = {false, false, false, false, false, false};
  Kit defaults;
};

int ScoreIndex(const std::string& name) {
  for (int i = 0; i < 6; i++)
    if (name == SCORES[i]) return i;
  return -1;
}

// The abilities of the races' traits; some races have their score bonuses there.
const RefFile& RefRaceAbilities() {
  static const RefFile r = ReadReference({"basics/rsrd_abilities_race.lst"}, "", Naming::Key);
  return r;
}

void AddScoreBonuses(const RefRecord& r, RefMonster* m) {
  for (const std::string& b : r.All("BONUS:STAT|")) {
    std::vector<std::string> p = Split(b, '|');
    for (const std::string& s : Split(p[0], ','))
      if (ScoreIndex(s) >= 0) m->bonus[ScoreIndex(s)] += Num(p[1]);
  }
}

// Calls visit for the race record and for every race ability it gives ("ABILITY:Internal|
// AUTOMATIC|Race Traits ~ Kobold") and those they give in turn, each once: some races have their
// score and skill bonuses there.
template <typename Visit>
void ForRaceAndTraits(const RefRecord& race, Visit visit) {
  std::set<std::string> seen;
  std::function<void(const RefRecord&)> walk = [&](const RefRecord& r) {
    visit(r);
    for (const std::string& a : r.All("ABILITY:")) {
      std::vector<std::string> p = Split(a, '|');
      for (size_t i = 2; p.size() > 2 && p[1] == "AUTOMATIC" && i < p.size(); i++) {
        auto it = RefRaceAbilities().find(p[i]);
        if (it != RefRaceAbilities().end() && seen.insert(p[i]).second) walk(it->second);
      }
    }
  };
  walk(race);
}

RefMonster Summed(const RefRecord& r) {
  RefMonster m;
  m.cr = r.First("CR:");
  m.type = r.First("RACETYPE:");
  for (const std::string& subtypes : r.All("RACESUBTYPE:")) m.subtypes += subtypes + "|";
  m.size = r.First("SIZE:");
  m.advancement = r.First("HITDICEADVANCEMENT:");
  auto kit = Kits().find(r.name);
  m.kit = kit != Kits().end();
  if (m.kit) m.defaults = kit->second;
  for (const std::string& c : r.All("MONSTERCLASS:")) {
    std::vector<std::string> p = Split(c, ':');
    m.monsterClass = p[0];
    m.hd += Num(p.back());
  }
  // A race without hit dice of its own has its kit's class levels (a first-level warrior).
  if (m.hd == 0) {
    m.classLevels = !m.defaults.classes.empty();
    for (const auto& [name, level] : m.defaults.classes) {
      m.monsterClass = name;
      m.hd += level;
    }
  }
  ForRaceAndTraits(r, [&m](const RefRecord& bearer) { AddScoreBonuses(bearer, &m); });
  for (const std::string& b : r.All("BONUS:COMBAT|AC|")) {
    std::vector<std::string> p = Split(b, '|');
    bool natural = p.size() > 1 && p[1] == "TYPE=NaturalArmor";
    if (p.size() > 1 && p[1].rfind("TYPE=Deflection", 0) == 0) m.deflection = true;
    (natural ? m.natural : m.otherArmour) += Num(p[0]);
  }
  for (const std::string& b : r.All("BONUS:SAVE|")) {
    std::vector<std::string> p = Split(b, '|');
    const char* saves[] = {"Fortitude", "Reflex", "Will"};
    for (int s = 0; s < 3; s++)
      if (p[0].find(saves[s]) != std::string::npos) m.saveBonus[s] += Num(p[1]);
  }
  for (const std::string& d : r.All("DEFINESTAT:")) {
    std::vector<std::string> p = Split(d, '|');
    if (p.size() >= 2 && ScoreIndex(p[1]) >= 0 && (p[0] == "NONSTAT" || p[0] == "LOCK"))
      m.absent[ScoreIndex(p[1])] = true;
  }
  // Undead and constructs have no Constitution, incorporeal creatures no Strength.
  if (m.type == "Undead" || m.type == "Construct") m.absent[2] = true;
  if (m.subtypes.find("Incorporeal") != std::string::npos) m.absent[0] = true;
  // Mindless creatures, vermin and oozes among them unless they are given an Intelligence, have
  // none.
  bool mindless = m.monsterClass.find("Mindless") != std::string::npos ||
                  m.subtypes.find("Mindless") != std::string::npos ||
                  ((m.type == "Vermin" || m.type == "Ooze") && m.bonus[3] == 0);
  if (mindless) m.absent[3] = true;
  return m;
}

// Our monster record by column.
struct OurMonster {
  const Table* t;
  int row;
  int operator[](const std::string& column) const { return Num(t->At(size_t(row), column)); }
};

int HitDie(const std::string& type) {
  const std::map<std::string, int> dice = {{"Aberration", 8},     {"Animal", 8},
                                           {"Construct", 10},     {"Dragon", 12},
                                           {"Elemental", 8},      {"Fey", 6},
                                           {"Giant", 8},          {"Humanoid", 8},
                                           {"Magical Beast", 10}, {"Monstrous Humanoid", 8},
                                           {"Ooze", 10},          {"Outsider", 8},
                                           {"Plant", 8},          {"Undead", 12},
                                           {"Vermin", 8}};
  auto it = dice.find(type);
  return it == dice.end() ? 0 : it->second;
}

// Constructs get hit points by their size.
int ConstructBonus(const std::string& size) {
  const std::map<std::string, int> bonus = {{"S", 10}, {"M", 20}, {"L", 30},
                                            {"H", 40}, {"G", 60}, {"C", 80}};
  auto it = bonus.find(size);
  return it == bonus.end() ? 0 : it->second;
}

int Count(const std::vector<std::string>& list, const std::string& name) {
  int n = 0;
  for (const auto& e : list) n += e == name;
  return n;
}

// What a kit wears: the bonus of its armour, of its shields and of its rings of protection.
struct KitArmour {
  int armour = 0, shield = 0, rings = 0;
};
KitArmour WornParts(const Kit& kit) {
  KitArmour worn;
  for (const std::string& item : kit.gear) {
    std::string name = item.substr(0, item.find('\t'));
    auto it = ArmourBonuses().find(name);
    if (it != ArmourBonuses().end()) {
      int bonus = it->second.bonus;
      size_t plus = item.find("PLUS");
      if (plus != std::string::npos && item.find('A', plus) == plus + 5) bonus += item[plus + 4] - '0';
      (it->second.shield ? worn.shield : worn.armour) += bonus;
    }
    int ring = 0;
    if (sscanf(name.c_str(), "Ring of Protection +%d", &ring) == 1) worn.rings += ring;
  }
  return worn;
}

int WornArmour(const Kit& kit) {
  KitArmour worn = WornParts(kit);
  return worn.armour + worn.shield + worn.rings;
}

// Monsters that the reference grows three sizes or more: the record holds two size steps, so
// their advancement ends with the second growth's range.
const std::set<std::string>& ThirdSizeStepLeftOut() {
  static const std::set<std::string> names = {"Moerderranke", "Anaxim", "Brachyurus",
                                              "Schattenklecks", "Hunefer"};
  return names;
}

// The reference lists the last hit die of each size range, from the listed size on, the last
// being the most hit dice. Ours grows past HDInc and past HDInc2: at every hit-dice count the
// size steps grown are the reference's, and HDMax is its last hit die.
void ExpectTheReferenceAdvancement(const Mapping& map, const OurMonster& ours,
                                   const RefMonster& ref) {
  std::string name = Shown(map.ours) + " (" + map.theirs + "): advancement " + ref.advancement;
  std::vector<std::string> ends = Split(ref.advancement, ',');
  if (ends.empty() || ends[0].empty()) return;
  int hdMax = ours["HDMax"];
  bool cut = ThirdSizeStepLeftOut().count(map.ours) > 0;
  if (cut) {
    ASSERT_GE(ends.size(), 4u) << name;
    EXPECT_EQ(hdMax, Num(ends[2])) << name;
  } else if (ends.back() != "*") {
    EXPECT_EQ(hdMax, Num(ends.back())) << name;
  }
  for (int hd = ours["HD"]; hd <= hdMax; hd++) {
    int grown = (ours["HDInc"] > 0 && hd > ours["HDInc"]) + (ours["HDInc2"] > 0 && hd > ours["HDInc2"]);
    int theirs = 0;
    for (size_t k = 0; k + 1 < ends.size(); k++) theirs += hd > Num(ends[k]);
    EXPECT_EQ(grown, theirs) << name << ": size steps at " << hd << " hit dice";
  }
}

void ExpectSameNumbers(const Mapping& map, const OurMonster& ours, const RefMonster& ref,
                       bool dragon) {
  std::string name = Shown(map.ours) + " (" + map.theirs + ")";
  // A fraction of an HG is written as 0. The reference gives the HG of the core dragons by
  // their age category, not as a number of the record.
  bool coreDragon = dragon && map.ours.rfind("Kraft", 0) != 0 && map.ours.rfind("Prisma", 0) != 0;
  if (!coreDragon && !ref.cr.empty() && ref.cr != "None") {
    EXPECT_EQ(ours["CR"], ref.cr.find('/') == std::string::npos ? Num(ref.cr) : 0) << name;
  }
  EXPECT_EQ(ours["HD"], ref.hd) << name;
  int score[6];
  std::vector<int> bases;
  for (int i = 0; i < 6; i++) {
    score[i] = ours[OUR_SCORES[i]];
    if (ref.absent[i]) {
      EXPECT_EQ(score[i], 0) << name << ": " << SCORES[i] << " is no score of the creature";
      continue;
    }
    // The kit gives the base score (10 where it names none); without a kit it is 10 or 11.
    int base = !ref.kit                             ? score[i] - ref.bonus[i]
               : ref.defaults.base.count(SCORES[i]) ? ref.defaults.base.at(SCORES[i])
                                                    : 10;
    EXPECT_EQ(score[i], base + ref.bonus[i]) << name << ": " << SCORES[i];
    if (!ref.classLevels) {
      EXPECT_TRUE(base == 10 || base == 11) << name << ": " << SCORES[i];
    }
    bases.push_back(base);
  }
  // A creature of class levels stands on the scores the rules give non-player characters.
  if (ref.classLevels) {
    std::sort(bases.begin(), bases.end());
    EXPECT_EQ(bases, (std::vector<int>{8, 9, 10, 11, 12, 13})) << name;
  }
  ExpectTheReferenceAdvancement(map, ours, ref);
  if (dragon) return;

  bool incorporeal = ref.subtypes.find("Incorporeal") != std::string::npos;
  int armourClass = 10 + ref.natural + ref.otherArmour + SizeModifier(ref.size) +
                    (score[1] ? Modifier(score[1]) : 0) + WornArmour(ref.defaults);
  // Incorporeal creatures add their Charisma modifier, at least 1, as deflection.
  if (incorporeal && !ref.deflection) armourClass += std::max(1, Modifier(score[5]));
  EXPECT_EQ(ours["AC"], armourClass) << name;

  int hp = ref.hd * (HitDie(ref.type) + 1) / 2 + ref.hd * (score[2] ? Modifier(score[2]) : 0);
  if (ref.type == "Construct") hp += ConstructBonus(ref.size);
  const std::vector<std::string>& kitFeats = ref.defaults.feats;
  hp += 3 * Count(kitFeats, "Toughness") + 30 * Count(kitFeats, "Epic Toughness");
  EXPECT_EQ(ours["TP"], hp) << name;

  std::vector<std::string> feats = ref.defaults.feats;
  if (map.note.rfind("feat ", 0) == 0) feats.push_back(map.note.substr(5));
  // The elementals' saves follow their element.
  std::string monsterClass = ref.monsterClass;
  if (monsterClass == "Elemental")
    monsterClass = ref.subtypes.find("Air") != std::string::npos ||
                           ref.subtypes.find("Fire") != std::string::npos
                       ? "Elemental (Air/Fire)"
                       : "Elemental (Earth/Water)";
  auto classIt = RefClasses().find(monsterClass);
  if (classIt == RefClasses().end()) return;
  const struct {
    const char* save;
    const char* column;
    char letter;
    int attribute;
    const char* feat;
    const char* epicFeat;
  } saves[] = {{"Fortitude", "Zaeh", 'F', 2, "Great Fortitude", "Epic Fortitude"},
               {"Reflex", "Ref", 'R', 1, "Lightning Reflexes", "Epic Reflexes"},
               {"Will", "Wil", 'W', 4, "Iron Will", "Epic Will"}};
  for (int s = 0; s < 3; s++) {
    bool good = map.note.rfind("good ", 0) == 0
                    ? map.note.find(saves[s].letter, 5) != std::string::npos
                    : SaveProgression(classIt->second, saves[s].save) == 1;
    int value = (good ? 2 + ref.hd / 2 : ref.hd / 3) + ref.saveBonus[s] +
                (score[saves[s].attribute] ? Modifier(score[saves[s].attribute]) : 0) +
                2 * Count(feats, saves[s].feat) + 4 * Count(feats, saves[s].epicFeat);
    EXPECT_EQ(ours[saves[s].column], value) << name << ": " << saves[s].save;
  }
}

TEST(ReferenceCheck, MonstersHaveTheReferenceNumbers) {
  REQUIRE_REFERENCE();
  const Table& t = Data("Monsters.txt");
  int checked = 0;
  for (bool dragon : {false, true}) {
    for (const Mapping& m : dragon ? DragonMappings() : MappingsOf("monster")) {
      int row = t.Find(m.ours);
      auto it = RefMonsters().find(m.theirs);
      if (row < 0 || it == RefMonsters().end()) continue;
      ExpectSameNumbers(m, {&t, row}, Summed(it->second), dragon);
      checked++;
    }
  }
  EXPECT_GE(checked, 500);
}

// The number of a line of a monster's description ("Worn Armour 2"), 0 without one.
int DescriptionNumber(const std::string& monster, const std::string& phrase) {
  std::ifstream in(BUILD_FOLDER + "MonsterText/" + monster);
  for (std::string line; std::getline(in, line);)
    if (line.rfind(phrase, 0) == 0) return Num(line.substr(phrase.size()));
  return 0;
}

// The armour and the shield a monster's description says it wears are those of its reference
// kit, whose armour class holds them; a monster without a kit wears what its entry lists.
TEST(ReferenceCheck, MonstersWearTheirKitsArmourAndShield) {
  REQUIRE_REFERENCE();
  int wearing = 0;
  for (const Mapping& m : MappingsOf("monster")) {
    auto it = RefMonsters().find(m.theirs);
    if (it == RefMonsters().end()) continue;
    auto kit = Kits().find(it->first);
    if (kit == Kits().end()) continue;
    KitArmour worn = WornParts(kit->second);
    std::string name = Shown(m.ours) + " (" + m.theirs + ")";
    EXPECT_EQ(DescriptionNumber(m.ours, "Worn Armour "), worn.armour) << name;
    EXPECT_EQ(DescriptionNumber(m.ours, "Worn Shield "), worn.shield) << name;
    wearing += worn.armour + worn.shield > 0;
  }
  EXPECT_GE(wearing, 20);
}

// ------------------------------------------------------------------------- worn armour's load

// What a kit's armour and shields cost their wearer beyond the armour class: the check
// penalties of its armour and of its shields (a masterwork piece's one less; negative, as the
// reference gives them) and whether the armour is medium or heavy, which slows.
struct Encumbrance {
  bool worn = false, slowing = false;
  int armourPenalty = 0, shieldPenalty = 0;
};

Encumbrance KitEncumbrance(const Kit& kit) {
  Encumbrance load;
  for (const std::string& item : kit.gear) {
    auto it = RefArms().find(item.substr(0, item.find('\t')));
    if (it == RefArms().end()) continue;
    std::vector<std::string> type = Split(it->second.First("TYPE:"), '.');
    bool armour = type[0] == "Armor";
    if (!armour && type[0] != "Shield") continue;
    load.worn = true;
    int penalty = Num(it->second.First("ACCHECK:"));
    if (penalty < 0 && item.find("MWORK") != std::string::npos) penalty++;
    (armour ? load.armourPenalty : load.shieldPenalty) += penalty;
    load.slowing = load.slowing || (armour && (Has(type, "Medium") || Has(type, "Heavy")));
  }
  return load;
}

// The speed left in medium or heavy armour, by the base speed, as the rules' table gives it.
int SpeedInArmour(int speed) {
  const std::map<int, int> reduced = {{15, 10}, {20, 15}, {30, 20},  {40, 30},
                                      {50, 35}, {60, 40}, {70, 50},  {80, 55},
                                      {90, 60}, {100, 70}, {110, 75}, {120, 80}};
  auto it = reduced.find(speed);
  return it == reduced.end() ? -1 : it->second;
}

// The reference's base land speed ("MOVE:Swim,40,Walk,30"), 0 without one.
int WalkingSpeed(const RefRecord& r) {
  std::vector<std::string> move = Split(r.First("MOVE:"), ',');
  for (size_t i = 0; i + 1 < move.size(); i++)
    if (move[i] == "Walk") return Num(move[i + 1]);
  return 0;
}

bool IsNumber(const std::string& text) {
  size_t digits = text.find_first_not_of('-');
  return digits != std::string::npos && digits <= 1 &&
         text.find_first_not_of("0123456789", digits) == std::string::npos;
}

// Adds the fixed bonuses of "BONUS:SKILL|Hide,Move Silently|4|..." tags to the skills they name
// (LIST names a feat's own skill); a bonus by formula, as the speed's to Jump, is left out.
void AddSkillBonuses(const RefRecord& r, const std::string& own, std::map<std::string, int>* to) {
  for (const std::string& b : r.All("BONUS:SKILL|")) {
    std::vector<std::string> p = Split(b, '|');
    if (p.size() < 2 || !IsNumber(p[1])) continue;
    for (const std::string& skill : Split(p[0], ','))
      (*to)[skill == "LIST" ? own : skill] += Num(p[1]);
  }
}

const RefFile& RefFeats() {
  static const RefFile r = ReadReference({"basics/rsrd_feats.lst"});
  return r;
}

const RefFile& RefSkills() {
  static const RefFile r = ReadReference({"basics/rsrd_skills.lst"});
  return r;
}

// The bonuses a kit monster's skills take beside ranks, ability and armour: the race's and its
// traits', its feats' ("Skill Focus(Hide)" gives its own skill) and the synergies of five ranks
// or more.
// The speed's bonus to Jump is left out, as every listing of ours leaves it out.
std::map<std::string, int> SkillBonuses(const RefRecord& race, const Kit& kit) {
  const int SYNERGY_RANKS = 5, SYNERGY_BONUS = 2;
  std::map<std::string, int> bonuses;
  ForRaceAndTraits(race, [&bonuses](const RefRecord& bearer) {
    AddSkillBonuses(bearer, "", &bonuses);
  });
  for (const std::string& feat : kit.feats) {
    size_t open = feat.find('(');
    std::string own =
        open == std::string::npos ? "" : feat.substr(open + 1, feat.size() - open - 2);
    auto it = RefFeats().find(feat.substr(0, open));
    if (it != RefFeats().end()) AddSkillBonuses(it->second, own, &bonuses);
  }
  for (const auto& [skill, ranks] : kit.ranks) {
    auto it = RefSkills().find(skill);
    if (ranks < SYNERGY_RANKS || it == RefSkills().end()) continue;
    for (const std::string& b : it->second.All("BONUS:SKILL|")) {
      std::vector<std::string> p = Split(b, '|');
      if (p.size() >= 2 && p[1] == "SynergyBonus")
        for (const std::string& target : Split(p[0], ',')) bonuses[target] += SYNERGY_BONUS;
    }
  }
  return bonuses;
}

// Hide grows by 4 for every size below Medium and shrinks by 4 for every size above.
int HideSizeModifier(const std::string& size) {
  const std::string SIZES = "FDTSMLHGC";
  const int PER_SIZE = 4;
  return PER_SIZE * (int(SIZES.find('M')) - int(SIZES.find(size)));
}

// The skills that an armour check penalty hinders, by our names and the reference's.
const std::map<std::string, std::string>& HinderedSkills() {
  static const std::map<std::string, std::string> names = {
      {"Balancieren", "Balance"},
      {"Klettern", "Climb"},
      {Utf8ToCp1252("Entfesselungskünstler"), "Escape Artist"},
      {"Verstecken", "Hide"},
      {"Springen", "Jump"},
      {"LeiseBewegen", "Move Silently"},
      {"Fingerfertigkeit", "Sleight of Hand"},
      {"Schwimmen", "Swim"},
      {"Turnen", "Tumble"}};
  return names;
}

TEST(ReferenceCheck, EverySkillThatArmourHindersHasItsReferenceName) {
  const Table& skills = Data("Skills.txt");
  for (size_t r = 0; r < skills.rows.size(); r++)
    EXPECT_EQ(Num(skills.At(r, "ArmorMalus")) > 0,
              HinderedSkills().count(skills.At(r, "Name")) > 0)
        << Shown(skills.At(r, "Name"));
}

// A monster that wears armour or a shield carries its load in the listed figures: its speed is
// the one its armour leaves, and every listed skill that the armour check penalty hinders holds
// the penalty (twice for Swim) beside the kit's ranks, the ability modifier, Hide's size and the
// race's, feats' and synergies' bonuses.
TEST(ReferenceCheck, ArmouredMonstersListTheSpeedAndSkillsTheirArmourLeaves) {
  REQUIRE_REFERENCE();
  const Table& t = Data("Monsters.txt");
  const Table& skills = Data("Skills.txt");
  int armoured = 0, hindered = 0;
  for (const Mapping& m : MappingsOf("monster")) {
    int row = t.Find(m.ours);
    auto race = RefMonsters().find(m.theirs);
    if (row < 0 || race == RefMonsters().end()) continue;
    auto kit = Kits().find(m.theirs);
    if (kit == Kits().end()) continue;
    Encumbrance load = KitEncumbrance(kit->second);
    if (!load.worn) continue;
    armoured++;
    OurMonster ours = {&t, row};
    std::string name = Shown(m.ours) + " (" + m.theirs + ")";
    int walk = WalkingSpeed(race->second);
    EXPECT_EQ(ours["Speed"], load.slowing ? SpeedInArmour(walk) : walk) << name << ": speed";
    std::map<std::string, int> bonuses = SkillBonuses(race->second, kit->second);
    for (int n = 1; n <= 7; n++) {
      const std::string& skill = t.At(size_t(row), "Skill" + std::to_string(n));
      if (skill.empty() || skill[0] == '0') break;
      int s = skills.Find(skill);
      auto theirs = HinderedSkills().find(skill);
      if (s < 0 || theirs == HinderedSkills().end()) continue;
      const std::string& english = theirs->second;
      int attribute = Num(skills.At(size_t(s), "Attr"));
      int score = ours[OUR_SCORES[attribute]];
      int ranks = kit->second.ranks.count(english) ? kit->second.ranks.at(english) : 0;
      int total = ranks + (score ? Modifier(score) : 0) + bonuses[english] +
                  Num(skills.At(size_t(s), "ArmorMalus")) *
                      (load.armourPenalty + load.shieldPenalty) +
                  (english == "Hide" ? HideSizeModifier(race->second.First("SIZE:")) : 0);
      EXPECT_EQ(ours["SkillL" + std::to_string(n)], total) << name << ": " << english;
      hindered++;
    }
  }
  EXPECT_GE(armoured, 20);
  EXPECT_GE(hindered, 20);
}

// The description states what the kit's armour and shield cost: the check penalty of each, and
// the land speed without the armour where it slows.
TEST(ReferenceCheck, ArmouredMonstersStateTheirKitsPenaltiesAndUnarmouredSpeed) {
  REQUIRE_REFERENCE();
  int armoured = 0;
  for (const Mapping& m : MappingsOf("monster")) {
    auto race = RefMonsters().find(m.theirs);
    if (race == RefMonsters().end()) continue;
    auto kit = Kits().find(m.theirs);
    if (kit == Kits().end()) continue;
    Encumbrance load = KitEncumbrance(kit->second);
    if (!load.worn) continue;
    armoured++;
    std::string name = Shown(m.ours) + " (" + m.theirs + ")";
    EXPECT_EQ(DescriptionNumber(m.ours, "Armour Check Penalty "), -load.armourPenalty) << name;
    EXPECT_EQ(DescriptionNumber(m.ours, "Shield Check Penalty "), -load.shieldPenalty) << name;
    EXPECT_EQ(DescriptionNumber(m.ours, "Unarmoured Speed "),
              load.slowing ? WalkingSpeed(race->second) : 0)
        << name;
  }
  EXPECT_GE(armoured, 20);
}

// A monster that the reference gives natural attacks has an attack row: a creature without one
// can do nothing in a fight.
TEST(ReferenceCheck, MonstersWithReferenceAttacksHaveAnAttackRow) {
  REQUIRE_REFERENCE();
  const Table& t = Data("Monsters.txt");
  int armed = 0;
  for (const Mapping& m : MappingsOf("monster")) {
    int row = t.Find(m.ours);
    auto it = RefMonsters().find(m.theirs);
    if (row < 0 || it == RefMonsters().end() || it->second.First("NATURALATTACKS:").empty())
      continue;
    const std::string& first = t.At(size_t(row), "Type1");
    EXPECT_FALSE(first.empty() || first[0] == '0') << Shown(m.ours) << " has no attack row";
    armed++;
  }
  EXPECT_GE(armed, 300);
}

// A monster's listed initiative and saves hold the bonuses of its reference feats (those of
// its default kit, those the race gives itself and a mapping's added one): each feat that gives
// such a bonus must stand in its feat columns, or nothing can tell that the totals hold it.
TEST(ReferenceCheck, FeatsThatTheListedInitiativeAndSavesHoldAreInTheFeatColumns) {
  REQUIRE_REFERENCE();
  const std::pair<const char*, const char*> bonusFeats[] = {
      {"Improved Initiative", "VerbesserteInitiative"},
      {"Superior Initiative", "ÜberlegeneInitiative"},
      {"Great Fortitude", "GroßeZähigkeit"},
      {"Lightning Reflexes", "BlitzschnelleReflexe"},
      {"Iron Will", "EisernerWille"},
      {"Epic Fortitude", "EpischeZähigkeit"},
      {"Epic Reflexes", "EpischeReflexe"},
      {"Epic Will", "EpischerWille"}};
  const Table& t = Data("Monsters.txt");
  int checked = 0, held = 0;
  for (const Mapping& m : MappingsOf("monster")) {
    int row = t.Find(m.ours);
    auto it = RefMonsters().find(m.theirs);
    if (row < 0 || it == RefMonsters().end()) continue;
    std::vector<std::string> feats = Summed(it->second).defaults.feats;
    for (const std::string& given : it->second.All("ABILITY:FEAT|AUTOMATIC|"))
      for (const std::string& feat : Split(given, '|')) feats.push_back(feat);
    if (m.note.rfind("feat ", 0) == 0) feats.push_back(m.note.substr(5));
    std::vector<std::string> columns;
    for (int n = 1; n <= 6; n++) columns.push_back(t.At(size_t(row), "Feat" + std::to_string(n)));
    for (const auto& [theirs, ours] : bonusFeats) {
      if (!Has(feats, theirs)) continue;
      held++;
      EXPECT_TRUE(Has(columns, Utf8ToCp1252(ours))) << Shown(m.ours) << " lacks " << theirs;
    }
    checked++;
  }
  EXPECT_GE(checked, 400);
  EXPECT_GE(held, 100);
}

// Scores a creature does not have are 0: undead and constructs have no Konstitution,
// incorporeal creatures no Stärke. An incorporeal creature has no natural armour; its armour
// class holds its deflection bonus, the Charisma modifier and at least +1.
TEST(ReferenceCheck, IncorporealAndUndeadMonstersHaveTheirRules) {
  const std::map<std::string, int> sizeModifiers = {
      {"Fine", 8},   {"Diminutive", 4}, {"Tiny", 2},        {"Small", 1},    {"Medium", 0},
      {"Large", -1}, {"Huge", -2},      {"Gargantuan", -4}, {"Colossal", -8}};
  const Table& t = Data("Monsters.txt");
  int incorporeal = 0;
  for (size_t r = 0; r < t.rows.size(); r++) {
    std::string name = Shown(t.At(r, "Name"));
    const std::string& type = t.At(r, "Type");
    if (type == "Undead" || type == "Construct") {
      EXPECT_EQ(Num(t.At(r, "Ko")), 0) << name;
    }
    if (!Has(Items(t.At(r, "Abbilities")), Utf8ToCp1252("Körperlos"))) continue;
    incorporeal++;
    EXPECT_EQ(Num(t.At(r, "St")), 0) << name;
    auto size = sizeModifiers.find(t.At(r, "Size"));
    ASSERT_NE(size, sizeModifiers.end()) << name;
    int least = 10 + size->second + Modifier(Num(t.At(r, "Ge"))) +
                std::max(1, Modifier(Num(t.At(r, "Ch"))));
    EXPECT_GE(Num(t.At(r, "AC")), least) << name;
  }
  EXPECT_GE(incorporeal, 8);
}

// The force and prismatic dragons advance by four hit dice at most, as every age of them.
TEST(ReferenceCheck, EpicDragonsAdvanceByTheReferenceRange) {
  const Table& t = Data("Monsters.txt");
  int dragons = 0;
  for (size_t r = 0; r < t.rows.size(); r++) {
    const std::string& name = t.At(r, "Name");
    if (name.rfind("Kraftdrache", 0) != 0 && name.rfind("Prismadrache", 0) != 0) continue;
    dragons++;
    int hd = Num(t.At(r, "HD"));
    EXPECT_EQ(Num(t.At(r, "HDMin")), hd + 1) << name;
    EXPECT_EQ(Num(t.At(r, "HDMax")), hd + 4) << name;
  }
  EXPECT_EQ(dragons, 19);
}

// ------------------------------------------------------------------------------------ weapons

// The critical multiplier and threat range of every mapped weapon are the reference's. A note
// "critical xN" gives the multiplier of the Player's Handbook's weapon table where the reference
// data differs from it.
TEST(ReferenceCheck, WeaponsHaveTheReferenceCriticalHits) {
  REQUIRE_REFERENCE();
  const Table& t = Data("Equipment.txt");
  const std::string corrected = "critical x";
  for (const Mapping& m : MappingsOf("weapon")) {
    int row = t.Find(m.ours);
    if (row < 0 || !RefArms().count(m.theirs)) continue;
    const RefRecord& r = RefArms().at(m.theirs);
    int multiplier = Num(r.First("CRITMULT:x"));
    if (m.note.rfind(corrected, 0) == 0) multiplier = Num(m.note.substr(corrected.size()));
    std::string name = Shown(m.ours) + " (" + m.theirs + ")";
    EXPECT_EQ(Num(t.At(row, "CriticalM")), multiplier) << name;
    EXPECT_EQ(Num(t.At(row, "Critical")), 21 - Num(r.First("CRITRANGE:"))) << name;
  }
}

// Weapon Finesse serves the reference's light melee weapons and those it marks Finesseable (the
// rapier, the whip, the spiked chain): every melee weapon of ours carries the mark of Weapons.txt
// just then; a weapon we make ranged never carries it.
TEST(ReferenceCheck, WeaponFinesseServesTheReferenceWeapons) {
  REQUIRE_REFERENCE();
  const Table& equipment = Data("Equipment.txt");
  const Table& weapons = Data("Weapons.txt");
  ASSERT_GE(weapons.Column("Finesse"), 0);
  int marked = 0;
  for (const Mapping& m : MappingsOf("weapon")) {
    int row = equipment.Find(m.ours), weapon = weapons.Find(m.ours);
    if (row < 0 || weapon < 0 || !RefArms().count(m.theirs)) continue;
    std::vector<std::string> type = Split(RefArms().at(m.theirs).First("TYPE:"), '.');
    auto has = [&type](const char* part) {
      return std::find(type.begin(), type.end(), part) != type.end();
    };
    bool light = RefArms().at(m.theirs).First("WIELD:") == "Light";
    bool serves = has("Melee") && (light || has("Finesseable"));
    if (Num(equipment.At(size_t(row), "AttackType")) == 4) serves = false;
    int finesse = Num(weapons.At(size_t(weapon), "Finesse"));
    EXPECT_EQ(finesse, serves ? 1 : 0) << Shown(m.ours) << " (" << m.theirs << ")";
    marked += finesse;
  }
  EXPECT_GT(marked, 10);
}

// ------------------------------------------------------------------------- prestige classes

// The parts of every "KEY:" requirement tag, also inside a PREMULT's brackets: what follows the
// key up to the next bracket. (A bonus's own condition is no requirement of the class.)
std::vector<std::vector<std::string>> Requirements(const RefRecord& r, const std::string& key) {
  std::vector<std::vector<std::string>> found;
  for (const std::string& tag : r.tags) {
    if (tag.rfind(key, 0) != 0 && tag.rfind("PREMULT:", 0) != 0) continue;
    for (size_t at = tag.find(key); at != std::string::npos; at = tag.find(key, at + 1)) {
      size_t begin = at + key.size();
      size_t end = tag.find_first_of("[]", begin);
      found.push_back(Split(tag.substr(begin, end == std::string::npos ? end : end - begin), ','));
    }
  }
  return found;
}

std::string Join(const std::vector<std::string>& parts) {
  std::string joined;
  for (const std::string& part : parts) joined += (joined.empty() ? "" : ",") + part;
  return joined;
}

// A feat the reference asks for, of a choice: its name without what the parentheses choose.
std::string ChoiceName(const std::string& name) {
  size_t open = name.find(" (");
  return open == std::string::npos ? name : name.substr(0, open);
}

// Our name of a feat of the reference, "" when the mapping has none.
std::string OurFeat(const std::string& theirs) {
  for (const Mapping& m : MappingsOf("feat"))
    if (m.theirs == theirs) return m.ours;
  return "";
}

// A feat of the class's list by its name; MIN_METAMAGIC:n asks for n metamagic feats.
std::string ListedFeat(const std::string& item) { return item.substr(0, item.find(':')); }

// The feats the listed feats need, all the way down.
std::set<std::string> Prerequisites(const std::vector<std::string>& listed) {
  const Table& feats = Data("Feats.txt");
  std::set<std::string> found;
  std::vector<std::string> open;
  for (const std::string& item : listed) open.push_back(ListedFeat(item));
  while (!open.empty()) {
    std::string feat = open.back();
    open.pop_back();
    int row = feats.Find(feat);
    if (row < 0) continue;
    for (const std::string& req : Items(feats.At(size_t(row), "Req")))
      if (req.rfind("PR", 0) == 0 && found.insert(req.substr(3)).second)
        open.push_back(req.substr(3));
  }
  return found;
}

// Every feat choice of the reference is in the class's list, all of its feats when it names no
// more than it asks for, one of them otherwise or when it asks for a kind ("TYPE=Metamagic");
// every feat of the list is one the reference names or a prerequisite of one the list holds.
void ExpectTheReferenceFeats(const std::string& name, const std::string& list,
                             const RefRecord& r) {
  std::vector<std::string> listed = Items(list);
  std::set<std::string> ours, named;
  for (const std::string& item : listed) ours.insert(ListedFeat(item));
  for (const std::vector<std::string>& parts : Requirements(r, "PREABILITY:")) {
    if (!Has(parts, "CATEGORY=FEAT")) continue;
    std::set<std::string> choices;
    bool kind = false;
    for (size_t i = 1; i < parts.size(); i++) {
      if (parts[i] == "CATEGORY=FEAT" || parts[i] == "CHECKMULT") continue;
      choices.insert(ChoiceName(parts[i]));
      kind |= parts[i].rfind("TYPE=", 0) == 0;
    }
    size_t held = 0;
    for (const std::string& choice : choices) {
      std::string feat = OurFeat(choice);
      EXPECT_NE(feat, "") << "no mapping of the feat " << choice << " for " << name;
      named.insert(feat);
      held += ours.count(feat);
    }
    size_t asked = size_t(Num(parts[0]));
    size_t needed = kind || asked < choices.size() ? 1 : choices.size();
    EXPECT_GE(held, needed) << name << " lacks feats of " << Join(parts);
  }
  std::set<std::string> prerequisites = Prerequisites(listed);
  for (const std::string& feat : ours)
    EXPECT_TRUE(named.count(feat) || prerequisites.count(feat))
        << name << " asks for " << Shown(feat) << ", which the reference does not";
}

// The ranks of the skills a prestige class asks for, from the largest: of a choice of n skills
// the first n count.
std::multiset<int, std::greater<int>> ReferenceRanks(const RefRecord& r) {
  std::multiset<int, std::greater<int>> ranks;
  for (const std::vector<std::string>& parts : Requirements(r, "PRESKILL:"))
    for (size_t i = 1; i < parts.size() && i <= size_t(Num(parts[0])); i++)
      ranks.insert(Num(parts[i].substr(parts[i].find('=') + 1)));
  return ranks;
}

// The classes, with the epic prestige classes, whose dice and progressions the epic rules give
// otherwise than the class tables.
std::vector<Mapping> PrestigeMappings() {
  std::vector<Mapping> all = MappingsOf("class");
  for (const Mapping& m : MappingsOf("epic")) all.push_back(m);
  return all;
}

TEST(ReferenceCheck, EveryEpicClassMappedExistsOnBothSides) {
  REQUIRE_REFERENCE();
  std::vector<Mapping> mapped = MappingsOf("epic");
  EXPECT_GE(mapped.size(), 2u);
  for (const Mapping& m : mapped) {
    EXPECT_GE(Data("Characters.txt").Find(m.ours), 0) << Shown(m.ours);
    EXPECT_TRUE(RefClasses().count(m.theirs)) << m.theirs;
  }
}

TEST(ReferenceCheck, PrestigeClassesAskForTheReferenceFeatsAndRanks) {
  REQUIRE_REFERENCE();
  const Table& t = Data("Characters.txt");
  int checked = 0;
  for (const Mapping& m : PrestigeMappings()) {
    int row = t.Find(m.ours);
    if (row < 0 || Num(t.At(row, "Prest")) == 0 || !RefClasses().count(m.theirs)) continue;
    const RefRecord& r = RefClasses().at(m.theirs);
    std::string name = Shown(m.ours) + " (" + m.theirs + ")";
    ExpectTheReferenceFeats(name, t.At(row, "FeatReq"), r);
    std::multiset<int, std::greater<int>> ranks;
    for (const std::string& item : Items(t.At(row, "SkillReq")))
      ranks.insert(Num(item.substr(item.find(',') + 1)));
    EXPECT_EQ(ranks, ReferenceRanks(r)) << name;
    checked++;
  }
  EXPECT_GE(checked, 20);
}

// The levels at which a class raises a spellcaster, by the kind it names (Arcane, Divine, ANY),
// from the level lines of the reference's class tables and their epic continuations (".MOD"):
// "2	ADD:SPELLCASTER|Arcane" or "11:REPEATLEVEL:2	ADD:SPELLCASTER|Divine". A psionic
// manifester is no spellcaster. Also the highest level each class table reaches, 0 for none.
struct SpellcasterRaises {
  std::map<std::string, std::map<std::string, std::set<int>>> levels;
  std::map<std::string, int> top;
};

constexpr int HIGHEST_CHECKED_LEVEL = 30;

const SpellcasterRaises& RefSpellcasterRaises() {
  static const SpellcasterRaises raises = [] {
    SpellcasterRaises all;
    for (const char* file :
         {"basics/rsrd_classes.lst", "psionics/rsrd_classes.lst", "epic/rsrd_classes_epic.lst",
          "epic/rsrd_classes_prestige_epic.lst",
          "epic_psionics/rsrd_classes_psionic_prestige_epic.lst"}) {
      std::ifstream in(REFERENCE + file);
      std::string cls;
      for (std::string line; std::getline(in, line);) {
        std::vector<std::string> fields = TabFields(line);
        if (fields.empty()) continue;
        if (fields[0].rfind("CLASS:", 0) == 0) {
          cls = fields[0].substr(6);
          if (cls.size() > 4 && cls.compare(cls.size() - 4, 4, ".MOD") == 0)
            cls.resize(cls.size() - 4);
          for (const std::string& f : fields)
            if (f.rfind("MAXLEVEL:", 0) == 0)
              all.top[cls] = f == "MAXLEVEL:NOLIMIT" ? HIGHEST_CHECKED_LEVEL : Num(f.substr(9));
          continue;
        }
        if (cls.empty() || fields[0][0] < '0' || fields[0][0] > '9') continue;
        std::vector<std::string> level = Split(fields[0], ':');
        int first = Num(level[0]);
        int step = level.size() == 3 && level[1] == "REPEATLEVEL" ? Num(level[2]) : 0;
        for (const std::string& f : fields) {
          if (f.rfind("ADD:SPELLCASTER|", 0) != 0) continue;
          std::string kind = f.substr(16);
          if (kind == "Psionic") continue;
          for (int l = first; l <= HIGHEST_CHECKED_LEVEL; l += step ? step : HIGHEST_CHECKED_LEVEL)
            all.levels[cls][kind].insert(l);
        }
      }
    }
    return all;
  }();
  return raises;
}

// Whether our class raises a caster at the level, by its IncreaseSpellType as data/README.md
// gives it; turn 1 is the divine caster of a class that raises both kinds.
bool OursRaisesAt(int kind, int level, int turn) {
  switch (kind) {
    case 1:
      return turn == 0;
    case 2:
      return turn == 0 && level >= 2;
    case 3:
      return turn == 0 && level % 2 == 0;
    case 4:
      return level <= 10 || level % 2 == (turn == 0 ? 1 : 0);
    case 5:
      return turn == 0 && (level <= 10 || level % 2 == 1);
    default:
      return false;
  }
}

TEST(ReferenceCheck, PrestigeClassesRaiseSpellcastersAtTheReferenceLevels) {
  REQUIRE_REFERENCE();
  const Table& t = Data("Characters.txt");
  int raising = 0;
  for (const Mapping& m : PrestigeMappings()) {
    int row = t.Find(m.ours);
    if (row < 0 || !RefClasses().count(m.theirs)) continue;
    int kind = Num(t.At(row, "IncreaseSpellType"));
    auto found = RefSpellcasterRaises().levels.find(m.theirs);
    std::map<std::string, std::set<int>> theirs;
    if (found != RefSpellcasterRaises().levels.end()) theirs = found->second;
    if (kind == 0 && theirs.empty()) continue;
    raising++;
    // A class that names both kinds raises the arcane one in turn 0, the divine one in turn 1;
    // any other raises the one caster it names.
    bool both = theirs.count("Arcane") && theirs.count("Divine");
    std::set<int> single;
    for (const auto& [named, levels] : theirs) single.insert(levels.begin(), levels.end());
    int ourTop = Num(t.At(row, "MaxLvl"));
    auto top = RefSpellcasterRaises().top.find(m.theirs);
    int last = std::min(ourTop ? ourTop : HIGHEST_CHECKED_LEVEL,
                        top == RefSpellcasterRaises().top.end() ? 0 : top->second);
    for (int level = 1; level <= last; level++)
      for (int turn = 0; turn < 2; turn++) {
        bool want = both ? theirs[turn ? "Divine" : "Arcane"].count(level) > 0
                         : turn == 0 && single.count(level) > 0;
        EXPECT_EQ(OursRaisesAt(kind, level, turn), want)
            << Shown(m.ours) << " (" << m.theirs << ") level " << level
            << (turn ? " divine caster" : "");
      }
  }
  EXPECT_GE(raising, 9);
}

}  // namespace
