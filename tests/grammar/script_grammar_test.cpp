// Our script grammar (Build/script.bnf): the symbols the script engine binds, the tree shapes
// its handlers walk, the scripts it rejects and its cost on deep nesting.
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

#include "grammar/grammar.h"
#include "grammar/matcher.h"
#include "tests/grammar/bound_symbols.h"
#include "tests/grammar/grammar_test_support.h"
#include "tools/grammar_dev.h"

namespace {

// Every test shares the script grammar ScriptGrammar loads once, which also makes it the grammar
// matches start from; SetUp only fetches it and stops the test when it could not be loaded.
class ScriptGrammarTest : public testing::Test {
 protected:
  void SetUp() override {
    g_ = ScriptGrammar();
    ASSERT_NE(g_, nullptr);
  }

  // The kept shape of a matching script, or "no match" and the matcher's message.
  std::string Shape(const std::string& script) {
    std::string tree;
    std::string printed = CAPTURE_STDOUT(matched_ = MatchScript(g_, script, &tree));
    // A match returns its kept shape and a failure "no match: " with the captured output, so a
    // rejected script can never equal an expected shape; an empty string means a match that kept
    // no node.
    return matched_ ? KeptShape(*g_, tree) : "no match: " + printed;
  }

  Grammar* g_ = nullptr;
  bool matched_ = false;
};

// Names are zero-ended strings stored back to back and ended by an empty one, so the loop steps
// past each name and its zero until it meets a zero first byte.
std::set<std::string> SymbolNames(const Grammar& g) {
  std::set<std::string> names;
  for (const char* n = g.pGrammarSymbolNames; *n; n += strlen(n) + 1) names.insert(n);
  return names;
}

// A variable's and a number's shapes, to keep the expectations readable.
std::string Var(const std::string& name) { return "(variable (identifier \"" + name + "\"))"; }
std::string Ptr(const std::string& name) {
  return "(variablepointer (identifier \"" + name + "\"))";
}
std::string Val(const std::string& text) { return "(val \"" + text + "\")"; }
// KeptShape quotes a node's text, and a string's text includes the script's own quotes, so
// Str("Elf") gives (string ""Elf"").
std::string Str(const std::string& text) { return "(string \"\"" + text + "\"\")"; }
std::string Cond(const std::string& a, const std::string& op, const std::string& b) {
  // Even a single comparison passes through condition_all and condition_types, so each condition
  // in the expectations carries both levels.
  return "(condition_all (condition_types (condition " + a + " (compare_operator \"" + op +
         "\") " + b + ")))";
}
std::string Block(const std::string& statements) { return "(order_block " + statements + ")"; }

TEST_F(ScriptGrammarTest, DefinesEverySymbolTheEngineBinds) {
  std::set<std::string> names = SymbolNames(*g_);
  std::set<std::string> bound(std::begin(BOUND_SYMBOL_NAMES), std::end(BOUND_SYMBOL_NAMES));
  // A changed size of the bound-name table shows up here before any name check runs.
  EXPECT_EQ(bound.size(), 53u);
  for (const std::string& name : bound) EXPECT_EQ(names.count(name), 1u) << name;
  // The engine's handler tables give every name four bytes of its own.
  for (const std::string& name : names) EXPECT_GE(name.size(), 3u) << name;
}

TEST_F(ScriptGrammarTest, MarksTheTokensCompressed) {
  const std::set<std::string> tokens = {"string", "identifier", "val", "operator",
                                        "compare_operator", "setting_operator",
                                        "increment_operator", "condition_link",
                                        "condition_inverse"};
  // Records follow one another in the same order as the names, so the first record belongs to the
  // first name.
  const uint8_t* record = g_->GrammarTree;
  for (const char* n = g_->pGrammarSymbolNames; *n; n += strlen(n) + 1) {
    // The count is 0 or 1, which is exactly the flag expected: 1 only for the nine token symbols.
    EXPECT_EQ(RecordCompressed(record), int32_t(tokens.count(n))) << n;
    const uint8_t* e = RecordStream(record);
    while (ReadWord(e) != RuleEnd) e = SkipElement(e);
    // Elements are skipped one by one up to the RuleEnd word; the next record starts four bytes
    // after it.
    record = e + 4;
  }
}

// Each of these matches but keeps no node, so the shape is empty rather than "no match".
TEST_F(ScriptGrammarTest, EmptyScriptKeepsNoNode) {
  for (const char* script : {";", "", " ; ", "/* nothing */;"})
    EXPECT_EQ(Shape(script), "") << script;
}

// Plain "=" gives valset, a compound operator gives valseta with its setting_operator node, and
// "++" or "--" gives valincrement; a target is a variablepointer while a read is a variable, and
// "-7" stays one val.
TEST_F(ScriptGrammarTest, ShapesAssignments) {
  struct Case {
    std::string script, shape;
  } cases[] = {
      {"ST = 5;", Block("(valset " + Ptr("ST") + " " + Val("5") + ")")},
      {"a = -7;", Block("(valset " + Ptr("a") + " " + Val("-7") + ")")},
      {"x = y - 1;", Block("(valset " + Ptr("x") + " (eval_expression " + Var("y") +
                           " (operator \"-\") " + Val("1") + "))")},
      {"x = (y % 2) * (3 / z);",
       Block("(valset " + Ptr("x") + " (eval_expression (eval_expression " + Var("y") +
             " (operator \"%\") " + Val("2") + ") (operator \"*\") (eval_expression " +
             Val("3") + " (operator \"/\") " + Var("z") + ")))")},
      {"i++; i--;", Block("(valincrement " + Ptr("i") + " (increment_operator \"++\")) "
                          "(valincrement " + Ptr("i") + " (increment_operator \"--\"))")},
  };
  // Each bracketed operation becomes its own eval_expression, nested inside the one that uses it.
  for (const Case& c : cases) EXPECT_EQ(Shape(c.script), c.shape) << c.script;
  // Each compound operator keeps its spelling in the setting_operator node.
  for (const char* op : {"+=", "-=", "*=", "/=", "%="})
    EXPECT_EQ(Shape(std::string("AC ") + op + " 2;"),
              Block("(valseta " + Ptr("AC") + " (setting_operator \"" + op + "\") " +
                    Val("2") + ")"))
        << op;
}

// An if with its else-ifs forms one if_conditional_order with an if_block per condition and a
// final else_block; while reuses if_block; for keeps its start, condition, step and body in that
// order.
TEST_F(ScriptGrammarTest, ShapesControlStructures) {
  std::string set1 = Block("(valset " + Ptr("b") + " " + Val("1") + ")");
  std::string set2 = Block("(valset " + Ptr("b") + " " + Val("2") + ")");
  std::string set3 = Block("(valset " + Ptr("b") + " " + Val("3") + ")");
  struct Case {
    std::string script, shape;
  } cases[] = {
      {"if (a == 1) { b = 1; }",
       Block("(if_conditional_order (if_block " + Cond(Var("a"), "==", Val("1")) + " " + set1 +
             "))")},
      {"if (a == 1) { b = 1; } else if (a != 2) { b = 2; } else { b = 3; }",
       Block("(if_conditional_order (if_block " + Cond(Var("a"), "==", Val("1")) + " " + set1 +
             ") (if_block " + Cond(Var("a"), "!=", Val("2")) + " " + set2 + ") (else_block " +
             set3 + "))")},
      {"while (i < 3) { b = 1; }",
       Block("(while_structure (if_block " + Cond(Var("i"), "<", Val("3")) + " " + set1 + "))")},
      {"for (i = 0; i <= 3; i++) { b = 1; }",
       Block("(for_structure (valset " + Ptr("i") + " " + Val("0") + ") " +
             Cond(Var("i"), "<=", Val("3")) + " (valincrement " + Ptr("i") +
             " (increment_operator \"++\")) " + set1 + ")")},
      {"alleq { b = 1; }", Block("(alleq_order " + set1 + ")")},
  };
  for (const Case& c : cases) EXPECT_EQ(Shape(c.script), c.shape) << c.script;
}

TEST_F(ScriptGrammarTest, ShapesConditions) {
  std::string a = "(condition_types (condition " + Var("a") + " (compare_operator \">\") " +
                  Val("1") + "))";
  std::string b = "(condition_types (condition " + Var("b") + " (compare_operator \">=\") " +
                  Val("2") + "))";
  // "!" leaves a condition_inverse node without text, at the front of the condition it negates.
  std::string notC = "(condition_types (condition (condition_inverse) " + Var("c") +
                     " (compare_operator \"==\") " + Val("3") + "))";
  std::string body = " " + Block("(valset " + Ptr("x") + " " + Val("1") + ")");
  struct Case {
    std::string condition, shape;
  } cases[] = {
      // A chain nests to the right: a condition, a link and a further condition_all.
      {"a > 1 & b >= 2 | !(c == 3)",
       "(condition_all " + a + " (condition_link \"&\") (condition_all " + b +
           " (condition_link \"|\") (condition_all " + notC + ")))"},
      // Square brackets group conditions.
      {"[a > 1 | b >= 2] & !(c == 3)",
       "(condition_all (condition_types (condition_all " + a +
           " (condition_link \"|\") (condition_all " + b +
           "))) (condition_link \"&\") (condition_all " + notC + "))"},
      {"(ST + 2) * 3 > 10",
       "(condition_all (condition_types (condition (eval_expression (eval_expression " +
           Var("ST") + " (operator \"+\") " + Val("2") + ") (operator \"*\") " + Val("3") +
           ") (compare_operator \">\") " + Val("10") + ")))"},
  };
  // Each condition is placed in the same if statement, so only the condition part of the shape
  // differs.
  for (const Case& c : cases)
    EXPECT_EQ(Shape("if (" + c.condition + ") { x = 1; }"),
              Block("(if_conditional_order (if_block " + c.shape + body + "))"))
        << c.condition;
}

// The literal with \xfc is split so the hex escape cannot take the hex digit c of "ck". An
// underscore in a string is kept as a space, so "Waffenfokus_(Axt)" appears as Str("Waffenfokus
// (Axt)").
TEST_F(ScriptGrammarTest, ShapesEveryBuiltIn) {
  // Statements: one kept node per argument, names as string nodes right under the call.
  struct Case {
    std::string script, shape;
  } statements[] = {
      {"func_appendtext_a(\"Text\", 12, ST);",
       "(func_appendtext_a " + Str("Text") + " " + Val("12") + " " + Var("ST") + ")"},
      {"func_appendtext_b();", "(func_appendtext_b)"},
      {"func_subtext();", "(func_subtext)"},
      {"func_maintext();", "(func_maintext)"},
      {"func_addfeat_a(\"Waffenfokus\", \"Langschwert\", 3);",
       "(func_addfeat_a " + Str("Waffenfokus") + " " + Str("Langschwert") + " " + Val("3") + ")"},
      {"func_addfeat_b(\"Ausweichen\");", "(func_addfeat_b " + Str("Ausweichen") + ")"},
      {"func_addfeat_c(\"Zauberfokus\", 2);",
       "(func_addfeat_c " + Str("Zauberfokus") + " " + Val("2") + ")"},
      {"func_addfeat_d(\"A\", \"B\");", "(func_addfeat_d " + Str("A") + " " + Str("B") + ")"},
      {"func_boostskill_a(\"Springen\", 2);",
       "(func_boostskill_a " + Str("Springen") + " " + Val("2") + ")"},
      {"func_boostskill_b(2);", "(func_boostskill_b " + Val("2") + ")"},
      {"func_boostskill_c(v);", "(func_boostskill_c " + Var("v") + ")"},
      {"func_boostskill_d(2, \"Volk\");",
       "(func_boostskill_d " + Val("2") + " " + Str("Volk") + ")"},
      {"func_boostskill_e(\"Klettern\", 2, \"Volk\");",
       "(func_boostskill_e " + Str("Klettern") + " " + Val("2") + " " + Str("Volk") + ")"},
      {"func_spelldc_a(\"Hervorrufung\", 1);",
       "(func_spelldc_a " + Str("Hervorrufung") + " " + Val("1") + ")"},
      {"func_spelldc_b(1);", "(func_spelldc_b " + Val("1") + ")"},
      {"func_psidc(1);", "(func_psidc " + Val("1") + ")"},
      {"func_addbonus(AC, 2, \"Ablenkung\");",
       "(func_addbonus " + Ptr("AC") + " " + Val("2") + " " + Str("Ablenkung") + ")"},
      {"func_addbonus(RWRefRest, (a + 1), \"Gl\xfc" "ck\", \"Ring\");",
       "(func_addbonus " + Ptr("RWRefRest") + " (eval_expression " + Var("a") +
           " (operator \"+\") " + Val("1") + ") " + Str("Gl\xfc" "ck") + " " + Str("Ring") +
           ")"},
      {"func_setequip();", "(func_setequip)"},
  };
  for (const Case& c : statements) EXPECT_EQ(Shape(c.script), Block(c.shape)) << c.script;

  // Values: the call pushes one operand where an expression may stand.
  Case values[] = {
      {"func_max(1, b)", "(func_max " + Val("1") + " " + Var("b") + ")"},
      {"func_min(a, (b + 1))",
       "(func_min " + Var("a") + " (eval_expression " + Var("b") + " (operator \"+\") " +
           Val("1") + "))"},
      {"func_featpresent(\"Waffenfokus_(Axt)\")",
       "(func_featpresent " + Str("Waffenfokus (Axt)") + ")"},
      {"func_israce(\"Elf\")", "(func_israce " + Str("Elf") + ")"},
      {"func_isclass('Magier')", "(func_isclass (string \"'Magier'\"))"},
      {"func_getskilllevel(\"Lauschen\")", "(func_getskilllevel " + Str("Lauschen") + ")"},
      {"func_getarmortype()", "(func_getarmortype)"},
      {"func_random(1, func_max(2, 6))",
       "(func_random " + Val("1") + " (func_max " + Val("2") + " " + Val("6") + "))"},
      {"func_enhence(3)", "(func_enhence " + Val("3") + ")"},
      {"func_getelement(1)", "(func_getelement " + Val("1") + ")"},
      {"func_getelement()", "(func_getelement)"},
  };
  // A value alone is no statement, so each one is tried as the right side of an assignment.
  for (const Case& c : values)
    EXPECT_EQ(Shape("a = " + c.script + ";"), Block("(valset " + Ptr("a") + " " + c.shape + ")"))
        << c.script;
}

TEST_F(ScriptGrammarTest, SkipsLayoutAndComments) {
  // Carriage returns, tabs and comments between statements are skipped, and "GE=2" needs no spaces
  // around its "=".
  EXPECT_EQ(Shape("/* start */\r\n\tST = 1;\n  GE=2; /* end */"),
            Block("(valset " + Ptr("ST") + " " + Val("1") + ") (valset " + Ptr("GE") + " " +
                  Val("2") + ")"));
}

TEST_F(ScriptGrammarTest, RejectsScriptsOutsideTheLanguage) {
  const char* scripts[] = {
      "a = 1",                              // a statement ends with a semicolon
      "a == 1;",                            // no comparison as a statement
      "a = 1 + 2 + 3;",                     // one operation per level: (1 + 2) + 3
      "a = func_max(1, b + 1);",            // an operation as an argument is bracketed
      "a = ((1));",                         // brackets hold an operation
      "a = -b;",                            // a sign belongs to a number
      "if (a == 1) { }",                    // a block holds a statement
      "if (a == 1) b = 1;",                 // a block has braces
      "if (a) { b = 1; }",                  // a condition compares
      "if (!a == 1) { b = 1; }",            // a negation brackets its comparison
      "if ((a == 1)) { b = 1; }",           // conditions are grouped by square brackets
      "for (i = 0; i < 3) { i++; }",        // a loop has all four parts
      "func_max(1, 2);",                    // a value is no statement
      "func_featpresent(\"X\", 2) == 1;",   //
      "a = func_israce(\"Elf\", 1);",       // each built-in takes its own arguments
      "func_addbonus(2, 2, \"X\");",        // the bonus target is a variable
      "a = \"tab\tinside\";",               // a tab is no text of a string
      "a = \"open;",                        //
      "a = 1; /* open",                     // an unterminated comment is no comment
  };
  // Each script must fail with the matcher's mismatch message, not merely give some other shape.
  for (const char* script : scripts) {
    std::string shape = Shape(script);
    EXPECT_EQ(shape.substr(0, 9), "no match:") << script << " -> " << shape;
    EXPECT_NE(shape.find("Content does not match Grammar near:"), std::string::npos) << script;
  }
}

TEST_F(ScriptGrammarTest, EndsDeepNestingWithAMessage) {
  std::string open(10000, '('), close(10000, ')');
  // Ten thousand bracket levels go past the depth bound, so the matcher reports the overflow
  // instead of exhausting the stack.
  std::string shape = Shape("a = " + open + "1 + 1" + close + ";");
  EXPECT_NE(shape.find("Match Depth Overflow, Increase MAX_MATCH_DEPTH!\n"), std::string::npos);

  std::string nested = "1 + 1";
  // Each pass wraps the previous expression, so every bracket level holds one operation: after the
  // first pass "(1 + 1) + 1", after a hundred a hundred levels deep, which must still match within
  // the bound.
  for (int i = 0; i < 100; i++) nested = "(" + nested + ") + 1";
  EXPECT_NE(Shape("a = " + nested + ";").substr(0, 9), "no match:");
}

}  // namespace
