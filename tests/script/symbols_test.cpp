// Binding by symbol name: every name the engine knows gets its handler slot, from a compiled
// grammar or from a dump's bare name block, in every runtime on its own.
#include "script/symbols.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

#include "base/allocator.h"
#include "tests/base/log_probe.h"
#include "tests/grammar/bound_symbols.h"
#include "tests/grammar/grammar_test_support.h"
#include "tests/script/script_test_support.h"
#include "tools/script_dev.h"

// Runtime 1's binding, beside the debug runtime's that the tests use.
namespace sse3space {
int InitScriptSymbols(const Grammar* g);
void FreeScriptSymbols();
extern uint8_t* RedirFuncs;
}  // namespace sse3space

namespace {

using namespace ZUV_RT;

std::set<std::string> NamesOf(const RunBinding* bindings, int32_t count) {
  std::set<std::string> names;
  for (int32_t i = 0; i < count; i++) names.insert(bindings[i].name);
  return names;
}

TEST(Symbols, EveryBoundNameHasItsHandlerSlot) {
  const char* names = BoundGrammar()->pGrammarSymbolNames;
  std::set<std::string> language = NamesOf(LANGUAGE_HANDLERS, LANGUAGE_HANDLER_COUNT);
  std::set<std::string> builtins = NamesOf(BUILTIN_HANDLERS, BUILTIN_COUNT);
  std::set<std::string> values;
  for (const ValueBinding& b : VALUE_HANDLERS) values.insert(b.name);
  EXPECT_EQ(language.size(), size_t(LANGUAGE_HANDLER_COUNT));
  EXPECT_EQ(builtins.size(), size_t(BUILTIN_COUNT));
  EXPECT_EQ(values.size(), size_t(VALUE_HANDLER_COUNT));

  // The grammar names every symbol the engine binds, and the engine binds every symbol of the
  // grammar's contract but the two it only keeps.
  std::set<std::string> bound;
  std::set<uint8_t> runIds;
  for (const char* name = names; *name; name += strlen(name) + 1) {
    int32_t offset = int32_t(name - names);
    uint8_t run = RedirFuncs[offset];
    uint8_t value = RedirExtract[offset];
    if (language.count(name)) {
      EXPECT_LT(run, FIRST_BUILTIN_ID) << name;
      EXPECT_NE(RunHandlerOf(run), nullptr) << name;
    } else if (builtins.count(name)) {
      EXPECT_GE(run, FIRST_BUILTIN_ID) << name;
      EXPECT_STREQ(BUILTIN_HANDLERS[run - FIRST_BUILTIN_ID].name, name);
    } else {
      EXPECT_EQ(run, 0) << name;
    }
    if (values.count(name)) {
      EXPECT_NE(ValueHandlerOf(value), nullptr) << name;
    } else {
      EXPECT_EQ(value, 0) << name;
    }
    EXPECT_EQ(BoundHandlers[offset].run, RunHandlerOf(run)) << name;
    EXPECT_EQ(BoundHandlers[offset].value, ValueHandlerOf(value)) << name;
    if (run) {
      EXPECT_TRUE(runIds.insert(run).second) << name;
    }
    if (run || value) bound.insert(name);
  }
  std::set<std::string> contract(std::begin(BOUND_SYMBOL_NAMES), std::end(BOUND_SYMBOL_NAMES));
  contract.erase("order_block");
  contract.erase("condition_inverse");
  EXPECT_EQ(bound, contract);
  EXPECT_EQ(runIds.size(), size_t(LANGUAGE_HANDLER_COUNT + BUILTIN_COUNT));
}

// A dump brings the symbol-name block alone, without its size or the grammar.
TEST(Symbols, BindFromTheNameBlockOfADump) {
  static const char block[] = "script\0condition\0val\0func_featpresent\0if_block sub 0\0";
  Grammar dump = {};
  dump.pGrammarSymbolNames = const_cast<char*>(block);
  BoundGrammar();
  FreeScriptSymbols();
  int32_t firstId = AllocNextId();
  ASSERT_EQ(InitScriptSymbols(&dump), 0);
  EXPECT_EQ(RunHandlerOf(RedirFuncs[0]), nullptr);
  EXPECT_EQ(RedirFuncs[7], BindingPosition(LANGUAGE_HANDLERS, LANGUAGE_HANDLER_COUNT, "condition"));
  EXPECT_EQ(RedirExtract[17], BindingPosition(VALUE_HANDLERS, VALUE_HANDLER_COUNT, "val"));
  EXPECT_EQ(
      RedirFuncs[21],
      FIRST_BUILTIN_ID + BindingPosition(BUILTIN_HANDLERS, BUILTIN_COUNT, "func_featpresent") - 1);
  EXPECT_EQ(RedirFuncs[38] | RedirExtract[38], 0);
  ASSERT_NE(RecordOf(RedirFuncs), nullptr);
  EXPECT_EQ(RecordOf(RedirFuncs)->size, int32_t(sizeof block - 1));
  EXPECT_STREQ(RecordOf(RedirFuncs)->tag, "RedirectSymbols-RedirFuncs");
  EXPECT_STREQ(RecordOf(RedirExtract)->tag, "RedirectSymbols-RedirExtract");
  FreeScriptSymbols();
  EXPECT_EQ(SymbolsBound, 0);
  EXPECT_EQ(LiveSince(firstId), 0);
}

// A script names its nodes by offsets into the block it was compiled over; a binding over
// another block must send the same offsets to that block's handlers, and a binding over the
// grammar again to the grammar's.
TEST(Symbols, ScriptsRunWithTheHandlersOfTheLastBinding) {
  static const char block[] = "identifier\0val\0variablepointer\0valset\0";
  Grammar dump = {};
  dump.pGrammarSymbolNames = const_cast<char*>(block);
  BoundGrammar();
  FreeScriptSymbols();
  ASSERT_EQ(InitScriptSymbols(&dump), 0);
  std::string script = Node(31, {Node(15, {Node(0, {"b"})}), Node(11, {Number(7)})});
  ResetScriptRegisters();
  EXPECT_EQ(run_script(nullptr, nullptr, nullptr, reinterpret_cast<const uint8_t*>(script.data()),
                       "Test", -1, nullptr),
            int32_t(script.size()));
  EXPECT_EQ(DescribeRegisters(), Registers("b=7"));
  FreeScriptSymbols();
  EXPECT_EQ(BoundHandlers, nullptr);
  EXPECT_EQ(RunText("a = 2 * 3;"), Registers("a=6"));
}

TEST(Symbols, AShortNameFailsTheBinding) {
  static const char block[] = "val\0ab\0condition\0";
  Grammar dump = {};
  dump.pGrammarSymbolNames = const_cast<char*>(block);
  BoundGrammar();
  FreeScriptSymbols();
  int32_t firstId = AllocNextId();
  int result = 0;
  EXPECT_EQ(CAPTURE_STDOUT(result = InitScriptSymbols(&dump)),
            "Small Symbol Found, cannot redirect (ab)\n");
  EXPECT_EQ(result, 1);
  EXPECT_EQ(SymbolsBound, 0);
  EXPECT_EQ(LiveSince(firstId), 0);
}

TEST(Symbols, ARuntimeBindsOnceAndKeepsItsOwnTables) {
  Grammar* g = BoundGrammar();
  uint8_t* tables = RedirFuncs;
  EXPECT_EQ(InitScriptSymbols(g), 0);
  EXPECT_EQ(RedirFuncs, tables);

  ASSERT_EQ(sse3space::InitScriptSymbols(g), 0);
  EXPECT_NE(sse3space::RedirFuncs, RedirFuncs);
  EXPECT_EQ(memcmp(sse3space::RedirFuncs, RedirFuncs, size_t(g->SymbolNamesSize - 1)), 0);
  sse3space::FreeScriptSymbols();
  EXPECT_EQ(sse3space::RedirFuncs, nullptr);
  EXPECT_EQ(RedirFuncs, tables);
  EXPECT_EQ(RunText("a = 2 * 3;"), Registers("a=6"));
}

}  // namespace
