// The grammar matcher. Every symbol is tried at a position; a failing symbol cuts the tree
// back to where it started, so backtracking never copies trees.
#include "grammar/matcher.h"

#include <cstring>

#include "base/allocator.h"
#include "base/files.h"
#include "base/print.h"
#include "grammar/grammar.h"
#include "grammar/parse_tree.h"

int64_t MatchRuleCalls = 0;

namespace {

const int32_t NO_MATCH = -1;
const int32_t EXCERPT_LENGTH = 95;
const uint32_t TREE_LITERAL_LIMIT = 64;  // bytes of a literal copied into the tree

const char* MatchText = nullptr;
int32_t MatchLength = 0;
int32_t FarthestPos = NO_MATCH;
int32_t MatchDepth = 0;
bool MatchTooDeep = false;

void StartMatch(const char* text, int32_t length) {
  MatchText = text;
  MatchLength = length;
  MatchDepth = 0;
  MatchTooDeep = false;
}

bool IsSeparator(const Grammar* g, char c) {
  for (int32_t i = 0; i < g->SeparatorCount; i++)
    if (g->Separators[i] == uint8_t(c)) return true;
  return false;
}

bool StartsWith(int32_t pos, const char* marker, size_t n) {
  return size_t(MatchLength - pos) >= n && memcmp(MatchText + pos, marker, n) == 0;
}

// The position after the end marker of the comment starting at pos, or NO_MATCH when the text
// ends first. The end marker may overlap the start marker but never begins before it.
int32_t FindCommentEnd(int32_t pos, const char* endMarker) {
  size_t n = strlen(endMarker);
  for (int32_t w = pos; size_t(MatchLength - w) >= n; w++)
    if (memcmp(MatchText + w, endMarker, n) == 0) return w + int32_t(n);
  return NO_MATCH;
}

int32_t SkipSeparatorsAndComments(int32_t pos, const Grammar* g) {
  for (;;) {
    while (pos < MatchLength && IsSeparator(g, MatchText[pos])) pos++;
    bool skipped = false;
    const char* start = g->CommentMarkers;
    while (start && *start) {
      const char* end = start + strlen(start) + 1;
      if (StartsWith(pos, start, strlen(start))) {
        int32_t after = FindCommentEnd(pos, end);
        if (after != NO_MATCH) {
          pos = after;
          skipped = true;
        }
      }
      start = end + strlen(end) + 1;
    }
    if (!skipped) return pos;
  }
}

bool MatchLiteral(int32_t pos, const uint8_t* literal, uint32_t n, int32_t caseSensitive) {
  if (uint32_t(MatchLength - pos) < n) return false;
  const uint8_t* text = reinterpret_cast<const uint8_t*>(MatchText + pos);
  if (caseSensitive) return memcmp(text, literal, n) == 0;
  for (uint32_t i = 0; i < n; i++)
    if (FoldCase(text[i]) != FoldCase(literal[i])) return false;
  return true;
}

int32_t DoRule(int32_t pos, const uint8_t* record, int32_t inherited, const Grammar* g,
               bool exceptionMode);

// Matches the element stream of a record (or, in exception mode, the rest of a stream from the
// element at `record` on) at pos; returns the position after the match or NO_MATCH.
int32_t WalkRule(int32_t pos, const uint8_t* record, int32_t inherited, const Grammar* g,
                 bool exceptionMode) {
  if (pos > FarthestPos) FarthestPos = pos;
  const int32_t entry = pos;
  const int32_t mark = TreeLength;
  int32_t concatenationStart = pos;
  const uint8_t* e = record;
  int32_t compressed = inherited;
  if (!exceptionMode) {
    e = RecordStream(record);
    compressed |= RecordCompressed(record);
    if (inherited == 0) OpenNode(RecordIndex(record), g->SymbolPointer);
  }

  bool afterFailure = false;
  for (uint32_t kind; (kind = ReadWord(e)) != RuleEnd;) {
    const uint8_t* next = SkipElement(e);
    bool matched = false;
    if (compressed == 0) pos = SkipSeparatorsAndComments(pos, g);
    uint32_t operand = ReadWord(e + 4);
    switch (kind) {
      case Reference:
        if (operand == ANYCHARACTER_REFERENCE) {
          // anycharacter never takes the tree's own codes: a tab inside a quoted text makes
          // the script mismatch there instead of corrupting its tree.
          if (pos < MatchLength && uint8_t(MatchText[pos]) >= TREE_TEXT_MIN) {
            // Scripts write a blank inside a name as an underscore.
            char c = MatchText[pos] == '_' ? ' ' : MatchText[pos];
            AddTree(&c, 1);
            pos++;
            matched = true;
          }
          break;
        }
        [[fallthrough]];
      case Group: {
        int32_t after = DoRule(pos, ReferencedRecord(g, operand), compressed, g, false);
        if (after != NO_MATCH) {
          pos = after;
          matched = true;
        }
        break;
      }
      case Opt: {
        int32_t after = DoRule(pos, ReferencedRecord(g, operand), compressed, g, false);
        if (after != NO_MATCH) pos = after;
        matched = true;
        break;
      }
      case Rep:
        for (;;) {
          int32_t after = DoRule(pos, ReferencedRecord(g, operand), compressed, g, false);
          if (after == NO_MATCH || after == pos) break;
          pos = after;
        }
        matched = true;
        break;
      case Literal:
        if (MatchLiteral(pos, e + 8, operand, g->CaseSensitive)) {
          pos += int32_t(operand);
          // The tree holds the grammar's spelling of the literal.
          uint32_t limit = operand < TREE_LITERAL_LIMIT ? operand : TREE_LITERAL_LIMIT;
          AddTree(e + 8, int32_t(strnlen(reinterpret_cast<const char*>(e + 8), limit)));
          matched = true;
        }
        break;
      case Exception: {
        // The element after the minus, with the rest of the stream, must not match from the
        // concatenation start to exactly where the element before the minus ended.
        int32_t treeMark = TreeLength;
        int32_t trial = DoRule(concatenationStart, next, compressed, g, true);
        CutTree(treeMark);
        matched = trial != pos;
        next = SkipElement(next);
        break;
      }
      case Concatenation:
        concatenationStart = pos;
        matched = true;
        break;
      case Alternative:
        // The element before succeeded: its alternative is not tried.
        if (!afterFailure) next = SkipElement(next);
        matched = true;
        break;
    }
    afterFailure = false;
    if (!matched) {
      if (ReadWord(next) != Alternative) {
        CutTree(mark);
        return NO_MATCH;
      }
      afterFailure = true;
    }
    e = next;
  }

  if (pos == entry)
    CutTree(mark);
  else if (inherited == 0 && !exceptionMode)
    CloseNode();
  return pos;
}

int32_t DoRule(int32_t pos, const uint8_t* record, int32_t inherited, const Grammar* g,
               bool exceptionMode) {
  MatchRuleCalls++;
  if (MatchTooDeep) return NO_MATCH;
  if (MatchDepth == MAX_MATCH_DEPTH) {
    MatchTooDeep = true;
    return NO_MATCH;
  }
  MatchDepth++;
  int32_t after = WalkRule(pos, record, inherited, g, exceptionMode);
  MatchDepth--;
  return after;
}

// Matches the whole text from the start symbol; true when the match ends at its end.
bool MatchWhole(const char* text, int32_t length, const Grammar* g) {
  StartMatch(text, length);
  int32_t end = DoRule(0, StartRecord, 0, g, false);
  if (MatchTooDeep) {
    Print("Match Depth Overflow, Increase MAX_MATCH_DEPTH!\n");
    return false;
  }
  return end == length;
}

}  // namespace

