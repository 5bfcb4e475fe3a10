// The small helpers on texts.
#include <gtest/gtest.h>

#include <cstring>

#include "base/cp1252_literal.h"
#include "base/text.h"

namespace {

// A count of 0 means the whole text, and any other count means only the first bytes: replacing in
// 2 bytes changes only the first dash, and counting in 3 bytes sees one comma.
TEST(Text, ReplaceAndCountInTheFirstBytesOrAll) {
  char text[] = "a-b-c";
  ReplaceChar('-', '_', text, 2);
  EXPECT_STREQ(text, "a_b-c");
  ReplaceChar('-', '_', text, 0);
  EXPECT_STREQ(text, "a_b_c");
  EXPECT_EQ(CountChar(',', "a,b,,c", 0), 3);
  EXPECT_EQ(CountChar(',', "a,b,,c", 3), 1);
  EXPECT_EQ(CountChar(',', "", 0), 0);
}

TEST(Text, UpperCaseTextLeavesUmlautsAlone) {
  char text[16];
  strcpy(text, "zäh 1b"_cp);
  EXPECT_EQ(UpperCaseText(text), 6);
  EXPECT_STREQ(text, "ZäH 1B"_cp);
  char empty[] = "";
  EXPECT_EQ(UpperCaseText(empty), 0);
}

// Parsing skips leading whitespace and stops at the first non-digit, and no digits give 0; values
// beyond 32 bits saturate at INT32_MAX or INT32_MIN instead of wrapping.
TEST(Text, TextToIntConvertsLikeTheStandardConversionAndSaturates) {
  struct Case {
    const char* text;
    int32_t value;
  } cases[] = {
      {"42", 42},
      {"0042", 42},
      {"-7", -7},
      {"+7", 7},
      {" \t\n12", 12},
      {"12abc", 12},
      {"abc", 0},
      {"", 0},
      {"-", 0},
      {"2147483647", INT32_MAX},
      {"-2147483648", INT32_MIN},
      {"2147483648", INT32_MAX},
      {"-2147483649", INT32_MIN},
      {"99999999999999999999999", INT32_MAX},
      {"-99999999999999999999999", INT32_MIN},
  };
  for (const Case& c : cases) EXPECT_EQ(TextToInt(c.text), c.value) << c.text;
}

}  // namespace
