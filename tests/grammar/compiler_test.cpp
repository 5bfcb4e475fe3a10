// The grammar compiler: numbering, element streams, the symbol-name block, token symbols and
// every way a grammar or its configuration can be broken.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "grammar/compiler.h"
#include "grammar/config.h"
#include "grammar/grammar.h"
#include "tests/grammar/grammar_test_support.h"
#include "tools/grammar_dev.h"

namespace {

// Only the init symbol and the token-symbol list are set here; case sensitivity, separators and
// comment markers keep the defaults that FixtureConfig gives them.
FixtureConfig Config(const std::string& init, const std::string& compressed = "") {
  FixtureConfig c;
  c.initSymbol = init;
  c.compressedSymbols = compressed;
  return c;
}

// Each bracket in a rule body becomes a sub-symbol named after its parent, numbered right after
// that parent; a nested bracket comes before its parent's next sibling, so "r sub 1 sub 0" is 3
// and "r sub 2" is 4. Top-level rules follow in source order.
TEST(GrammarCompiler, NumbersSubSymbolsDepthFirstAfterTheirRule) {
  FixtureGrammar g("r = (a), [b, (c)], {a}; a = \"x\"; b = \"y\"; c = \"z\";", Config("r"));
  ASSERT_TRUE(g.ok()) << g.messages();
  EXPECT_EQ(DescribeSymbols(*g.get()),
            "0 r = (r sub 0) , [r sub 1] , {r sub 2}\n"
            "1 r sub 0 = a\n"
            "2 r sub 1 = b , (r sub 1 sub 0)\n"
            "3 r sub 1 sub 0 = c\n"
            "4 r sub 2 = a\n"
            "5 a = \"x\"\n"
            "6 b = \"y\"\n"
            "7 c = \"z\"\n");
  // After compiling, StartRecord points at the record of the init symbol.
  EXPECT_EQ(RecordName(StartRecord), std::string("r"));
}

TEST(GrammarCompiler, NameBlockHoldsEveryNameInIndexOrder) {
  FixtureGrammar g("top = [x]; x = \"1\";", Config("top"));
  ASSERT_TRUE(g.ok()) << g.messages();
  // The names are stored back to back, each ending in zero: 4 + 10 + 2 = 16 bytes, and the
  // literal's own zero makes sizeof 17.
  const char expected[] = "top\0top sub 0\0x\0";  // and the extra zero byte
  const Grammar& grammar = *g.get();
  ASSERT_EQ(grammar.SymbolNamesSize, int32_t(sizeof expected));
  EXPECT_EQ(memcmp(grammar.pGrammarSymbolNames, expected, sizeof expected), 0);
  // Each pointer is the offset of a name: "top\0" takes 4 bytes, so name 1 starts at 4, and "top
  // sub 0\0" takes 10 more, so name 2 starts at 14.
  EXPECT_EQ(grammar.SymbolPointer[0], 0);
  EXPECT_EQ(grammar.SymbolPointer[1], 4);
  EXPECT_EQ(grammar.SymbolPointer[2], 14);
}

// A single-quoted literal may hold double quotes, which are shown escaped. A number becomes one
// byte, its low eight bits: 300 - 256 = 44 gives ',', and 4294967361 = 2^32 + 65 gives 'A'. Blanks
// inside a name are dropped, so "ab cd" refers to abcd.
TEST(GrammarCompiler, CompilesTheNotationIntoElements) {
  struct Case {
    const char* grammar;
    const char* symbols;
  } cases[] = {
      {"x = \"a b(\";", "0 x = \"a b(\"\n"},
      {"x = 'say \"hi\"';", "0 x = \"say \\\"hi\\\"\"\n"},
      {"x = \"\";", "0 x = \"\"\n"},
      {"x = 10;", "0 x = \"\\x0a\"\n"},
      {"x = 300;", "0 x = \",\"\n"},
      {"x = 4294967361;", "0 x = \"A\"\n"},
      {"x = anycharacter - \"q\", \"e\";", "0 x = anycharacter - \"q\" , \"e\"\n"},
      {"x = \"a\" | \"b\" | \"c\";", "0 x = \"a\" | \"b\" | \"c\"\n"},
      {"x = ab cd; abcd = \"1\";", "0 x = abcd\n1 abcd = \"1\"\n"},
  };
  for (const Case& c : cases) {
    FixtureGrammar g(c.grammar, Config("x"));
    ASSERT_TRUE(g.ok()) << c.grammar << "\n" << g.messages();
    EXPECT_EQ(DescribeSymbols(*g.get()), c.symbols) << c.grammar;
  }
}

// Newlines, tabs, CR LF and blanks between the parts of the notation must give the same symbols as
// the tight form.
TEST(GrammarCompiler, LayoutDoesNotChangeTheStream) {
  FixtureGrammar spread("x =\n  a ,\t[ b ]\r\n  | c ;\n a=\"1\"; b = \"2\" ;c=\"3\";", Config("x"));
  FixtureGrammar tight("x=a,[b]|c;a=\"1\";b=\"2\";c=\"3\";", Config("x"));
  ASSERT_TRUE(spread.ok() && tight.ok());
  EXPECT_EQ(DescribeSymbols(*spread.get()), DescribeSymbols(*tight.get()));
}

// The name is resolved to the built-in even though the grammar also defines a rule with that name.
TEST(GrammarCompiler, AnycharacterResolvesToTheBuiltIn) {
  // Even a rule of that name does not take the reference.
  FixtureGrammar g("x = anycharacter; anycharacter = \"a\";", Config("x"));
  ASSERT_TRUE(g.ok()) << g.messages();
  // The stream is read in 4-byte words: an element kind, then its operand.
  const uint8_t* stream = RecordStream(StartRecord);
  EXPECT_EQ(ReadWord(stream), uint32_t(Reference));
  EXPECT_EQ(ReadWord(stream + 4), ANYCHARACTER_REFERENCE);
}

// Each repeat has three references to y that are not preceded by a comma or bar. With 200 repeats
// there are 600, and the compile must still succeed with the start record named x.
TEST(GrammarCompiler, HoldsReferencesThatNoCountedCharacterAnnounces) {
  // A name right after a bracket or a literal has no comma or bar of its own.
  std::string body;
  for (int i = 0; i < 200; i++) body += "(y)y\"q\"y";
  FixtureGrammar g("x = " + body + "; y = \"1\";", Config("x"));
  ASSERT_TRUE(g.ok()) << g.messages();
  EXPECT_EQ(strcmp(RecordName(StartRecord), "x"), 0);
}

// The body has 101 number-and-name pairs joined by 100 bars.
TEST(GrammarCompiler, HoldsTheDensestStream) {
  // A one-digit number, a name and a bar: seven bytes of stream per character.
  std::string body;
  for (int i = 0; i < 100; i++) body += "1y|";
  FixtureGrammar g("x=" + body + "1y;y=\"1\";", Config("x"));
  ASSERT_TRUE(g.ok()) << g.messages();
}

// The token list may have blanks, tabs and a trailing comma around its names and gives the same
// result as the tight list. Listed symbols are described with "token", and unlisted ones (b) are
// not.
TEST(GrammarCompiler, MarksTokenSymbolsWithBlanksAroundTheirNames) {
  const char* grammar = "x = a, b, c; a = \"1\"; b = \"2\"; c = \"3\";";
  FixtureGrammar spaced(grammar, Config("x", " a ,\tc ,"));
  FixtureGrammar tight(grammar, Config("x", "a,c"));
  ASSERT_TRUE(spaced.ok() && tight.ok()) << spaced.messages() << tight.messages();
  EXPECT_EQ(DescribeSymbols(*spaced.get()), DescribeSymbols(*tight.get()));
  EXPECT_EQ(DescribeSymbols(*tight.get()),
            "0 x = a , b , c\n1 a token = \"1\"\n2 b = \"2\"\n3 c token = \"3\"\n");
}

// Errors in the notation, including a duplicate rule or a rule with no name, print only the
// generic message. Errors found afterwards print the "Checking References" line first. Every
// failure must leave GrammarTree null.
TEST(GrammarCompiler, RejectsBrokenGrammarsWithTheirMessages) {
  const std::string notation = "Error while processing Grammar\n";
  const std::string checked = "Checking References\n";
  struct Case {
    const char* grammar;
    const char* init;
    const char* compressed;
    std::string messages;
  } cases[] = {
      {"", "x", "", notation},
      {"x = \"a\"", "x", "", notation},
      {"x : \"a\";", "x", "", notation},
      {"x = \"a;", "x", "", notation},
      {"x = (\"a\";", "x", "", notation},
      {"x = (\"a\"];", "x", "", notation},
      {"x = \"a\" . \"b\";", "x", "", notation},
      {"x = \"a\" |;", "x", "", notation},
      {"x = \"a\" -;", "x", "", notation},
      {"x = [\"a\" |];", "x", "", notation},
      {"x = \"a\"; x = \"b\";", "x", "", notation},
      {"= \"q\";", "x", "", notation},
      {"x = \"a\"; = \"q\";", "x", "", notation},
      {"x = y;", "x", "", checked + "Coult not find Symbol y\n"},
      {"x = \"a\";", "", "", checked + "Could not read InitSymbol from Config File\n"},
      {"x = \"a\";", "z", "", checked + "Could not find Init Rule\n"},
      {"x = \"a\";", "x", "x, q", checked + "Could not find Symbol q\n"},
  };
  for (const Case& c : cases) {
    FixtureGrammar g(c.grammar, Config(c.init, c.compressed));
    EXPECT_FALSE(g.ok()) << c.grammar;
    EXPECT_EQ(g.messages(), c.messages) << c.grammar;
    EXPECT_EQ(g.get()->GrammarTree, nullptr) << c.grammar;
  }
}

// A rule whose body nests brackets of every kind this deep around one literal.
std::string NestedGrammar(int32_t depth) {
  // The brackets cycle through the three kinds, and the closers are prepended so they mirror the
  // openers. Depth 4 gives x = ([{("a")}]);.
  const char opening[] = "([{", closing[] = ")]}";
  std::string open, close;
  for (int32_t i = 0; i < depth; i++) {
    open += opening[i % 3];
    close = closing[i % 3] + close;
  }
  return "x = " + open + "\"a\"" + close + ";";
}

// Compiling grows with the cube of the nesting: a grammar one level past the limit is refused
// before that work, one at the limit compiles whole.
TEST(GrammarCompiler, NestsBracketsUpToTheLimit) {
  // The rule at the limit gives one line per bracket plus the rule itself.
  FixtureGrammar deepest(NestedGrammar(MAX_GRAMMAR_DEPTH), Config("x"));
  ASSERT_TRUE(deepest.ok()) << deepest.messages();
  // The rule and one sub-symbol per bracket.
  std::string symbols = DescribeSymbols(*deepest.get());
  EXPECT_EQ(std::count(symbols.begin(), symbols.end(), '\n'), MAX_GRAMMAR_DEPTH + 1);
  // One level deeper is refused: it prints the depth message before the generic one and keeps no
  // tree.
  FixtureGrammar tooDeep(NestedGrammar(MAX_GRAMMAR_DEPTH + 1), Config("x"));
  EXPECT_FALSE(tooDeep.ok());
  EXPECT_EQ(tooDeep.messages(),
            "Grammar Depth Overflow, Increase MAX_GRAMMAR_DEPTH!\n"
            "Error while processing Grammar\n");
  EXPECT_EQ(tooDeep.get()->GrammarTree, nullptr);
}

// An entry above 255 keeps its low byte, so 288 - 256 = 32 is a blank. An empty entry ends the
// list, so in "32,,9" the 9 is never read.
TEST(GrammarConfig, ReadsSeparatorBytesAsLowEightBits) {
  struct Case {
    const char* list;
    std::string bytes;
  } cases[] = {
      {"", ""},
      {"9, 10,13,32", "\t\n\r "},
      {"288", " "},
      {"32,,9", " "},
  };
  for (const Case& c : cases) {
    // The Grammar starts zeroed because ConfigureGrammar fills in only the separators and comment
    // markers.
    Grammar g = {};
    ASSERT_EQ(ConfigureGrammar(&g, 1, c.list, ""), 0);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(g.Separators), size_t(g.SeparatorCount)),
              c.bytes)
        << c.list;
    // UnloadGrammar prints, so its output is captured to keep the test log quiet.
    CAPTURE_STDOUT(UnloadGrammar(&g));
  }
}

TEST(GrammarConfig, TakesCommentMarkersOnlyInPairs) {
  struct Case {
    const char* list;
    int result;
  } cases[] = {
      {"", 0}, {"/*,*/", 0}, {"/*,*/,,//", 0}, {"/*", 1}, {"/*,*/,//", 1}, {"/*,,*/", 1},
  };
  for (const Case& c : cases) {
    Grammar g = {};
    EXPECT_EQ(ConfigureGrammar(&g, 1, "", c.list), c.result) << c.list;
    CAPTURE_STDOUT(UnloadGrammar(&g));
  }
}

}  // namespace
