// Items and class figures a game master checks on many characters of the standard and NPC
// classes of the shipped data, a thousand per HG band: the prices of magic items by the Dungeon
// Master's Guide, masterwork paid once (for both heads of a double weapon, never on top of a
// special material), one worn item per body slot, wondrous items with an ability and bonuses
// that count, one ability of a graded family per item, the masterwork quality of
// special-material weapons, the barbarian's rage and the caster levels that prestige classes
// add.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "base/cp1252_literal.h"
#include "ruledb/lookup.h"
#include "tests/generator/shipped_characters.h"

using namespace debugspace;

namespace {

using ItemInvariants = shipped::ShippedCharacters;

constexpr int64_t POINT_PRICE = 1000;
constexpr int32_t WONDROUS_TYPES[] = {3, 4, 5, 6, 7, 8, 9, 12, 13};

bool IsWondrous(int32_t type) {
  for (int32_t t : WONDROUS_TYPES)
    if (t == type) return true;
  return false;
}

// AC bracers are priced when they are bought, not by their effects. The final figures add the
// price of the base item to the value of the magic.
bool PricedByEffects(const EquipSlot& s) {
  return !s.Treasure && !s.Specific && s.EffectCount > 0 &&
         !s.Description.Contains("RK-Armbänder"_cp);
}

// An armour or shield ability whose price is its own, not that of its points as a bonus.
bool FlatPriced(const EffectSource& e) {
  return e.Cost2 > int64_t(e.Cost) * e.Cost * POINT_PRICE;
}

// The price of an armour or shield by the Guide: the square of the enhancement and the bonus-
// priced abilities, plus the prices of the flat-priced ones.
int64_t ArmourPrice(const EquipSlot& s, bool* flat) {
  int64_t bonus = s.Enhencement, own = 0;
  for (int32_t k = 0; k < s.EffectCount; k++) {
    const EffectSource& e = TheSource.Effects[s.Effects[k]];
    bonus += s.EffectMult[k] - 1;
    if (FlatPriced(e)) {
      *flat = true;
      own += e.Cost2;
    } else {
      bonus += e.Cost;
    }
  }
  return bonus * bonus * POINT_PRICE + own;
}

// The price of a wondrous item worn in a body slot: each ability its price times its
// multiplier squared (half its price for 0), the dearest in full and each further one and a
// half times.
int64_t WondrousPrice(const EquipSlot& s) {
  int64_t sum = 0, most = 0;
  for (int32_t k = 0; k < s.EffectCount; k++) {
    int64_t v = s.EffectMult[k], cost = TheSource.Effects[s.Effects[k]].Cost2;
    int64_t price = v != 0 ? cost * v * v : cost / 2;
    sum += price;
    most = std::max(most, price);
  }
  return most + (sum - most) * 3 / 2;
}

// The graded abilities of which an item has one at most, by family.
const char* const FAMILIES[][4] = {
    {"LeichteBefestigung", "MittlereBefestigung", "SchwereBefestigung", nullptr},
    {"Schattenhaft", "VerbesserteSchattenhaftigkeit", "MächtigeSchattenhaftigkeit"_cp, nullptr},
    {"Glitschig", "VerbesserteGlitschigkeit", "MächtigeGlitschigkeit"_cp, nullptr},
    {"Lautlos", "VerbesserteLautlosigkeit", "MächtigeLautlosigkeit"_cp, nullptr},
    {"Energiewiderstand", "VerbesserterEnergiewiderstand", "MächtigerEnergiewiderstand"_cp,
     nullptr},
    {"Zauberresistenz13", "Zauberresistenz15", "Zauberresistenz17", "Zauberresistenz19"},
};

int32_t FamilyOf(int32_t effect) {
  const String& name = TheSource.Effects[effect].Name;
  for (int32_t f = 0; f < int32_t(sizeof FAMILIES / sizeof FAMILIES[0]); f++)
    for (const char* member : FAMILIES[f])
      if (member && name.Equals(member)) return f;
  return -1;
}

const char* const MATERIAL_WEAPONS[] = {"KalteisenLangschwert", "SilberDolch", "AdamantDolch",
                                        "AdamantStreitaxt"};

bool OfSpecialMaterial(const EquipSlot& s) {
  if (!s.Specific || s.EquipType != EQUIP_WEAPON) return false;
  for (const char* name : MATERIAL_WEAPONS)
    if (TheSource.Specific[s.Specific].Name.Equals(name)) return true;
  return false;
}

// How often each rule found something to check.
struct Seen {
  int32_t flatArmour = 0, multiWondrous = 0, wearers = 0, multiEnhanced = 0, material = 0;
  int32_t barbarians = 0, eldritchKnights = 0, theurges = 0;
  int32_t magicBucklers = 0, magicDoubleWeapons = 0, mithrilOrAdamantine = 0, acItems = 0;
};

bool IsItem(const EquipSlot& s, const char* name) {
  return TheSource.Equipment[s.Item].Name.Equals(name);
}

// What a special material costs on top of the base item, its masterwork quality included.
int64_t MaterialPrice(const EquipSlot& s) {
  const EquipmentSource& e = TheSource.Equipment[s.Item];
  if (s.Mithril) {
    int64_t grade = e.Type + 1;
    return s.EquipType == EQUIP_SHIELD ? 1000 : grade * grade * 1000;
  }
  if (s.EquipType == EQUIP_WEAPON) return e.Damage1 * e.Damage2 > 6 ? 9000 : 3000;
  const int64_t armour[] = {2000, 5000, 10000};
  return s.EquipType == EQUIP_SHIELD ? 2000 : armour[e.Type];
}

// A magic weapon, armour or shield is masterwork, and pays for it once: a double weapon for
// both its heads; a mithril or adamantine item pays its material, which is masterwork already.
void ExpectMasterworkPaidOnce(const EquipSlot& s, const std::string& item, Seen* seen) {
  if (s.Specific || (s.EquipType != EQUIP_WEAPON && s.EquipType != EQUIP_ARMOUR &&
                     s.EquipType != EQUIP_SHIELD))
    return;
  bool magic = s.Enhencement > 0 || s.EffectCount > 0;
  if (magic) {
    EXPECT_EQ(s.Masterwork, 1) << item;
  }
  bool doubleWeapon = s.EquipType == EQUIP_WEAPON && s.eAttackType == KIND_DOUBLE;
  int64_t masterwork = s.EquipType != EQUIP_WEAPON ? 150 : doubleWeapon ? 600 : 300;
  int64_t quality = s.Mithril || s.Adamantine ? MaterialPrice(s) : s.Masterwork ? masterwork : 0;
  int64_t extras = 100 * int64_t(s.MaxStr) + 500 * int64_t(s.Mercury);
  EXPECT_EQ(s.PricePaid, TheSource.Equipment[s.Item].Price + quality + extras) << item;
  seen->magicBucklers += magic && IsItem(s, "Tartsche");
  seen->magicDoubleWeapons += magic && doubleWeapon;
  seen->mithrilOrAdamantine += s.Mithril || s.Adamantine;
}

// The number after the last '+' of an item's description.
int32_t DescribedBonus(const EquipSlot& s) {
  const char* plus = strrchr(s.Description.Text(), '+');
  return plus ? atoi(plus + 1) : 0;
}

bool IsEffect(int32_t effect, const char* name) {
  return TheSource.Effects[effect].Name.Equals(name);
}

// Every wondrous item has an ability, and no bonus to the armour class is bought that cannot
// count: each beats the best of its type held before it (the worn armour an armour bonus).
void ExpectWondrousAbilitiesThatCount(const Character* c, const std::string& at, Seen* seen) {
  enum { ARMOUR, DEFLECTION, NATURAL, TYPES };
  int32_t held[TYPES] = {};
  auto bought = [&](int32_t type, int32_t bonus, const std::string& item) {
    seen->acItems++;
    EXPECT_GT(bonus, held[type]) << item << " against " << held[type];
    held[type] = std::max(held[type], bonus);
  };
  for (int32_t slot = 0; slot < OwnSlots(c); slot++) {
    const EquipSlot& s = c->Equipment[slot];
    std::string item = at + " slot " + std::to_string(slot) + " " +
                       TheSource.Equipment[s.Item].Name.Text() + s.Description.Text();
    if (s.EquipType == EQUIP_ARMOUR) held[ARMOUR] = std::max(held[ARMOUR], s.EqAC + s.Enhencement);
    if (!IsWondrous(s.EquipType)) continue;
    bool protection = strncmp(s.Description.Text(), " Schutz", 7) == 0;
    bool bracers = strncmp(s.Description.Text(), "RK-Armb"_cp, 7) == 0;
    EXPECT_TRUE(s.Specific || s.EffectCount > 0 || protection || bracers) << item;
    if (protection) bought(s.EquipType == EQUIP_AMULET ? NATURAL : DEFLECTION, DescribedBonus(s), item);
    if (bracers) bought(ARMOUR, DescribedBonus(s), item);
    for (int32_t k = 0; k < s.EffectCount; k++) {
      if (IsEffect(s.Effects[k], "Rüstungsbonus"_cp)) bought(ARMOUR, s.EffectMult[k], item);
      if (IsEffect(s.Effects[k], "NatürlicheRüstung"_cp)) bought(NATURAL, s.EffectMult[k], item);
    }
  }
}

void ExpectItemsByTheGuide(const Character* c, const std::string& at, Seen* seen) {
  int32_t worn[EQUIP_VEST + 1] = {};
  bool wondrous = false;
  for (int32_t slot = 0; slot < c->EquipCount; slot++) {
    const EquipSlot& s = c->Equipment[slot];
    std::string item = at + " slot " + std::to_string(slot) + " " + s.Description.Text();
    if (!s.Treasure && s.EquipType >= 0 && s.EquipType <= EQUIP_VEST) worn[s.EquipType]++;
    wondrous |= !s.Treasure && IsWondrous(s.EquipType);
    if (PricedByEffects(s) && (s.EquipType == EQUIP_ARMOUR || s.EquipType == EQUIP_SHIELD)) {
      bool flat = false;
      int64_t price = ArmourPrice(s, &flat);
      if (flat) {
        seen->flatArmour++;
        EXPECT_EQ(s.Value - s.PricePaid, price) << item;
      }
    }
    if (PricedByEffects(s) && IsWondrous(s.EquipType) && s.EffectCount > 1) {
      seen->multiWondrous++;
      EXPECT_EQ(s.Value - s.PricePaid, WondrousPrice(s)) << item;
    }
    if (s.EffectCount > 1 && !IsWondrous(s.EquipType)) seen->multiEnhanced++;
    for (int32_t k = 0; k < s.EffectCount; k++)
      for (int32_t j = 0; j < k; j++) {
        int32_t family = FamilyOf(s.Effects[k]);
        EXPECT_FALSE(family >= 0 && family == FamilyOf(s.Effects[j]))
            << item << ": " << TheSource.Effects[s.Effects[j]].Name.Text() << " and "
            << TheSource.Effects[s.Effects[k]].Name.Text();
      }
    if (OfSpecialMaterial(s)) {
      seen->material++;
      EXPECT_EQ(s.Masterwork, 1) << item;
    }
    if (slot < OwnSlots(c)) ExpectMasterworkPaidOnce(s, item, seen);
  }
  if (!wondrous) return;
  seen->wearers++;
  for (int32_t type : WONDROUS_TYPES)
    EXPECT_LE(worn[type], type == EQUIP_RING ? c->RingMax : 1) << at << " EquipType " << type;
}

int32_t LevelsOf(const Character* c, const char* cls) {
  int32_t index = FindChar(cls);
  for (int32_t slot = 0; slot < c->ClassCount; slot++)
    if (c->Classes[slot] == index) return c->ClassLevels[slot];
  return 0;
}

// Rage lasts 3 rounds and the Konstitution modifier while raging, with the +4 of rage, the +6
// of greater rage from level 11 and the +8 of mighty rage from level 20.
void ExpectRageByTheRagingConstitution(const Character* c, const std::string& at, Seen* seen) {
  int32_t level = LevelsOf(c, "Barbar");
  if (level == 0) return;
  seen->barbarians++;
  int32_t bonus = level >= 20 ? 8 : level >= 11 ? 6 : 4;
  // Feats and abilities may name the rage before the barbarian's own line.
  int32_t times = 0, rounds = 0, read = 0;
  for (const char* text = strstr(c->Notes.Text(), "Kampfrausch "); text && read != 2;
       text = strstr(text + 1, "Kampfrausch "))
    read = sscanf(text, "Kampfrausch %d mal pro Tag, %d Runden lang", &times, &rounds);
  ASSERT_EQ(read, 2) << at << " " << c->Notes.Text();
  EXPECT_EQ(rounds, 3 + c->MKO + bonus / 2) << at << " Konstitution " << c->KO;
}

// The eldritch knight raises its arcane caster from its second level on; the mystic theurge
// raises an arcane and a divine caster at every level (above its tenth in turns). Checked on
// characters with one of them as their only class that raises casters.
void ExpectPrestigeCasterLevels(const Character* c, const std::string& at, Seen* seen) {
  int32_t knight = LevelsOf(c, "MystischerRitter"), theurge = LevelsOf(c, "MystischerTheurg");
  int32_t raising = 0;
  for (int32_t slot = 0; slot < c->ClassCount; slot++)
    raising += TheSource.Chars[c->Classes[slot]].IncreaseSpellType != 0;
  if ((knight == 0 && theurge == 0) || raising != 1) return;
  int32_t arcane = -1, divine = -1;
  for (int32_t slot = 0; slot < c->ClassCount; slot++) {
    const CharSource& cls = TheSource.Chars[c->Classes[slot]];
    if (cls.SpellType == -1) continue;
    int32_t* best = cls.SpellType2 == 2 ? &divine : &arcane;
    if (*best < 0 || c->ClassLevels[slot] > c->ClassLevels[*best]) *best = slot;
  }
  ASSERT_GE(arcane, 0) << at;
  if (knight > 0) {
    seen->eldritchKnights++;
    EXPECT_EQ(c->CasterLevels[arcane], c->ClassLevels[arcane] + knight - 1) << at;
  }
  if (theurge > 0) {
    seen->theurges++;
    ASSERT_GE(divine, 0) << at;
    int32_t above = std::max(0, theurge - 10);
    EXPECT_EQ(c->CasterLevels[arcane], c->ClassLevels[arcane] + theurge - above / 2) << at;
    EXPECT_EQ(c->CasterLevels[divine], c->ClassLevels[divine] + theurge - (above + 1) / 2)
        << at;
  }
}

TEST_F(ItemInvariants, AThousandCharactersPerBandFollowTheItemRulesRageAndCasterLevels) {
  Seen seen;
  for (shipped::Band band : shipped::HG_BANDS) {
    Seen before = seen;
    for (int32_t i = 0; i < shipped::CHARACTERS_PER_BAND; i++) {
      int32_t hg = band.low + i % (band.high - band.low + 1);
      int32_t kind = i % 4 == 3 ? shipped::NPC : shipped::CLASSES;
      const Character* c = Create(kind, hg, i);
      std::string at = Where(kind, hg, i);
      ExpectItemsByTheGuide(c, at, &seen);
      ExpectWondrousAbilitiesThatCount(c, at, &seen);
      ExpectRageByTheRagingConstitution(c, at, &seen);
      ExpectPrestigeCasterLevels(c, at, &seen);
      if (HasFailure()) return;
    }
    EXPECT_GT(seen.wearers, before.wearers) << band.low;
    EXPECT_GT(seen.multiWondrous, before.multiWondrous) << band.low;
    EXPECT_GT(seen.barbarians, before.barbarians) << band.low;
  }
  printf("flat-priced armour %d, wondrous items of several abilities %d, wearers %d, enhanced "
         "items of several abilities %d, material weapons %d, barbarians %d, eldritch knights "
         "%d, mystic theurges %d\n",
         seen.flatArmour, seen.multiWondrous, seen.wearers, seen.multiEnhanced, seen.material,
         seen.barbarians, seen.eldritchKnights, seen.theurges);
  printf("magic bucklers %d, magic double weapons %d, mithril or adamantine items %d, armour "
         "class items %d\n",
         seen.magicBucklers, seen.magicDoubleWeapons, seen.mithrilOrAdamantine, seen.acItems);
  EXPECT_GE(seen.magicBucklers, 10);
  EXPECT_GE(seen.magicDoubleWeapons, 10);
  EXPECT_GE(seen.mithrilOrAdamantine, 10);
  EXPECT_GE(seen.acItems, 100);
  EXPECT_GE(seen.flatArmour, 10);
  EXPECT_GE(seen.multiEnhanced, 100);
  EXPECT_GE(seen.material, 5);
  EXPECT_GE(seen.eldritchKnights, 5);
  // The made characters seldom become mystic theurges; the spell tests raise one of each kind.
  EXPECT_GE(seen.theurges, 1);
}

}  // namespace
