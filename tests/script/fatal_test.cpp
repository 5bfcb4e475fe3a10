// The ways a script ends the program: its limits, operations the language does not define and
// unknown names. Each prints its message and ends through FatalQuit with a failure status.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "script/interpreter.h"
#include "tests/script/script_test_support.h"

namespace {

using namespace ZUV_RT;

const char QUITTING[] = "Quitting due to error\n";

// Runs the script in the death test's child, whose output goes where the test reads it.
void RunInChild(const std::string& compiled, uint8_t noExecute = 0) {
  dup2(fileno(stderr), fileno(stdout));
  ResetScriptRegisters();
  ScriptContext c;
  const uint8_t* script = reinterpret_cast<const uint8_t*>(compiled.data());
  InitScriptContext(&c, nullptr, nullptr, nullptr, script, "Test", -1, nullptr);
  c.NoExecute = noExecute;
  DoScript(&c, script, 0, NO_NAME);
}

void ExpectQuit(const std::string& compiled, const std::string& message) {
  EXPECT_EXIT(RunInChild(compiled), testing::ExitedWithCode(1), message + QUITTING);
}

std::string Repeat(const std::string& text, int n) {
  std::string out;
  for (int i = 0; i < n; i++) out += text;
  return out;
}

std::string NestedIfs(int n) { return Repeat("if (1 == 1) { ", n) + "a = 1;" + Repeat(" }", n); }

std::string NestedWhiles(int n) {
  return Repeat("while (a < 1) { ", n) + "a = 1;" + Repeat(" }", n);
}

std::string Arguments(int n) { return "func_appendtext_a(1" + Repeat(", 1", n - 1) + ");"; }

TEST(ScriptLimitsDeathTest, NestingAndOperandsStopAtTheirLimits) {
  EXPECT_EQ(RunText(NestedIfs(MAX_IFSTACK)), Registers("a=1"));
  ExpectQuit(Compile(NestedIfs(MAX_IFSTACK + 1)), "Fatal Error\nIf Stack exceeded\n");
  EXPECT_EQ(RunText(NestedWhiles(MAX_IFSTACK)), Registers("a=1"));
  ExpectQuit(Compile(NestedWhiles(MAX_IFSTACK + 1)), "IF Stack Overflow, Increase MAX_IFSTACK!\n");
  std::string most = Compile(Arguments(MAX_ARGS));
  EXPECT_EQ(RunCompiled(most), int32_t(most.size()));
  ExpectQuit(Compile(Arguments(MAX_ARGS + 1)), "Argument Count Overflow, Increase MAX_ARGS!\n");
}

// A loop that never ends in a rule table would otherwise hang character creation in silence.
TEST(ScriptLimitsDeathTest, ALoopThatNeverEndsStopsNamingItsOwner) {
  const std::string endless = "Script of Test does not end, Increase MAX_SCRIPT_STEPS!\n";
  for (const char* script : {"while (1 == 1) { a++; }", "for (a = 0; a < 1; b++) { c++; }",
                             "while (a < 1) { if (1 == 1) { b++; } }"})
    ExpectQuit(Compile(script), endless);
  // A long loop that ends stays within the budget.
  EXPECT_EQ(RunText("while (a < 100000) { a++; }"), Registers("a=100000"));
}

TEST(ScriptErrorsDeathTest, UndefinedArithmeticIsAScriptingError) {
  for (const char* script :
       {"a = 1 / 0;", "a = 1 % 0;", "a = -2147483648 / -1;", "a = 5; a /= 0;", "a = 5; a %= 0;",
        "a = -2147483648; a /= -1;", "b = 5; a = 1 / (b - 5);"})
    ExpectQuit(Compile(script), "Fatal Scripting Error\n");
}

TEST(ScriptErrorsDeathTest, UnknownOperatorsAndMisplacedAddressesAreScriptingErrors) {
  std::string a = Node("variablepointer", {Node("identifier", {"a"})});
  std::string b = Node("variablepointer", {Node("identifier", {"b"})});
  std::string one = Node("val", {Number(1)});
  std::string condition = Node("condition", {one, Node("compare_operator", {"=="}), one});
  for (const std::string& script : {
           Node("valset", {a, Node("eval_expression", {one, Node("operator", {"^"}), one})}),
           Node("condition", {one, Node("compare_operator", {"=<"}), one}),
           Node("valseta", {a, Node("setting_operator", {"^="}), one}),
           Node("valincrement", {a, Node("increment_operator", {"+-"})}),
           Node("condition_all", {condition, Node("condition_link", {"^"}), condition}),
           // an address where a number belongs: no value may depend on where a variable lies
           Node("valset", {a, b}),
           Node("valset", {a, Node("eval_expression", {b, Node("operator", {"+"}), one})}),
           Node("condition", {b, Node("compare_operator", {"=="}), one}),
           // a number where a variable belongs
           Node("valset", {one, one}),
       })
    ExpectQuit(script, "Fatal Scripting Error\n");
}

TEST(ScriptErrorsDeathTest, ANameThatIsNoVariableEndsTheProgram) {
  // Only the lower-case letters are registers.
  ExpectQuit(Compile("A = 1;"), "Fatal Error\nUnknown Var A\n");
  ExpectQuit(Compile("b = Level;"), "Fatal Error\nUnknown Var Level\n");
}

TEST(ScriptErrorsDeathTest, NoExecuteStillComputesTheAssignedValue) {
  std::string compiled = Compile("a = 1 / 0;");
  EXPECT_EXIT(RunInChild(compiled, 1), testing::ExitedWithCode(1),
              std::string("Fatal Scripting Error\n") + QUITTING);
}

}  // namespace
