// The class tables of 3.5 on characters of the shipped data: spells per day and known of the
// caster classes and powers known of the psionic classes by their tables and key scores, a
// prestige class's levels above its tenth taken as epic levels only, Weapon Finesse on the
// weapons it serves only, and familiars kept apart from animal companions. A table of the class
// rows level by level, then a thousand characters per level band of the standard and the NPC
// classes, made and given levels as key C gives them.
#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "base/cp1252_literal.h"
#include "ruledb/lookup.h"
#include "script/interpreter.h"
#include "tests/generator/shipped_characters.h"

using namespace debugspace;

namespace {

using ClassTableInvariants = shipped::ShippedCharacters;

constexpr int32_t TABLE_LEVELS = 20;
constexpr int32_t EPIC_FROM = 20;
constexpr int32_t PRESTIGE_PRE_EPIC = 10;
constexpr int32_t MOST_LEVELS_ADDED = 4;

// A row of a class table: the values of spell level 0 up, the levels it does not reach -1.
using Row = std::vector<int32_t>;

Row Parse(const char* text) {
  Row row(SPELL_LEVELS, -1);
  std::istringstream in(text);
  for (size_t l = 0; l < row.size() && in >> row[l];) l++;
  return row;
}

// A class's spells per day and, for a caster that knows a set of spells, spells known, by class
// level 1 to 20 (before bonus spells).
struct SpellTable {
  const char* name;
  const char* perDay[TABLE_LEVELS];
  const char* known[TABLE_LEVELS];
};

const char* const PALADIN_DAY[TABLE_LEVELS] = {
    "",         "",        "",        "-1 0",    "-1 0",    "-1 1",        "-1 1",
    "-1 1 0",   "-1 1 0",  "-1 1 1",  "-1 1 1 0", "-1 1 1 1", "-1 1 1 1",  "-1 2 1 1 0",
    "-1 2 1 1 1", "-1 2 2 1 1", "-1 2 2 2 1", "-1 3 2 2 1", "-1 3 3 3 2", "-1 3 3 3 3"};
const char* const CLERIC_DAY[TABLE_LEVELS] = {
    "3 1",             "4 2",             "4 2 1",           "5 3 2",
    "5 3 2 1",         "5 3 3 2",         "6 4 3 2 1",       "6 4 3 3 2",
    "6 4 4 3 2 1",     "6 4 4 3 3 2",     "6 5 4 4 3 2 1",   "6 5 4 4 3 3 2",
    "6 5 5 4 4 3 2 1", "6 5 5 4 4 3 3 2", "6 5 5 5 4 4 3 2 1", "6 5 5 5 4 4 3 3 2",
    "6 5 5 5 5 4 4 3 2 1", "6 5 5 5 5 4 4 3 3 2", "6 5 5 5 5 5 4 4 3 3",
    "6 5 5 5 5 5 4 4 4 4"};

const SpellTable SPELL_TABLES[] = {
    {"Barde",
     {"2", "3 0", "3 1", "3 2 0", "3 3 1", "3 3 2", "3 3 2 0", "3 3 3 1", "3 3 3 2", "3 3 3 2 0",
      "3 3 3 3 1", "3 3 3 3 2", "3 3 3 3 2 0", "4 3 3 3 3 1", "4 4 3 3 3 2", "4 4 4 3 3 2 0",
      "4 4 4 4 3 3 1", "4 4 4 4 4 3 2", "4 4 4 4 4 4 3", "4 4 4 4 4 4 4"},
     {"4", "5 2", "6 3", "6 3 2", "6 4 3", "6 4 3", "6 4 4 2", "6 4 4 3", "6 4 4 3",
      "6 4 4 4 2", "6 4 4 4 3", "6 4 4 4 3", "6 4 4 4 4 2", "6 4 4 4 4 3", "6 4 4 4 4 3",
      "6 5 4 4 4 4 2", "6 5 5 4 4 4 3", "6 5 5 5 4 4 3", "6 5 5 5 5 4 4", "6 5 5 5 5 5 4"}},
    {"Paladin",
     {PALADIN_DAY[0],  PALADIN_DAY[1],  PALADIN_DAY[2],  PALADIN_DAY[3],  PALADIN_DAY[4],
      PALADIN_DAY[5],  PALADIN_DAY[6],  PALADIN_DAY[7],  PALADIN_DAY[8],  PALADIN_DAY[9],
      PALADIN_DAY[10], PALADIN_DAY[11], PALADIN_DAY[12], PALADIN_DAY[13], PALADIN_DAY[14],
      PALADIN_DAY[15], PALADIN_DAY[16], PALADIN_DAY[17], PALADIN_DAY[18], PALADIN_DAY[19]},
     {}},
    {"Waldläufer"_cp,
     {PALADIN_DAY[0],  PALADIN_DAY[1],  PALADIN_DAY[2],  PALADIN_DAY[3],  PALADIN_DAY[4],
      PALADIN_DAY[5],  PALADIN_DAY[6],  PALADIN_DAY[7],  PALADIN_DAY[8],  PALADIN_DAY[9],
      PALADIN_DAY[10], PALADIN_DAY[11], PALADIN_DAY[12], PALADIN_DAY[13], PALADIN_DAY[14],
      PALADIN_DAY[15], PALADIN_DAY[16], PALADIN_DAY[17], PALADIN_DAY[18], PALADIN_DAY[19]},
     {}},
    {"Kleriker",
     {CLERIC_DAY[0],  CLERIC_DAY[1],  CLERIC_DAY[2],  CLERIC_DAY[3],  CLERIC_DAY[4],
      CLERIC_DAY[5],  CLERIC_DAY[6],  CLERIC_DAY[7],  CLERIC_DAY[8],  CLERIC_DAY[9],
      CLERIC_DAY[10], CLERIC_DAY[11], CLERIC_DAY[12], CLERIC_DAY[13], CLERIC_DAY[14],
      CLERIC_DAY[15], CLERIC_DAY[16], CLERIC_DAY[17], CLERIC_DAY[18], CLERIC_DAY[19]},
     {}},
    {"Druide",
     {CLERIC_DAY[0],  CLERIC_DAY[1],  CLERIC_DAY[2],  CLERIC_DAY[3],  CLERIC_DAY[4],
      CLERIC_DAY[5],  CLERIC_DAY[6],  CLERIC_DAY[7],  CLERIC_DAY[8],  CLERIC_DAY[9],
      CLERIC_DAY[10], CLERIC_DAY[11], CLERIC_DAY[12], CLERIC_DAY[13], CLERIC_DAY[14],
      CLERIC_DAY[15], CLERIC_DAY[16], CLERIC_DAY[17], CLERIC_DAY[18], CLERIC_DAY[19]},
     {}},
    {"Magier",
     {"3 1", "4 2", "4 2 1", "4 3 2", "4 3 2 1", "4 3 3 2", "4 4 3 2 1", "4 4 3 3 2",
      "4 4 4 3 2 1", "4 4 4 3 3 2", "4 4 4 4 3 2 1", "4 4 4 4 3 3 2", "4 4 4 4 4 3 2 1",
      "4 4 4 4 4 3 3 2", "4 4 4 4 4 4 3 2 1", "4 4 4 4 4 4 3 3 2", "4 4 4 4 4 4 4 3 2 1",
      "4 4 4 4 4 4 4 3 3 2", "4 4 4 4 4 4 4 4 3 3", "4 4 4 4 4 4 4 4 4 4"},
     {}},
    {"Hexenmeister",
     {"5 3", "6 4", "6 5", "6 6 3", "6 6 4", "6 6 5 3", "6 6 6 4", "6 6 6 5 3", "6 6 6 6 4",
      "6 6 6 6 5 3", "6 6 6 6 6 4", "6 6 6 6 6 5 3", "6 6 6 6 6 6 4", "6 6 6 6 6 6 5 3",
      "6 6 6 6 6 6 6 4", "6 6 6 6 6 6 6 5 3", "6 6 6 6 6 6 6 6 4", "6 6 6 6 6 6 6 6 5 3",
      "6 6 6 6 6 6 6 6 6 4", "6 6 6 6 6 6 6 6 6 6"},
     {"4 2", "5 2", "5 3", "6 3 1", "6 4 2", "7 4 2 1", "7 5 3 2", "8 5 3 2 1", "8 5 4 3 2",
      "9 5 4 3 2 1", "9 5 5 4 3 2", "9 5 5 4 3 2 1", "9 5 5 4 4 3 2", "9 5 5 4 4 3 2 1",
      "9 5 5 4 4 4 3 2", "9 5 5 4 4 4 3 2 1", "9 5 5 4 4 4 3 3 2", "9 5 5 4 4 4 3 3 2 1",
      "9 5 5 4 4 4 3 3 3 2", "9 5 5 4 4 4 3 3 3 3"}},
    {"Adept",
     {"3 1", "3 1", "3 2", "3 2 0", "3 2 1", "3 2 1", "3 3 2", "3 3 2 0", "3 3 2 1", "3 3 2 1",
      "3 3 3 2", "3 3 3 2 0", "3 3 3 2 1", "3 3 3 2 1", "3 3 3 3 2", "3 3 3 3 2 0",
      "3 3 3 3 2 1", "3 3 3 3 2 1", "3 3 3 3 3 2", "3 3 3 3 3 2"},
     {}},
};

const SpellTable* TableOf(int32_t cls) {
  for (const SpellTable& t : SPELL_TABLES)
    if (TheSource.Chars[cls].Name.Equals(t.name)) return &t;
  return nullptr;
}

int32_t Score(const Character* c, int32_t attribute) { return (&c->ST)[attribute]; }
int32_t Modifier(const Character* c, int32_t attribute) { return (&c->MST)[attribute]; }

// The spells per day of the table at class level v with the bonus spells of the casting score
// and the extra spells of items; none of a level the score does not allow.
Row PerDayOf(const Character* c, const SpellTable& t, int32_t attribute, int32_t v) {
  Row row = Parse(t.perDay[v - 1]);
  int32_t modifier = Modifier(c, attribute);
  for (int32_t l = 0; l < SPELL_LEVELS; l++) {
    int32_t& n = row[size_t(l)];
    if (n < 0) continue;
    if (l > 0 && modifier >= l) n += (modifier - l) / 4 + 1;
    if (l >= c->ExtraSpells[1] && l <= c->ExtraSpells[2]) n += c->ExtraSpells[0];
    if (Score(c, attribute) < 10 + l) n = -1;
  }
  return row;
}

Row KnownOf(const Character* c, const SpellTable& t, int32_t attribute, int32_t v) {
  Row row = t.known[0] ? Parse(t.known[v - 1]) : Row(SPELL_LEVELS, -1);
  for (int32_t l = 0; l < SPELL_LEVELS; l++)
    if (Score(c, attribute) < 10 + l) row[size_t(l)] = -1;
  return row;
}

Row Of(const int32_t* values) { return {values, values + SPELL_LEVELS}; }

// The psionic tables: powers known in all and the highest power level by class level.
struct PowerTable {
  const char* name;
  int32_t total[TABLE_LEVELS];
  int32_t highest[TABLE_LEVELS];
};

const PowerTable POWER_TABLES[] = {
    {"Psion",
     {3, 5, 7, 9, 11, 13, 15, 17, 19, 21, 22, 24, 25, 27, 28, 30, 31, 33, 34, 36},
     {1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6, 6, 7, 7, 8, 8, 9, 9, 9, 9}},
    {"PsychischerKrieger",
     {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20},
     {1, 1, 1, 2, 2, 2, 3, 3, 3, 4, 4, 4, 5, 5, 5, 6, 6, 6, 6, 6}},
    {"Wilder",
     {1, 2, 2, 3, 3, 4, 4, 5, 5, 6, 6, 7, 7, 8, 8, 9, 9, 10, 10, 11},
     {1, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6, 6, 7, 7, 8, 8, 9, 9, 9}},
};

const PowerTable* PowerTableOf(int32_t cls) {
  for (const PowerTable& t : POWER_TABLES)
    if (TheSource.Chars[cls].Name.Equals(t.name)) return &t;
  return nullptr;
}

struct Known {
  int32_t total = 0, highest = 0;
};

Known PowersKnown(const Character* c, int32_t slot) {
  Known k;
  for (int32_t l = 1; l < SPELL_LEVELS; l++) {
    if (c->SpellsKnown[slot][l] <= 0) continue;
    k.total += c->SpellsKnown[slot][l];
    k.highest = l;
  }
  return k;
}

// The character made of one class at level v with every score as given.
void MakeOneClass(Character* c, int32_t cls, int32_t v, int32_t score) {
  c->ClassCount = 1;
  c->Classes[0] = cls;
  c->ClassLevels[0] = c->PreEpicLevels[0] = v;
  c->CasterOnly[0] = 0;
  c->MainCaster = 0;
  c->IsMonster = 0;
  c->PowerPoints = 0;
  for (int32_t a = 0; a < ATTRIBUTE_COUNT; a++) {
    (&c->ST)[a] = score;
    (&c->MST)[a] = score / 2 - 5;
  }
  for (int32_t& extra : c->ExtraSpells) extra = 0;
}

// A score of 19 allows every spell level and gives one bonus spell of levels 1 to 4.
constexpr int32_t FULL_SCORE = 19;

TEST_F(ClassTableInvariants, SpellAndPowerRowsFollowTheClassTables) {
  Character* c = Create(shipped::CLASSES, 0, 0);
  for (const SpellTable& t : SPELL_TABLES) {
    int32_t cls = FindChar(t.name);
    ASSERT_GE(cls, 0) << t.name;
    int32_t attribute = TheSource.Chars[cls].SpellAttr;
    for (int32_t v = 1; v <= TABLE_LEVELS; v++) {
      MakeOneClass(c, cls, v, FULL_SCORE);
      CalculateSpellCount(c);
      std::string at = std::string(t.name) + " " + std::to_string(v);
      EXPECT_EQ(Of(c->SpellsPerDay[0]), PerDayOf(c, t, attribute, v)) << at;
      EXPECT_EQ(Of(c->SpellsKnown[0]), KnownOf(c, t, attribute, v)) << at;
    }
  }
  for (const PowerTable& t : POWER_TABLES) {
    int32_t cls = FindChar(t.name);
    ASSERT_GE(cls, 0) << t.name;
    for (int32_t v = 1; v <= TABLE_LEVELS; v++) {
      MakeOneClass(c, cls, v, FULL_SCORE);
      DoPowers(c);
      Known k = PowersKnown(c, 0);
      EXPECT_EQ(k.total, t.total[v - 1]) << t.name << " " << v;
      EXPECT_EQ(k.highest, t.highest[v - 1]) << t.name << " " << v;
    }
  }
}

// A power level needs a key score of 10 + the level: the psion's Int, the wilder's Cha, the
// psychic warrior's Wis.
TEST_F(ClassTableInvariants, PowersKeepToTheLevelsTheKeyScoreAllows) {
  const struct {
    const char* name;
    int32_t level, score, highest;
  } cases[] = {{"Psion", 4, 3, 0},   {"Psion", 4, 11, 1},  {"Psion", 9, 13, 3},
               {"Wilder", 10, 12, 2}, {"Wilder", 5, 9, 0}, {"PsychischerKrieger", 10, 11, 1}};
  Character* c = Create(shipped::CLASSES, 0, 0);
  for (const auto& k : cases) {
    int32_t cls = FindChar(k.name);
    ASSERT_GE(cls, 0) << k.name;
    MakeOneClass(c, cls, k.level, FULL_SCORE);
    (&c->ST)[TheSource.Chars[cls].SpellAttr] = k.score;
    DoPowers(c);
    std::string at = std::string(k.name) + " " + std::to_string(k.level) + " score " +
                     std::to_string(k.score);
    EXPECT_EQ(PowersKnown(c, 0).highest, k.highest) << at;
    for (int32_t l = 0; l < SPELL_LEVELS; l++) {
      if (k.score < 10 + l) {
        EXPECT_EQ(c->SpellsKnown[0][l], -1) << at << " level " << l;
        EXPECT_LE(c->SpellsChosenCount[0][l], 0) << at << " level " << l;
      }
    }
  }
}

// ------------------------------------------------------------------------ many characters

// What the sweep met, so that no rule passes on an empty sample.
struct Met {
  int32_t tables = 0, powers = 0, prestige = 0, epicPrestige = 0, finesse = 0, companions = 0;
};

bool RaisesACaster(const Character* c) {
  for (int32_t slot = 0; slot < c->ClassCount; slot++)
    if (TheSource.Chars[c->Classes[slot]].IncreaseSpellType) return true;
  return false;
}

// The counts stand as the spell stage gives them for the scores the character ends with.
void ExpectSpellTables(Character* c, const std::string& at, Met* met) {
  if (RaisesACaster(c)) return;
  CalculateSpellCount(c);
  for (int32_t slot = 0; slot < c->ClassCount; slot++) {
    const SpellTable* t = TableOf(c->Classes[slot]);
    // A class taken after character level 20 only has no spells of its table.
    if (!t || c->PreEpicLevels[slot] == 0) continue;
    int32_t v = c->PreEpicLevels[slot], attribute = TheSource.Chars[c->Classes[slot]].SpellAttr;
    std::string where = at + " " + t->name + " " + std::to_string(v);
    EXPECT_EQ(Of(c->SpellsPerDay[slot]), PerDayOf(c, *t, attribute, v)) << where;
    EXPECT_EQ(Of(c->SpellsKnown[slot]), KnownOf(c, *t, attribute, v)) << where;
    met->tables++;
  }
}

// Powers known keep to the class's table and to the levels its key score allowed.
void ExpectPowerTables(const Character* c, const std::string& at, Met* met) {
  for (int32_t slot = 0; slot < c->ClassCount; slot++) {
    const PowerTable* t = PowerTableOf(c->Classes[slot]);
    if (!t) continue;
    int32_t v = c->ClassLevels[slot] < TABLE_LEVELS ? c->ClassLevels[slot] : TABLE_LEVELS;
    Known k = PowersKnown(c, slot);
    std::string where = at + " " + t->name + " " + std::to_string(v);
    EXPECT_LE(k.total, t->total[v - 1]) << where;
    EXPECT_LE(k.highest, t->highest[v - 1]) << where;
    int32_t key = Score(c, TheSource.Chars[c->Classes[slot]].SpellAttr);
    for (int32_t l = 0; l < SPELL_LEVELS; l++) {
      if (c->SpellsChosenCount[slot][l] > 0) {
        EXPECT_GE(key, 10 + l) << where << " power level " << l;
      }
    }
    met->powers++;
  }
}

// A prestige class takes at most ten levels before character level 21, and every level before
// it counts there once: its levels above the tenth are epic levels, with the epic bonuses.
void ExpectPrestigeLevelsAboveTheTenthEpic(const Character* c, const std::string& at,
                                           Met* met) {
  int32_t levels = 0, preEpic = 0;
  for (int32_t slot = 0; slot < c->ClassCount; slot++) {
    if (c->CasterOnly[slot]) continue;
    const CharSource& cls = TheSource.Chars[c->Classes[slot]];
    levels += c->ClassLevels[slot];
    preEpic += c->PreEpicLevels[slot];
    if (!cls.Prest) continue;
    EXPECT_LE(c->PreEpicLevels[slot], PRESTIGE_PRE_EPIC) << at << " " << cls.Name.Text();
    met->prestige++;
    met->epicPrestige += c->ClassLevels[slot] > PRESTIGE_PRE_EPIC;
  }
  EXPECT_EQ(preEpic, levels < EPIC_FROM ? levels : EPIC_FROM) << at;
}

// The weapons the feat serves: the light melee weapons, and the rapier, the whip, the spiked
// chain and the soulknife's mind blade, which are no light weapons.
bool FinesseServes(const EquipmentSource& e) {
  constexpr int32_t LIGHT = -1, RANGED = 4;
  for (const char* name : {"Rapier", "Peitsche", "Stachelkette", "Geistklinge"})
    if (e.Name.Equals(name)) return true;
  return e.Size <= LIGHT && e.AttackType != RANGED;
}

// The feat's script, run once more, adds Dex over Str to the weapons it serves and to no other.
void ExpectFinesseOnItsWeapons(Character* c, int32_t feat, const std::string& at, Met* met) {
  if (!HasFeat(c, feat, c->FeatCount, PARAM_NONE) || c->MGE <= c->MST) return;
  std::vector<int32_t> before;
  for (int32_t s = 0; s < c->EquipCount; s++) before.push_back(c->Equipment[s].eAttackBonus);
  StringEx notes;
  const FeatSource& record = TheSource.Feats[feat];
  run_script(c, nullptr, &notes, record.EffectScript, record.Name.Text(), -1, nullptr);
  for (int32_t s = 0; s < c->EquipCount; s++) {
    const EquipSlot& slot = c->Equipment[s];
    if (slot.EquipType != EQUIP_WEAPON) continue;
    const EquipmentSource& e = TheSource.Equipment[slot.Item];
    int32_t expected = FinesseServes(e) ? c->MGE - c->MST : 0;
    EXPECT_EQ(slot.eAttackBonus - before[size_t(s)], expected) << at << " " << e.Name.Text();
    met->finesse++;
  }
}

bool OnTheFamiliarList(int32_t monster) {
  const CompiledScript& script = TheSource.Monsters[monster].Familiar;
  return script && script[0] != 0;
}

// A familiar is one of the familiars' list and has, as made, its master's familiar
// Intelligence; an animal companion never is one of them.
void ExpectFamiliarsApartFromCompanions(const Character* c, bool made, const std::string& at,
                                        Met* met) {
  if (const Character* familiar = c->FamiliarChar) {
    EXPECT_TRUE(OnTheFamiliarList(familiar->Monster)) << at;
    if (made) {
      EXPECT_GE(familiar->IN, (c->Familiar + 1) / 2 + 5) << at;
    }
    met->companions++;
  }
  for (int32_t k = 0; k < c->CompanionCount; k++) {
    EXPECT_FALSE(OnTheFamiliarList(c->Companions[k].Monster))
        << at << " " << TheSource.Monsters[c->Companions[k].Monster].Name.Text();
    met->companions++;
  }
}

// Levels 1-5, 6-10, 11-20 and 21-30: a character of the classes has HG level - 1.
constexpr shipped::Band LEVEL_BANDS[] = {{0, 4}, {5, 9}, {10, 19}, {20, 29}};

TEST_F(ClassTableInvariants, AThousandCharactersPerLevelBandKeepTheClassTables) {
  int32_t finesse = FindFeatExactly("Waffenfinesse");
  ASSERT_GE(finesse, 0);
  Met met;
  for (int32_t kind : {shipped::CLASSES, shipped::NPC}) {
    for (const shipped::Band& band : LEVEL_BANDS) {
      for (int32_t i = 0; i < shipped::CHARACTERS_PER_BAND; i++) {
        int32_t hg = band.low + i % (band.high - band.low + 1);
        Character* c = Create(kind, hg, i);
        std::string at = Where(kind, hg, i);
        ExpectPowerTables(c, at, &met);
        ExpectPrestigeLevelsAboveTheTenthEpic(c, at, &met);
        ExpectFinesseOnItsWeapons(c, finesse, at, &met);
        ExpectFamiliarsApartFromCompanions(c, true, at, &met);
        int32_t count = 1 + i % MOST_LEVELS_ADDED;
        AddLevels(c, count, 0);
        ExpectPrestigeLevelsAboveTheTenthEpic(c, at + " +" + std::to_string(count), &met);
        ExpectFamiliarsApartFromCompanions(c, false, at + " +" + std::to_string(count), &met);
        ExpectSpellTables(c, at + " +" + std::to_string(count), &met);
        if (HasFailure()) return;
      }
    }
  }
  printf("class tables %d, psionic classes %d, prestige classes %d (%d past the tenth level), "
         "finesse weapons %d, companions %d\n",
         met.tables, met.powers, met.prestige, met.epicPrestige, met.finesse, met.companions);
  EXPECT_GT(met.tables, 1000);
  EXPECT_GT(met.powers, 100);
  EXPECT_GT(met.epicPrestige, 10);
  EXPECT_GT(met.finesse, 10);
  EXPECT_GT(met.companions, 100);
}

// Characters of one class at every level: bards, paladins and rangers cast by their tables,
// wilders and psions know their tables' powers, and the classes' familiars and companions stay
// apart.
TEST_F(ClassTableInvariants, CastersOfOneClassKeepTheirTables) {
  constexpr int32_t PER_CLASS = 120;
  Met met;
  for (const char* name : {"Barde", "Paladin", "Waldläufer"_cp, "Wilder", "Psion", "Magier"}) {
    int32_t cls = FindChar(name);
    ASSERT_GE(cls, 0) << name;
    shipped::OnlyClass only(cls);
    for (int32_t i = 0; i < PER_CLASS; i++) {
      int32_t hg = i % TABLE_LEVELS;
      Character* c = Create(shipped::CLASSES, hg, i);
      std::string at = Where(shipped::CLASSES, hg, i) + " " + name;
      ExpectPowerTables(c, at, &met);
      ExpectFamiliarsApartFromCompanions(c, true, at, &met);
      ExpectSpellTables(c, at, &met);
      if (HasFailure()) return;
    }
  }
  EXPECT_GT(met.tables, 300);
  EXPECT_GT(met.powers, 200);
}

}  // namespace
