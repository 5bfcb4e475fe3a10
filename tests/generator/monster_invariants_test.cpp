// Monsters and mixed creatures of the shipped data, a thousand of each per HG band, seeded as the
// benchmark seeds its threads: whatever the draws, the hit dice and the class part keep the
// rules' bounds, advanced hit dice meet the wanted HG wherever their step can, natural attacks
// keep their listed damage at the listed size, and added hit dice bring their Constitution. Every
// skeleton and zombie that the data allows is mindless and keeps only its template's feat.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "base/cp1252_literal.h"
#include "ruledb/lookup.h"
#include "tests/generator/shipped_characters.h"

using namespace debugspace;

namespace {

using MonsterInvariants = shipped::ShippedCharacters;

constexpr int32_t CON = 2, INT = 3, WIS = 4;
const char* const SKELETON = "Skelleton";
const char* const UNDEAD = "Undead";

void ExpectMonsterWithinItsRanges(const Character* c, const std::string& at) {
  ASSERT_EQ(c->IsMonster, 1) << at;
  ASSERT_GE(c->Monster, 0) << at;
  ASSERT_LT(c->Monster, TheSource.MonstersCount) << at;
  const MonsterSource& m = TheSource.Monsters[c->Monster];
  EXPECT_GE(c->HD, m.HD) << at;
  EXPECT_LE(c->HD, m.HDMax > m.HD ? m.HDMax : m.HD) << at;
  int32_t classLevels = 0;
  for (int32_t slot = 0; slot < c->ClassCount; slot++)
    if (!c->CasterOnly[slot]) classLevels += c->ClassLevels[slot];
  if (c->IsMixed) {
    EXPECT_EQ(classLevels, c->ClassCR + 1) << at;
    EXPECT_EQ(c->Level, c->HD + classLevels) << at;
  } else {
    EXPECT_EQ(classLevels, 0) << at;
    EXPECT_EQ(c->Level, c->HD) << at;
  }
}

// The hit-dice step that the set-up chose, as its note gives it.
int32_t ChosenStep(const Character* c) {
  const char* note = strstr(c->Notes.Text(), "Bonus TW Level: ");
  int32_t step = -1;
  if (note) sscanf(note, "Bonus TW Level: %d", &step);
  return step;
}

// The HG that hit dice add to a variant of the step: 4 for every doubling of the listed hit
// dice, at least the step.
int32_t HitDiceShare(int32_t step, int32_t hd, int32_t listed) {
  double ratio = double(std::max(1, hd)) / double(std::max(1, listed));
  int32_t share = int32_t(std::trunc(4.0 * (std::log(ratio) / std::log(2.0)) + 0.5));
  return std::max(step, share);
}

struct HitDiceRangeOfStep {
  int32_t lowest, highest;
};

HitDiceRangeOfStep StepRange(const MonsterSource& m, int32_t step) {
  switch (step) {
    case 1:
      return {m.HDMin, m.HDInc > 0 ? m.HDInc - 1 : m.HDMax};
    case 2:
      return {m.HDInc, m.HDInc2 > 0 ? m.HDInc2 - 1 : m.HDMax};
    case 3:
      return {m.HDInc2, m.HDMax};
  }
  return {m.HD, m.HD};
}

// The HG of the monster part with these hit dice; the table gives the variant's HG at the
// step's lowest hit dice.
int32_t HGWith(const Character* c, int32_t step, int32_t hd) {
  const MonsterSource& m = TheSource.Monsters[c->Monster];
  int32_t high;
  int32_t low = DetermineCR(c->Monster, step, c->Template, &high, 0, 0);
  return low - HitDiceShare(step, StepRange(m, step).lowest, m.HD) + HitDiceShare(step, hd, m.HD);
}

// An advanced monster whose step has hit dice that give the wanted HG has such hit dice.
void ExpectTheWantedHGWhereTheStepReachesIt(const Character* c, const std::string& at) {
  int32_t step = ChosenStep(c);
  ASSERT_GE(step, 0) << at;
  if (step == 0) return;
  HitDiceRangeOfStep range = StepRange(TheSource.Monsters[c->Monster], step);
  bool reachable = false;
  for (int32_t hd = range.lowest; hd <= range.highest && !reachable; hd++)
    reachable = HGWith(c, step, hd) == c->CR;
  if (reachable) {
    EXPECT_EQ(HGWith(c, step, c->HD), c->CR) << at << " step " << step;
  }
}

// Every listed natural attack has its listed damage at the listed size and one step more per
// size grown. A skeleton's claw is its own.
void ExpectTheListedDamageAtItsSize(const Character* c, const std::string& at) {
  if (TheSource.Templates[c->Template].Name.Equals(SKELETON)) return;
  const MonsterSource& m = TheSource.Monsters[c->Monster];
  ASSERT_EQ(c->NatCount, m.AttackCount) << at;
  for (int32_t k = 0; k < m.AttackCount; k++) {
    int32_t dice = m.DmgA[k], die = m.DmgB[k];
    for (int32_t size = m.Size; size < c->Size; size++) StepUpDamageDie(&dice, &die);
    EXPECT_EQ(c->NatDice[k], dice) << at << " attack " << k;
    EXPECT_EQ(c->NatDie[k], die) << at << " attack " << k;
  }
}

int32_t ModifierOf(int32_t score) { return score == 0 ? 0 : score / 2 - 5; }

// A monster's hit points: the listed ones, changed by what the sizes grown gave the
// Constitution of the listed hit dice, and for each added hit die 1 to its die plus the
// Constitution modifier after the sizes, at least 1; a template's Constitution counts for every
// hit die. An undead template takes the Constitution out again, and a mixed creature's scores
// are its class part's: those are left out.
void ExpectAddedHitDiceWithConstitution(const Character* c, const std::string& at) {
  const MonsterSource& m = TheSource.Monsters[c->Monster];
  const TemplateSource& t = TheSource.Templates[c->Template];
  int32_t added = c->HD - m.HD;
  if (c->IsMixed || added <= 0 || t.NewType.Equals(UNDEAD)) return;
  int32_t grown = c->Absent[CON] ? 0 : ModifierOf(c->KO - t.AttrMod[CON]);
  int32_t templated = c->MKO - grown;
  int32_t rolled = c->HP - m.TP - (grown - ModifierOf(m.Attributes[CON])) * m.HD - templated * c->HD;
  EXPECT_GE(rolled, added * std::max(1, 1 + grown)) << at;
  EXPECT_LE(rolled, added * std::max(1, m.HDT + grown)) << at;
}

TEST_F(MonsterInvariants, AThousandMonstersAndMixedCreaturesPerBandKeepTheirRanges) {
  for (shipped::Band band : shipped::HG_BANDS) {
    for (int32_t kind : {shipped::MONSTER, shipped::MIXED}) {
      for (int32_t i = 0; i < shipped::CHARACTERS_PER_BAND; i++) {
        int32_t hg = band.low + i % (band.high - band.low + 1);
        const Character* c = Create(kind, hg, i);
        std::string at = Where(kind, hg, i);
        ExpectMonsterWithinItsRanges(c, at);
        if (HasFailure()) return;
        at += std::string(" ") + TheSource.Monsters[c->Monster].Name.Text();
        ExpectTheWantedHGWhereTheStepReachesIt(c, at);
        ExpectTheListedDamageAtItsSize(c, at);
        ExpectAddedHitDiceWithConstitution(c, at);
        // The remaining hit points start at the total.
        EXPECT_EQ(c->HPShown, c->HPTotal) << at;
        if (HasFailure()) return;
      }
    }
  }
}

// A skeleton or zombie has no Intelligence, Wisdom 10 and Charisma 1, and its Will save is the
// listed one with the Wisdom modifier of 10 and the base save of its hit dice as an undead. A
// skeleton's one claw is at base attack + Str + size, its one feat Improved Initiative; a
// zombie's one feat is Toughness. Neither has skill ranks.
void ExpectMindlessUndead(const Character* c, const char* onlyFeat, const std::string& at) {
  const MonsterSource& m = TheSource.Monsters[c->Monster];
  const MonsterTypeSource& listed = TheSource.MonsterTypes[m.Type];
  const MonsterTypeSource& undead = TheSource.MonsterTypes[c->MonsterType];
  ASSERT_TRUE(undead.Name.Equals(UNDEAD)) << at;
  EXPECT_EQ(c->Absent[INT], 1) << at;
  EXPECT_EQ(c->IN, 0) << at;
  EXPECT_EQ(c->WE, 10) << at;
  EXPECT_EQ(c->CH, 1) << at;
  int32_t will = m.Wil - ModifierOf(m.Attributes[WIS]) + CalcSave(c->HD, undead.RWWil) -
                 CalcSave(m.HD, listed.RWWil);
  EXPECT_EQ(c->RWWil, will) << at;
  EXPECT_EQ(c->RWWilAttr, 0) << at;
  EXPECT_EQ(c->BAB, CalcBAB(c->HD, undead.GA)) << at;
  if (TheSource.Templates[c->Template].Name.Equals(SKELETON)) {
    ASSERT_EQ(c->NatCount, 1) << at;
    EXPECT_EQ(c->NatAttack[0], c->BAB + c->MST + c->SizeAttack) << at;
  }
  ASSERT_EQ(c->FeatCount, 1) << at;
  EXPECT_TRUE(TheSource.Feats[c->Feats[0]].Name.Equals(onlyFeat)) << at;
  for (int32_t slot = 0; slot < c->SkillCount; slot++)
    EXPECT_EQ(c->SkillRanks[slot], 0) << at << " skill " << slot;
}

// Every monster that can be a skeleton or a zombie, made as one at its listed hit dice.
TEST_F(MonsterInvariants, EverySkeletonAndZombieIsMindlessAndKeepsOnlyItsTemplatesFeat) {
  struct Case {
    const char* name;
    const char* onlyFeat;
  } cases[] = {{SKELETON, "VerbesserteInitiative"}, {"Zombie", "Abhärtung"_cp}};
  for (const Case& k : cases) {
    int32_t tmpl = FindTemplate(k.name), made = 0;
    for (int32_t m = 0; m < TheSource.MonstersCount; m++) {
      int32_t high;
      int32_t hg = DetermineCR(m, 0, tmpl, &high, 0, 0);
      if (hg >= IMPOSSIBLE_CR) continue;
      std::string at = std::string(k.name) + " " + TheSource.Monsters[m].Name.Text();
      ExpectMindlessUndead(Create(shipped::MONSTER, hg, m, m, tmpl), k.onlyFeat, at);
      made++;
      if (HasFailure()) return;
    }
    EXPECT_GT(made, 0) << k.name;
  }
}

}  // namespace
