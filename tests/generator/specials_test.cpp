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
  void Psionic(int32_t powerType, int32_t level) {
    TheSource.Chars[WIZARD].PowerType = powerType;
    GiveClass(WIZARD, level);
    for (int32_t a = 0; a < ATTRIBUTE_COUNT; a++) (&c->ST)[a] = 10;  // no bonus points
  }
};

struct PowerCase {
  int32_t powerType, level, points;
  int32_t known[SPELL_LEVELS];
};

TEST_F(Powers, PointsAndPowersKnownFollowTheClassTables) {
  const PowerCase cases[] = {
      {1, 1, 2, {3, -1, -1, -1, -1, -1, -1, -1, -1, -1}},
      {1, 2, 3, {3, 1, -1, -1, -1, -1, -1, -1, -1, -1}},
      {1, 3, 4, {3, 3, -1, -1, -1, -1, -1, -1, -1, -1}},
      {1, 12, 63, {8, 4, 4, 3, 3, 2, 1, -1, -1, -1}},
      {2, 1, 2, {2, 0, 0, 0, 0, 0, 0, -1, -1, -1}},
      {2, 4, 5, {3, 2, 0, 0, 0, 0, 0, -1, -1, -1}},
      {2, 8, 21, {3, 3, 3, 1, 0, 0, 0, -1, -1, -1}},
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

}  // namespace
