// Characters of the standard and the NPC classes of the shipped data, a thousand of each per HG
// band, checked as a game master checks a sheet: armour worn without its proficiency costs its
// check penalty on every attack, magic ammunition and its launcher count the higher
// enhancement, a feat names a weapon that fits it, and the sums of the sheet's export add up to
// their totals. Treasures add their armour, monsters and mixed creatures their initiative.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "base/cp1252_literal.h"
#include "tests/generator/shipped_characters.h"

using namespace debugspace;

namespace {

struct HGBand {
  int32_t low, high;
};
constexpr HGBand BANDS[] = {{1, 5}, {6, 10}, {11, 20}, {21, 30}};
// Of the standard classes and of the NPC classes each, and treasures besides.
constexpr int32_t CHARACTERS_PER_BAND = 1000;
constexpr int32_t TREASURES_PER_BAND = 100;
// Monsters and mixed creatures for the initiative split, over the whole range.
constexpr int32_t CREATURES_PER_KIND = 150;
constexpr int32_t HIGHEST_HG = 30;
// Each rule must have met at least this many cases in the sample.
constexpr int32_t FEWEST_CASES = 5;

constexpr int32_t WEAPON_GRADES = 3;  // simple, martial, exotic
constexpr int32_t CROSSBOW_GROUP = 3;
constexpr int32_t RANGED_ATTACK_TYPE = 4;
const char* const WEAPON_PROFICIENCIES[WEAPON_GRADES] = {"EinfacheWaffen", "KriegsWaffen",
                                                         "ExotischeWaffen"};
const char* const CROSSBOW_FEATS[] = {"SchnellesNachladen", "InstantReload"};

class AttackFigureInvariants : public shipped::ShippedCharacters {};

// The value list of the export's first line with the key, empty without one.
std::vector<int32_t> ExportValues(const std::string& text, const std::string& key) {
  std::vector<int32_t> values;
  size_t at = text.find("\n" + key + "=");
  if (at == std::string::npos) return values;
  at += key.size() + 2;
  size_t end = text.find('\r', at);
  std::string list = text.substr(at, end - at);
  for (size_t from = 0; from <= list.size();) {
    size_t comma = list.find(',', from);
    if (comma == std::string::npos) comma = list.size();
    values.push_back(std::stoi(list.substr(from, comma - from)));
    from = comma + 1;
  }
  return values;
}

int32_t Sum(const std::vector<int32_t>& values, size_t from) {
  int32_t sum = 0;
  for (size_t k = from; k < values.size(); k++) sum += values[k];
  return sum;
}

bool HoldsFeat(const Character* c, const char* name) {
  for (int32_t i = 0; i < c->FeatCount; i++)
    if (TheSource.Feats[c->Feats[i]].Name.Equals(name)) return true;
  return false;
}

bool Worn(const EquipSlot& s) { return s.EquipType == EQUIP_ARMOUR || s.EquipType == EQUIP_SHIELD; }

// The item's armour check penalty as the rules give it: masterwork lowers it by 1.
int32_t ItemCheckPenalty(const EquipSlot& s) {
  return s.eMalus - (Worn(s) && s.Masterwork && s.eMalus > 0 ? 1 : 0);
}

// The check penalties of the armour and shields the character wears without their feat.
int32_t UnskilledPenalty(const Character* c) {
  int32_t penalty = 0;
  for (int32_t k = 0; k < OwnSlots(c); k++) {
    const EquipSlot& s = c->Equipment[k];
    if (!Worn(s) || s.Type < 0 || s.Type >= PROFICIENCY_GRADES) continue;
    if (!HasFeat(c, TheSource.ProficiencyFeats[s.EquipType][s.Type], c->FeatCount, PARAM_NONE))
      penalty += ItemCheckPenalty(s);
  }
  return penalty;
}

std::vector<int32_t> WeaponAttacks(const Character* c) {
  std::vector<int32_t> attacks;
  for (int32_t k = 0; k < OwnSlots(c); k++)
    if (c->Equipment[k].EquipType == EQUIP_WEAPON) attacks.push_back(c->Equipment[k].AttackTotal);
  return attacks;
}

// Armour without its feat: every weapon row gains back exactly the unskilled check penalties
// when the worn items' penalties are taken away and the figures are totalled again.
bool CheckUnskilledArmour(Character* c, const std::string& at) {
  int32_t penalty = UnskilledPenalty(c);
  if (penalty == 0) return false;
  std::vector<int32_t> before = WeaponAttacks(c);
  if (before.empty()) return false;
  std::vector<int32_t> kept;
  for (int32_t k = 0; k < OwnSlots(c); k++) {
    kept.push_back(c->Equipment[k].eMalus);
    if (Worn(c->Equipment[k])) c->Equipment[k].eMalus = 0;
  }
  CalculateFinalValues(c, 0);
  std::vector<int32_t> after = WeaponAttacks(c);
  for (size_t k = 0; k < before.size(); k++)
    EXPECT_EQ(after[k] - before[k], penalty) << at << ": weapon " << k;
  for (int32_t k = 0; k < OwnSlots(c); k++) c->Equipment[k].eMalus = kept[size_t(k)];
  CalculateFinalValues(c, 0);
  return true;
}

// Magic ammunition: the launcher attacks with the higher of its own enhancement (a masterwork
// launcher's +1 counting) and the ammunition's, and deals damage with the higher of the two
// enhancements; taking the ammunition's away leaves the launcher's own.
bool CheckAmmunition(Character* c, const std::string& at) {
  EquipSlot* launcher = nullptr;
  EquipSlot* ammunition = nullptr;
  for (int32_t k = 0; k < OwnSlots(c); k++) {
    EquipSlot& s = c->Equipment[k];
    if (!launcher && s.EquipType == EQUIP_WEAPON && s.eAttackType == RANGED_ATTACK_TYPE)
      launcher = &s;
    if (!ammunition && s.EquipType == EQUIP_AMMUNITION) ammunition = &s;
  }
  if (!launcher || !ammunition || ammunition->Enhencement == 0) return false;
  int32_t own = launcher->Enhencement;
  int32_t ownAttack = own == 0 && launcher->Masterwork ? 1 : own;
  int32_t magic = ammunition->Enhencement;
  int32_t attack = launcher->AttackTotal, damage = launcher->DamageTotal;
  ammunition->Enhencement = 0;
  CalculateFinalValues(c, 0);
  EXPECT_EQ(attack - launcher->AttackTotal, std::max(ownAttack, magic) - ownAttack)
      << at << ": " << TheSource.Equipment[launcher->Item].Name.text << " +" << own
      << (launcher->Masterwork ? " masterwork" : "") << " with +" << magic;
  EXPECT_EQ(damage - launcher->DamageTotal, std::max(own, magic) - own)
      << at << ": " << TheSource.Equipment[launcher->Item].Name.text << " +" << own << " with +"
      << magic;
  ammunition->Enhencement = magic;
  CalculateFinalValues(c, 0);
  return magic > ownAttack;
}

struct LimitedFeats {
  int32_t exotic = 0, crossbow = 0;  // characters holding such a feat
};

// A feat that names a weapon names one that fits it.
void CheckWeaponFeats(const Character* c, const std::string& at, LimitedFeats* counts) {
  bool exotic = false, crossbow = false;
  for (int32_t i = 0; i < c->FeatCount; i++) {
    const FeatSource& feat = TheSource.Feats[c->Feats[i]];
    int32_t param = c->FeatParams[i];
    if (feat.Dep != DEP_WEAPON) continue;
    std::string where = at + ": " + feat.Name.text + " (" + std::to_string(param) + ")";
    bool weapon = param >= 0 && param < TheSource.EquipmentCount &&
                  TheSource.Equipment[param].EquipType == EQUIP_WEAPON;
    for (int32_t grade = 0; grade < WEAPON_GRADES; grade++) {
      if (!feat.Name.Equals(WEAPON_PROFICIENCIES[grade])) continue;
      exotic = exotic || grade == WEAPON_GRADES - 1;
      if (param == PARAM_ALL) continue;
      EXPECT_TRUE(weapon) << where;
      if (weapon) {
        EXPECT_EQ(TheSource.Equipment[param].Type, grade) << where;
      }
    }
    for (const char* name : CROSSBOW_FEATS) {
      if (!feat.Name.Equals(name)) continue;
      crossbow = true;
      if (param == PARAM_ALL) continue;
      EXPECT_TRUE(weapon && TheSource.Equipment[param].SpecialType == CROSSBOW_GROUP) << where;
    }
    if (param != PARAM_ALL) {
      EXPECT_TRUE(weapon) << where;
    }
  }
  counts->exotic += exotic;
  counts->crossbow += crossbow;
}

struct SumCounts {
  int32_t epic = 0, bracers = 0, treasureArmour = 0, twoWeapons = 0;
};

// Every armour's and shield's check penalty in the export is the item's, also in a treasure.
void CheckItemPenalties(const Character* c, const std::string& text, const std::string& at,
                        SumCounts* counts) {
  // Each armour's and shield's block of the export, found by its slot.
  for (int32_t slot = 0; slot < c->EquipCount; slot++) {
    const EquipSlot& s = c->Equipment[slot];
    if (!Worn(s)) continue;
    size_t block = text.find("START=" + std::to_string(slot) + "\r\n");
    if (block == std::string::npos) continue;  // an empty slot is not shown
    bool isArmour = s.EquipType == EQUIP_ARMOUR;
    std::vector<int32_t> values =
        ExportValues(text.substr(block), isArmour ? "EQUIPARMOR" : "EQUIPSHIELD");
    ASSERT_FALSE(values.empty()) << at;
    EXPECT_EQ(values[isArmour ? 2 : 1], ItemCheckPenalty(s))
        << at << ": " << TheSource.Equipment[s.Item].Name.text << " in slot " << slot;
    if ((c->TreasureOnly || slot >= OwnSlots(c)) && ItemCheckPenalty(s) > 0)
      counts->treasureArmour++;
  }
}

// The export's sums: saves with their epic part, the armour class with the bracers' armour
// bonus as armour, the items' check penalties, and the single attack of a pair of weapons
// without Two-Weapon Fighting.
void CheckSums(Character* c, const std::string& at, SumCounts* counts) {
  std::string text = shipped::ExportOf(c);
  CheckItemPenalties(c, text, at, counts);
  // Five values on each save line; the epic part, where there is one, on its own line after them.
  std::vector<int32_t> epic = ExportValues(text, "EPICSAVE");
  ASSERT_EQ(epic, c->EpicSave ? std::vector<int32_t>{c->EpicSave} : std::vector<int32_t>{}) << at;
  EXPECT_LT(text.find("\nRWFORT="), text.find(c->EpicSave ? "\nEPICSAVE=" : "\nRK=")) << at;
  for (const char* key : {"RWREF", "RWWIL", "RWFORT"}) {
    std::vector<int32_t> save = ExportValues(text, key);
    ASSERT_EQ(save.size(), 5u) << at << " " << key;
    EXPECT_EQ(save[0], Sum(save, 1) + c->EpicSave) << at << " " << key;
  }
  counts->epic += c->EpicSave > 0;
  std::vector<int32_t> ac = ExportValues(text, "RK");
  ASSERT_EQ(ac.size(), 6u) << at;
  EXPECT_EQ(ac[0], 10 + Sum(ac, 1)) << at;
  bool armour = false;
  int32_t bracers = 0;
  for (int32_t k = 0; k < OwnSlots(c); k++) {
    armour = armour || c->Equipment[k].EquipType == EQUIP_ARMOUR;
    if (c->Equipment[k].EquipType == EQUIP_BRACERS &&
        c->Equipment[k].Description.Contains("RK-Armbänder +"_cp))
      bracers = std::atoi(c->Equipment[k].Description.Contains("+") + 1);
  }
  if (!armour && bracers > 0) {
    counts->bracers++;
    EXPECT_GE(ac[1], bracers) << at;
  }
  int32_t firsts = 0;
  for (int32_t k = 0; k < OwnSlots(c); k++) {
    const EquipSlot& s = c->Equipment[k];
    firsts += s.EquipType == EQUIP_WEAPON && s.eTwoWeapon == 1 && s.eTwoWeaponSecond == 0;
  }
  if (firsts == 0 || HoldsFeat(c, "KampfMitZweiWaffen")) return;
  counts->twoWeapons++;
  size_t line = text.find("\nATTACKALONE=");
  ASSERT_NE(line, std::string::npos) << at;
  // The weapon line of the same block comes just before it.
  size_t block = text.rfind("\nEQUIPWEAPON=", line);
  std::vector<int32_t> alone = ExportValues(text.substr(line), "ATTACKALONE");
  std::vector<int32_t> weapon = ExportValues(text.substr(block), "EQUIPWEAPON");
  ASSERT_EQ(weapon.size(), 9u) << at;
  EXPECT_GT(alone[0], weapon[8]) << at;
}

TEST_F(AttackFigureInvariants, ArmourAmmunitionWeaponFeatsAndSheetSumsFollowTheRules) {
  int32_t unskilled = 0, ammunition = 0, characters = 0;
  LimitedFeats feats;
  SumCounts sums;
  for (HGBand band : BANDS) {
    for (int32_t i = 0; i < CHARACTERS_PER_BAND; i++) {
      for (int32_t kind : {shipped::CLASSES, shipped::NPC}) {
        int32_t hg = band.low + i % (band.high - band.low + 1);
        Character* c = Create(kind, hg, i);
        std::string at = Where(kind, hg, i);
        characters++;
        unskilled += CheckUnskilledArmour(c, at);
        ammunition += CheckAmmunition(c, at);
        CheckWeaponFeats(c, at, &feats);
        CheckSums(c, at, &sums);
        if (HasFailure()) return;
      }
    }
    // Treasures bring armour that nobody wears.
    for (int32_t i = 0; i < TREASURES_PER_BAND; i++) {
      int32_t hg = band.low + i % (band.high - band.low + 1);
      Character* c = Create(shipped::TREASURE, hg, i);
      CheckItemPenalties(c, shipped::ExportOf(c), Where(shipped::TREASURE, hg, i), &sums);
      if (HasFailure()) return;
    }
  }
  printf("%d characters: unskilled armour %d, magic ammunition above the launcher %d, exotic "
         "proficiencies %d, crossbow feats %d, epic saves %d, bracers %d, treasure armour %d, "
         "two weapons %d\n",
         characters, unskilled, ammunition, feats.exotic, feats.crossbow, sums.epic, sums.bracers,
         sums.treasureArmour, sums.twoWeapons);
  for (int32_t count : {unskilled, ammunition, feats.exotic, feats.crossbow, sums.epic, sums.bracers,
                        sums.treasureArmour, sums.twoWeapons})
    EXPECT_GE(count, FEWEST_CASES);
}

// A monster's and a mixed creature's initiative is its dexterity and the rest.
TEST_F(AttackFigureInvariants, TheInitiativeOfMonstersAndMixedCreaturesAddsUp) {
  QuietCreation = 1;
  for (int32_t kind : {shipped::MONSTER, shipped::MIXED}) {
    int32_t apart = 0;
    for (int32_t i = 0; i < CREATURES_PER_KIND; i++) {
      int32_t hg = 2 + i % (HIGHEST_HG - 1);
      Character* c = Create(kind, hg, i);
      std::vector<int32_t> initiative = ExportValues(shipped::ExportOf(c), "INITIATIVE");
      ASSERT_EQ(initiative.size(), 3u) << Where(kind, hg, i);
      EXPECT_EQ(initiative[0], initiative[1] + initiative[2]) << Where(kind, hg, i);
      apart += initiative[1] != 0;
      if (HasFailure()) break;
    }
    EXPECT_GE(apart, FEWEST_CASES) << kind;
  }
  QuietCreation = 0;
}

}  // namespace
