// The grammar compiler: from the text of a grammar file to symbol records.
#pragma once
#include <cstdint>

struct Grammar;

// Deepest nesting of bracketed parts. Compiling grows about with the cube of the nesting, and
// a grammar nests a few levels; the bound refuses a runaway file at once.
constexpr int32_t MAX_GRAMMAR_DEPTH = 100;

// Compiles the grammar text of the given length into the grammar's GrammarTree, symbol-name
// block and SymbolPointer, and sets StartRecord to the record of initSymbol; compressedSymbols
// is the comma list of token symbols. The text is stripped in place and needs one writable
// byte after its length. 0 on success; 1 after the failure's message, with nothing of the
// compilation left allocated.
int CreateGrammar(Grammar* g, char* text, uint32_t length, const char* initSymbol,
                  const char* compressedSymbols);

// After CreateGrammar failed on a rule that breaks the notation: the line of the text where
// that rule begins; 0 after any other failure or a success.
extern int32_t GrammarErrorLine;
