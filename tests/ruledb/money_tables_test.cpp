// The money tables: one amount per line, the last one repeated up to HG 50.
#include "ruledb/money_tables.h"

#include <gtest/gtest.h>

#include <string>

#include "ruledb/source.h"
#include "tests/base/log_probe.h"
#include "tests/ruledb/ruledb_test_support.h"

namespace {

class MoneyTableTest : public RuleFolder {
 protected:
  int Fill(const std::string& bytes) {
    WriteWholeFile("money.txt", bytes);
    testing::internal::CaptureStdout();
    int result = debugspace::FillArrayFromBFile("money.txt", table, MONEY_TABLE_SIZE);
    printed = testing::internal::GetCapturedStdout();
    return result;
  }
  int32_t table[MONEY_TABLE_SIZE] = {};
  std::string printed;
};

TEST_F(MoneyTableTest, TenLinesFillAllEntries) {
  std::string lines;
  for (int k = 0; k < 10; k++)
    lines += std::to_string(k) + "\t" + std::to_string(100 * k + 5) + "\n";
  int32_t firstId = AllocNextId();
  ASSERT_EQ(Fill(lines), 0);
  for (int k = 0; k < 10; k++) EXPECT_EQ(table[k], 100 * k + 5);
  for (int k = 10; k < MONEY_TABLE_SIZE; k++) EXPECT_EQ(table[k], 905) << k;
  EXPECT_EQ(printed, "");
  EXPECT_EQ(LiveSince(firstId), 0);
}

TEST_F(MoneyTableTest, ALineWithoutTwoNumbersKeepsItsEntry) {
  table[1] = 7;
  table[2] = 8;
  ASSERT_EQ(Fill("0 10\n1\nx 5\n3\t-40\n"), 0);
  EXPECT_EQ(table[0], 10);
  EXPECT_EQ(table[1], 7);
  EXPECT_EQ(table[2], 8);
  EXPECT_EQ(table[3], -40);
  EXPECT_EQ(table[50], -40);
}

TEST_F(MoneyTableTest, MoreThanFiftyOneLinesWarn) {
  std::string lines;
  for (int k = 0; k < 53; k++) lines += std::to_string(k) + "\t" + std::to_string(k) + "\n";
  ASSERT_EQ(Fill(lines), 0);
  EXPECT_EQ(table[50], 50);
  EXPECT_EQ(printed, "More than 51 Lines in money.txt, the rest is ignored\n");
}

TEST_F(MoneyTableTest, AMissingTableFails) {
  int32_t firstId = AllocNextId();
  testing::internal::CaptureStdout();
  EXPECT_EQ(debugspace::FillArrayFromBFile("none.txt", table, MONEY_TABLE_SIZE), 1);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "Could not read Money Table none.txt\n");
  EXPECT_EQ(LiveSince(firstId), 0);
}

TEST_F(MoneyTableTest, AnEmptyTableChangesNothing) {
  table[0] = 3;
  ASSERT_EQ(Fill(""), 0);
  EXPECT_EQ(table[0], 3);
  EXPECT_EQ(table[50], 0);
}

}  // namespace
