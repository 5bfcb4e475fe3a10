// Weapons in the size of their wielder, on many characters and mixed creatures of the shipped
// data: the weapon records are made for Medium wielders, so a Small gnome's dagger or a Large
// ogre mage's halberd never shows the record's die, and a Medium wielder's always does.
#include <gtest/gtest.h>

#include <string>

#include "tests/generator/shipped_characters.h"

using namespace debugspace;

namespace {

using SizeInvariants = shipped::ShippedCharacters;

constexpr int32_t EQUIP_WEAPON_TYPE = 0;
constexpr int32_t MEDIUM = 4;

// How many sizes the wielder is from Medium: a class character's race, a mixed creature's
// monster.
int32_t SizeSteps(const Character* c) {
  if (c->IsMonster) return c->Size - MEDIUM;
  return TheSource.Races[c->Race].Size;
}

// The largest damage a weapon can deal, of the slot and of its Medium record.
int32_t MostDamage(int32_t dice, int32_t die) { return dice * die; }

void ExpectWeaponsOfTheWieldersSize(const Character* c, const std::string& at, int32_t* resized) {
  int32_t steps = SizeSteps(c);
  for (int32_t s = 0; s < OwnSlots(c); s++) {
    const EquipSlot& w = c->Equipment[s];
    if (w.EquipType != EQUIP_WEAPON_TYPE || w.Treasure) continue;
    const EquipmentSource& e = TheSource.Equipment[w.Item];
    std::string item = at + " " + e.Name.text + " " + std::to_string(w.Damage1) + "W" +
                       std::to_string(w.Damage2) + " size steps " + std::to_string(steps);
    int32_t most = MostDamage(w.Damage1, w.Damage2), listed = MostDamage(e.Damage1, e.Damage2);
    if (steps == 0) {
      EXPECT_TRUE(w.Damage1 == e.Damage1 && w.Damage2 == e.Damage2) << item;
    } else if (steps < 0) {
      EXPECT_LT(most, listed) << item;
    } else {
      EXPECT_GT(most, listed) << item;
    }
    *resized += steps != 0;
  }
}

TEST_F(SizeInvariants, EveryWielderCarriesWeaponsOfItsSize) {
  int32_t resized = 0;
  for (int32_t kind : {shipped::CLASSES, shipped::MIXED}) {
    for (shipped::Band band : shipped::HG_BANDS) {
      for (int32_t i = 0; i < shipped::CHARACTERS_PER_BAND; i++) {
        int32_t hg = band.low + i % (band.high - band.low + 1);
        const Character* c = Create(kind, hg, i);
        ExpectWeaponsOfTheWieldersSize(c, Where(kind, hg, i), &resized);
        if (HasFailure()) return;
      }
    }
  }
  printf("Weapons of a wielder of another size than Medium: %d\n", resized);
  EXPECT_GT(resized, 0);
}

}  // namespace
