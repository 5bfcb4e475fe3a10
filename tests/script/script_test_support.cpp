// Shared by the script tests.
#include "tests/script/script_test_support.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <iterator>
#include <sstream>

#include "grammar/parse_tree.h"
#include "script/compiler.h"
#include "script/interpreter.h"
#include "script/symbols.h"
#include "tests/grammar/grammar_test_support.h"
#include "tools/grammar_dev.h"
#include "tools/script_dev.h"

namespace {

// Compares the name with each of the first n entries and returns the position of the first equal
// one. A miss adds a failure that does not stop the test and gives -1. The list and its length are
// template arguments, so each instantiation needs no state and can stand in a look-up slot.
template <const char* const* list, size_t n>
int32_t FindIn(const char* name) {
  for (size_t i = 0; i < n; i++)
    if (strcmp(list[i], name) == 0) return int32_t(i);
  ADD_FAILURE() << "Not found: " << name;
  return -1;
}

// std::size counts the array, so FIND_IN(TEST_SKILLS) is FindIn<TEST_SKILLS, 3> and looks up
// "Schwimmen" as 2.
#define FIND_IN(list) FindIn<list, std::size(list)>

// The rule database's look-ups, kept before a test puts the fixed lists in their place.
const std::array<ZUV_RT::NameLookup, ZUV_RT::NAME_LIST_COUNT> RULE_LOOKUPS = [] {
  std::array<ZUV_RT::NameLookup, ZUV_RT::NAME_LIST_COUNT> lookups;
  // The whole table is copied, so CompileWithRules restores every entry, not only the six that
  // BoundGrammar replaces.
  std::copy(std::begin(ZUV_RT::ScriptNameLookups), std::end(ZUV_RT::ScriptNameLookups),
            lookups.begin());
  return lookups;
}();

// Without a grammar this returns an empty string and adds no failure. The compiler's printed
// output is shown only when the text does not match.
std::string CompileBound(Grammar* g, const std::string& text) {
  std::string compiled;
  if (!g) return compiled;
  bool matched = false;
  std::string printed = CAPTURE_STDOUT(matched = CompileScript(g, text, &compiled));
  EXPECT_TRUE(matched) << text << "\n" << printed;
  return compiled;
}

}  // namespace

Grammar* BoundGrammar() {
  Grammar* g = ScriptGrammar();
  if (!g) return nullptr;
  // When the tables are bound over another name block, as after a test bound a dump's block, they
  // are freed so the init below binds over this grammar. When they are already bound over this
  // grammar, the init leaves them in place.
  if (ZUV_RT::SymbolsBound && ZUV_RT::BoundSymbolNames != g->pGrammarSymbolNames)
    ZUV_RT::FreeScriptSymbols();
  EXPECT_EQ(ZUV_RT::InitScriptSymbols(g), 0);
  // The six entries are set on every call, so the fixed lists come back after a CompileWithRules.
  ZUV_RT::NameLookup* lookups = ZUV_RT::ScriptNameLookups;
  lookups[ZUV_RT::LIST_FEATS] = FIND_IN(TEST_FEATS);
  lookups[ZUV_RT::LIST_SKILLS] = FIND_IN(TEST_SKILLS);
  lookups[ZUV_RT::LIST_SCHOOLS] = FIND_IN(TEST_SCHOOLS);
  lookups[ZUV_RT::LIST_BONUS_TYPES] = FIND_IN(TEST_BONUS_TYPES);
  lookups[ZUV_RT::LIST_RACES] = FIND_IN(TEST_RACES);
  lookups[ZUV_RT::LIST_CLASSES] = FIND_IN(TEST_CLASSES);
  return g;
}

std::string Compile(const std::string& text) { return CompileBound(BoundGrammar(), text); }

std::string CompileWithRules(const std::string& text) {
  Grammar* g = BoundGrammar();
  // This runs after BoundGrammar, since BoundGrammar would put the fixed lists back.
  std::copy(RULE_LOOKUPS.begin(), RULE_LOOKUPS.end(), ZUV_RT::ScriptNameLookups);
  return CompileBound(g, text);
}

std::string Describe(const std::string& compiled) {
  return DescribeTree(*BoundGrammar(), reinterpret_cast<const uint8_t*>(compiled.data()),
                      int32_t(compiled.size()));
}

int32_t RunCompiled(const std::string& compiled) {
  BoundGrammar();
  ZUV_RT::ResetScriptRegisters();
  return ZUV_RT::run_script(nullptr, nullptr, nullptr,
                            reinterpret_cast<const uint8_t*>(compiled.data()), "Test", -1, nullptr);
}

std::string RunText(const std::string& text) {
  std::string compiled = Compile(text);
  if (compiled.empty()) return "";
  // The run is expected to return the script's length in bytes.
  EXPECT_EQ(RunCompiled(compiled), int32_t(compiled.size())) << text;
  return DescribeRegisters();
}

std::string Registers(const std::string& nonZero) {
  int32_t values[REGISTER_COUNT] = {};
  std::istringstream in(nonZero);
  // Each item is a register letter, '=', and a value: "c=-1" sets values[2] to -1, and every
  // register not named stays 0.
  for (std::string item; in >> item;) values[item[0] - 'a'] = std::stoi(item.substr(2));
  std::string out;
  for (int32_t r = 0; r < REGISTER_COUNT; r++)
    out += (r ? " " : "") + std::string(1, char('a' + r)) + "=" + std::to_string(values[r]);
  return out;
}

int32_t NameOffset(const char* name) {
  const char* names = BoundGrammar()->pGrammarSymbolNames;
  // The block holds names, each ended by a zero byte and closed by an empty name. The offset is
  // the name's distance from the block start.
  for (const char* n = names; *n; n += strlen(n) + 1)
    if (strcmp(n, name) == 0) return int32_t(n - names);
  ADD_FAILURE() << "no symbol " << name;
  return 0;
}

std::string Node(const char* name, std::initializer_list<std::string> content) {
  return Node(NameOffset(name), content);
}

std::string Node(int32_t offset, std::initializer_list<std::string> content) {
  std::string node(1, char(TREE_OPEN));
  // The offset goes in as its four bytes in host order, between the open marker and the content.
  node.append(reinterpret_cast<const char*>(&offset), sizeof offset);
  for (const std::string& part : content) node += part;
  return node + char(TREE_CLOSE);
}

std::string Number(int32_t value) {
  return std::string(1, char(TREE_NUMBER)) +
         std::string(reinterpret_cast<const char*>(&value), sizeof value);
}
