// Compiles a grammar and prints its symbols, or matches a script against it and prints the
// parse tree. Run it from the folder the configuration's grammar file is relative to:
//   zuv_grammar_tool Build/bnf.cfg symbols
//   zuv_grammar_tool Build/bnf.cfg match 'ST += 2;'
//   zuv_grammar_tool Build/bnf.cfg match-file script.scr
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include "grammar/grammar.h"
#include "tools/grammar_dev.h"

namespace {

int Usage(const char* program) {
  fprintf(stderr, "usage: %s <config> symbols | match <text> | match-file <file>\n", program);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) return Usage(argv[0]);
  std::string command = argv[2];
  std::string text;
  if (command == "match" && argc == 4) {
    text = argv[3];
  } else if (command == "match-file" && argc == 4) {
    std::ifstream in(argv[3], std::ios::binary);
    if (!in) {
      fprintf(stderr, "%s: cannot read\n", argv[3]);
      return 1;
    }
    text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  } else if (command != "symbols" || argc != 3) {
    return Usage(argv[0]);
  }

  Grammar grammar = {};
  if (LoadGrammarFrom(argv[1], &grammar) != 0) return 1;
  int status = 0;
  if (command == "symbols") {
    fputs(DescribeSymbols(grammar).c_str(), stdout);
  } else {
    std::string tree;
    if (MatchScript(&grammar, text, &tree))
      fputs(DescribeTree(grammar, reinterpret_cast<const uint8_t*>(tree.data()),
                         int32_t(tree.size())).c_str(), stdout);
    else
      status = 1;
  }
  UnloadGrammar(&grammar);
  return status;
}
