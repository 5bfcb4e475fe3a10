// The grammar compiler: strips the grammar text, compiles every rule and bracketed part into a
// symbol with an element stream, checks and resolves the references, and lays out the symbol
// records and the symbol-name block.
#include "grammar/compiler.h"

#include <cstdio>
#include <cstring>

#include "base/allocator.h"
#include "base/fatal.h"
#include "base/print.h"
#include "grammar/grammar.h"

const uint8_t* StartRecord = nullptr;

namespace {

// One symbol while compiling.
struct SymbolEntry {
  char* Name;
  uint8_t* Stream;
  int32_t StreamLength;
  uint32_t RecordOffset;  // in GrammarTree, once laid out
  int32_t Compressed;
};

const int32_t TRACE_DEBUG = 2;  // DebugOutput sets the console threshold to this level

// A work buffer of this many bytes per character of the whole stripped grammar holds any rule
// body or bracketed part: the densest text, a one-digit number and a name (17 bytes), needs a
// character after it that adds at most 4.
const uint32_t STREAM_BYTES_PER_CHARACTER = 8;

// Room for " sub " and the sub-symbol counter after the enclosing symbol's name.
const size_t SUB_SYMBOL_NAME_EXTRA = 16;

SymbolEntry* Symbols = nullptr;
int32_t SymbolCount = 0;
char** SymbolReferences = nullptr;
int32_t ReferenceCount = 0;
char* SymbolBuffer = nullptr;  // names read from the grammar text
uint32_t SymbolTreeBufferSize = 0;
const char* Text = nullptr;  // the stripped grammar text, zero-ended

bool IsNameChar(char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
         c == '_';
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

char* CopyText(const char* text, const char* tag) {
  size_t n = strlen(text) + 1;
  char* copy = static_cast<char*>(mallocloga(n, tag));
  memcpy(copy, text, n);
  return copy;
}

// Whether stripping keeps the byte: blanks, tabs, line ends and zero bytes go outside quoted
// texts. The flags follow the quotes.
bool KeepsByte(char c, bool* inDouble, bool* inSingle) {
  bool blank = c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == 0;
  if (blank && !*inDouble && !*inSingle) return false;
  if (c == '"' && !*inSingle) *inDouble = !*inDouble;
  if (c == '\'' && !*inDouble) *inSingle = !*inSingle;
  return true;
}

// Drops what KeepsByte drops, moving the kept bytes down, and counts the characters that start
// symbols and references; returns the length kept.
uint32_t StripGrammar(char* text, uint32_t length, int32_t* symbols, int32_t* references) {
  if (ConsoleThreshold >= TRACE_DEBUG) Print("Striping Grammar\n");
  bool inDouble = false, inSingle = false;
  uint32_t kept = 0;
  *symbols = 0;
  *references = 0;
  for (uint32_t i = 0; i < length; i++) {
    char c = text[i];
    if (c == '(' || c == '[' || c == '{' || c == '=') {
      (*symbols)++;
      (*references)++;
    } else if (c == ',' || c == '|' || c == '-') {
      (*references)++;
    }
    if (KeepsByte(c, &inDouble, &inSingle)) text[kept++] = c;
  }
  text[kept] = 0;
  return kept;
}

// The line of the unstripped text that holds the stripped text's byte at that offset.
int32_t LineOfStripped(const char* original, uint32_t length, uint32_t offset) {
  bool inDouble = false, inSingle = false;
  int32_t line = 1;
  uint32_t kept = 0;
  for (uint32_t i = 0; i < length; i++) {
    if (KeepsByte(original[i], &inDouble, &inSingle) && kept++ == offset) break;
    if (original[i] == '\n') line++;
  }
  return line;
}

// Where the rule that broke the notation began in the stripped text.
int32_t FailedRuleStart = -1;

int32_t FindSymbol(const char* name) {
  for (int32_t i = 0; i < SymbolCount; i++)
    if (strcmp(Symbols[i].Name, name) == 0) return i;
  return -1;
}

int32_t AddReference(const char* name) {
  SymbolReferences[ReferenceCount] = CopyText(name, "AddReference-SymbolReference");
  return ReferenceCount++;
}

void AddWord(uint8_t* buffer, uint32_t* used, uint32_t word) {
  memcpy(buffer + *used, &word, sizeof word);
  *used += sizeof word;
}

// Reads the name at pos into SymbolBuffer; returns the position after it.
int32_t ReadName(int32_t pos) {
  int32_t n = 0;
  while (IsNameChar(Text[pos])) SymbolBuffer[n++] = Text[pos++];
  SymbolBuffer[n] = 0;
  return pos;
}

// The length of the quoted text whose opening quote is at pos, or -1 when it is never closed.
int32_t ReadQuoted(int32_t pos) {
  const char* end = strchr(Text + pos + 1, Text[pos]);
  return end ? int32_t(end - (Text + pos + 1)) : -1;
}

// Compiles the body starting at pos up to the terminator into a new symbol of that name, at
// depth brackets inside its rule; returns the position after the terminator, or -1 when the
// body breaks the notation or nests too deep.
int32_t ProcessGrammarPart(int32_t pos, char terminator, const char* name, int32_t depth) {
  int32_t index = SymbolCount++;
  SymbolEntry& symbol = Symbols[index];
  symbol.Name = CopyText(name, "ProcessGrammarPart-Symbols-Name");
  uint8_t* buffer =
      static_cast<uint8_t*>(mallocloga(SymbolTreeBufferSize, "ProcessGrammarPart-SymbolTreeBuffer"));
  size_t subNameSize = strlen(name) + SUB_SYMBOL_NAME_EXTRA;
  char* subName = static_cast<char*>(mallocloga(subNameSize, "ProcessGrammarPart-SubSymbolName"));
  int32_t subCount = 0;
  uint32_t used = 0;
  uint32_t lastKind = RuleEnd;
  int32_t result = -1;

  for (;;) {
    char c = Text[pos];
    uint32_t kind = RuleEnd;
    if (c == '"' || c == '\'') {
      int32_t n = ReadQuoted(pos);
      if (n < 0) break;
      kind = Literal;
      AddWord(buffer, &used, kind);
      AddWord(buffer, &used, uint32_t(n));
      memcpy(buffer + used, Text + pos + 1, size_t(n));
      used += uint32_t(n);
      pos += n + 2;
    } else if (c == '(' || c == '{' || c == '[') {
      if (depth == MAX_GRAMMAR_DEPTH) {
        Print("Grammar Depth Overflow, Increase MAX_GRAMMAR_DEPTH!\n");
        break;
      }
      char closing = c == '(' ? ')' : c == '{' ? '}' : ']';
      kind = c == '(' ? Group : c == '{' ? Rep : Opt;
      snprintf(subName, subNameSize, "%s sub %d", symbol.Name, subCount);
      pos = ProcessGrammarPart(pos + 1, closing, subName, depth + 1);
      if (pos < 0) break;
      AddWord(buffer, &used, kind);
      AddWord(buffer, &used, uint32_t(AddReference(subName)));
      subCount++;
    } else if (c == ',') {
      kind = Concatenation;
      AddWord(buffer, &used, kind);
      pos++;
    } else if (IsDigit(c)) {
      // Only the low eight bits count, so the value may wrap while it is read.
      uint32_t value = 0;
      while (IsDigit(Text[pos])) value = value * 10 + uint32_t(Text[pos++] - '0');
      kind = Literal;
      AddWord(buffer, &used, kind);
      AddWord(buffer, &used, 1);
      buffer[used++] = uint8_t(value);
    } else if (IsNameChar(c)) {
      pos = ReadName(pos);
      kind = Reference;
      AddWord(buffer, &used, kind);
      AddWord(buffer, &used, uint32_t(AddReference(SymbolBuffer)));
    } else if (c == '|' || c == '-') {
      kind = c == '|' ? Alternative : Exception;
      AddWord(buffer, &used, kind);
      pos++;
    } else if (c == terminator) {
      // Both operators need an element after them; the matcher would step over the end.
      if (lastKind == Alternative || lastKind == Exception) break;
      AddWord(buffer, &used, RuleEnd);
      symbol.Stream =
          static_cast<uint8_t*>(mallocloga(used, "ProcessGrammarPart-Symbols-Grammar"));
      memcpy(symbol.Stream, buffer, used);
      symbol.StreamLength = int32_t(used);
      result = pos + 1;
      break;
    } else {
      break;
    }
    lastKind = kind;
  }
  freeloga(buffer);
  freeloga(subName);
  return result;
}

// Compiles one rule "name = body;"; returns the position after it, or -1.
int32_t ProcessRule(int32_t pos) {
  pos = ReadName(pos);
  // A rule without a name has no handler a script could bind to it.
  if (!SymbolBuffer[0] || Text[pos] != '=') return -1;
  // A second rule of the same name could never be referenced.
  if (FindSymbol(SymbolBuffer) >= 0) return -1;
  return ProcessGrammarPart(pos + 1, ';', SymbolBuffer, 0);
}

int MarkCompressedSymbols(const char* compressedSymbols) {
  Trace(2, "Marking Compressed Symbols\n");
  for (int32_t i = 0; i < SymbolCount; i++) Symbols[i].Compressed = 0;
  size_t n = strlen(compressedSymbols);
  char* list = static_cast<char*>(mallocloga(n + 2, "MarkCompressedSymbols-List"));
  size_t kept = 0;
  for (size_t i = 0; i < n; i++) {
    char c = compressedSymbols[i];
    if (c == ' ' || c == '\t') continue;
    list[kept++] = c == ',' ? 0 : c;
  }
  list[kept] = 0;
  list[kept + 1] = 0;
  int result = 0;
  for (const char* name = list; *name; name += strlen(name) + 1) {
    int32_t index = FindSymbol(name);
    if (index < 0) {
      Print("Could not find Symbol %s\n", name);
      result = 1;
      break;
    }
    Symbols[index].Compressed = 1;
  }
  freeloga(list);
  return result;
}

// The operand of a resolved reference to the named symbol; -1 when there is no such symbol.
int64_t ResolveReference(const char* name) {
  if (strcmp(name, ANYCHARACTER_NAME) == 0) return ANYCHARACTER_REFERENCE;
  int32_t index = FindSymbol(name);
  if (index < 0) {
    Print("Internal Error\n");
    return -1;
  }
  return int64_t(Symbols[index].RecordOffset) + 1;
}

void FreeCompileState() {
  for (int32_t i = 0; i < SymbolCount; i++) {
    if (Symbols[i].Name) freeloga(Symbols[i].Name);
    if (Symbols[i].Stream) freeloga(Symbols[i].Stream);
  }
  for (int32_t i = 0; i < ReferenceCount; i++) freeloga(SymbolReferences[i]);
  if (Symbols) freeloga(Symbols);
  if (SymbolReferences) freeloga(SymbolReferences);
  Symbols = nullptr;
  SymbolReferences = nullptr;
  SymbolCount = 0;
  ReferenceCount = 0;
}

// Writes the records in index order and resolves every reference operand in them.
int LayOutRecords(Grammar* g, int32_t startSymbol) {
  Trace(2, "Intermixing Symbols\n");
  uint8_t* out = g->GrammarTree;
  for (int32_t i = 0; i < SymbolCount; i++) {
    SymbolEntry& s = Symbols[i];
    s.RecordOffset = uint32_t(out - g->GrammarTree);
    memcpy(out, &s.Compressed, 4);
    memcpy(out + 4, &i, 4);
    size_t nameSize = strlen(s.Name) + 1;
    memcpy(out + RECORD_HEADER_SIZE, s.Name, nameSize);
    out += RECORD_HEADER_SIZE + nameSize;
    memcpy(out, s.Stream, size_t(s.StreamLength));
    out += s.StreamLength;
  }

  Trace(2, "Resolving References\n");
  StartRecord = g->GrammarTree + Symbols[startSymbol].RecordOffset;
  for (int32_t i = 0; i < SymbolCount; i++) {
    uint8_t* record = g->GrammarTree + Symbols[i].RecordOffset;
    uint8_t* p = record + (RecordStream(record) - record);
    for (uint32_t kind; (kind = ReadWord(p)) != RuleEnd; p += SkipElement(p) - p) {
      if (kind < Reference || kind > Group) continue;
      int64_t operand = ResolveReference(SymbolReferences[ReadWord(p + 4)]);
      if (operand < 0) return 1;
      uint32_t word = uint32_t(operand);
      memcpy(p + 4, &word, 4);
    }
  }
  return 0;
}

void CreateSymbolList(Grammar* g, int32_t namesSize) {
  Trace(2, "Creating Symbol List\n");
  g->SymbolNamesSize = namesSize + 1;
  g->pGrammarSymbolNames = static_cast<char*>(
      mallocloga(size_t(g->SymbolNamesSize), "ProcessGrammar-pGrammarSymbolNames"));
  g->SymbolPointer = static_cast<int32_t*>(
      mallocloga(sizeof(int32_t) * size_t(SymbolCount), "ProcessGrammar-SymbolPointer"));
  int32_t offset = 0;
  for (int32_t i = 0; i < SymbolCount; i++) {
    size_t n = strlen(Symbols[i].Name) + 1;
    memcpy(g->pGrammarSymbolNames + offset, Symbols[i].Name, n);
    g->SymbolPointer[i] = offset;
    offset += int32_t(n);
  }
  g->pGrammarSymbolNames[offset] = 0;
}

int ProcessGrammar(Grammar* g, char* text, uint32_t length, const char* initSymbol,
                   const char* compressedSymbols) {
  int32_t symbolCount, referenceCount;
  uint32_t stripped = StripGrammar(text, length, &symbolCount, &referenceCount);
  Text = text;
  SymbolTreeBufferSize = stripped * STREAM_BYTES_PER_CHARACTER;

  Trace(2, "Allocating Symbols (%d / %d bytes)\n", 20 * symbolCount, 4 * referenceCount);
  Symbols = static_cast<SymbolEntry*>(
      mallocloga(sizeof(SymbolEntry) * size_t(symbolCount), "ProcessGrammar-Symbols"));
  memset(Symbols, 0, sizeof(SymbolEntry) * size_t(symbolCount));
  // The counted characters miss a name written right after a bracket or a literal, but every
  // reference takes at least one character of the stripped text.
  SymbolReferences = static_cast<char**>(
      mallocloga(sizeof(char*) * (size_t(stripped) + 1), "ProcessGrammar-SymbolReferences"));

  int32_t pos = 0;
  do {
    int32_t start = pos;
    pos = ProcessRule(pos);
    if (pos < 0) {
      Print("Error while processing Grammar\n");
      FailedRuleStart = start;
      return 1;
    }
  } while (text[pos]);

  Print("Checking References\n");
  for (int32_t i = 0; i < ReferenceCount; i++) {
    const char* name = SymbolReferences[i];
    if (strcmp(name, ANYCHARACTER_NAME) != 0 && FindSymbol(name) < 0) {
      Print("Coult not find Symbol %s\n", name);
      return 1;
    }
  }

  if (!initSymbol[0]) {
    Print("Could not read InitSymbol from Config File\n");
    return 1;
  }
  int32_t startSymbol = FindSymbol(initSymbol);
  if (startSymbol < 0) {
    Print("Could not find Init Rule\n");
    return 1;
  }
  Trace(2, "All References Present (%d)\n", ReferenceCount);

  int32_t treeSize = 0, namesSize = 0, subSymbols = 0;
  for (int32_t i = 0; i < SymbolCount; i++) {
    int32_t nameSize = int32_t(strlen(Symbols[i].Name)) + 1;
    treeSize += Symbols[i].StreamLength + RECORD_HEADER_SIZE + nameSize;
    namesSize += nameSize;
    if (strchr(Symbols[i].Name, ' ')) subSymbols++;
  }
  Trace(2, "Size of Grammar: %d (%d Symbols, %d SubSymbols)\n", treeSize, SymbolCount,
        subSymbols);
  g->GrammarTree =
      static_cast<uint8_t*>(mallocloga(size_t(treeSize), "ProcessGrammar-GrammarTree"));

  if (MarkCompressedSymbols(compressedSymbols) != 0 || LayOutRecords(g, startSymbol) != 0)
    return 1;
  CreateSymbolList(g, namesSize);
  Trace(2, "Freeing Temporary Symbols and References\n");
  return 0;
}

}  // namespace

int32_t GrammarErrorLine = 0;

const uint8_t* SkipElement(const uint8_t* p) {
  switch (ReadWord(p)) {
    case RuleEnd:
    case Alternative:
    case Exception:
    case Concatenation:
      return p + 4;
    case Reference:
    case Opt:
    case Rep:
    case Group:
      return p + 8;
    case Literal:
      return p + 8 + ReadWord(p + 4);
    default:
      Print("Internal Error\n");
      FatalQuit();
  }
}

int CreateGrammar(Grammar* g, char* text, uint32_t length, const char* initSymbol,
                  const char* compressedSymbols) {
  Trace(2, "Allocation Symbol Buffer\n");
  // One byte more than the text, for the zero byte after a name as long as the whole text.
  SymbolBuffer = static_cast<char*>(mallocloga(size_t(length) + 1, "CreateGrammar-SymbolBuffer"));
  // The text as it was, which stripping overwrites, for the line of a rule that fails.
  char* original = static_cast<char*>(mallocloga(size_t(length) + 1, "CreateGrammar-Original"));
  memcpy(original, text, length);
  Trace(2, "Processing Grammar\n");
  FailedRuleStart = -1;
  int result = ProcessGrammar(g, text, length, initSymbol, compressedSymbols);
  GrammarErrorLine =
      FailedRuleStart < 0 ? 0 : LineOfStripped(original, length, uint32_t(FailedRuleStart));
  freeloga(original);
  Trace(2, "Freeing Memory\n");
  freeloga(SymbolBuffer);
  SymbolBuffer = nullptr;
  FreeCompileState();
  if (result != 0 && g->GrammarTree) {
    freeloga(g->GrammarTree);
    g->GrammarTree = nullptr;
    StartRecord = nullptr;
  }
  return result;
}
