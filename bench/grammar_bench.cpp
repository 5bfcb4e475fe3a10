// The grammar matcher over a corpus of rule scripts (bytes per second and symbol attempts per
// byte), and the cost of nested parentheses, which must grow linearly with their depth.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "grammar/grammar.h"
#include "grammar/matcher.h"
#include "tools/grammar_dev.h"

namespace {

Grammar ScriptGrammar = {};
std::vector<std::string> Corpus;

void MatchOrStop(benchmark::State& state, const std::string& script) {
  std::string tree;
  if (!MatchScript(&ScriptGrammar, script, &tree)) state.SkipWithError("script does not match");
}

void MatchCorpus(benchmark::State& state) {
  int64_t bytes = 0;
  for (const std::string& script : Corpus) bytes += int64_t(script.size());
  int64_t calls = MatchRuleCalls;
  for (auto _ : state)
    for (const std::string& script : Corpus) MatchOrStop(state, script);
  state.SetBytesProcessed(bytes * state.iterations());
  state.counters["rule_calls_per_byte"] =
      double(MatchRuleCalls - calls) / double(bytes * state.iterations());
}
BENCHMARK(MatchCorpus);

// "a = ((..(1 + 1) + 1..) + 1);" with the given depth of parentheses.
void NestedParentheses(benchmark::State& state) {
  std::string nested = "1 + 1";
  for (int64_t i = 0; i < state.range(0); i++) nested = "(" + nested + ") + 1";
  std::string script = "a = " + nested + ";";
  int64_t calls = MatchRuleCalls;
  for (auto _ : state) MatchOrStop(state, script);
  state.counters["rule_calls"] = double(MatchRuleCalls - calls) / double(state.iterations());
}
BENCHMARK(NestedParentheses)->DenseRange(1, 20);

}  // namespace

int main(int argc, char** argv) {
  // The grammar file is named relative to the build folder, as the program sees it.
  if (chdir(ZUV_BUILD_FOLDER) != 0 || LoadGrammarFrom("Build/bnf.cfg", &ScriptGrammar) != 0) {
    fprintf(stderr, "cannot load Build/bnf.cfg in %s\n", ZUV_BUILD_FOLDER);
    return 1;
  }
  std::ifstream in(ZUV_GRAMMAR_CORPUS);
  for (std::string line; std::getline(in, line);) Corpus.push_back(line);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  UnloadGrammar(&ScriptGrammar);
  return 0;
}
