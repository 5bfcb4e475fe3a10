// libFuzzer target: any text through bnfparse with our script grammar. Every text must end in
// a match or a mismatch message, never in a memory error, a hang or a crash.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <new>
#include <string>

#include "grammar/grammar.h"
#include "tools/grammar_dev.h"

namespace {

Grammar ScriptGrammar = {};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // The mismatch messages would drown libFuzzer's own reports, which go to stderr.
  if (!freopen("/dev/null", "w", stdout)) return 1;
  if (chdir(ZUV_BUILD_FOLDER) != 0 || LoadGrammarFrom("Build/bnf.cfg", &ScriptGrammar) != 0) {
    fprintf(stderr, "cannot load Build/bnf.cfg in %s\n", ZUV_BUILD_FOLDER);
    abort();
  }
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // bnfparse takes a zero-ended text: the input up to its first zero byte.
  std::string text(reinterpret_cast<const char*>(data), size);
  std::string tree;
  MatchScript(&ScriptGrammar, text.c_str(), &tree);
  return 0;
}
