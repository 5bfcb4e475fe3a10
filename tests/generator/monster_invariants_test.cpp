// Monsters and mixed creatures of the shipped data, a thousand of each per HG band, seeded as the
// benchmark seeds its threads: whatever the draws, the hit dice and the class part keep the
// rules' bounds, every monster has the HG it was made for by the 3.5 advancement rule, natural
// attacks keep their listed damage at the listed size, and added hit dice bring their
// Constitution. Every skeleton and zombie that the data allows is mindless and keeps only its
// template's feat.
#include <gtest/gtest.h>

#include <algorithm>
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

// The size at hd hit dice: one step up past HDInc and past HDInc2.
int32_t SizeAt(const MonsterSource& m, int32_t hd) {
  return m.Size + (m.HDInc > 0 && hd > m.HDInc) + (m.HDInc2 > 0 && hd > m.HDInc2);
}

// The 3.5 advancement rule: one HG for every HDPerCR hit dice added (rounded down), and one more
// once the size grown is Large or larger.
constexpr int32_t LARGE = 5;
int32_t HitDiceShare(const MonsterSource& m, int32_t hd) {
  int32_t size = SizeAt(m, hd);
  return (hd - m.HD) / TheSource.MonsterTypes[m.Type].HDPerCR +
         (size > m.Size && size >= LARGE ? 1 : 0);
}

struct HitDiceRangeOfStep {
  int32_t lowest, highest;
};

// A monster that grows at its first advanced hit die (HDInc below HDMin) has no first step; its
// second starts at HDMin.
HitDiceRangeOfStep StepRange(const MonsterSource& m, int32_t step) {
  switch (step) {
    case 1:
      return {m.HDMin, m.HDInc > 0 ? m.HDInc - 1 : m.HDMax};
    case 2:
      return {std::max(m.HDInc, m.HDMin), m.HDInc2 > 0 ? m.HDInc2 - 1 : m.HDMax};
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
  return low - HitDiceShare(m, StepRange(m, step).lowest) + HitDiceShare(m, hd);
}

// A monster made for an HG has it: its hit dice lie in its step and give that HG by the rule,
// and its size is the one they give.
void ExpectTheWantedHG(const Character* c, const std::string& at) {
  int32_t step = ChosenStep(c);
  ASSERT_GE(step, 0) << at;
  const MonsterSource& m = TheSource.Monsters[c->Monster];
  HitDiceRangeOfStep range = StepRange(m, step);
  EXPECT_GE(c->HD, range.lowest) << at << " step " << step;
  EXPECT_LE(c->HD, range.highest) << at << " step " << step;
  EXPECT_EQ(HGWith(c, step, c->HD), c->CR) << at << " step " << step << " HD " << c->HD;
  EXPECT_EQ(c->Size, SizeAt(m, c->HD)) << at << " HD " << c->HD;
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

// Every step of every shipped monster without a template has in the MonsterCR table the HG of
// the rule at its lowest and at its highest hit dice; a step without hit dice, or one that a
// monster growing at its first advanced hit die cannot have, is impossible.
TEST_F(MonsterInvariants, TheMonsterCRTableGivesEveryStepTheHGOfTheRule) {
  int32_t advanced = 0;
  for (int32_t monster = 0; monster < TheSource.MonstersCount; monster++) {
    const MonsterSource& m = TheSource.Monsters[monster];
    bool possible[MONSTER_CR_STEPS] = {true, m.HDMin > 0 && !(m.HDInc > 0 && m.HDMin >= m.HDInc),
                                       m.HDInc > 0 && m.HDInc != m.HDInc2, m.HDInc2 > 0};
    for (int32_t step = 0; step < MONSTER_CR_STEPS; step++) {
      std::string at = std::string(m.Name.Text()) + " step " + std::to_string(step);
      int32_t high;
      int32_t low = DetermineCR(monster, step, 0, &high, 0, 0);
      if (!possible[step]) {
        EXPECT_GE(low, IMPOSSIBLE_CR) << at;
        continue;
      }
      HitDiceRangeOfStep range = StepRange(m, step);
      ASSERT_LE(range.lowest, range.highest) << at;
      EXPECT_EQ(low, m.CR + HitDiceShare(m, range.lowest)) << at;
      EXPECT_EQ(high, m.CR + HitDiceShare(m, range.highest)) << at;
      advanced += step > 0;
    }
  }
  EXPECT_GT(advanced, TheSource.MonstersCount);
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
        ExpectTheWantedHG(c, at);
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
