// The interpreter: scripts run on the registers, and what the registers hold afterwards.
#include "script/interpreter.h"

#include <gtest/gtest.h>

#include <cstring>
#include <thread>

#include "base/print.h"
#include "base/run_state.h"
#include "tests/grammar/grammar_test_support.h"
#include "tests/script/script_test_support.h"
#include "tools/script_dev.h"

namespace {

using namespace ZUV_RT;

// One script and the registers it must leave, in the form Registers takes.
struct ScriptCase {
  const char* script;
  const char* registers;  // the registers that are not 0 afterwards
};

// Each script is run by RunText and its registers compared with the expected listing; a failure
// names the script.
void ExpectRegisters(std::initializer_list<ScriptCase> cases) {
  for (const ScriptCase& c : cases)
    EXPECT_EQ(RunText(c.script), Registers(c.registers)) << c.script;
}

// Division truncates toward zero and a remainder takes the sign of the dividend: -7 / 2 is -3 and
// -7 % 2 is -1, while 7 % -2 is 1. Sums wrap around 32 bits, literals past that range clamp to its
// ends, and a text reads as the number it starts with, so 'x' + 1 gives 1. The remainder
// -2147483648 % -1 gives 0, whereas the division of the same numbers ends the program.
TEST(Interpreter, ArithmeticDividesAndTakesRemaindersAsC) {
  ExpectRegisters({
      {"a = 7 / 2;", "a=3"},
      {"a = -7 / 2;", "a=-3"},
      {"a = 7 / -2;", "a=-3"},
      {"a = -7 % 2;", "a=-1"},
      {"a = 7 % -2;", "a=1"},
      {"a = -7 % -2;", "a=-1"},
      {"a = -2147483648 % -1;", "a=0"},
      {"a = 2 + 3; b = 2 - 3; c = 6 * -7;", "a=5 b=-1 c=-42"},
      {"a = (1 + 2) * (10 - 4);", "a=18"},
      {"a = 2147483647 + 1; b = -2147483648 - 1;", "a=-2147483648 b=2147483647"},
      {"a = 0042; b = -7;", "a=42 b=-7"},
      {"a = 99999999999; b = -99999999999;", "a=2147483647 b=-2147483648"},
      {"a = \"12\" + 1; b = 'x' + 1;", "a=13 b=1"},
      {"a = func_max(3, 9); b = func_min(3, 9); c = func_max(-1, -5);", "a=9 b=3 c=-1"},
      {"b = 5; a = b * (b - 1);", "a=20 b=5"},
  });
}

// a++ from 2147483647 wraps to -2147483648 like the sums above, and b-- works on a register that
// was never set, which starts at 0.
TEST(Interpreter, SettingOperatorsChangeTheirTarget) {
  ExpectRegisters({
      {"a = 7; a += 3;", "a=10"},
      {"a = 7; a -= 10;", "a=-3"},
      {"a = 7; a *= -2;", "a=-14"},
      {"a = -7; a /= 2;", "a=-3"},
      {"a = -7; a %= 2;", "a=-1"},
      {"a = 7; a++; b--;", "a=8 b=-1"},
      {"a = 2147483647; a++;", "a=-2147483648"},
      {"a = 3; b = a; b += a;", "a=3 b=6"},
  });
}

// Each condition decides an if chain with an else block.
TEST(Interpreter, ConditionsCompareLinkAndNegate) {
  // A text compared with a number reads as the number it starts with, so "12abc" == 12 and "abc"
  // == 0 both hold; two texts are equal only with the same bytes, so "012" and "12" differ while
  // the kind of quotes does not matter. In a chain the rest binds first: 1 == 1 | 2 == 2 & 1 == 2
  // is true | (true & false), which holds.
  struct ConditionCase {
    const char* condition;
    bool holds;
  } cases[] = {
      {"3 < 5", true},
      {"5 < 3", false},
      {"3 < 3", false},
      {"3 <= 3", true},
      {"4 <= 3", false},
      {"3 > 2", true},
      {"2 > 3", false},
      {"3 >= 3", true},
      {"2 >= 3", false},
      {"3 == 3", true},
      {"3 == 4", false},
      {"3 != 4", true},
      {"3 != 3", false},
      {"(2 + 3) == 5", true},
      {"-1 < 0", true},
      // texts against numbers: the text becomes a number; texts compare by their bytes
      {"\"12\" == 12", true},
      {"12 == \"12\"", true},
      {"\"12abc\" == 12", true},
      {"\"abc\" == 0", true},
      {"\"12\" < \"3\"", false},
      {"\"3\" < \"12\"", true},
      {"\"abc\" == \"abc\"", true},
      {"\"abc\" == \"ABC\"", false},
      {"\"abc\" != \"abd\"", true},
      {"'x' != \"x\"", false},
      {"\"012\" == \"12\"", false},
      {"\"\xe4\" == \"\xe4\"", true},
      {"\"\xe4x\" == \"\xe4y\"", false},
      // links, negation and groups; the rest of a chain binds first
      {"3 < 5 & 2 < 1", false},
      {"3 < 5 | 2 < 1", true},
      {"1 == 2 | 2 == 3", false},
      {"1 == 1 & 2 == 2 & 3 == 3", true},
      {"1 == 1 & 2 == 2 & 3 == 4", false},
      {"!(1 == 2)", true},
      {"!(1 == 1)", false},
      {"!(1 == 1) | 2 == 2", true},
      {"[1 == 2 | 2 == 2] & 3 == 3", true},
      {"[1 == 2 | 2 == 2] & 3 == 4", false},
      {"1 == 2 | [2 == 2 & 3 == 3]", true},
      {"!(1 == 2) & [1 == 1 | 0 == 1]", true},
      {"1 == 1 | 2 == 2 & 1 == 2", true},
  };
  // The else block makes both outcomes visible: a ends at 1 when the condition holds and at 2 when
  // it does not.
  for (const ConditionCase& c : cases) {
    std::string script = std::string("if (") + c.condition + ") { a = 1; } else { a = 2; }";
    EXPECT_EQ(RunText(script), Registers(c.holds ? "a=1" : "a=2")) << c.condition;
  }
}

// Once a block runs the rest of the chain is skipped even where a later condition holds, as in the
// second case where 3 == 3 sets nothing; with no else and no condition holding, nothing of the
// chain runs.
TEST(Interpreter, IfChainsRunAtMostTheFirstBlockWhoseConditionHolds) {
  ExpectRegisters({
      {"if (1 == 1) { a = 1; } else if (2 == 2) { a = 2; } else { a = 3; }", "a=1"},
      {"if (1 == 2) { a = 1; } else if (2 == 2) { a = 2; } else if (3 == 3) { a = 3; }", "a=2"},
      {"if (1 == 2) { a = 1; } else if (2 == 3) { a = 2; } else { a = 3; }", "a=3"},
      {"if (1 == 2) { a = 1; } b = 4;", "b=4"},
      {"if (1 == 1) { if (2 == 3) { a = 1; } else { a = 2; } b = 3; } else { c = 4; }", "a=2 b=3"},
      {"if (1 == 1) { while (a < 3) { a++; } } else { b = 1; }", "a=3"},
  });
}

// A for loop's start runs even when its condition fails at once, leaving i at 9. Stepping down by
// 3 from 10 enters the body for 10, 7, 4 and 1, so n is 4 and i ends at -2. The nested while adds
// 1, then 1 + 2, then 1 + 2 + 3, giving s = 10.
TEST(Interpreter, LoopsRepeatWhileTheirConditionHolds) {
  ExpectRegisters({
      {"a = 0; while (a < 10) { a++; }", "a=10"},
      {"while (a > 0) { a--; } b = 1;", "b=1"},
      {"while (a < 5) { if (a == 2) { b = 7; } a++; }", "a=5 b=7"},
      {"while (i < 3) { i++; j = 0; while (j < i) { j++; s += j; } }", "i=3 j=3 s=10"},
      {"for (i = 0; i < 5; i++) { s += i; }", "i=5 s=10"},
      {"for (i = 9; i < 5; i++) { s = 1; } b = 2;", "b=2 i=9"},
      {"for (i = 10; i > 0; i -= 3) { n++; }", "i=-2 n=4"},
      {"for (i = 0; i < 3; i++) { for (j = 0; j < 4; j++) { if (j == 2) { c++; } else { d++; } "
       "} }",
       "c=3 d=9 i=3 j=4"},
  });
}

// Both an empty text and a lone semicolon compile to a single zero byte and leave every register
// at 0.
TEST(Interpreter, TheEmptyScriptRunsNothing) {
  for (const char* text : {"", ";"}) {
    std::string compiled = Compile(text);
    EXPECT_EQ(compiled, std::string(1, '\0')) << text;
    // RunCompiled gives back the compiled script's length here as in the hand-built cases below, 1
    // for the lone byte.
    EXPECT_EQ(RunCompiled(compiled), 1);
    EXPECT_EQ(DescribeRegisters(), Registers(""));
  }
}

// Hand-written scripts reach what no script text of our grammar does.
TEST(Interpreter, HandlersLeaveOperandsTheyDidNotGetAlone) {
  std::string a = Node("variablepointer", {Node("identifier", {"a"})});
  std::string five = Node("val", {Number(5)});
  // In the for case the condition 1 + 1 gives 2, not 1, so neither the body nor the increment
  // runs: b stays 0 and a keeps the 5 set by the start.
  struct HandCase {
    std::string script;
    const char* registers;
  } cases[] = {
      // a lone operand of an expression passes through
      {Node("valset", {a, Node("eval_expression", {five})}), "a=5"},
      {Node("valset", {a, Node("func_max", {five})}), "a=5"},
      // an assignment without its value stores nothing
      {Node("order_block", {Node("valset", {a, five}), Node("valset", {a})}), "a=5"},
      // a for loop goes on only while its condition gives exactly 1
      {Node("for_structure",
            {Node("valset", {a, five}),
             Node("eval_expression",
                  {Node("val", {Number(1)}), Node("operator", {"+"}), Node("val", {Number(1)})}),
             Node("valincrement", {a, Node("increment_operator", {"++"})}),
             Node("order_block",
                  {Node("valset", {Node("variablepointer", {Node("identifier", {"b"})}), five})})}),
       "a=5"},
  };
  for (const HandCase& c : cases) {
    // Each run must give back the hand-built script's full size; on failure Describe prints its
    // tree.
    EXPECT_EQ(RunCompiled(c.script), int32_t(c.script.size())) << Describe(c.script);
    EXPECT_EQ(DescribeRegisters(), Registers(c.registers)) << Describe(c.script);
  }
}

// Named variables, as the character's resolver will give them: an int and the float Range.
int32_t Level;
float Range;

// The name being resolved is the newest operand. For Level and Range the target becomes the
// address of that global with its type, int or float; any other name is refused with false.
bool TestResolver(ScriptContext* c, ScriptOperand* target, int32_t) {
  const char* name = c->Operands[c->OperandCount - 1].text;
  if (strcmp(name, "Level") == 0) {
    target->type = OPERAND_INT_ADDRESS;
    target->intTarget = &Level;
    return true;
  }
  if (strcmp(name, "Range") == 0) {
    target->type = OPERAND_FLOAT_ADDRESS;
    target->floatTarget = &Range;
    return true;
  }
  return false;
}

// Runs a compiled script with TestResolver installed and the caller's NoExecute flag; the
// registers are not reset here, so callers reset them first.
void RunWithResolver(const std::string& compiled, uint8_t noExecute) {
  ScriptContext c;
  const uint8_t* script = reinterpret_cast<const uint8_t*>(compiled.data());
  InitScriptContext(&c, nullptr, nullptr, nullptr, script, "Test", -1, nullptr);
  c.Resolver = TestResolver;
  c.NoExecute = noExecute;
  DoScript(&c, script, 0, NO_NAME);
}

// A float reads as an integer truncated toward zero, 2.7 as 2 and -2.7 as -2, and 3e9 clamps to
// 2147483647. Stores keep float arithmetic: 0.5 += 2 gives 2.5 and 7 / 2 gives 3.5. Comparisons
// read the integer too, so with Range at 2.5, Range > 2 compares 2 > 2 and a stays unset.
TEST(Interpreter, NamedVariablesReadAsIntegersAndStoreAsTheirType) {
  struct VariableCase {
    const char* script;
    float range;  // Range before and after
    float rangeAfter;
    int32_t level;
    int32_t levelAfter;
    const char* registers;
  } cases[] = {
      {"a = Range; b = Level;", 2.7f, 2.7f, 4, 4, "a=2 b=4"},
      {"a = Range;", -2.7f, -2.7f, 0, 0, "a=-2"},
      {"a = Range;", 3e9f, 3e9f, 0, 0, "a=2147483647"},
      {"Range = 5; Level = 6;", 0.5f, 5.0f, 0, 6, ""},
      {"Range += 2; Level += 2;", 0.5f, 2.5f, 1, 3, ""},
      {"Range -= 2; Level -= 2;", 0.5f, -1.5f, 1, -1, ""},
      {"Range *= 3; Level *= 3;", 0.5f, 1.5f, 2, 6, ""},
      {"Range /= 2; Level /= 2;", 7.0f, 3.5f, 7, 3, ""},
      {"Range %= 2; Level %= 2;", 7.0f, 7.0f, 7, 1, ""},
      {"Range++; Level--;", 0.5f, 1.5f, 7, 6, ""},
      {"if (Range > 2) { a = Level; }", 3.5f, 3.5f, 7, 7, "a=7"},
      {"if (Range > 2) { a = Level; }", 2.5f, 2.5f, 7, 7, ""},
  };
  for (const VariableCase& c : cases) {
    std::string compiled = Compile(c.script);
    Range = c.range;
    Level = c.level;
    // RunWithResolver leaves the registers as they are, so each case clears them to start from
    // zero.
    ResetScriptRegisters();
    RunWithResolver(compiled, 0);
    EXPECT_EQ(Range, c.rangeAfter) << c.script;
    EXPECT_EQ(Level, c.levelAfter) << c.script;
    EXPECT_EQ(DescribeRegisters(), Registers(c.registers)) << c.script;
  }
}

TEST(Interpreter, NoExecuteComputesButStoresNothing) {
  // With c set to 1 beforehand c == 1 holds, yet d stays 0, and a, b, c and Range all keep their
  // values: the run computes each value and stores none.
  std::string compiled = Compile("a = 5; b += (c + 2); c++; Range = 3; if (c == 1) { d = 1; }");
  ResetScriptRegisters();
  ScriptRegisters['c' - 'a'] = 1;
  Range = 0.5f;
  RunWithResolver(compiled, 1);
  EXPECT_EQ(DescribeRegisters(), Registers("c=1"));
  EXPECT_EQ(Range, 0.5f);
}

TEST(Interpreter, EveryThreadHasItsOwnRegisters) {
  // Each thread starts with its own registers at zero: thread 0 runs the script once and sees a=1
  // b=10, thread 1 runs it twice and sees a=2 b=20, and the main thread keeps the a=1 b=10 of its
  // own single run.
  std::string compiled = Compile("a += 1; b = a * 10;");
  RunCompiled(compiled);
  std::string seen[2];
  std::thread threads[2];
  for (int t = 0; t < 2; t++) {
    threads[t] = std::thread([&, t] {
      // Thread t runs the script t + 1 times, so a counts the runs made on that thread's
      // registers.
      for (int i = 0; i <= t; i++)
        run_script(nullptr, nullptr, nullptr, reinterpret_cast<const uint8_t*>(compiled.data()),
                   "Test", -1, nullptr);
      seen[t] = DescribeRegisters();
    });
  }
  for (std::thread& t : threads) t.join();
  EXPECT_EQ(seen[0], Registers("a=1 b=10"));
  EXPECT_EQ(seen[1], Registers("a=2 b=20"));
  EXPECT_EQ(DescribeRegisters(), Registers("a=1 b=10"));
  // Resetting returns the main thread's registers to zero, which the last check reads.
  ResetScriptRegisters();
  EXPECT_EQ(DescribeRegisters(), Registers(""));
}

// Each node prints on its own line, its byte offset in the compiled script right-aligned and
// indented by depth, then the node's text and what its handler reports. A variable read adds its
// kind and value, an identifier under variablepointer shows its name only, and the else_block is
// reported as skipped once the if_block has run.
TEST(Interpreter, TracesEveryNodeWithItsOffsetAndEveryHandler) {
  struct TraceCase {
    const char* script;
    const char* printed;
  } cases[] = {
      {"a = 1 + 2;",
       "\n     0 - order_block:"
       "\n       5 - valset: Setting Value:"
       "\n        10 - variablepointer:"
       "\n          15 - identifier:a"
       "\n        23 - eval_expression: Evaluating:"
       "\n          28 - val:1"
       "\n          39 - operator:+"
       "\n          46 - val:2 Evaluation Returned 3:"},
      // nodes of several children, an empty node, variables read, a block run and one skipped
      {"if (a < 1 & !(b == 2)) { b = a + 2; } else { b--; }",
       "\n     0 - order_block:"
       "\n       5 - if_conditional_order: Doing If conditional Order:"
       "\n        10 - if_block: If block found: Checking condition:"
       "\n          15 - condition_all:"
       "\n            20 - condition_types:"
       "\n              25 - condition: Checking condition:"
       "\n                30 - variable:"
       "\n                  35 - identifier:a is int: 0"
       "\n                43 - compare_operator:<"
       "\n                50 - val:1"
       "\n            63 - condition_link:&"
       "\n            70 - condition_all:"
       "\n              75 - condition_types:"
       "\n                80 - condition: Checking condition:"
       "\n                  85 - condition_inverse:"
       "\n                  91 - variable:"
       "\n                    96 - identifier:b is int: 0"
       "\n                 104 - compare_operator:=="
       "\n                 112 - val:2 Performing block:"
       "\n         127 - order_block:"
       "\n           132 - valset: Setting Value:"
       "\n             137 - variablepointer:"
       "\n               142 - identifier:b"
       "\n             150 - eval_expression: Evaluating:"
       "\n               155 - variable:"
       "\n                 160 - identifier:a is int: 0"
       "\n               168 - operator:+"
       "\n               175 - val:2 Evaluation Returned 2: If block ended:"
       "\n       190 - else_block: If block found: Skipping block: If block ended:"
       " If conditional Order ended:"},
  };
  int32_t console = ConsoleThreshold;
  int32_t trace = TraceThreshold;
  for (const TraceCase& c : cases) {
    std::string compiled = Compile(c.script);
    // Tracing is turned on only after compiling, so the compiler's own trace lines stay out of the
    // captured text.
    ConsoleThreshold = TraceThreshold = 2;
    DebugOutput = 1;
    std::string printed = CAPTURE_STDOUT(RunCompiled(compiled));
    DebugOutput = 0;
    ConsoleThreshold = console;
    TraceThreshold = trace;
    EXPECT_EQ(printed, c.printed) << c.script;
  }
}

// The step budget counts every node a run enters, and only those: a skipped block costs none.
TEST(Interpreter, EveryNodeEnteredIsOneStep) {
  // a = 1 + 2 enters the eight nodes listed in the trace test, and both if cases cost 16 whichever
  // block runs. In the while case the condition is checked for a = 0, 1 and 2 and the body runs
  // twice: 2 + 3 * 8 + 2 * 5 = 36.
  struct StepCase {
    const char* script;
    int32_t steps;
  } cases[] = {
      {"a = 1 + 2;", 8},
      {"if (a < 1) { b = 1; } else { b = 2; }", 16},
      {"if (a > 1) { b = 1; } else { b = 2; }", 16},
      {"while (a < 2) { a++; }", 2 + 3 * 8 + 2 * 5},
  };
  for (const StepCase& c : cases) {
    std::string compiled = Compile(c.script);
    const uint8_t* script = reinterpret_cast<const uint8_t*>(compiled.data());
    ScriptContext context;
    InitScriptContext(&context, nullptr, nullptr, nullptr, script, "Test", -1, nullptr);
    ResetScriptRegisters();
    DoScript(&context, script, 0, NO_NAME);
    // Steps is read from this run's own context, so each case counts only its own script.
    EXPECT_EQ(context.Steps, c.steps) << c.script;
  }
}

TEST(Interpreter, TwoCharCodeTakesTheFirstTwoBytes) {
  // The first byte lands in the low eight bits and the second in the next eight; anything after
  // them is ignored and the empty text gives 0. A lone byte above 127 depends on single: with 1 it
  // comes out sign-extended, 0xe4 as -28, with 0 as 0xe4, and two such bytes with single 1 give
  // 0xe4e4.
  struct CodeCase {
    const char* text;
    int32_t single;
    int32_t code;
  } cases[] = {
      {"<", 1, '<'},
      {"<", 0, '<'},
      {"<=", 1, '<' | '=' << 8},
      {"<=", 0, '<' | '=' << 8},
      {"==x", 1, '=' | '=' << 8},
      {"", 1, 0},
      {"\xe4", 1, -28},
      {"\xe4", 0, 0xe4},
      {"\xe4\xe4", 1, 0xe4e4},
  };
  for (const CodeCase& c : cases) EXPECT_EQ(TwoCharCode(c.text, c.single), c.code) << c.text;
}

// Only a text operand changes: it becomes a number read from its start past the leading space, so
// " 42 Fuss" gives 42, while a number and an int address keep their type and value.
TEST(Interpreter, ArgToIntConvertsTextsOnly) {
  ScriptContext c;
  int32_t variable = 0;
  c.Operands[0].type = OPERAND_TEXT;
  c.Operands[0].text = " 42 Fuss";
  c.Operands[1].type = OPERAND_NUMBER;
  c.Operands[1].number = 7;
  c.Operands[2].type = OPERAND_INT_ADDRESS;
  c.Operands[2].intTarget = &variable;
  for (int32_t i = 0; i < 3; i++) ArgToInt(&c, i);
  EXPECT_EQ(c.Operands[0].type, OPERAND_NUMBER);
  EXPECT_EQ(c.Operands[0].number, 42);
  EXPECT_EQ(c.Operands[1].type, OPERAND_NUMBER);
  EXPECT_EQ(c.Operands[1].number, 7);
  EXPECT_EQ(c.Operands[2].type, OPERAND_INT_ADDRESS);
  EXPECT_EQ(c.Operands[2].intTarget, &variable);
}

}  // namespace
