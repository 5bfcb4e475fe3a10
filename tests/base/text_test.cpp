// The small helpers on texts.
#include <gtest/gtest.h>

#include <cstring>

#include "base/cp1252_literal.h"
#include "base/text.h"

namespace {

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

}  // namespace
