// Characters and mixed creatures of the shipped data given levels as key C gives them: a class new to a character
// brings what it brings at creation. A domain class draws its domains (none held twice, none
// opposed to another) and their spells; a class that grants a companion makes one; and the
// changed character comes back the same from its record.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include "base/cp1252_literal.h"
#include "tests/generator/shipped_characters.h"

using namespace debugspace;

namespace {

using AddedClassInvariants = shipped::ShippedCharacters;

constexpr int32_t CHARACTERS = 3000;
constexpr int32_t HIGHEST_HG = 15;
constexpr int32_t MOST_LEVELS_ADDED = 4;
// One changed character in this many of those given a class that brings something is made
// again from its record.
constexpr int32_t REPRODUCED_EVERY = 4;

// A monster's own spells cast as a class's (a caster-only slot) bring no domains.
int32_t DomainsOfClasses(const Character* c) {
  int32_t n = 0;
  for (int32_t slot = 0; slot < c->ClassCount; slot++)
    if (!c->CasterOnly[slot]) n += TheSource.Chars[c->Classes[slot]].Domains;
  return n;
}

bool IsDomain(int32_t d, const char* name) { return TheSource.Domains[d].Name.Equals(name); }

bool Opposed(int32_t a, int32_t b) {
  return (IsDomain(a, "Gutes") && IsDomain(b, "Böses"_cp)) ||
         (IsDomain(a, "Chaos") && IsDomain(b, "Ordnung"));
}

// Every class's domains are held, each once and none opposed to another; a character's domain
// spells reach the highest level that a domain class and its Wisdom allow, each of a held
// domain and its level.
void ExpectDomainsAndTheirSpells(const Character* c, const std::string& at) {
  ASSERT_EQ(c->DomainCount, DomainsOfClasses(c)) << at;
  for (int32_t i = 0; i < c->DomainCount; i++)
    for (int32_t k = 0; k < c->DomainCount; k++) {
      if (i == k) continue;
      EXPECT_NE(c->Domains[i], c->Domains[k]) << at;
      EXPECT_FALSE(Opposed(c->Domains[i], c->Domains[k])) << at;
    }
  int32_t highest = 0;
  for (int32_t slot = 0; slot < c->ClassCount; slot++)
    if (TheSource.Chars[c->Classes[slot]].Domains && !c->CasterOnly[slot])
      highest = std::max(highest, std::min((c->ClassLevels[slot] + 1) / 2, SPELL_LEVELS - 1));
  // A mixed creature keeps its class part's domains, not their spells.
  if (c->DomainCount > 0 && c->WE > 10 && !c->IsMixed) {
    EXPECT_GE(c->DomainSpellCount, std::min(highest, c->WE - 10)) << at;
  }
  for (int32_t j = 0; j < c->DomainSpellCount; j++) {
    const SpellSource& spell = TheSource.Spells[c->DomainSpells[j]];
    bool held = false;
    for (int32_t d = 0; d < spell.DomainCount && d < SPELL_DOMAINS; d++)
      for (int32_t k = 0; k < c->DomainCount; k++) held = held || spell.Domaene[d] == c->Domains[k];
    EXPECT_TRUE(held) << at << " " << spell.Name.Text();
    EXPECT_EQ(spell.DomaeneL, j + 1) << at << " " << spell.Name.Text();
  }
}

bool GainedClassWith(const Character* c, int32_t oldClassCount, int32_t CharSource::*field) {
  for (int32_t slot = oldClassCount; slot < c->ClassCount; slot++)
    if (TheSource.Chars[c->Classes[slot]].*field) return true;
  return false;
}

bool HasClass(const Character* c, const char* name, int32_t from = 0) {
  for (int32_t slot = from; slot < c->ClassCount; slot++)
    if (TheSource.Chars[c->Classes[slot]].Name.Equals(name)) return true;
  return false;
}

// The changed character's record, read back as from a saved file, gives the same export.
void ExpectReproduced(Character* c, const std::string& at) {
  std::string exported = shipped::ExportOf(c);
  c->Record->ReplayFlag = 1;
  c->Record->HitPoints = HIT_POINTS_UNSET;
  CreateCharacter(c, 0);
  EXPECT_EQ(shipped::ExportOf(c), exported) << at;
}

TEST_F(AddedClassInvariants, NewClassesBringTheirDomainsSpellsAndCompanions) {
  int32_t newDomainClasses = 0, druidsGivenClerics = 0, grantedAnimal = 0, madeAnimal = 0,
          grantedFamiliar = 0, madeFamiliar = 0, reproduced = 0;
  for (int32_t i = 0; i < CHARACTERS; i++) {
    int32_t hg = i % (HIGHEST_HG + 1);
    // Mixed creatures among them: their classes come later, on a monster's body.
    int32_t kind = i % 3 == 2 ? shipped::MIXED : shipped::CLASSES;
    Character* c = Create(kind, hg, i);
    int32_t count = 1 + i % MOST_LEVELS_ADDED;
    std::string at = Where(kind, hg, i) + " +" + std::to_string(count);
    int32_t classCount = c->ClassCount, animal = c->AnimalCompanion, familiar = c->Familiar;
    // A mixed creature's companions come from its class part, which keeps their grants.
    bool companions = c->CompanionCount > 0 || c->FamiliarChar;
    bool druid = HasClass(c, "Druide");
    AddLevels(c, count, 0);
    CalculateFinalValues(c, 0);
    ExpectDomainsAndTheirSpells(c, at);
    bool domains = GainedClassWith(c, classCount, &CharSource::Domains);
    newDomainClasses += domains;
    if (domains) {
      druidsGivenClerics += druid && HasClass(c, "Kleriker", classCount);
      std::string exported = shipped::ExportOf(c);
      for (int32_t k = 0; k < c->DomainCount; k++) {
        std::string line = "DOMAIN=" + std::to_string(k) + "," +
                           TheSource.Domains[c->Domains[k]].Name.Text() + "\r\n";
        EXPECT_NE(exported.find(line), std::string::npos) << at << " " << line;
      }
    }
    bool companion = false;
    if (!companions && animal == 0 && c->AnimalCompanion > 0) {
      grantedAnimal++;
      companion = true;
      if (c->CompanionCount > 0) {
        madeAnimal++;
        EXPECT_LE(c->Companions[0].HD, c->AnimalCompanion + 1) << at;
        EXPECT_EQ(c->Companions[0].IsCompanion, 1) << at;
      }
    }
    if (!companions && familiar == 0 && c->Familiar > 0) {
      grantedFamiliar++;
      companion = true;
      madeFamiliar += c->FamiliarChar != nullptr;
    }
    if ((domains || companion) && (newDomainClasses + grantedAnimal + grantedFamiliar) %
                                          REPRODUCED_EVERY == 0) {
      ExpectReproduced(c, at);
      reproduced++;
    }
    if (HasFailure()) return;
  }
  printf("New domain classes %d (druids given clerics %d), animal companions %d of %d, "
         "familiars %d of %d, reproduced %d\n",
         newDomainClasses, druidsGivenClerics, madeAnimal, grantedAnimal, madeFamiliar,
         grantedFamiliar, reproduced);
  EXPECT_GE(newDomainClasses, 20);
  EXPECT_GE(druidsGivenClerics, 3);
  EXPECT_GE(madeAnimal, 10);
  EXPECT_GE(madeFamiliar, 10);
  EXPECT_GE(reproduced, 15);
}

}  // namespace
