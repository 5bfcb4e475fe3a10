// Spells of many characters of the shipped data: the counts follow the tables and the choices
// keep the rules on domains and schools.
#include <gtest/gtest.h>

#include <string>

#include "base/cp1252_literal.h"
#include "ruledb/lookup.h"
#include "tests/generator/shipped_characters.h"

using namespace debugspace;

namespace {

using SpellInvariants = shipped::ShippedCharacters;

// A wizard casts 9th-level spells from class level 17 (before epic levels) with Int 19.
constexpr int32_t NINTH_LEVEL = 9;
constexpr int32_t WIZARD_LEVEL_FOR_NINTH = 17;
constexpr int32_t SCORE_FOR_NINTH = 19;

bool HasDomain(const Character* c, const char* name) {
  int32_t domain = FindDomain(name);
  for (int32_t i = 0; i < c->DomainCount; i++)
    if (c->Domains[i] == domain) return true;
  return false;
}

void ExpectNoOpposedDomains(const Character* c, const std::string& at) {
  EXPECT_FALSE(HasDomain(c, "Gutes") && HasDomain(c, "Böses"_cp)) << at;
  EXPECT_FALSE(HasDomain(c, "Chaos") && HasDomain(c, "Ordnung")) << at;
}

void ExpectSlotSpellsFit(const Character* c, int32_t slot, const std::string& at) {
  const CharSource& cls = TheSource.Chars[c->Classes[slot]];
  if (cls.SpellType == -1 || cls.PowerType != 0) return;
  for (int32_t l = 0; l < SPELL_LEVELS; l++) {
    int32_t chosen = c->SpellsChosenCount[slot][l];
    EXPECT_LE(chosen, MAX_CHOSEN_SPELLS) << at;
    if (!cls.SpontanCast) {
      EXPECT_LE(chosen, c->SpellsPerDay[slot][l]) << at << " level " << l;
    }
    if (!cls.Specialize || !c->Specialist) continue;
    for (int32_t n = 0; n < chosen; n++) {
      int32_t school = TheSource.Spells[c->SpellsChosen[slot][l][n]].Schule;
      EXPECT_FALSE(school >= 0 && school < SCHOOL_SLOTS && c->Forbidden[school])
          << at << " " << TheSource.Spells[c->SpellsChosen[slot][l][n]].Name.text;
    }
  }
}

// Int when the spells were counted: the epic feat that raises it runs its script later.
int32_t IntelligenceAtCount(const Character* c) {
  return c->IN - CountFeat(c, FindFeatExactly("GroßeIntelligenz"_cp), c->FeatCount);
}

void ExpectWizardReachesNinth(const Character* c, int32_t wizard, const std::string& at) {
  for (int32_t slot = 0; slot < c->ClassCount; slot++) {
    if (c->Classes[slot] != wizard) continue;
    if (c->PreEpicLevels[slot] < WIZARD_LEVEL_FOR_NINTH || IntelligenceAtCount(c) < SCORE_FOR_NINTH) return;
    EXPECT_GT(c->SpellsChosenCount[slot][NINTH_LEVEL], 0) << at;
  }
}

TEST_F(SpellInvariants, CastersKeepTheSpellRules) {
  int32_t wizard = FindChar("Magier");
  ASSERT_GE(wizard, 0);
  for (shipped::Band band : shipped::HG_BANDS) {
    for (int32_t i = 0; i < shipped::CHARACTERS_PER_BAND; i++) {
      int32_t hg = band.low + i % (band.high - band.low + 1);
      const Character* c = Create(shipped::CLASSES, hg, i);
      std::string at = Where(shipped::CLASSES, hg, i);
      ExpectNoOpposedDomains(c, at);
      for (int32_t slot = 0; slot < c->ClassCount; slot++) ExpectSlotSpellsFit(c, slot, at);
      ExpectWizardReachesNinth(c, wizard, at);
      if (HasFailure()) return;
    }
  }
}

}  // namespace
