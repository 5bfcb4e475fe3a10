// Picks from the special list that class scripts grant: the arcana paid with spell slots, the
// lore secrets by Int, the hierophant abilities by how often each may be taken, and the lines
// of psicrystals and combat modes. Each special's script adds its mark to AC, so the sum shows
// which ran.
#include <gtest/gtest.h>

#include <string>

#include "base/allocator.h"
#include "generator/generator.h"
#include "ruledb/counted_array.h"
#include "ruledb/script_fields.h"
#include "ruledb/source.h"
#include "tests/generator/creation_world.h"

using namespace debugspace;

namespace {

// Types of the special records.
constexpr int32_t ARCANA = 0;
constexpr int32_t LORE = 1;
constexpr int32_t PSICRYSTAL = 3;
constexpr int32_t COMBAT_MODE = 4;
constexpr int32_t HIEROPHANT = 8;
// A combat mode of this SpellLevel weighs the mean of the six scores.
constexpr int32_t MEAN_OF_SCORES = 6;

struct Special {
  const char* name;
  int32_t type, spellLevel, mark;
};

class ClassSpecials : public CreationWorld {
 protected:
  void SetUp() override {
    CreationWorld::SetUp();
    ASSERT_EQ(LoadScriptGrammarOnce(), 0);
  }

  void TearDown() override {
    for (int32_t s = 0; s < TheSource.SpecialsCount; s++) freeloga(TheSource.Specials[s].Script);
    DeleteCountedArray(TheSource.Specials);
    TheSource.Specials = nullptr;
    TheSource.SpecialsCount = 0;
    CreationWorld::TearDown();
  }

  // The special list, then a fresh character on thread 0 whose contexts fit it.
  Character* WithSpecials(std::initializer_list<Special> specials) {
    int32_t n = int32_t(specials.size());
    TheSource.Specials = NewCountedArray<SpezialSource>(n, "Specials-list");
    TheSource.SpecialsCount = n;
    int32_t s = 0;
    for (const Special& special : specials) {
      SpezialSource& record = TheSource.Specials[s++];
      record.Name.Assign(special.name);
      record.Type = special.type;
      record.SpellLevel = special.spellLevel;
      std::string script = "AC += " + std::to_string(special.mark) + ";";
      EXPECT_EQ(CompileScriptField(script.c_str(), &record.Script), 0);
    }
    FreeCharContexts();
    CreateCharContexts();
    Character* c = NewCharacter(0, 5, 5);
    ResetCharacter(c);
    return c;
  }
};

TEST_F(ClassSpecials, AnArcanaCostsASlotAndTheLastSlotClosesItsLevel) {
  Character* c = WithSpecials({{"Arkanum3", ARCANA, 3, 1}, {"Arkanum3b", ARCANA, 3, 10},
                               {"Arkanum5", ARCANA, 5, 100}});
  c->MainCaster = 1;
  c->ClassCount = 1;
  c->SpellsPerDay[0][3] = 1;
  c->SpellsChosenCount[0][3] = 1;  // prepared: no spells known
  c->Arcanas = 2;
  DoArcanas(c);
  // One level-3 arcana took the only slot; the other closed with its level, and level 5 has no
  // spells to pay with.
  EXPECT_TRUE(c->AC == 1 || c->AC == 10) << c->AC;
  EXPECT_EQ(c->SpellsPerDay[0][3], 0);
  EXPECT_EQ(c->SpellsChosenCount[0][3], 0);
}

TEST_F(ClassSpecials, AKnownSpellIsNotGivenUpForAnArcana) {
  Character* c = WithSpecials({{"Arkanum3", ARCANA, 3, 1}});
  c->MainCaster = 1;
  c->ClassCount = 1;
  c->SpellsPerDay[0][3] = 2;
  c->SpellsKnown[0][3] = 2;  // a spontaneous caster keeps what it knows
  c->SpellsChosenCount[0][3] = 2;
  c->Arcanas = 1;
  DoArcanas(c);
  EXPECT_EQ(c->AC, 1);
  EXPECT_EQ(c->SpellsPerDay[0][3], 1);
  EXPECT_EQ(c->SpellsChosenCount[0][3], 2);
}

TEST_F(ClassSpecials, LoreSecretsFollowIntAndFallBackOnHealth) {
  // Reachable up to Int + 2 per lore: 12 + 2 * 2 = 16.
  Character* c = WithSpecials({{"Geheimnis", LORE, 16, 1}, {"Zu_schwer", LORE, 17, 1000},
                               {"SecretHealth", LORE, 99, 100}});
  c->IN = 12;
  c->Lores = 2;
  DoLores(c);
  // The reachable secret first, then no weight is left: the health secret.
  EXPECT_EQ(c->AC, 101);
}

TEST_F(ClassSpecials, HierophantAbilitiesAreTakenAsOftenAsTheyMayBe) {
  Character* c = WithSpecials({{"Zweimal", HIEROPHANT, 2, 1}, {"Nie", ARCANA, 9, 1000}});
  c->HierophantAbilities = 2;
  DoHierophantAbilities(c);
  EXPECT_EQ(c->AC, 2);
  EXPECT_EQ(c->Context.SpecialCount[0], 2);
}

TEST_F(ClassSpecials, PsicrystalsAndCombatModesWriteOneLineEach) {
  Character* c = WithSpecials({{"K\xfchn", PSICRYSTAL, 1, 1}, {"Fokus", COMBAT_MODE, MEAN_OF_SCORES, 10}});
  c->Crystals = 1;
  c->CombatModes = 1;
  c->ST = c->GE = c->KO = c->IN = c->WE = c->CH = 10;
  DoCrystal(c);
  EXPECT_EQ(std::string(c->Notes.text),
            "Psicrystal (1) K\xfchn \nPsionic Combat Modes (1): Fokus\n");
  // A psicrystal's script runs; a combat mode is only named.
  EXPECT_EQ(c->AC, 1);
}

}  // namespace
