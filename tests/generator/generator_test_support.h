// Shared by the generator and script tests: a small rule database made in memory, thread 0's
// generator, and a character with a context of its own over them; what a test leaves allocated
// fails it.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "base/allocator.h"
#include "base/cp1252_literal.h"
#include "generator/generator.h"
#include "random/isaac.h"
#include "random/thread_generators.h"
#include "tests/ruledb/ruledb_test_support.h"

// The records of the small database, by index.
enum SmallClass { FIGHTER, WIZARD, CLERIC, BARBARIAN, ROGUE, ASSASSIN };
enum SmallRace { HUMAN, ELF, DWARF, HALF_ORC };
enum SmallFeat {
  ALERTNESS,
  WEAPON_FOCUS,
  SPELL_FOCUS,
  SKILL_FOCUS,
  POWER_ATTACK,
  EMPOWER,
  PSI_FOCUS
};
enum SmallSkill { CLIMB, JUMP, SWIM };
enum SmallSchool { ABJURATION, EVOCATION, ILLUSION };
enum SmallBonus { MORALE, DODGE, COMPETENCE };  // only Ausweichen stacks
// The types that protection items and armour bonuses add by, after the small database's.
enum ItemBonus { ARMOUR_BONUS = COMPETENCE + 1, DEFLECTION, NATURAL_ARMOUR };
enum SmallItem { DAGGER, LONGSWORD, CHAIN_SHIRT, TOWER_SHIELD };

// The size of the elves, so that a test tells a race's size from 0.
constexpr int32_t ELF_SIZE = 1;

class SmallRules : public ::testing::Test {
 protected:
  void SetUp() override {
    MakeDeathTestBlocks();
    firstId = AllocNextId();
    ForgetSource();
    Source& s = TheSource;
    SetList(&s.Chars, &s.CharsCount,
            {"Kämpfer"_cp, "Magier", "Kleriker", "Barbar", "Schurke", "Assasin"});
    SetList(&s.Races, &s.RacesCount, {"Mensch", "Elf", "Zwerg", "Halbork"});
    s.Races[ELF].Size = ELF_SIZE;
    SetList(&s.Feats, &s.FeatsCount,
            {"Wachsamkeit", "Waffenfokus", "Zauberfokus", "Fertigkeitsfokus", "HeftigerAngriff",
             "Machtvoll", "Psionischer_Fokus"});
    s.Feats[WEAPON_FOCUS].Dep = 1;
    s.Feats[SPELL_FOCUS].Dep = 2;
    s.Feats[SKILL_FOCUS].Dep = 3;
    s.Feats[POWER_ATTACK].FeatType = 2;
    s.Feats[EMPOWER].FeatType = 1;
    s.Feats[PSI_FOCUS].FeatType = 3;
    SetList(&s.Skills, &s.SkillsCount, {"Klettern", "Springen", "Schwimmen"});
    SetList(&s.Schools, &s.SchoolsCount, {"Bannzauber", "Hervorrufung", "Illusion"});
    SetList(&s.Bonuses, &s.BonusesCount, {"Moral", "Ausweichen", "Kompetenz"});
    s.Bonuses[DODGE].Stack = 1;
    SetList(&s.Equipment, &s.EquipmentCount, {"Dolch", "Langschwert", "Kettenhemd", "Turmschild"});
    SetList(&s.Effects, &s.EffectsCount, {"Flammend"});
    SetList(&s.Specials, &s.SpecialsCount, {"Hinterhältiger_Angriff"_cp});

    memset(&generator, 0, sizeof generator);
    uint32_t seed[ISAAC_SEED_WORDS];
    for (int i = 0; i < ISAAC_SEED_WORDS; i++) seed[i] = uint32_t(i) * 2654435761u;
    debugspace::IsaacRange(&generator, 0, 0, 1, seed);
    pointers[0] = &generator;
    IsaacSeedPointers = pointers;
    c = debugspace::NewOwnContextCharacter(0);
  }

  void TearDown() override {
    debugspace::DeleteOwnContextCharacter(c);
    IsaacSeedPointers = nullptr;
    Source& s = TheSource;
    Unset(&s.Chars, &s.CharsCount);
    Unset(&s.Races, &s.RacesCount);
    Unset(&s.Feats, &s.FeatsCount);
    Unset(&s.Skills, &s.SkillsCount);
    Unset(&s.Schools, &s.SchoolsCount);
    Unset(&s.Bonuses, &s.BonusesCount);
    Unset(&s.Equipment, &s.EquipmentCount);
    Unset(&s.Effects, &s.EffectsCount);
    Unset(&s.Specials, &s.SpecialsCount);
    EXPECT_EQ(LeftSince(firstId), 0);
  }

 public:
  // The character's context is sized by the lists: a test that changes them makes it again.
  void ListsChanged() {
    debugspace::DeleteOwnContextCharacter(c);
    c = debugspace::NewOwnContextCharacter(0);
  }

  // Lists the bonus types of items after the small database's own.
  void AddItemBonusTypes() {
    Unset(&TheSource.Bonuses, &TheSource.BonusesCount);
    SetList(&TheSource.Bonuses, &TheSource.BonusesCount,
            {"Moral", "Ausweichen", "Kompetenz", "Rüstung"_cp, "Ablenkung", "NatürlicheRüstung"_cp});
    TheSource.Bonuses[DODGE].Stack = 1;
  }

  // Gives the character these feats with their parameters, in order.
  void GiveFeats(const std::vector<std::pair<int32_t, int32_t>>& feats) {
    for (const auto& f : feats) {
      c->Feats[c->FeatCount] = f.first;
      c->FeatParams[c->FeatCount] = f.second;
      c->FeatCount++;
    }
  }

  // Gives the character a class at a level.
  void GiveClass(int32_t cls, int32_t level) {
    c->Classes[c->ClassCount] = cls;
    c->ClassLevels[c->ClassCount] = level;
    c->ClassCount++;
  }

  // Puts an item of the equipment list into the character's next slot and returns the slot.
  EquipSlot* GiveItem(int32_t item, int32_t equipType) {
    EquipSlot* slot = &c->Equipment[c->EquipCount++];
    slot->Item = item;
    slot->EquipType = equipType;
    return slot;
  }

  Character* c = nullptr;
  IsaacState generator;
  IsaacState* pointers[1];
  int32_t firstId = 0;
};
