// The sheet as the consistency check collects it is the same text in all five runtimes.
#include <gtest/gtest.h>

#include <string>

#include "tests/sheet/sheet_fixture.h"
#include "tests/sheet/sheet_probe.h"

namespace {

TEST_F(SheetTest, EveryRuntimeCollectsTheSameSheet) {
  CharacterPtr c = NewCharacter();
  MakeMonster(c.get(), FIXTURE_RED_DRAGON, {"Biss", "Klaue"});
  c->IsMixed = 1, c->CR = 9, c->ClassCR = 4, c->HD = 12;
  AddClass(c.get(), WIZARD, 4);
  AddClass(c.get(), CLERIC, 3);
  c->Specialist = 1, c->School = 2;
  for (int school : {0, 3, 5, 7}) c->Forbidden[school] = 1;
  c->Domains[0] = 1, c->DomainCount = 1;
  c->Range = 13.7f, c->Attacks2 = 1, c->Unarmed1 = 1, c->Unarmed2 = 8;
  c->ST = 21, c->MST = 5, c->HPTotal = 140, c->ACTotal = 24, c->EpicSave = 2;
  c->CreateTime = 987654321;  // the header is no part of the compared text
  c->FamiliarChar = NewCharacter().release();
  c->FamiliarChar->Range = 0.1f;

  const std::string reference = SHEET_PROBES[0](c.get());
  EXPECT_EQ(SplitLines(reference).size(), 103u);
  EXPECT_EQ(reference.find("Character Creation"), std::string::npos);
  for (int runtime = 1; runtime < RUNTIME_COUNT; runtime++)
    EXPECT_EQ(SHEET_PROBES[runtime](c.get()), reference) << "runtime " << runtime;
}

}  // namespace
