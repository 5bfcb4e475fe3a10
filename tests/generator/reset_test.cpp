// The reset that every creation starts from, against the reset that clears every byte: after
// characters of every kind of the shipped data (classes, monsters, mixed creatures, treasure,
// NPC classes, with their companions and items), the two leave the same bytes.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <string>
#include <vector>

#include "tests/generator/shipped_characters.h"

using namespace debugspace;

namespace {

using ResetInvariants = shipped::ShippedCharacters;

// Characters per kind and HG band.
constexpr int32_t SEEDS = 40;

// The reset by the whole record: everything released, every byte but the context's and the
// entries of the lists of added hit dice zeroed (those lists are emptied by their counts, and
// no creation writes them), the texts made empty again.
void ClearEveryByte(Character* c) {
  c->ReleaseOwned();
  memset(static_cast<void*>(c), 0, size_t(reinterpret_cast<char*>(&c->Context) -
                                          reinterpret_cast<char*>(c)));
  memset(static_cast<void*>(&c->Context + 1), 0,
         size_t(reinterpret_cast<char*>(&c->AddedDice[0]) -
                reinterpret_cast<char*>(&c->Context + 1)));
  c->ReleaseOwned();
}

std::vector<unsigned char> BytesOf(const Character* c) {
  const unsigned char* at = reinterpret_cast<const unsigned char*>(c);
  return std::vector<unsigned char>(at, at + sizeof(Character));
}

bool HasCompanions(const Character* c) {
  return c->FamiliarChar || c->Companions || c->MountChar || c->ServantChar;
}

TEST_F(ResetInvariants, AfterEveryKindOfCreationTheResetLeavesTheBytesOfTheFullClear) {
  int32_t withCompanions = 0, withItems = 0;
  for (shipped::Band band : shipped::HG_BANDS)
    for (int32_t kind : {shipped::CLASSES, shipped::MONSTER, shipped::MIXED, shipped::TREASURE,
                         shipped::NPC})
      for (int32_t i = 0; i < SEEDS; i++) {
        int32_t hg = band.low + i % (band.high - band.low + 1);
        std::string at = Where(kind, hg, i);
        Character* c = Create(kind, hg, i);
        withCompanions += HasCompanions(c);
        withItems += c->EquipCount > 0;
        c->ClearExceptContext();
        std::vector<unsigned char> reset = BytesOf(c);
        // The same seed makes the same character again.
        c = Create(kind, hg, i);
        ClearEveryByte(c);
        std::vector<unsigned char> reference = BytesOf(c);
        size_t differs = 0;
        while (differs < reset.size() && reset[differs] == reference[differs]) differs++;
        ASSERT_EQ(differs, reset.size()) << at << ": first byte that differs";
      }
  EXPECT_GT(withItems, 0);
  EXPECT_GT(withCompanions, 0);
}

// The scratch record of a mixed creature's class part and of a monster's treasure items is
// made with empty decisions and orders, and its creations, which skip the reproduction, never
// write them: clearing it for the next use need not touch them.
TEST_F(ResetInvariants, TheScratchRecordKeepsEmptyDecisionsAndOrders) {
  int32_t mixed = 0;
  for (shipped::Band band : shipped::HG_BANDS)
    for (int32_t kind : {shipped::MONSTER, shipped::MIXED})
      for (int32_t i = 0; i < SEEDS; i++) {
        int32_t hg = band.low + i % (band.high - band.low + 1);
        Character* c = Create(kind, hg, i);
        mixed += c->IsMixed;
        const unsigned char* at = reinterpret_cast<const unsigned char*>(c->Context.ScratchRecord);
        size_t first = offsetof(CreationRecord, Stack), end = sizeof(CreationRecord);
        while (first < end && at[first] == 0) first++;
        ASSERT_EQ(first, end) << Where(kind, hg, i) << ": first byte written";
      }
  EXPECT_GT(mixed, 0);
}

}  // namespace
