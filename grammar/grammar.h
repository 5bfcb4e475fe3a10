// The compiled grammar: the object shared by all runtimes, the layout of its symbol records and
// element streams, and loading and unloading it.
#pragma once
#include <cstdint>
#include <cstring>

// The grammar object. One instance serves the whole process; it starts zeroed. The script
// engine's handler tables are not here: every runtime binds and keeps its own.
struct Grammar {
  uint8_t* GrammarTree;        // the symbol records, one after another in index order
  char* pGrammarSymbolNames;   // every symbol name with its zero byte, then one more zero byte
  int32_t SymbolNamesSize;     // bytes of pGrammarSymbolNames, the extra zero byte included
  int32_t CaseSensitive;       // 0: literals compare ASCII letters case-folded
  uint8_t* Separators;         // bytes skipped before elements outside token symbols
  int32_t SeparatorCount;
  char* CommentMarkers;        // zero-ended start and end markers in pairs, then an empty text
  int32_t* SymbolPointer;      // per symbol index: the offset of its name in the name block
};

// A symbol record in GrammarTree: int32 compressed flag, int32 symbol index, the name with its
// zero byte, then the element stream. Every element is a 32-bit kind word followed by its
// operands, unaligned; a RuleEnd word ends the stream.
enum ElementKind : uint32_t {
  RuleEnd = 0,        // no operand
  Reference = 1,      // a record reference
  Opt = 2,            // a record reference to the sub-symbol of a [ ] part
  Rep = 3,            // a record reference to the sub-symbol of a { } part
  Group = 4,          // a record reference to the sub-symbol of a ( ) part
  Literal = 5,        // a 32-bit length n, then n bytes
  Alternative = 6,    // no operand
  Exception = 7,      // no operand
  Concatenation = 8,  // no operand
};

// A record reference is the record's byte offset in GrammarTree plus one, so that 0 stays free
// for the built-in symbol anycharacter (a pointer does not fit into the 32-bit operand).
constexpr uint32_t ANYCHARACTER_REFERENCE = 0;
constexpr char ANYCHARACTER_NAME[] = "anycharacter";
constexpr int32_t RECORD_HEADER_SIZE = 8;  // compressed flag and symbol index

inline uint32_t ReadWord(const uint8_t* p) {
  uint32_t word;
  memcpy(&word, p, sizeof word);
  return word;
}

inline int32_t RecordCompressed(const uint8_t* record) { return int32_t(ReadWord(record)); }
inline int32_t RecordIndex(const uint8_t* record) { return int32_t(ReadWord(record + 4)); }
inline const char* RecordName(const uint8_t* record) {
  return reinterpret_cast<const char*>(record + RECORD_HEADER_SIZE);
}
inline const uint8_t* RecordStream(const uint8_t* record) {
  return record + RECORD_HEADER_SIZE + strlen(RecordName(record)) + 1;
}
inline const uint8_t* ReferencedRecord(const Grammar* g, uint32_t reference) {
  return g->GrammarTree + reference - 1;
}

// The element after the one at p. An unknown kind is an internal error that ends the program.
const uint8_t* SkipElement(const uint8_t* p);

// ASCII letters to lower case, every other byte unchanged.
inline uint8_t FoldCase(uint8_t c) { return c >= 'A' && c <= 'Z' ? uint8_t(c + 32) : c; }

// The start symbol's record of the last compiled grammar; every match starts there.
extern const uint8_t* StartRecord;

// Reads the configuration (relative to the program's folder) and compiles the grammar file it
// names. 0 on success with every field but the handler tables set; 1 after the messages, with
// the grammar left empty.
int LoadGrammar(const char* configName, Grammar* g);

// Prints the unloading messages and frees what loading allocated; the object is empty again.
int UnloadGrammar(Grammar* g);
