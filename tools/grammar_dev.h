// Developer helpers around the grammar engine, shared by the grammar tool, the grammar tests,
// the benchmark and the fuzzer.
#pragma once
#include <cstdint>
#include <string>

struct Grammar;

// LoadGrammar with a configuration path relative to the working folder (LoadGrammar itself
// looks in the program's folder); the grammar file named there is opened relative to the
// working folder, as in the program.
int LoadGrammarFrom(const std::string& configPath, Grammar* g);

// One line per symbol: index, name, "token" when compressed, then its elements.
std::string DescribeSymbols(const Grammar& g);

// The tree node by node, one line per node or text run, indented by nesting; numbers (in
// compiled scripts) as #value.
std::string DescribeTree(const Grammar& g, const uint8_t* tree, int32_t length);

// A script optimiser that keeps the parse tree as it is.
int32_t KeepParseTree(uint8_t** tree, int32_t length, Grammar* g);

// bnfparse with KeepParseTree: true and the raw parse tree when the text matches.
bool MatchScript(Grammar* g, const std::string& text, std::string* tree);
