// The 3.5 rules of templated and undead monsters, written out for the invariant tests: what a
// template's HG step adds at the base creature's hit dice, the hit dice a zombie has for them,
// and the natural armour of skeletons and zombies by size.
#pragma once
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "base/cp1252_literal.h"
#include "generator/character.h"
#include "generator/generator.h"
#include "ruledb/source.h"

namespace monster_rules {

using namespace debugspace;

inline bool Named(const Character* c, const char* name) {
  return TheSource.Templates[c->Template].Name.Equals(name);
}

inline bool IsSkeleton(const Character* c) { return Named(c, "Skelleton"); }
inline bool IsZombie(const Character* c) { return Named(c, "Zombie"); }

// A zombie has two hit dice for each of the base creature's. A humanoid whose class levels took
// the place of its hit die has its listed ones for the HG.
inline int32_t BaseHitDice(const Character* c) {
  if (c->IsMixed && c->HD == 0) return TheSource.Monsters[c->Monster].HD;
  return IsZombie(c) ? c->HD / 2 : c->HD;
}

// The HG of a monster of HG cr with b hit dice under the template, by the template's entry.
inline int32_t TemplateHG(const char* name, int32_t cr, int32_t b) {
  auto is = [name](const char* n) { return strcmp(name, n) == 0; };
  if (is("Celestial") || is("Fiendish") || is("Pseudonatuerlich"))
    return cr + (b > 7 ? 2 : b > 3 ? 1 : 0);
  if (is("Skelleton"))
    return b < 2 ? 0 : b < 4 ? 1 : b < 12 ? b / 2 : b < 15 ? 6 : b < 18 ? 7 : 8;
  if (is("Zombie")) return b < 2 ? 0 : b < 3 ? 1 : b < 4 ? 2 : b < 6 ? 3 : b < 8 ? 4 : b < 9 ? 5 : 6;
  if (is("HalbHimmlisch")) return cr + (b > 10 ? 3 : b > 5 ? 2 : 1);
  if (is("HalbUnhold")) return cr + (b > 10 ? 3 : b > 4 ? 2 : 1);
  if (is("HalbDrache")) return cr + 2;
  if (is("Phrenisch")) return cr + 1 + (b > 10 ? 2 : b > 5 ? 1 : 0);
  return cr;
}

// By size from Fine on: the natural armour a zombie adds to the base creature's, and the one a
// skeleton has in place of it.
constexpr int32_t ZOMBIE_ARMOUR[] = {0, 0, 0, 1, 2, 3, 4, 7, 11, 11};
constexpr int32_t SKELETON_ARMOUR[] = {0, 0, 0, 1, 2, 2, 3, 6, 10, 10};

inline int32_t UndeadArmour(const Character* c, int32_t size) {
  int32_t row = size < 0 ? 0 : size > 9 ? 9 : size;
  return IsSkeleton(c) ? SKELETON_ARMOUR[row] : IsZombie(c) ? ZOMBIE_ARMOUR[row] : 0;
}

inline int32_t ScoreModifier(int32_t score) { return score == 0 ? 0 : score / 2 - 5; }

// The figures a feat's bonus goes to.
enum Figure { REF, WIL, ZAEH, INIT, FIGURES };

struct FeatBonus {
  const char* feat;
  Figure figure;
  int32_t bonus;
};
inline const FeatBonus FEAT_BONUSES[] = {
    {"BlitzschnelleReflexe", REF, 2},   {"EisernerWille", WIL, 2},
    {"GroßeZähigkeit"_cp, ZAEH, 2},      {"EpischeReflexe", REF, 4},
    {"EpischerWille", WIL, 4},          {"EpischeZähigkeit"_cp, ZAEH, 4},
    {"VerbesserteInitiative", INIT, 4}, {"ÜberlegeneInitiative"_cp, INIT, 4},
};

inline int32_t BonusOf(int32_t feat, Figure figure) {
  for (const FeatBonus& b : FEAT_BONUSES)
    if (b.figure == figure && TheSource.Feats[feat].Name.Equals(b.feat)) return b.bonus;
  return 0;
}

// The part of a figure beyond base, attribute, magic and epic bonus: the bonuses of feats and
// the monster's own.
inline int32_t Rest(const Character* c, Figure figure) {
  switch (figure) {
    case REF: return c->RWRef - c->RWRefBase - c->RWRefAttr - c->RWRefMage - c->EpicSave;
    case WIL: return c->RWWil - c->RWWilBase - c->RWWilAttr - c->RWWilMage - c->EpicSave;
    case ZAEH: return c->RWZaeh - c->RWZaehBase - c->RWZaehAttr - c->RWZaehMage - c->EpicSave;
    default: return c->Initiative - c->MGE;
  }
}

// The monster's listed figure less its base, its attribute and its listed feats: what its
// kind gives it beyond them.
inline int32_t ListedOwnRest(const MonsterSource& m, Figure figure) {
  const MonsterTypeSource& type = TheSource.MonsterTypes[m.Type];
  int32_t own = 0;
  switch (figure) {
    case REF: own = m.Ref - CalcSave(m.HD, type.RWRef) - ScoreModifier(m.Attributes[DEX]); break;
    case WIL: own = m.Wil - CalcSave(m.HD, type.RWWil) - ScoreModifier(m.Attributes[WIS]); break;
    case ZAEH: own = m.Zaeh - CalcSave(m.HD, type.RWZaeh) - ScoreModifier(m.Attributes[CON]); break;
    default: own = m.Init - ScoreModifier(m.Attributes[DEX]); break;
  }
  for (int32_t k = 0; k < m.FeatCount; k++) own -= BonusOf(m.Feat[k], figure);
  return own;
}

// The feats held beyond the listed ones: those drawn for hit dice.
inline int32_t Listed(const MonsterSource& m, int32_t feat) {
  int32_t n = 0;
  for (int32_t k = 0; k < m.FeatCount; k++) n += m.Feat[k] == feat;
  return n;
}

// How many of the feat the monster holds beyond its listing: drawn for its hit dice.
inline int32_t Drawn(const Character* c, const char* name) {
  const MonsterSource& m = TheSource.Monsters[c->Monster];
  int32_t n = 0;
  for (int32_t i = 0; i < c->FeatCount; i++) n += TheSource.Feats[c->Feats[i]].Name.Equals(name);
  for (int32_t k = 0; k < m.FeatCount; k++) n -= TheSource.Feats[m.Feat[k]].Name.Equals(name);
  return n;
}

// The armour class that the drawn feats add (the listed ones are in the listed figure).
inline int32_t DrawnArmour(const Character* c) {
  int32_t armour = 0;
  for (const char* feat : {"Ausweichen", "VerteidigungMitZweiWaffen",
                           "VerbesserteNatürlicheRüstung"_cp, "Rüstungshaut"_cp})
    armour += Drawn(c, feat);
  return armour;
}

// Whether a drawn feat gives a bonus to skills.
inline bool DrewASkillFeat(const Character* c) {
  for (const char* feat :
       {"Akrobatisch", "Gewandt", "Wachsamkeit", "Tierfreund", "Athletisch", "Hinterlistig",
        "GeschickteHände"_cp, "Sorgfältig"_cp, "MagischesTalent", "Verhandlungsgeschick",
        "FlinkeFinger", "Überzeugend"_cp, "Heimlich", "Selbstständig"_cp, "Ermittler",
        "Fertigkeitsfokus", "Autonom", "PsionischeAffinität"_cp, "EpischerRuf",
        "EpischerFertigkeitsfokus"})
    if (Drawn(c, feat) > 0) return true;
  return false;
}

struct WeaponFeat {
  const char* feat;
  int32_t bonus;
};
inline const WeaponFeat FOCUS[] = {
    {"Waffenfokus", 1}, {"GroßerWaffenfokus"_cp, 1}, {"EpischerWaffenfokus", 2}};
inline const WeaponFeat SPECIALIZATION[] = {{"Waffenspezialisierung", 2},
                                            {"GroßeWaffenspezialisierung"_cp, 2},
                                            {"EpischeWaffenspezialisierung", 4}};

// What the drawn weapon feats of the kinds add to row k (to its attack for the focus, to its
// damage for the specialization): each goes to the rows of the natural weapon its parameter
// names.
template <size_t N>
int32_t DrawnWeaponBonus(const Character* c, int32_t k, const WeaponFeat (&kinds)[N]) {
  const MonsterSource& m = TheSource.Monsters[c->Monster];
  int32_t bonus = 0;
  for (const WeaponFeat& kind : kinds) {
    for (int32_t i = 0; i < c->FeatCount; i++)
      if (TheSource.Feats[c->Feats[i]].Name.Equals(kind.feat) && c->FeatParams[i] >= 0 &&
          c->NatName[k].Equals(TheSource.Equipment[c->FeatParams[i]].Name.Text()))
        bonus += kind.bonus;
    // A listed feat's bonus is in the listed rows; it names the claws.
    for (int32_t j = 0; j < m.FeatCount; j++)
      if (TheSource.Feats[m.Feat[j]].Name.Equals(kind.feat) && c->NatName[k].Equals("Klaue"))
        bonus -= kind.bonus;
  }
  return bonus;
}

inline int32_t DrawnFocus(const Character* c, int32_t k) { return DrawnWeaponBonus(c, k, FOCUS); }
inline int32_t DrawnDamage(const Character* c, int32_t k) {
  return DrawnWeaponBonus(c, k, SPECIALIZATION);
}

// A present score is at least 1, whatever a size or a template took from it.
inline void ExpectScoresOfAtLeastOne(const Character* c, const std::string& at) {
  const int32_t scores[ATTRIBUTE_COUNT] = {c->ST, c->GE, c->KO, c->IN, c->WE, c->CH};
  for (int32_t a = 0; a < ATTRIBUTE_COUNT; a++) {
    if (!c->Absent[a]) {
      EXPECT_GE(scores[a], 1) << at << " attribute " << a;
    }
  }
}

}  // namespace monster_rules
