// The matcher: parse trees, alternatives, options, repetitions and exceptions, separators and
// comments, the ends of the text, the mismatch excerpt and the depth bound.
#include <gtest/gtest.h>

#include <string>

#include "grammar/grammar.h"
#include "grammar/matcher.h"
#include "grammar/parse_tree.h"
#include "tests/base/fatal_output.h"
#include "tests/grammar/grammar_test_support.h"
#include "tools/grammar_dev.h"

namespace {

FixtureConfig Config(const std::string& init, const std::string& compressed = "",
                     const std::string& separators = "", const std::string& comments = "") {
  FixtureConfig c;
  c.initSymbol = init;
  c.compressedSymbols = compressed;
  c.separators = separators;
  c.comments = comments;
  return c;
}

const char DIGITS[] = "digit = \"0\" | \"1\" | \"2\" | \"3\" | \"4\" | \"5\" | \"6\" | \"7\";";

std::string Mismatch(const std::string& excerpt, const std::string& text) {
  return "Content does not match Grammar near:\n\n" + excerpt + "\n\n" + text + "\n\n";
}

TEST(GrammarMatcher, WritesOneNodePerMatchedSymbol) {
  FixtureGrammar g(std::string("sum = number, {op, number}; op = \"+\" | \"-\";"
                               "number = digit, {digit};") + DIGITS,
                   Config("sum", "number", "32"));
  ASSERT_TRUE(g.ok()) << g.messages();
  EXPECT_EQ(g.Tree(" 12 + 3-4"),
            "sum\n"
            "  number\n    \"12\"\n"
            "  sum sub 0\n    op\n      \"+\"\n    number\n      \"3\"\n"
            "  sum sub 0\n    op\n      \"-\"\n    number\n      \"4\"\n");
  // Nothing of a token symbol gets a node, and no separator is skipped inside it.
  EXPECT_EQ(g.Tree("1 2"), "");
}

TEST(GrammarMatcher, BarChoosesBetweenTheTwoElementsNextToIt) {
  FixtureGrammar g("r = \"a\", \"b\" | \"c\", \"d\"; three = \"x\" | \"y\" | \"z\";",
                   Config("r"));
  ASSERT_TRUE(g.ok()) << g.messages();
  EXPECT_EQ(g.Tree("abd"), "r\n  \"abd\"\n");
  EXPECT_EQ(g.Tree("acd"), "r\n  \"acd\"\n");
  EXPECT_EQ(g.Tree("ad"), "");
  EXPECT_EQ(g.Tree("ab"), "");

  FixtureGrammar chain("three = \"x\" | \"y\" | \"z\", \"!\";", Config("three"));
  for (const char* text : {"x!", "y!", "z!"}) EXPECT_NE(chain.Tree(text), "") << text;
  EXPECT_EQ(chain.Tree("xy!"), "");
}

TEST(GrammarMatcher, IgnoresCaseWhenToldAndKeepsTheGrammarsSpelling) {
  FixtureConfig config = Config("w");
  config.caseSensitive = 0;
  FixtureGrammar insensitive("w = \"If\";", config);
  EXPECT_EQ(insensitive.Tree("iF"), "w\n  \"If\"\n");
  FixtureGrammar sensitive("w = \"If\";", Config("w"));
  EXPECT_EQ(sensitive.Tree("iF"), "");
}

TEST(GrammarMatcher, OptionsAndRepetitionsMayMatchNothing) {
  FixtureGrammar g("r = [\"a\", \"b\"], \"a\", {e}, \"c\"; e = [\"x\"];", Config("r"));
  ASSERT_TRUE(g.ok()) << g.messages();
  // The failed option leaves no bytes; the repetition of an empty body stops.
  EXPECT_EQ(g.Tree("ac"), "r\n  \"ac\"\n");
  EXPECT_EQ(g.Tree("abaxxc"), "r\n  r sub 0\n    \"ab\"\n  \"a\"\n"
                              "  r sub 1\n    e\n      e sub 0\n        \"x\"\n"
                              "  r sub 1\n    e\n      e sub 0\n        \"x\"\n  \"c\"\n");

  FixtureGrammar tail("r = \"a\", {\"b\"};", Config("r"));
  EXPECT_EQ(tail.Tree("a"), "r\n  \"a\"\n");
}

TEST(GrammarMatcher, ExceptionRejectsOnlyAMatchEndingAtTheSamePlace) {
  // The trial runs to the end of the stream, so the exception gets a rule of its own.
  FixtureGrammar g("r = y, \"!\"; y = x - \"ab\"; x = \"abc\" | \"ab\";", Config("r"));
  ASSERT_TRUE(g.ok()) << g.messages();
  EXPECT_NE(g.Tree("abc!"), "");  // the trial ends elsewhere
  EXPECT_EQ(g.Tree("ab!"), "");   // the trial ends at the same place

  FixtureGrammar quoted("s = '\"', {anycharacter - '\"'}, '\"';", Config("s", "s"));
  EXPECT_EQ(quoted.Tree("\"a_b c\""), "s\n  \"\\\"a b c\\\"\"\n");  // the trial fails
  EXPECT_EQ(quoted.Tree("\"a\"b\""), "");
}

TEST(GrammarMatcher, AnycharacterStopsAtTreeCodesAndTheEnd) {
  FixtureGrammar g("s = '\"', {anycharacter - '\"'}, '\"';", Config("s", "s"));
  ASSERT_TRUE(g.ok()) << g.messages();
  for (char code = 1; code <= 9; code++)
    EXPECT_EQ(g.Tree(std::string("\"a") + code + "\""), "") << int(code);
  EXPECT_NE(g.Tree("\"\xe4\n\""), "");  // umlauts and line feeds are text
  EXPECT_EQ(g.Tree("\"unterminated"), "");
}

TEST(GrammarMatcher, LiteralsStopAtTheEndAndEmptyOnesAddNothing) {
  FixtureGrammar g("r = \"\", \"ab\", [\"cde\"];", Config("r"));
  ASSERT_TRUE(g.ok()) << g.messages();
  EXPECT_EQ(g.Tree("ab"), "r\n  \"ab\"\n");
  EXPECT_EQ(g.Tree("abcd"), "");
}

TEST(GrammarMatcher, SkipsSeparatorsAndCommentsBetweenElements) {
  FixtureGrammar g("r = \"a\", \"b\";", Config("r", "", "32,9", "/*,*/,{,}"));
  ASSERT_TRUE(g.ok()) << g.messages();
  struct Case {
    const char* text;
    bool matches;
  } cases[] = {
      {"a /* x */\t/**/ { y }b", true},
      {"/* first */a b", true},
      {"a/*/b", true},  // the end marker may overlap the start marker
      {"a /* b", false},  // an unterminated comment is no comment
      {"a b ", false},    // nothing is skipped after the last element
      {"a b/**/", false},
  };
  for (const Case& c : cases) EXPECT_EQ(g.Tree(c.text) != "", c.matches) << c.text;
}

TEST(GrammarMatcher, CommentEndNeverStartsBeforeTheStartMarker) {
  // The byte before the start marker and its first byte spell the end marker.
  FixtureGrammar g("r = \"a\", \"b\";", Config("r", "", "", "/*,a/"));
  ASSERT_TRUE(g.ok()) << g.messages();
  EXPECT_EQ(g.Tree("a/*ja/b"), "r\n  \"ab\"\n");
}

TEST(GrammarMatcher, ShowsTheTextFromTheFarthestPositionTried) {
  FixtureGrammar g("r = {\"a\"};", Config("r"));
  ASSERT_TRUE(g.ok()) << g.messages();
  std::string messages;
  EXPECT_EQ(g.Tree("aaa!bbb", &messages), "");
  EXPECT_EQ(messages, Mismatch("!bbb", "aaa!bbb"));

  std::string text = std::string(300, 'a') + std::string(200, 'b');
  g.Tree(text, &messages);
  EXPECT_EQ(messages, Mismatch(std::string(95, 'b'), text));
}

TEST(GrammarMatcher, HandsOverTheTreeAndStartsAfresh) {
  FixtureGrammar g("r = \"a\", r | \"b\";", Config("r", "", "", ""));
  ASSERT_TRUE(g.ok()) << g.messages();
  // Long enough to grow the buffer several times.
  std::string text = std::string(1500, 'a') + "b";
  std::string tree = g.Tree(text);
  EXPECT_EQ(tree.substr(0, 8), "r\n  \"a\"\n");
  EXPECT_EQ(TreeLength, 0);
  EXPECT_GE(MaxTreeSize, 1500 * 7);
  // The bar binds the reference and "b": r is "a" followed by r or "b".
  EXPECT_EQ(g.Tree("aab"), "r\n  \"a\"\n  r\n    \"ab\"\n");
}

TEST(GrammarMatcher, BoundsItsDepth) {
  const std::string tooDeep = "Match Depth Overflow, Increase MAX_MATCH_DEPTH!\n";
  FixtureGrammar left("r = r, \"a\" | \"a\";", Config("r"));
  ASSERT_TRUE(left.ok()) << left.messages();
  std::string messages;
  EXPECT_EQ(left.Tree("aa", &messages), "");
  EXPECT_EQ(messages, tooDeep + Mismatch("aa", "aa"));

  FixtureGrammar nested("p = \"(\", [p], \")\";", Config("p"));
  std::string text = std::string(10000, '(') + std::string(10000, ')');
  EXPECT_EQ(nested.Tree(text, &messages), "");
  EXPECT_EQ(messages.substr(0, tooDeep.size()), tooDeep);
  // A depth within the bound still matches.
  EXPECT_NE(nested.Tree(std::string(500, '(') + std::string(500, ')')), "");
}

TEST(GrammarMatcherDeathTest, UnknownElementKindIsAnInternalError) {
  FixtureGrammar g("r = \"a\";", Config("r"));
  ASSERT_TRUE(g.ok()) << g.messages();
  uint8_t* stream = const_cast<uint8_t*>(RecordStream(StartRecord));
  stream[0] = 9;
  g.Use();
  std::string tree;
  EXPECT_EQ(FatalOutputOf([&] { MatchScript(g.get(), "a", &tree); }),
            "Internal Error\nQuitting due to error\n");
}

}  // namespace

// A fixed growth step copied the whole tree every 1024 bytes; the number of distinct capacities
// a growing tree passes through shows the copies.
TEST(GrammarParseTree, GrowsGeometrically) {
  FreeTreeBuffer();
  const uint8_t byte = 'a';
  int32_t capacity = 0, growths = 0;
  for (int32_t i = 0; i < 4 << 20; i++) {
    AddTree(&byte, 1);
    if (TreeCapacity != capacity) {
      EXPECT_GT(TreeCapacity, TreeLength);
      capacity = TreeCapacity;
      growths++;
    }
  }
  EXPECT_LE(growths, 14);  // 1 KB to 8 MB
  EXPECT_EQ(pTree[0], 'a');
  EXPECT_EQ(pTree[TreeLength - 1], 'a');
  FreeTreeBuffer();
}
