// The feature texts, the arcana of a character without a main caster, and the psionic power
// points and powers known.
#include <string>

#include "tests/generator/generator_test_support.h"

using namespace debugspace;

namespace {

class FeatureTexts : public SmallRules {
 protected:
  void SetUp() override {
    SmallRules::SetUp();
    Unset(&TheSource.Feats, &TheSource.FeatsCount);
    SetList(&TheSource.Feats, &TheSource.FeatsCount, {"Wachsamkeit", "ImprovedSneakAttack"});
    ListsChanged();
  }
  std::string Notes() { return c->Notes.text; }
};

TEST_F(FeatureTexts, SneakAttackDieFollowsTheFeat) {
  c->Sneak = 3;
  WriteFeatureTexts(c);
  EXPECT_EQ(Notes(), "Hinterh\xe4ltiger Angriff: 3W6 Schaden\n");
  ResetCharacter(c);
  c->Sneak = 3;
  GiveFeats({{1, PARAM_NONE}});
  WriteFeatureTexts(c);
  EXPECT_EQ(Notes(), "Hinterh\xe4ltiger Angriff: 3W8 Schaden\n");
}

TEST_F(FeatureTexts, LayOnHandsCountsCharismaAtLeastOnce) {
  c->LayOnHands = 5;
  WriteFeatureTexts(c);
  EXPECT_EQ(Notes(), "H\xe4nde auflegen: 5 TP\n");
  ResetCharacter(c);
  c->LayOnHands = 5;
  c->MCH = 3;
  WriteFeatureTexts(c);
  EXPECT_EQ(Notes(), "H\xe4nde auflegen: 15 TP\n");
}

TEST_F(FeatureTexts, TextsFollowTheirOrder) {
  c->Smite = 4;
  c->MCH = 2;
  c->Evasion = 2;
  c->Concealment = 20;
  c->DarkVision = 18;
  WriteFeatureTexts(c);
  EXPECT_EQ(Notes(),
            "Verbessertes Entrinnen\n"
            "Einmal pro Tag +2 auf Angriff und +4 Auf Schaden\n"
            "Dunkelsicht: 18 Meter\n"
            "20% Tarnung\n");
}

TEST_F(SmallRules, ArcanasWithoutMainCasterTakeNothing) {
  c->Arcanas = 2;
  std::string before(reinterpret_cast<const char*>(c->SpellsPerDay), sizeof c->SpellsPerDay);
  DoArcanas(c);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(c->SpellsPerDay), sizeof c->SpellsPerDay),
            before);
  EXPECT_EQ(c->Notes.Length(), 0);
}

class Powers : public SmallRules {
 protected:
  void SetUp() override {
    SmallRules::SetUp();
    SetAttributeNames();
  }
  void TearDown() override {
    for (StringEx& name : TheSource.AttributeNames) name.Free();
    SmallRules::TearDown();
  }
  // A class of the power type at the level, Intelligence its key attribute; every score 10 but
  // the key score, which allows every power level (without a modifier that adds points).
  void Psionic(int32_t powerType, int32_t level) {
    TheSource.Chars[WIZARD].PowerType = powerType;
    TheSource.Chars[WIZARD].SpellAttr = INTELLIGENCE;
    GiveClass(WIZARD, level);
    for (int32_t a = 0; a < ATTRIBUTE_COUNT; a++) (&c->ST)[a] = 10;
    c->IN = 19;
  }
  void Score(int32_t attribute, int32_t score) {
    (&c->ST)[attribute] = score;
    (&c->MST)[attribute] = (score - 10) / 2;
  }
  static constexpr int32_t STRENGTH = 0, INTELLIGENCE = 3, WISDOM = 4;
};

struct PowerCase {
  int32_t powerType, level, points;
  int32_t known[SPELL_LEVELS];
};

