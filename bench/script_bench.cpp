// The script interpreter in an optimised runtime: time per node of an arithmetic loop, a
// register against a named variable, and run_script on the empty script.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "grammar/grammar.h"
#include "grammar/parse_tree.h"
#include "script/interpreter.h"
#include "script/symbols.h"
#include "tools/grammar_dev.h"
#include "tools/script_dev.h"

namespace {

using namespace ZUV_RT;

Grammar ScriptGrammar = {};

// Named variables as the character's resolver meets them: a linear table as long as the
// character's, the benchmark's names at its end.
const int32_t VARIABLE_COUNT = 89;
const char* const BENCH_NAMES[] = {"Alpha", "Beta", "Gamma"};
const int32_t BENCH_NAME_COUNT = 3;
char VariableNames[VARIABLE_COUNT][16];
int32_t VariableValues[VARIABLE_COUNT];

void NameVariables() {
  int32_t filler = VARIABLE_COUNT - BENCH_NAME_COUNT;
  for (int32_t i = 0; i < filler; i++) snprintf(VariableNames[i], 16, "Var%d", i);
  for (int32_t i = 0; i < BENCH_NAME_COUNT; i++) strcpy(VariableNames[filler + i], BENCH_NAMES[i]);
}

bool BenchResolver(ScriptContext* c, ScriptOperand* target, int32_t) {
  const char* name = c->Operands[c->OperandCount - 1].text;
  for (int32_t i = 0; i < VARIABLE_COUNT; i++) {
    if (strcmp(VariableNames[i], name) == 0) {
      target->type = OPERAND_INT_ADDRESS;
      target->intTarget = &VariableValues[i];
      return true;
    }
  }
  return false;
}

std::string CompileOrStop(benchmark::State& state, const std::string& text) {
  std::string compiled;
  if (!CompileScript(&ScriptGrammar, text, &compiled)) state.SkipWithError("does not compile");
  return compiled;
}

// Nodes in the element at p, itself included.
int64_t NodesIn(const uint8_t* p) {
  int64_t nodes = 0;
  const uint8_t* end = p + SkipScript(p, 0);
  while (p < end) {
    if (*p == TREE_OPEN) nodes++;
    p += *p == TREE_OPEN || *p == TREE_NUMBER ? TREE_NODE_HEADER : 1;
  }
  return nodes;
}

void RunContext(const std::string& compiled, VariableResolver resolver) {
  ScriptContext c;
  const uint8_t* script = reinterpret_cast<const uint8_t*>(compiled.data());
  InitScriptContext(&c, nullptr, nullptr, nullptr, script, "Bench", -1, nullptr);
  c.Resolver = resolver;
  DoScript(&c, script, 0, NO_NAME);
}

void SetTimePerNode(benchmark::State& state, int64_t nodes) {
  state.counters["nodes"] = double(nodes);
  state.counters["time_per_node"] = benchmark::Counter(
      double(nodes), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// One for loop: its node, the initialisation once, the condition once more than the block and
// the step.
void ArithmeticLoop(benchmark::State& state) {
  const int64_t passes = 1000;
  std::string compiled = CompileOrStop(
      state, "for (i = 0; i < " + std::to_string(passes) + "; i++) { s = s + (i * 3); }");
  const uint8_t* loop = reinterpret_cast<const uint8_t*>(compiled.data()) + TREE_NODE_HEADER;
  const uint8_t* init = loop + TREE_NODE_HEADER;
  const uint8_t* condition = init + SkipScript(init, 0);
  const uint8_t* step = condition + SkipScript(condition, 0);
  const uint8_t* block = step + SkipScript(step, 0);
  int64_t nodes = 2 + NodesIn(init) + (passes + 1) * NodesIn(condition) +
                  passes * (NodesIn(step) + NodesIn(block));
  for (auto _ : state) RunContext(compiled, BenchResolver);
  SetTimePerNode(state, nodes);
}
BENCHMARK(ArithmeticLoop);

// The same assignment on registers and on named variables.
void VariableAccess(benchmark::State& state, const char* text) {
  std::string compiled = CompileOrStop(state, text);
  for (auto _ : state) RunContext(compiled, BenchResolver);
  SetTimePerNode(state, NodesIn(reinterpret_cast<const uint8_t*>(compiled.data())));
}
BENCHMARK_CAPTURE(VariableAccess, Registers, "a = b + c;");
BENCHMARK_CAPTURE(VariableAccess, NamedVariables, "Alpha = Beta + Gamma;");

void RunScriptOnTheEmptyScript(benchmark::State& state) {
  const uint8_t empty = TREE_CLOSE;
  for (auto _ : state)
    benchmark::DoNotOptimize(run_script(nullptr, nullptr, nullptr, &empty, "Bench", -1, nullptr));
}
BENCHMARK(RunScriptOnTheEmptyScript);

}  // namespace

int main(int argc, char** argv) {
  // The grammar file is named relative to the build folder, as the program sees it.
  if (chdir(ZUV_BUILD_FOLDER) != 0 || LoadGrammarFrom("Build/bnf.cfg", &ScriptGrammar) != 0 ||
      InitScriptSymbols(&ScriptGrammar) != 0) {
    fprintf(stderr, "cannot load and bind Build/bnf.cfg in %s\n", ZUV_BUILD_FOLDER);
    return 1;
  }
  NameVariables();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  FreeScriptSymbols();
  ReleaseTreeBuffer();
  UnloadGrammar(&ScriptGrammar);
  return 0;
}