int bnfparse(const char* text, uint8_t** result, Grammar* g, ScriptOptimizer optimize) {
  Trace(2, "Splitting Script\n");
  int32_t length = int32_t(strlen(text));
  FarthestPos = NO_MATCH;
  if (!MatchWhole(text, length, g)) {
    int32_t from = FarthestPos < 0 ? 0 : FarthestPos;
    int32_t n = length - from < EXCERPT_LENGTH ? length - from : EXCERPT_LENGTH;
    Print("Content does not match Grammar near:\n\n%.*s\n\n%s\n\n", n, text + from, text);
    return 1;
  }
  TreeLength = optimize(&pTree, TreeLength, g);
  Trace(2, "Script Matches Grammar\n");
  *result = static_cast<uint8_t*>(mallocloga(size_t(TreeLength), "bnfparse-ppTree"));
  memcpy(*result, pTree, size_t(TreeLength));
  ResetTree();
  return 0;
}

int SplitFile(const char* fileName, Grammar* g, ScriptOptimizer optimize) {
  Print("Opening Source File\n");
  char* text = nullptr;
  uint32_t size = ReadFileToBuffer("Source File", fileName, &text);
  if (size == 0) {
    Print("Error loading Source File\n");
    return 1;
  }
  Print("Splitting Source file\n");
  if (!MatchWhole(text, int32_t(size), g)) {
    Print("Content does not match Grammar\n");
    freeloga(text);
    return 1;
  }
  Print("Content Matches Grammar\n");
  TreeLength = optimize(&pTree, TreeLength, g);

  // The output name is the file name up to its last dot (not a leading one) and ".kfa".
  int stem = int(strlen(fileName));
  for (int i = stem - 1; i >= 1; i--) {
    if (fileName[i] == '.') {
      stem = i;
      break;
    }
  }
  Print("Writing Output to %.*s.kfa\n", stem, fileName);
  TreeLength = 0;
  Trace(2, "Freeing Memory\n");
  freeloga(text);
  Trace(2, "Finished\n");
  return 0;
}
