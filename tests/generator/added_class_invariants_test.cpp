// Characters and mixed creatures of the shipped data given levels as key C gives them: a class new to a character
// brings what it brings at creation, the companions follow their master's new level and a
// human gains its skill point for each level. A domain class draws its domains (none held twice, none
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

// What the companions of a character are before levels are added.
struct CompanionsBefore {
  int32_t familiar, animal, mount, servant;
  int32_t familiarAC, animalAC, mountAC, servantAC;
};

CompanionsBefore KeepCompanions(const Character* c) {
  return {c->Familiar,
          c->AnimalCompanion,
          c->Mount,
          c->Servant,
          c->FamiliarChar ? c->FamiliarChar->AC : 0,
          c->CompanionCount > 0 ? c->Companions[0].AC : 0,
          c->MountChar ? c->MountChar->AC : 0,
          c->ServantChar ? c->ServantChar->AC : 0};
}

int32_t MountBonus(int32_t paladin, const Character* mount) {
  int32_t s = 0;
  for (int32_t k = 0; k < TheSource.SpecialsCount; k++)
    if (TheSource.Specials[k].Type == 6 &&
        TheSource.Specials[k].Name.Equals(TheSource.Monsters[mount->Monster].Name.Text()))
      s = TheSource.Specials[k].SpellLevel;
  return paladin <= 11 ? (paladin - s) / 3 : (paladin - s - 6) / 4 + 2;
}

int32_t ServantBonus(int32_t level) { return std::max(0, (level - 10) / 3); }

// The highest level of the classes that grant a familiar.
int32_t FamiliarClassLevels(const Character* c) {
  int32_t most = 0;
  for (int32_t slot = 0; slot < c->ClassCount; slot++)
    if (!c->CasterOnly[slot] && (TheSource.Chars[c->Classes[slot]].Name.Equals("Magier") ||
                                 TheSource.Chars[c->Classes[slot]].Name.Equals("Hexenmeister")))
      most = std::max(most, c->ClassLevels[slot]);
  return most;
}

// Companions follow their master's new level as at creation: a familiar's Intelligence and
// natural armour, an animal companion's armour every three levels, a mount's and a servant's by
// their bonus; one that comes with the levels is made for the master's whole level.
// Returns how many companions followed.
int32_t ExpectCompanionsFollowTheMaster(const Character* c, const CompanionsBefore& b,
                                        const std::string& at) {
  int32_t followed = 0;
  if (const Character* f = c->FamiliarChar) {
    EXPECT_GE(c->Familiar, FamiliarClassLevels(c)) << at;
    EXPECT_GE(f->IN, (c->Familiar + 1) / 2 + 5) << at;
    if (b.familiarAC && c->Familiar > b.familiar) {
      followed++;
      EXPECT_EQ(f->AC - b.familiarAC, (c->Familiar + 1) / 2 - (b.familiar + 1) / 2) << at;
    }
  }
  if (c->CompanionCount > 0 && b.animalAC && c->AnimalCompanion > b.animal) {
    followed++;
    EXPECT_EQ(c->Companions[0].AC - b.animalAC, 2 * (c->AnimalCompanion / 3 - b.animal / 3))
        << at;
  }
  if (c->MountChar && b.mountAC && c->Mount > b.mount) {
    followed++;
    EXPECT_EQ(c->MountChar->AC - b.mountAC,
              2 * (MountBonus(c->Mount, c->MountChar) - MountBonus(b.mount, c->MountChar)))
        << at;
  }
  if (c->ServantChar && b.servantAC && c->Servant > b.servant) {
    followed++;
    EXPECT_EQ(c->ServantChar->AC - b.servantAC,
              2 * (ServantBonus(c->Servant) - ServantBonus(b.servant)))
        << at;
  }
  return followed;
}

// A human has a skill point more for every level added, as for every level at creation.
void ExpectHumanSkillPoints(const Character* c, const int32_t* levelsBefore, int32_t pointsBefore,
                            int32_t bonusUsedBefore, const std::string& at) {
  int32_t expected = c->BonusSkillPointsUsed - bonusUsedBefore;
  for (int32_t slot = 0; slot < c->ClassCount; slot++) {
    if (c->CasterOnly[slot]) continue;
    int32_t perLevel = std::max(1, TheSource.Chars[c->Classes[slot]].Skills + c->MIN) + 1;
    expected += perLevel * (c->ClassLevels[slot] - levelsBefore[slot]);
  }
  EXPECT_EQ(c->SkillPoints - pointsBefore, expected) << at;
}

TEST_F(AddedClassInvariants, AddedLevelsRaiseCompanionsAndAHumansSkillPoints) {
  int32_t followed = 0, humans = 0, wholeLevelFamiliars = 0;
  for (int32_t i = 0; i < CHARACTERS; i++) {
    int32_t hg = 3 + i % (HIGHEST_HG - 2);
    int32_t kind = i % 3 == 2 ? shipped::MIXED : shipped::CLASSES;
    Character* c = Create(kind, hg, i);
    bool human = kind == shipped::CLASSES && TheSource.Races[c->Race].Name.Equals("Mensch");
    bool familiar = c->FamiliarChar != nullptr;
    int32_t count = 1 + i % (2 * MOST_LEVELS_ADDED);
    std::string at = Where(kind, hg, i) + " +" + std::to_string(count);
    CompanionsBefore before = KeepCompanions(c);
    int32_t levels[MAX_CLASSES] = {};
    for (int32_t slot = 0; slot < c->ClassCount; slot++) levels[slot] = c->ClassLevels[slot];
    int32_t points = c->SkillPoints, bonusUsed = c->BonusSkillPointsUsed, intelligence = c->MIN;
    AddLevels(c, count, 0);
    CalculateFinalValues(c, 0);
    followed += ExpectCompanionsFollowTheMaster(c, before, at);
    wholeLevelFamiliars += !familiar && c->FamiliarChar;
    // The points are counted with the Intelligence of the moment; one that the levels raise
    // may have risen before or after them.
    if (human && c->MIN == intelligence) {
      humans++;
      ExpectHumanSkillPoints(c, levels, points, bonusUsed, at);
    }
    if (HasFailure()) return;
  }
  printf("companions that followed %d, humans %d, familiars made with the levels %d\n", followed,
         humans, wholeLevelFamiliars);
  EXPECT_GE(followed, 50);
  EXPECT_GE(humans, 100);
  EXPECT_GE(wholeLevelFamiliars, 5);
}

}  // namespace
