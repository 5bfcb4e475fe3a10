// Compiles a script and runs it in the debug runtime, then prints the compiled script node by
// node and the registers. Run it from the folder the configuration's grammar file is relative
// to:
//   zuv_script_tool Build/bnf.cfg 'for (i = 0; i < 5; i++) { s += i; }'
// There is no rule database here: a name that a built-in's argument would look up ends the
// tool as a missing name ends the program.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "grammar/grammar.h"
#include "script/compiler.h"
#include "script/interpreter.h"
#include "script/symbols.h"
#include "tools/grammar_dev.h"
#include "tools/script_dev.h"

namespace {

int32_t NotInList(const char* name) {
  printf("Not found: %s\n", name);
  exit(1);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    fprintf(stderr, "usage: %s <config> <script>\n", argv[0]);
    return 2;
  }
  Grammar grammar = {};
  if (LoadGrammarFrom(argv[1], &grammar) != 0) return 1;
  int status = 1;
  if (debugspace::InitScriptSymbols(&grammar) == 0) {
    for (debugspace::NameLookup& lookup : debugspace::ScriptNameLookups) lookup = NotInList;
    std::string script;
    if (CompileScript(&grammar, argv[2], &script)) {
      const uint8_t* bytes = reinterpret_cast<const uint8_t*>(script.data());
      fputs(DescribeTree(grammar, bytes, int32_t(script.size())).c_str(), stdout);
      debugspace::run_script(nullptr, nullptr, nullptr, bytes, "Script Tool", -1, nullptr);
      printf("%s\n", DescribeRegisters().c_str());
      status = 0;
    }
    debugspace::FreeScriptSymbols();
  }
  ReleaseTreeBuffer();
  UnloadGrammar(&grammar);
  return status;
}