// The psion's, the psychic warrior's and the wilder's tables; epic levels add nothing.
TEST_F(Powers, PointsAndPowersKnownFollowTheClassTables) {
  const PowerCase cases[] = {
      {1, 1, 2, {0, 3, -1, -1, -1, -1, -1, -1, -1, -1}},
      {1, 2, 6, {0, 5, -1, -1, -1, -1, -1, -1, -1, -1}},
      {1, 3, 11, {0, 5, 2, -1, -1, -1, -1, -1, -1, -1}},
      {1, 12, 126, {0, 5, 4, 4, 4, 4, 3, -1, -1, -1}},
      {1, 20, 343, {0, 5, 4, 4, 4, 4, 3, 3, 3, 6}},
      {1, 23, 343, {0, 5, 4, 4, 4, 4, 3, 3, 3, 6}},
      {2, 1, 0, {0, 1, -1, -1, -1, -1, -1, -1, -1, -1}},
      {2, 4, 5, {0, 3, 1, -1, -1, -1, -1, -1, -1, -1}},
      {2, 8, 19, {0, 3, 3, 2, -1, -1, -1, -1, -1, -1}},
      {2, 20, 127, {0, 3, 3, 3, 3, 3, 5, -1, -1, -1}},
      {3, 1, 2, {0, 1, -1, -1, -1, -1, -1, -1, -1, -1}},
      {3, 5, 25, {0, 2, 1, -1, -1, -1, -1, -1, -1, -1}},
      {3, 20, 343, {0, 2, 1, 1, 1, 1, 1, 1, 1, 2}},
  };
  for (const PowerCase& p : cases) {
    ResetCharacter(c);
    Psionic(p.powerType, p.level);
    DoPowers(c);
    // Case messages go through the expectations: a trace would keep a block of the test
    // framework alive beyond the test.
    int32_t kind = p.powerType * 100 + p.level;
    EXPECT_EQ(c->PowerPoints, p.points) << kind;
    for (int32_t l = 0; l < SPELL_LEVELS; l++) {
      EXPECT_EQ(c->SpellsKnown[0][l], p.known[l]) << kind << " " << l;
      // The small rule world has no powers, so every level's choice ends empty.
      EXPECT_EQ(c->SpellsChosenCount[0][l], p.known[l] < 0 ? p.known[l] : 0) << kind << " " << l;
    }
  }
}

struct DisciplineCase {
  int32_t powerType, strength, intelligence, wisdom;
  int32_t discipline, points;
};

// A psion of level 10 knows powers of level 5: its power attribute is a score of 15 or more,
// else its key attribute; the bonus points are half its modifier per level. A psychic warrior
// draws no power attribute and takes its bonus from its key attribute.
TEST_F(Powers, ThePowerAttributeAllowsTheHighestPowerLevel) {
  const DisciplineCase cases[] = {
      {1, 16, 14, 10, STRENGTH, 88 + 15},
      {1, 10, 14, 10, INTELLIGENCE, 88 + 10},
      {1, 10, 15, 20, -1, 0},
      {2, 10, 10, 14, -1, 27 + 10},
  };
  for (int32_t run = 0; run < 20; run++)
    for (const DisciplineCase& k : cases) {
      ResetCharacter(c);
      Psionic(k.powerType, 10);
      TheSource.Chars[WIZARD].SpellAttr = k.powerType == 1 ? INTELLIGENCE : WISDOM;
      Score(STRENGTH, k.strength);
      Score(INTELLIGENCE, k.intelligence);
      Score(WISDOM, k.wisdom);
      c->Discipline = -1;
      DoPowers(c);
      int32_t kind = k.powerType * 1000 + k.strength * 10 + k.wisdom;
      if (k.discipline >= 0) {
        EXPECT_EQ(c->Discipline, k.discipline) << kind;
        EXPECT_EQ(c->PowerPoints, k.points) << kind;
        continue;
      }
      if (k.powerType == 2) {
        EXPECT_EQ(c->Discipline, -1) << kind;
        EXPECT_EQ(c->PowerPoints, k.points) << kind;
        continue;
      }
      // Intelligence 15 and Wisdom 20 both allow level 5, no other score does.
      EXPECT_TRUE(c->Discipline == INTELLIGENCE || c->Discipline == WISDOM) << kind;
      int32_t modifier = c->Discipline == WISDOM ? 5 : 2;
      EXPECT_EQ(c->PowerPoints, 88 + modifier * 10 / 2) << kind;
    }
}

}  // namespace
