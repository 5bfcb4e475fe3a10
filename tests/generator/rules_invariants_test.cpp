// Rules a game master checks on many class characters of the shipped data: the feats a level
// gives, the proficiencies of an adept, templates that fit the HG, ammunition that fits its
// launcher, and the skills of 3.5.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include "base/cp1252_literal.h"
#include "ruledb/lookup.h"
#include "script/interpreter.h"
#include "tests/generator/shipped_characters.h"

using namespace debugspace;

namespace {

using RulesInvariants = shipped::ShippedCharacters;

constexpr int32_t FEAT_LEVEL_STEP = 3;
constexpr int32_t ROGUE_ABILITY_LEVEL = 10, MOST_ROGUE_ABILITIES = 4;
constexpr int32_t REGISTER_A = 0, REGISTER_B = 1;
constexpr int32_t PLAIN_SCORE = 10;
constexpr int32_t EQUIP_AMMUNITION_TYPE = 11;
constexpr int32_t ATTACK_RANGED_TYPE = 4;

const Character* watched = nullptr;
int32_t filled = 0;
void CountFilledEntry(Character* c, int32_t) {
  if (c == watched) filled++;
}

bool Named(const String& name, const char* text) { return name.Equals(text); }

int32_t ClassLevels(const Character* c) {
  int32_t total = 0;
  for (int32_t slot = 0; slot < c->ClassCount; slot++) total += c->ClassLevels[slot];
  return total;
}

// 3.5: a feat at level 1 and every third level, a human's one more, and each class's bonus feats
// (its epic ones every EpicFeats levels above 20).
int32_t FeatsOfTheRules(const Character* c) {
  int32_t feats = ClassLevels(c) / FEAT_LEVEL_STEP + 1;
  if (Named(TheSource.Races[c->Race].Name, "Mensch")) feats++;
  for (int32_t slot = 0; slot < c->ClassCount; slot++) {
    const CharSource& cls = TheSource.Chars[c->Classes[slot]];
    feats += CountLevelListEntries(&cls.BonusFeats, c->PreEpicLevels[slot]);
    if (cls.EpicFeats > 0) feats += (c->ClassLevels[slot] - c->PreEpicLevels[slot]) / cls.EpicFeats;
  }
  return feats;
}

// 3.5: a rogue gets a special ability at levels 10, 13, 16 and 19, which it may take as a feat.
int32_t RogueSpecialAbilities(const Character* c) {
  int32_t abilities = 0;
  for (int32_t slot = 0; slot < c->ClassCount; slot++) {
    int32_t level = c->ClassLevels[slot];
    if (Named(TheSource.Chars[c->Classes[slot]].Name, "Schurke") && level >= ROGUE_ABILITY_LEVEL)
      abilities += std::min((level - ROGUE_ABILITY_LEVEL) / FEAT_LEVEL_STEP + 1, MOST_ROGUE_ABILITIES);
  }
  return abilities;
}

bool HoldsFeatNamed(const Character* c, const char* name) {
  for (int32_t i = 0; i < c->FeatCount; i++)
    if (Named(TheSource.Feats[c->Feats[i]].Name, name)) return true;
  return false;
}

bool OnlyAdept(const Character* c) {
  return c->ClassCount == 1 && Named(TheSource.Chars[c->Classes[0]].Name, "Adept");
}

// The level the template left: a character of the HG starts at HG + 1 levels, and the
// template's HG script, run as at the choice, raises the HG by what the levels fall.
int32_t LevelWithTemplate(const Character* c, int32_t hg, Character* scratch) {
  const TemplateSource& t = TheSource.Templates[c->Template];
  ResetCharacter(scratch);
  scratch->ST = scratch->GE = scratch->KO = PLAIN_SCORE;
  scratch->IN = scratch->WE = scratch->CH = PLAIN_SCORE;
  ScriptRegisters[REGISTER_A] = hg;
  ScriptRegisters[REGISTER_B] = 0;
  run_script(scratch, nullptr, &scratch->Notes, t.CRScript, t.Name.Text(), -1, nullptr);
  return hg + 1 + hg - ScriptRegisters[REGISTER_A];
}

// The ammunition of the first ranged weapon's group; null for a group that fires none.
const char* AmmunitionOfGroup(int32_t group) {
  switch (group) {
    case 2:
      return "Pfeile";
    case 3:
      return "Armbrustbolzen";
    case 4:
      return "Schleudergeschosse";
  }
  return nullptr;
}

void ExpectFittingAmmunition(const Character* c, const std::string& at) {
  const EquipSlot* launcher = nullptr;
  for (int32_t s = 0; s < c->EquipCount && !launcher; s++)
    if (c->Equipment[s].EquipType == 0 && c->Equipment[s].eAttackType == ATTACK_RANGED_TYPE)
      launcher = &c->Equipment[s];
  if (!launcher) return;
  const char* fitting = AmmunitionOfGroup(TheSource.Equipment[launcher->Item].SpecialType);
  for (int32_t s = 0; s < c->EquipCount; s++) {
    const EquipSlot& item = c->Equipment[s];
    if (item.EquipType != EQUIP_AMMUNITION_TYPE || item.Treasure || !fitting) continue;
    EXPECT_TRUE(Named(TheSource.Equipment[item.Item].Name, fitting))
        << at << ": " << TheSource.Equipment[item.Item].Name.text << " for "
        << TheSource.Equipment[launcher->Item].Name.text;
  }
}

TEST_F(RulesInvariants, FeatsFollowTheLevelsAdeptsTakeNoArmourProficiencyAndTemplatesFitTheHG) {
  FeatSlotWatch = CountFilledEntry;
  if (!character) character = new Character;
  watched = character;
  Character* scratch = new Character;
  int32_t scriptGranted = 0, tradedFeats = 0, adepts = 0, templates = 0;
  for (shipped::Band band : shipped::HG_BANDS) {
    for (int32_t i = 0; i < shipped::CHARACTERS_PER_BAND; i++) {
      int32_t hg = band.low + i % (band.high - band.low + 1);
      filled = 0;
      const Character* c = Create(shipped::CLASSES, hg, i);
      std::string at = Where(shipped::CLASSES, hg, i);
      // Beyond the count: feats that a class ability's script grants (the loremaster's
      // applicable knowledge), and the rogue's special abilities traded for feats.
      int32_t traded = RogueSpecialAbilities(c) - c->SpecialAbilities;
      scriptGranted += c->BonusFeats > 0;
      tradedFeats += traded > 0;
      EXPECT_EQ(filled, FeatsOfTheRules(c) + c->BonusFeats + traded) << at;
      if (OnlyAdept(c)) {
        adepts++;
        EXPECT_FALSE(HoldsFeatNamed(c, "LeichteRüstung"_cp)) << at;
      }
      if (c->Template) {
        templates++;
        // The clamp of the level at 1 is never needed.
        EXPECT_GE(LevelWithTemplate(c, hg, scratch), 1) << at << " " << c->Template;
      }
      ExpectFittingAmmunition(c, at);
      if (HasFailure()) break;
    }
  }
  printf("Characters with feats granted by a script %d, with special abilities traded for feats "
         "%d; adepts %d; templates %d\n",
         scriptGranted, tradedFeats, adepts, templates);
  delete scratch;
  FeatSlotWatch = nullptr;
  watched = nullptr;
}

// The character made fresh, wearing the armour and shield named (null: none), the armour made of
// mithril when asked.
Character* Wearing(Character* c, const char* armour, const char* shield, bool mithril = false) {
  ResetCharacter(c);
  for (const char* item : {armour, shield}) {
    if (!item) continue;
    FillEquipSlot(c, FindEquipment(item), c->EquipCount, 0);
    c->EquipCount++;
  }
  if (mithril) {
    c->Money = c->MoneyLeft = 100000;
    BuyMithril(c, &c->Equipment[0]);
  }
  c->WE = 14;
  c->MWE = 2;
  c->Range = 9;
  return c;
}

void RunClassScript(Character* c, const char* name, int32_t level) {
  const CharSource& cls = TheSource.Chars[FindChar(name)];
  c->ClassLevel = level;
  run_script(c, nullptr, &c->Notes, cls.EffectScript, cls.Name.Text(), -1, nullptr);
  c->ClassLevel = 0;
}

// The shipped scripts of the monk, the barbarian and the armour-bonus effect, on characters in
// each kind of armour: the monk's armour bonus and flurry need no armour (a robe or clothes do
// not count) and no shield, its fast movement no armour; the barbarian's fast movement needs
// no heavy armour (mithril counts one grade lighter); the effect adds only what it gives above
// the worn armour.
TEST_F(RulesInvariants, TheArmourBoundScriptsFollowTheArmourWorn) {
  Character* c = Create(shipped::CLASSES, 5, 0);
  struct MonkCase {
    const char *armour, *shield;
    int32_t ac, flurry;
    float range;
  } monks[] = {
      {nullptr, nullptr, 4, 1, 9},           {"Magierrobe", nullptr, 4, 1, 9},
      {"Kleidung", nullptr, 4, 1, 9},        {"Kettenhemd", nullptr, 0, 0, 0},
      {nullptr, "GroßerHolzschild"_cp, 0, 0, 9},
  };
  for (const MonkCase& k : monks) {
    std::string at = std::string(k.armour ? k.armour : "-") + " " + (k.shield ? k.shield : "-");
    Wearing(c, k.armour, k.shield);
    RunClassScript(c, "Mönch"_cp, 10);
    EXPECT_EQ(c->AC, k.ac) << at;
    EXPECT_EQ(c->MonkAttacks, k.flurry) << at;
    EXPECT_EQ(c->Notes.Contains("Schlaghagel") != nullptr, k.flurry == 1) << at;
    EXPECT_FLOAT_EQ(c->Range, 9 + k.range) << at;
  }
  struct BarbarianCase {
    const char* armour;
    bool mithril;
    float range;
  } barbarians[] = {{nullptr, false, 3},          {"Kettenhemd", false, 3},
                    {"Brustplatte", false, 3},    {"Ritterrüstung"_cp, false, 0},
                    {"Ritterrüstung"_cp, true, 3}};
  for (const BarbarianCase& k : barbarians) {
    Wearing(c, k.armour, nullptr, k.mithril);
    float before = c->Range;
    RunClassScript(c, "Barbar", 5);
    EXPECT_FLOAT_EQ(c->Range - before, k.range) << (k.armour ? k.armour : "-") << k.mithril;
  }
  // Bracers with an armour bonus of 5 beside each armour (+1 or plain).
  struct BonusCase {
    const char* armour;
    int32_t enhancement, ac;
  } bonuses[] = {{nullptr, 0, 5},     {"Kettenhemd", 0, 1}, {"Kettenhemd", 1, 0},
                 {"Kettenhemd", 3, 0}, {"Magierrobe", 0, 0}};
  const EffectSource& effect = TheSource.Effects[FindEffect("Rüstungsbonus"_cp)];
  for (const BonusCase& k : bonuses) {
    Wearing(c, k.armour, nullptr);
    if (k.armour) c->Equipment[0].Enhencement = k.enhancement;
    EquipSlot* bracers = &c->Equipment[c->EquipCount++];
    bracers->Item = FindEquipment("Armreif");
    bracers->EquipType = EQUIP_BRACERS;
    ScriptRegisters['v' - 'a'] = 5;
    run_script(c, bracers, &c->Notes, effect.EffectScript, effect.Name.Text(), 0, nullptr);
    EXPECT_EQ(c->AC, k.ac) << (k.armour ? k.armour : "-") << " +" << k.enhancement;
  }
}

TEST_F(RulesInvariants, TheSkillsAreThoseOf35AndTheScryingSpellsStay) {
  for (int32_t s = 0; s < TheSource.SkillsCount; s++)
    EXPECT_FALSE(Named(TheSource.Skills[s].Name, "Ausspähen"_cp));
  for (const char* spell : {"Ausspähung"_cp, "AusspähungEntdecken"_cp, "MächtigeAusspähung"_cp}) {
    bool found = false;
    for (int32_t s = 0; s < TheSource.SpellsCount && !found; s++)
      found = Named(TheSource.Spells[s].Name, spell);
    EXPECT_TRUE(found) << spell;
  }
}

}  // namespace
