// The compiler's two passes: what a compiled script keeps, its numbers and texts, and the names
// the second pass turns into list indexes.
#include "script/compiler.h"

#include <gtest/gtest.h>

#include <cstring>

#include "base/allocator.h"
#include "base/print.h"
#include "base/run_state.h"
#include "grammar/parse_tree.h"
#include "script/interpreter.h"
#include "script/symbols.h"
#include "tests/base/log_probe.h"
#include "tests/grammar/grammar_test_support.h"
#include "tests/script/script_test_support.h"
#include "tools/grammar_dev.h"
#include "tools/script_dev.h"

namespace {

using namespace ZUV_RT;

// Describe prints one line per kept node, indented two spaces for each level, with a string's text
// in quotes and a val's number after '#'. Grammar symbols the first pass drops, such as statement
// and assignment, never appear, so valset sits directly under order_block. The literal -5 stays
// one val holding a negative number, and (a + 1) * 2 nests the parenthesised sum as the outer
// eval_expression's first operand.
TEST(Compiler, PrintsASmallScriptNodeByNode) {
  EXPECT_EQ(Describe(Compile("if (a > -5) { b = (a + 1) * 2; } else { b = 'x'; }")),
            "order_block\n"
            "  if_conditional_order\n"
            "    if_block\n"
            "      condition_all\n"
            "        condition_types\n"
            "          condition\n"
            "            variable\n"
            "              identifier\n"
            "                \"a\"\n"
            "            compare_operator\n"
            "              \">\"\n"
            "            val\n"
            "              #-5\n"
            "      order_block\n"
            "        valset\n"
            "          variablepointer\n"
            "            identifier\n"
            "              \"b\"\n"
            "          eval_expression\n"
            "            eval_expression\n"
            "              variable\n"
            "                identifier\n"
            "                  \"a\"\n"
            "              operator\n"
            "                \"+\"\n"
            "              val\n"
            "                #1\n"
            "            operator\n"
            "              \"*\"\n"
            "            val\n"
            "              #2\n"
            "    else_block\n"
            "      order_block\n"
            "        valset\n"
            "          variablepointer\n"
            "            identifier\n"
            "              \"b\"\n"
            "          string\n"
            "            \"x\"\n");
}

// The compiled form of the script's one statement, below its order_block and valset.
std::string Value(const std::string& script) {
  // Wrapping the value as the right side of an assignment to a gives every case the same fixed
  // head, so the value's own nodes are whatever follows it, each indented four spaces because it
  // sits under valset.
  std::string text = Describe(Compile("a = " + script + ";"));
  std::string head =
      "order_block\n  valset\n    variablepointer\n      identifier\n        \"a\"\n";
  // A tree of another shape fails here and names the script, instead of the text being cut at the
  // wrong place.
  EXPECT_EQ(text.substr(0, head.size()), head) << script;
  return text.substr(head.size());
}

// Leading zeros vanish (0042 gives 42), an underscore in a double-quoted text becomes a space,
// single quotes let a text hold double quotes and an apostrophe survives inside double quotes. An
// empty text leaves a string node with no text line, and the byte 0xe4 comes through unchanged,
// printed escaped by Describe.
TEST(Compiler, ValuesBecomeNumbersAndTextsWithoutQuotes) {
  struct ValueCase {
    const char* script;
    const char* compiled;
  } cases[] = {
      {"0042", "    val\n      #42\n"},
      {"-7", "    val\n      #-7\n"},
      {"\"Wort\"", "    string\n      \"Wort\"\n"},
      {"\"zwei_Worte\"", "    string\n      \"zwei Worte\"\n"},
      {"'sagt \"ja\"'", "    string\n      \"sagt \\\"ja\\\"\"\n"},
      {"\"it's\"", "    string\n      \"it's\"\n"},
      {"\"\"", "    string\n"},
      {"\"K\xe4lte\"", "    string\n      \"K\\xe4lte\"\n"},
      // a node without a handler (value, operand) goes, its child with its text stays in place
      {"b", "    variable\n      identifier\n        \"b\"\n"},
  };
  for (const ValueCase& c : cases) EXPECT_EQ(Value(c.script), c.compiled) << c.script;
}

// The argument nodes of the call node at p, one word each: #index for a number, the text of a
// string, the node's name otherwise.
std::string Arguments(const uint8_t* p) {
  // A node's value is the offset of its symbol's name in this one block of names, so names +
  // ElementValue(p) is that name as a C string.
  const char* names = BoundGrammar()->pGrammarSymbolNames;
  std::string out;
  // Starting past the call node's own header, each child is stepped over whole by SkipScript,
  // which gives the length of the subtree at p, until the byte that closes the call node.
  for (p += TREE_NODE_HEADER; *p != TREE_CLOSE; p += SkipScript(p, 0)) {
    std::string name = names + ElementValue(p);
    const uint8_t* content = p + TREE_NODE_HEADER;
    // A val's number follows its header and is read with ElementValue; a string's text is read up
    // to its terminating zero byte.
    if (name == "val")
      out += "#" + std::to_string(ElementValue(content)) + " ";
    else if (name == "string")
      out += std::string("'") + reinterpret_cast<const char*>(content) + "' ";
    else
      out += name + " ";
  }
  return out;
}

// Every argument position that names a record, and beside them arguments that stay as they
// are: numbers, variables, texts in other positions or of other built-ins.
TEST(Compiler, NamesInBuiltinArgumentsBecomeListIndexes) {
  // Each case pairs a call with the argument words Arguments gives after both passes. A name
  // becomes #index only in a position that takes a record: func_max keeps 'Elf' as text,
  // func_addfeat_a turns its first name into #2 but keeps its second, and func_addbonus turns only
  // its third argument, "Moral", into #0. Numbers pass unchanged, and b shows as a variable in a
  // call's value but as a variablepointer in func_addbonus.
  struct CallCase {
    const char* call;
    const char* arguments;
  } values[] =
      {
          {"func_featpresent(\"Power_Attack\")", "#1 "},
          {"func_featpresent(3)", "#3 "},
          {"func_featpresent(b)", "variable "},
          {"func_israce(\"Elf\")", "#1 "},
          {"func_isclass(\"Kleriker\")", "#2 "},
          {"func_getskilllevel(\"Klettern\")", "#0 "},
          {"func_max(\"Elf\", 2)", "'Elf' #2 "},
      },
    statements[] = {
        {"func_addfeat_a(\"Cleave\", \"Langschwert\")", "#2 'Langschwert' "},
        {"func_addfeat_b(\"Dodge\")", "#3 "},
        {"func_addfeat_c(\"Alertness\", 4)", "#0 #4 "},
        {"func_addfeat_d(\"Dodge\", \"Alertness\")", "#3 #0 "},
        {"func_boostskill_a(\"Springen\", 2)", "#1 #2 "},
        {"func_boostskill_d(2, \"Glueck\")", "#2 #1 "},
        {"func_boostskill_e(\"Schwimmen\", 3, \"Ausweichen\")", "#2 #3 #2 "},
        {"func_spelldc_a(\"Hervorrufung\", 1)", "#1 #1 "},
        {"func_addbonus(b, 2, \"Moral\", \"Segen\")", "variablepointer #2 #0 'Segen' "},
        {"func_appendtext_a(\"Dodge\")", "'Dodge' "},
    };
  // In an assignment the call is the valset's second child.
  for (const CallCase& c : values) {
    // order_block, valset and its variablepointer come first
    std::string compiled = Compile(std::string("a = ") + c.call + ";");
    // Two headers, order_block's and valset's, lead to the variablepointer; SkipScript then steps
    // over that whole subtree to reach the call node.
    const uint8_t* p = reinterpret_cast<const uint8_t*>(compiled.data()) + 2 * TREE_NODE_HEADER;
    EXPECT_EQ(Arguments(p + SkipScript(p, 0)), c.arguments) << c.call;
  }
  for (const CallCase& c : statements) {
    // A lone call statement is order_block's first child, one header in.
    std::string compiled = Compile(std::string(c.call) + ";");
    const uint8_t* p = reinterpret_cast<const uint8_t*>(compiled.data());
    EXPECT_EQ(Arguments(p + TREE_NODE_HEADER), c.arguments) << c.call;
  }
}

// An empty name has no text of its own; it still goes to its list's look-up (which ends the
// program for a name it does not know) instead of reading as index 0.
std::string LookedUpName;
// Records the name it is given and answers 5 for every name, so an argument that went through this
// look-up reads #5 while one that did not keeps another number.
int32_t RecordLookUp(const char* name) {
  LookedUpName = name;
  return 5;
}

TEST(Compiler, EmptyNamesInBuiltinArgumentsAreLookedUp) {
  const struct {
    const char* statement;
    NameList list;
    const char* arguments;
  } cases[] = {
      {"a = func_featpresent(\"\");", LIST_FEATS, "#5 "},
      {"a = func_israce('');", LIST_RACES, "#5 "},
      {"func_boostskill_e('', 3, \"Ausweichen\");", LIST_SKILLS, "#5 #3 #2 "},
  };
  for (const auto& c : cases) {
    Grammar* g = BoundGrammar();
    // Only this case's list is routed to RecordLookUp; the other lists are not touched here.
    ScriptNameLookups[c.list] = RecordLookUp;
    // Any text but the empty one would do: LookedUpName becomes "" only if RecordLookUp ran and
    // was passed the empty name.
    LookedUpName = "none";
    std::string compiled;
    bool matched = false;
    CAPTURE_STDOUT(matched = CompileScript(g, c.statement, &compiled));
    BoundGrammar();
    ASSERT_TRUE(matched) << c.statement;
    EXPECT_EQ(LookedUpName, "") << c.statement;
    const uint8_t* p = reinterpret_cast<const uint8_t*>(compiled.data());
    // an assignment's order_block, valset and variablepointer come first
    if (c.statement[0] == 'a') {
      p += 2 * TREE_NODE_HEADER;
      p += SkipScript(p, 0);
    } else {
      p += TREE_NODE_HEADER;
    }
    // In the third case "Ausweichen" still reads #2 and LookedUpName ends empty, so that third
    // argument does not go through LIST_SKILLS's look-up.
    EXPECT_EQ(Arguments(p), c.arguments) << c.statement;
  }
}

TEST(Compiler, TracesWhatTheFirstPassKeeps) {
  Grammar* g = BoundGrammar();
  std::string compiled;
  // The levels are saved and restored around the run so the trace turned on here does not reach
  // the output of later tests.
  int32_t console = ConsoleThreshold;
  int32_t trace = TraceThreshold;
  ConsoleThreshold = TraceThreshold = 2;
  DebugOutput = 1;
  std::string printed = CAPTURE_STDOUT(CompileScript(g, "a++;", &compiled));
  DebugOutput = 0;
  ConsoleThreshold = console;
  TraceThreshold = trace;
  // The first pass prints a pair of lines for each grammar symbol it walks: "Skipping" symbols
  // such as statement and assignment are dropped from the tree, "Using" symbols such as
  // order_block and valincrement are kept, and only identifier and increment_operator keep their
  // text.
  EXPECT_EQ(printed,
            "Splitting Script\n"
            "Skipping Text for script\nSkipping Symbol: script\n"
            "Skipping Text for script sub 1\nSkipping Symbol: script sub 1\n"
            "Skipping Text for order_block\nUsing Symbol: order_block\n"
            "Skipping Text for statement\nSkipping Symbol: statement\n"
            "Skipping Text for statement sub 0\nSkipping Symbol: statement sub 0\n"
            "Skipping Text for simple_statement\nSkipping Symbol: simple_statement\n"
            "Skipping Text for assignment\nSkipping Symbol: assignment\n"
            "Skipping Text for valincrement\nUsing Symbol: valincrement\n"
            "Skipping Text for variablepointer\nUsing Symbol: variablepointer\n"
            "Using Text for identifier\nUsing Symbol: identifier\n"
            "Using Text for increment_operator\nUsing Symbol: increment_operator\n"
            "Script Matches Grammar\n");
}

TEST(Compiler, FirstPassReplacesTheTreeBlock) {
  Grammar* g = BoundGrammar();
  std::string tree;
  bool matched = false;
  CAPTURE_STDOUT(matched = MatchScript(g, "a = func_featpresent(\"Dodge\");", &tree));
  ASSERT_TRUE(matched);
  // LiveSince counts the allocations made from this id on that are still live, so taking it before
  // the copy lets the last check cover every block either pass makes.
  int32_t firstId = AllocNextId();
  uint8_t* block = static_cast<uint8_t*>(mallocloga(tree.size(), "test-tree"));
  memcpy(block, tree.data(), tree.size());
  uint8_t* original = block;
  // OptimizeScript takes the block by address: the block passed in is freed, leaving the allocator
  // no record of it, and block is set to a new allocation under the pass's own tag.
  int32_t length = OptimizeScript(&block, int32_t(tree.size()), g);
  EXPECT_EQ(RecordOf(original), nullptr);
  ASSERT_NE(RecordOf(block), nullptr);
  EXPECT_STREQ(RecordOf(block)->tag, "OptimizeScript-pNewScript");
  // The returned length is the whole tree's extent and stays within MaxTreeSize.
  EXPECT_EQ(length, SkipScript(block, 0));
  EXPECT_GE(MaxTreeSize, length);
  // After the first pass the record is still the text "Dodge".
  EXPECT_EQ(Describe(std::string(reinterpret_cast<const char*>(block), size_t(length))),
            "order_block\n  valset\n    variablepointer\n      identifier\n        \"a\"\n"
            "    func_featpresent\n      string\n        \"Dodge\"\n");
  // The second pass puts list index 3 in place of the text and replaces the block once more, under
  // a second tag.
  OptimizeScript2(g->pGrammarSymbolNames, nullptr, &block);
  ASSERT_NE(RecordOf(block), nullptr);
  EXPECT_STREQ(RecordOf(block)->tag, "OptimizeScript2B-pScript");
  EXPECT_EQ(
      Describe(std::string(reinterpret_cast<const char*>(block), size_t(SkipScript(block, 0)))),
      "order_block\n  valset\n    variablepointer\n      identifier\n        \"a\"\n"
      "    func_featpresent\n      val\n        #3\n");
  freeloga(block);
  // Zero live allocations show each pass freed the block it replaced and left nothing else behind.
  EXPECT_EQ(LiveSince(firstId), 0);
}

TEST(Compiler, CompilingAndRunningLeaveNothingAllocated) {
  BoundGrammar();
  // A work buffer kept between compiles is freed only by ReleaseTreeBuffer, so it is released
  // before the id is taken and again before the count.
  ReleaseTreeBuffer();
  int32_t firstId = AllocNextId();
  {
    Compile("a = func_featpresent(\"Cleave\");");
    std::string compiled = Compile("for (i = 0; i < 3; i++) { if (i != 1) { s += i; } }");
    RunCompiled(compiled);
    // The loop runs for i = 0, 1 and 2 and adds all but 1, so s ends at 0 + 2 = 2 and i at 3.
    EXPECT_EQ(DescribeRegisters(), Registers("i=3 s=2"));
  }
  ReleaseTreeBuffer();
  EXPECT_EQ(LiveSince(firstId), 0);
}

// A val directly inside a kept node grows from one byte of text to a number of five: the first
// pass has room for that whatever the grammar.
TEST(Compiler, FirstPassHasRoomForNumbersLongerThanTheirText) {
  // The fixture grammar is a list of four vals, each one of the texts 1 to 3, with val listed as
  // compressed, so every val sits directly inside the kept list.
  FixtureConfig config;
  config.initSymbol = "list";
  config.compressedSymbols = "val";
  FixtureGrammar fixture("list = val, val, val, val; val = \"1\" | \"2\" | \"3\";", config);
  ASSERT_TRUE(fixture.ok()) << fixture.messages();
  fixture.Use();
  // The script symbol tables are rebuilt for the fixture grammar so the first pass works with its
  // symbols, and are freed again at the end of the test.
  FreeScriptSymbols();
  ASSERT_EQ(InitScriptSymbols(fixture.get()), 0);
  std::string tree;
  bool matched = false;
  CAPTURE_STDOUT(matched = MatchScript(fixture.get(), "1231", &tree));
  ASSERT_TRUE(matched);
  uint8_t* block = static_cast<uint8_t*>(mallocloga(tree.size(), "test-tree"));
  memcpy(block, tree.data(), tree.size());
  int32_t length = OptimizeScript(&block, int32_t(tree.size()), fixture.get());
  // Each val's single byte of text becomes a number, so the optimised tree is longer than the
  // matched one.
  EXPECT_GT(size_t(length), tree.size());
  EXPECT_EQ(DescribeTree(*fixture.get(), block, length),
            "val\n  #1\nval\n  #2\nval\n  #3\nval\n  #1\n");
  freeloga(block);
  FreeScriptSymbols();
}

// Names of one or two letters grow into numbers of five bytes; a script longer than the work
// buffer still fits.
TEST(Compiler, SecondPassNeverWritesPastItsBuffer) {
  Grammar* g = BoundGrammar();
  // The record name has two letters, so its text is shorter than the number it turns into.
  std::string call = Node("func_featpresent", {Node("string", {"Ki"})});
  std::string script = Node("order_block", {});
  // Node closes every node it builds; dropping that last byte leaves order_block open for the
  // calls appended below, and the close is added back after them.
  script.pop_back();
  // Two calls more than MaxTreeSize would hold put the script past the work buffer before it
  // grows: with a limit of 1000 bytes and a call of 20, 1000 / 20 + 2 gives 52 calls, 1040 bytes.
  int32_t calls = MaxTreeSize / int32_t(call.size()) + 2;
  for (int32_t i = 0; i < calls; i++) script += call;
  script += char(TREE_CLOSE);
  uint8_t* block = static_cast<uint8_t*>(mallocloga(script.size(), "test-script"));
  memcpy(block, script.data(), script.size());
  OptimizeScript2(g->pGrammarSymbolNames, nullptr, &block);
  // Every "Ki" comes back as list index 4.
  std::string converted = Node("func_featpresent", {Node("val", {Number(4)})});
  std::string expected = Node("order_block", {});
  expected.pop_back();
  for (int32_t i = 0; i < calls; i++) expected += converted;
  expected += char(TREE_CLOSE);
  // Both the input and the expected output exceed MaxTreeSize, so a byte-for-byte match of the
  // whole result shows no call was cut off or overwritten.
  EXPECT_GT(expected.size(), size_t(MaxTreeSize));
  ASSERT_EQ(SkipScript(block, 0), int32_t(expected.size()));
  EXPECT_EQ(memcmp(block, expected.data(), expected.size()), 0);
  freeloga(block);
}

}  // namespace
