// The grammar matcher: recursive descent with backtracking over the compiled grammar, writing
// the parse tree of the match.
#pragma once
#include <cstdint>

struct Grammar;

// The script compiler's first pass as the calling runtime has it: turns the parse tree at
// *tree of the given length into a compiled script, replacing the block, and returns the new
// length.
typedef int32_t (*ScriptOptimizer)(uint8_t** tree, int32_t length, Grammar* g);

// Deepest nesting of symbol attempts. A script nests a few dozen levels; the bound turns a
// deeply nested text or a left-recursive rule into a mismatch long before the stack runs out.
constexpr int32_t MAX_MATCH_DEPTH = 2000;

// Symbol attempts since the process started, for measuring the matcher.
extern int64_t MatchRuleCalls;

// Matches the zero-ended text from StartRecord. 0 with a new block ("bnfparse-ppTree") holding
// the compiled script in *result and the tree buffer reset; 1 after printing where the text
// stops matching (the tree buffer keeps what the match left).
int bnfparse(const char* text, uint8_t** result, Grammar* g, ScriptOptimizer optimize);

// Matches a whole file. 0 with the compiled script left in the tree buffer for the caller to
// take over (TreeLength 0); 1 after a message.
int SplitFile(const char* fileName, Grammar* g, ScriptOptimizer optimize);
