// Monsters and mixed creatures of the shipped data, a thousand of each per HG band, seeded as
// the benchmark seeds its threads: whatever the draws, the HG, the hit dice and the class part
// keep the rules' bounds.
#include <gtest/gtest.h>

#include <string>

#include "tests/generator/shipped_characters.h"

using namespace debugspace;

namespace {

using MonsterInvariants = shipped::ShippedCharacters;

void ExpectMonsterWithinItsRanges(const Character* c, int32_t hg, const std::string& at) {
  ASSERT_EQ(c->IsMonster, 1) << at;
  ASSERT_GE(c->Monster, 0) << at;
  ASSERT_LT(c->Monster, TheSource.MonstersCount) << at;
  const MonsterSource& m = TheSource.Monsters[c->Monster];
  EXPECT_EQ(c->CR + c->ClassCR, hg) << at;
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

TEST_F(MonsterInvariants, AThousandMonstersAndMixedCreaturesPerBandKeepTheirRanges) {
  for (shipped::Band band : shipped::HG_BANDS) {
    for (int32_t kind : {shipped::MONSTER, shipped::MIXED}) {
      for (int32_t i = 0; i < shipped::CHARACTERS_PER_BAND; i++) {
        int32_t hg = band.low + i % (band.high - band.low + 1);
        const Character* c = Create(kind, hg, i);
        std::string at = Where(kind, hg, i);
        ExpectMonsterWithinItsRanges(c, hg, at);
        if (HasFailure()) return;
      }
    }
  }
}

}  // namespace
