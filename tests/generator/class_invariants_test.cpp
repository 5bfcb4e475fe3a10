// Characters of the shipped data, a thousand per HG band, seeded as the benchmark seeds its
// threads: whatever the draws, the classes, scores and hit points keep the rules' bounds.
#include <gtest/gtest.h>

#include <string>

#include "tests/generator/shipped_characters.h"

using namespace debugspace;

namespace {

using shipped::Band;
using ClassInvariants = shipped::ShippedCharacters;

// Scores before items: inherent bonuses and rolls stay far below this.
constexpr int32_t HIGHEST_SCORE = 60;

// Each level gives at least 1 and at most its die plus the Con modifier (at least 1).
void ExpectHitPointsWithinTheDice(const Character* c, const std::string& at) {
  int32_t low = 0, high = 0;
  for (int32_t slot = 0; slot < c->ClassCount; slot++) {
    int32_t die = TheSource.Chars[c->Classes[slot]].TW;
    int32_t most = die + c->MKO > 1 ? die + c->MKO : 1;
    low += c->ClassLevels[slot];
    high += most * c->ClassLevels[slot];
  }
  EXPECT_GE(c->HP, low) << at;
  EXPECT_LE(c->HP, high) << at;
}

void ExpectClassesWithinTheirCaps(const Character* c, const std::string& at) {
  int32_t levels = 0;
  for (int32_t slot = 0; slot < c->ClassCount; slot++) {
    const CharSource& cls = TheSource.Chars[c->Classes[slot]];
    levels += c->ClassLevels[slot];
    EXPECT_GE(c->ClassLevels[slot], 1) << at;
    EXPECT_LE(c->PreEpicLevels[slot], c->ClassLevels[slot]) << at;
    if (cls.MaxLvl > 0) {
      EXPECT_LE(c->ClassLevels[slot], cls.MaxLvl) << at << " " << slot;
    }
  }
  EXPECT_EQ(levels, c->Level - c->HD) << at;
  ASSERT_GE(c->ClassCount, 1) << at;
  EXPECT_EQ(TheSource.Chars[c->Classes[0]].Prest, 0) << at;
}

void ExpectScoresInRange(const Character* c, const std::string& at) {
  const int32_t scores[ATTRIBUTE_COUNT] = {c->ST, c->GE, c->KO, c->IN, c->WE, c->CH};
  for (int32_t a = 0; a < ATTRIBUTE_COUNT; a++) {
    if (c->Absent[a]) {
      EXPECT_EQ(scores[a], 0) << at << " " << a;
      continue;
    }
    EXPECT_GE(scores[a], 1) << at << " " << a;
    EXPECT_LE(scores[a], HIGHEST_SCORE) << at << " " << a;
  }
}

TEST_F(ClassInvariants, AThousandCharactersPerBandKeepTheBounds) {
  for (Band band : shipped::HG_BANDS) {
    for (int32_t i = 0; i < shipped::CHARACTERS_PER_BAND; i++) {
      int32_t hg = band.low + i % (band.high - band.low + 1);
      int32_t kind = i % 4 == 3 ? shipped::NPC : shipped::CLASSES;
      const Character* c = Create(kind, hg, i);
      std::string at = Where(kind, hg, i);
      ExpectClassesWithinTheirCaps(c, at);
      ExpectScoresInRange(c, at);
      ExpectHitPointsWithinTheDice(c, at);
      if (HasFailure()) return;
    }
  }
}

}  // namespace
