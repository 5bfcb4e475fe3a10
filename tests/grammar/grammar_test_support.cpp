// Shared by the grammar tests.
#include "tests/grammar/grammar_test_support.h"

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <set>

#include "grammar/compiler.h"
#include "grammar/config.h"
#include "tests/grammar/bound_symbols.h"
#include "tools/grammar_dev.h"

namespace {

// A failed load waits for a key: the tests never wait for one.
const bool StdinClosed = freopen("/dev/null", "r", stdin) != nullptr;

// Inside a node of one of these symbols, text bytes are printed in quotes; elsewhere the shape
// drops them.
const std::set<std::string> VALUE_TEXT_SYMBOLS = {
    "string", "identifier", "compare_operator", "setting_operator",
    "increment_operator", "condition_link", "operator", "val"};

// A node opens with byte 1, followed by a 4-byte offset into the name block, and holds children
// until a zero byte. A run of bytes above 2 is text. Only nodes of bound symbols are printed, as "
// (name ...)", and the text flag is inherited by all descendants.
void ShapeOf(const Grammar& g, const std::string& t, size_t& i, bool keepText,
             std::string& out) {
  static const std::set<std::string> kept(std::begin(BOUND_SYMBOL_NAMES),
                                          std::end(BOUND_SYMBOL_NAMES));
  while (i < t.size() && t[i] != 0) {
    if (t[i] == 1) {
      int32_t offset;
      // memcpy reads the offset without any alignment requirement, in host byte order.
      memcpy(&offset, t.data() + i + 1, 4);
      std::string name = g.pGrammarSymbolNames + offset;
      i += 5;
      bool keep = kept.count(name) > 0;
      if (keep) out += " (" + name;
      ShapeOf(g, t, i, keepText || VALUE_TEXT_SYMBOLS.count(name) > 0, out);
      if (keep) out += ")";
      // This steps over the zero byte that closed the child node.
      i++;
    } else {
      size_t start = i;
      while (i < t.size() && uint8_t(t[i]) > 2) i++;
      if (keepText) out += " \"" + t.substr(start, i - start) + "\"";
    }
  }
}

}  // namespace

// CreateGrammar is given a writable copy of the text and runs only when configuring succeeded. All
// output from both steps lands in messages_.
FixtureGrammar::FixtureGrammar(const std::string& text, const FixtureConfig& config) {
  std::string copy = text;
  messages_ = CAPTURE_STDOUT({
    result_ = ConfigureGrammar(&grammar_, config.caseSensitive, config.separators.c_str(),
                               config.comments.c_str());
    if (result_ == 0)
      result_ = CreateGrammar(&grammar_, copy.data(), uint32_t(copy.size()),
                              config.initSymbol.c_str(), config.compressedSymbols.c_str());
  });
  // StartRecord is a global, so the value set by this grammar is saved here.
  start_ = StartRecord;
}

FixtureGrammar::~FixtureGrammar() { CAPTURE_STDOUT(UnloadGrammar(&grammar_)); }

// On a mismatch this returns an empty string. The printed messages are handed back only when the
// caller asks for them.
std::string FixtureGrammar::Tree(const std::string& text, std::string* messages) {
  std::string tree;
  bool matched = false;
  Use();
  std::string printed = CAPTURE_STDOUT(matched = MatchScript(&grammar_, text, &tree));
  if (messages) *messages = printed;
  if (!matched) return "";
  return DescribeTree(grammar_, reinterpret_cast<const uint8_t*>(tree.data()),
                      int32_t(tree.size()));
}

std::string BuildFolder() { return ZUV_BUILD_FOLDER; }

// The grammar is loaded once, and any failure is reported with its printed output. StartRecord is
// restored on every call because other grammars overwrite it; null is returned when the saved
// record is null.
Grammar* ScriptGrammar() {
  static Grammar grammar = {};
  static const uint8_t* start = [] {
    // The grammar file is named relative to the build folder, as the program sees it.
    std::string printed = "cannot enter " + BuildFolder();
    int result = chdir(BuildFolder().c_str());
    if (result == 0)
      printed = CAPTURE_STDOUT(result = LoadGrammarFrom("Build/bnf.cfg", &grammar));
    if (result != 0) ADD_FAILURE() << printed;
    return StartRecord;
  }();
  StartRecord = start;
  return start ? &grammar : nullptr;
}

// Top-level nodes are read in turn, each followed by a closing byte that is skipped. The leading
// blank of the first item is cut off.
std::string KeptShape(const Grammar& g, const std::string& tree) {
  std::string out;
  size_t i = 0;
  while (i < tree.size()) {
    ShapeOf(g, tree, i, false, out);
    i++;
  }
  return out.empty() ? out : out.substr(1);
}
