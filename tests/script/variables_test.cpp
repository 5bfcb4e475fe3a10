// The character's variables in scripts: the names the resolver knows and where each leads,
// the float Range, the current item, and the size of the character's race.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "tests/script/character_script.h"

namespace {

using namespace ZUV_RT;

class VariablesTest : public CharacterScript {};

// The names the rule authors use, besides Range and Size.
const char* const CHARACTER_NAMES[] = {
    "ST", "GE", "KO", "IN", "WE", "CH", "MST", "MGE", "MKO", "MIN", "MWE", "MCH", "Level",
    "ClassLevel", "RWRefRest", "RWWilRest", "RWZaehRest", "RWRefMage", "RWWilMage", "RWZaehMage",
    "Attacks", "Attacks2", "BonusAttacks", "MonkAttacks", "AttacksOpportunity", "Init", "AC",
    "BeatMR", "MR", "MRBonus", "PowerPoints", "Crystals", "Evasion", "Sneak", "Smite", "Unarmed1",
    "Unarmed2", "UncannyDodge", "Dex2AC", "CombatModes", "LowLightVision", "DarkVision",
    "AttackMod", "DmgMod", "RingMax", "MonsterTWType", "SpecialAbilities", "Lores",
    "SpellFailure", "TouchReach", "BonusFeats", "BonusSkillPoints", "Arcanas", "Familiar",
    "AnimalCompanion", "Mount", "Servant", "GeneralDC", "ArcaneDC", "DivineDC", "Concealment",
    "LayOnHands", "SacretDefense", "HierophantAbilities", "PoisonUse", "SurpremeCleave", "GA",
    "TP"};
const char* const ITEM_NAMES[] = {
    "Damage1", "Damage2", "Damage3", "Critical1", "Critical2", "CriticalBonus", "Primary",
    "Secondary", "eAttackBonus", "eAttackBonusA", "eAttackType", "eTwoWeapon",
    "eTwoWeaponSecond", "EquipType", "EqAC", "EqMaxDex", "eSpellFailure", "eMalus", "Enhencement",
    "eFinesse"};

// Every name is written with a value of its own and read back: none is unknown, and no two
// share their storage.
TEST_F(VariablesTest, EveryNameReachesAFieldOfItsOwn) {
  slot = &c->Equipment[2];
  std::map<std::string, int32_t> values;
  std::string script, reads = "func_appendtext_a(", expected;
  auto add = [&](const char* name) {
    int32_t value = 1000 + int32_t(values.size());
    script += std::string(name) + " = " + std::to_string(value) + ";\n";
    reads += std::string(values.empty() ? "" : ", ' ', ") + name;
    expected += (values.empty() ? "" : " ") + std::to_string(value);
    values[name] = value;
  };
  for (const char* name : CHARACTER_NAMES) add(name);
  for (const char* name : ITEM_NAMES) add(name);
  EXPECT_EQ(Run(script + reads + ");"), expected);

  EXPECT_EQ(c->ST, values["ST"]);
  EXPECT_EQ(c->SurpremeCleave, values["SurpremeCleave"]);
  EXPECT_EQ(c->BAB, values["GA"]);
  EXPECT_EQ(c->HPBonus, values["TP"]);
  EXPECT_EQ(c->HP, 0);
  EXPECT_EQ(slot->Damage1, values["Damage1"]);
  EXPECT_EQ(slot->Enhencement, values["Enhencement"]);
  EXPECT_EQ(c->Equipment[1].Damage1, 0);
}

TEST_F(VariablesTest, LowerCaseLettersAloneAreRegisters) {
  c->Level = 3;
  EXPECT_EQ(Run("a = Level; v = 4; Level = a + v;"), "");
  EXPECT_EQ(Register('a'), 3);
  EXPECT_EQ(Register('v'), 4);
  EXPECT_EQ(c->Level, 7);
}

TEST_F(VariablesTest, RangeReadsTruncatedAndStoresAFloat) {
  c->Range = 2.7f;
  Run("a = Range; Range = 5; b = Range; Range /= 2; c = Range;");
  EXPECT_EQ(Register('a'), 2);
  EXPECT_EQ(Register('b'), 5);
  EXPECT_EQ(Register('c'), 2);
  EXPECT_EQ(c->Range, 2.5f);
  c->Range = -2.7f;
  Run("a = Range;");
  EXPECT_EQ(Register('a'), -2);
}

TEST_F(VariablesTest, ItemNamesReachTheCurrentItem) {
  slot = &c->Equipment[0];
  Run("Damage1 = 7;");
  EXPECT_EQ(c->Equipment[0].Damage1, 7);

  // Without an item the names reach an empty item of the thread's own, cleared for every run.
  slot = nullptr;
  GiveItem(DAGGER, 0)->Damage1 = 1;
  Run("Damage1 = 9; a = Damage1;");
  EXPECT_EQ(Register('a'), 9);
  EXPECT_EQ(c->Equipment[0].Damage1, 1);
  Run("a = Damage1;");
  EXPECT_EQ(Register('a'), 0);
}

// alleq runs its block once for every item, with that item current; afterwards the item of the
// run is current again.
TEST_F(VariablesTest, AnItemNameInAlleqReadsEachItemInTurn) {
  for (int32_t i = 1; i <= 3; i++) GiveItem(DAGGER, 0)->Damage1 = i;
  EquipSlot own;
  own.Damage1 = 9;
  slot = &own;
  EXPECT_EQ(Run("alleq { func_appendtext_a(Damage1); Damage2 = Damage1 * 10; } "
                "func_appendtext_a(' ', Damage1);"),
            "123 9");
  for (int32_t i = 0; i < 3; i++) EXPECT_EQ(c->Equipment[i].Damage2, (i + 1) * 10);
  EXPECT_EQ(own.Damage2, 0);

  c->EquipCount = 0;
  EXPECT_EQ(Run("alleq { func_appendtext_a('x'); } func_appendtext_a('y');"), "y");
}

TEST_F(VariablesTest, SizeReadsTheSizeOfTheCharactersRace) {
  c->Race = ELF;
  Run("a = Size;");
  EXPECT_EQ(Register('a'), ELF_SIZE);
  c->Race = HUMAN;
  Run("a = Size;");
  EXPECT_EQ(Register('a'), 0);
  // Without a race, or without a race list (the first race is 0), Size reads 0.
  std::string compiled = CompileWithRules("a = Size + 1;");
  c->Race = -1;
  RunCompiled(compiled);
  EXPECT_EQ(Register('a'), 1);
  c->Race = HUMAN;
  RaceSource* races = TheSource.Races;
  int32_t count = TheSource.RacesCount;
  TheSource.Races = nullptr;
  TheSource.RacesCount = 0;
  RunCompiled(compiled);
  TheSource.Races = races;
  TheSource.RacesCount = count;
  EXPECT_EQ(Register('a'), 1);
}

class VariablesDeathTest : public CharacterScript {};

TEST_F(VariablesDeathTest, ANameTheResolverDoesNotKnowEndsTheProgram) {
  for (const char* name : {"A", "level", "Str", "Range2", "size"})
    EXPECT_EQ(FatalOutput(std::string("a = ") + name + ";"),
              std::string("Fatal Error\nUnknown Var ") + name + "\n" + QUITTING);
  EXPECT_EQ(FatalOutput("A = 1;"), std::string("Fatal Error\nUnknown Var A\n") + QUITTING);
}

// The size belongs to the race record that every character and thread shares.
TEST_F(VariablesDeathTest, SizeCannotBeWritten) {
  c->Race = ELF;
  for (const char* script :
       {"Size = 2;", "Size += 1;", "Size++;", "func_addbonus(Size, 1, 'Moral');"})
    EXPECT_EQ(FatalOutput(script),
              std::string(SCRIPTING_ERROR) + "Size can only be read: Test\n" + QUITTING)
        << script;
  EXPECT_EQ(TheSource.Races[ELF].Size, ELF_SIZE);
}

}  // namespace
