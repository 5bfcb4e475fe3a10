// Developer helpers around the script engine.
#include "tools/script_dev.h"

#include "base/allocator.h"
#include "grammar/grammar.h"
#include "grammar/matcher.h"
#include "grammar/parse_tree.h"
#include "script/compiler.h"
#include "script/interpreter.h"

// The compiler's first pass runs as bnfparse's optimiser callback; a failed match leaves status
// nonzero, and the tree state is reset before returning false.
bool CompileScript(Grammar* g, const std::string& text, std::string* compiled) {
  uint8_t* script = nullptr;
  if (bnfparse(text.c_str(), &script, g, ZUV_RT::OptimizeScript) != 0) {
    ResetTree();
    return false;
  }
  ZUV_RT::OptimizeScript2(g->pGrammarSymbolNames, nullptr, &script);
  // SkipScript from offset 0 yields the whole compiled script's length, so the string holds
  // exactly those bytes before the engine buffer is freed.
  compiled->assign(reinterpret_cast<const char*>(script), size_t(ZUV_RT::SkipScript(script, 0)));
  freeloga(script);
  return true;
}

std::string DescribeRegisters() {
  std::string out;
  for (int32_t r = 0; r < REGISTER_COUNT; r++) {
    if (r) out += " ";
    out += char('a' + r);
    out += '=';
    out += std::to_string(ZUV_RT::ScriptRegisters[r]);
  }
  return out;
}

void ReleaseTreeBuffer() {
  if (pTree) freeloga(pTree);
  // Nulled so a second call does not free the same buffer again.
  pTree = nullptr;
  ResetTree();
}
