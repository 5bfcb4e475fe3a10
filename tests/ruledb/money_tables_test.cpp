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

// A line that is not two 32-bit numbers would give some amount nobody wrote: it refuses the
// table, named with its line; blanks of any kind may stand around the numbers.
TEST_F(MoneyTableTest, ALineThatIsNotTwoNumbersIsNamed) {
  struct Case {
    const char* bytes;
    int line;
  } cases[] = {
      {"0 10\n1\n", 2},          {"x 5\n", 1},         {"0 10\n1 20 30\n", 2},
      {"0 10\n1 20x\n", 2},      {"0 4294967306\n", 1}, {"0 10\n\n2 30\n", 2},
      {"-9999999999 10\n", 1},
  };
  for (const Case& c : cases) {
    int32_t firstId = AllocNextId();
    EXPECT_EQ(Fill(c.bytes), 1) << c.bytes;
    EXPECT_EQ(printed, "Not two Numbers in Money Table money.txt:" + std::to_string(c.line) + "\n");
    std::string().swap(printed);
    EXPECT_EQ(LiveSince(firstId), 0) << c.bytes;
  }
  ASSERT_EQ(Fill(" 0 10 \r\n3\t-40\t\n"), 0);
  EXPECT_EQ(table[0], 10);
  EXPECT_EQ(table[1], -40);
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

// Without a line every amount would be 0.
TEST_F(MoneyTableTest, AnEmptyTableIsRefused) {
  EXPECT_EQ(Fill(""), 1);
  EXPECT_EQ(printed, "No Lines in Money Table money.txt\n");
}

}  // namespace
