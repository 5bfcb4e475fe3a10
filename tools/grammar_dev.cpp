// Developer helpers around the grammar engine.
#include "tools/grammar_dev.h"

#include <cstdio>
#include <cstring>
#include <filesystem>

#include "base/allocator.h"
#include "grammar/grammar.h"
#include "grammar/matcher.h"
#include "grammar/parse_tree.h"

namespace fs = std::filesystem;

namespace {

int32_t KeptLength = 0;  // the length of the tree that KeepParseTree last kept

std::string Quote(const uint8_t* bytes, size_t n) {
  std::string out = "\"";
  for (size_t i = 0; i < n; i++) {
    uint8_t c = bytes[i];
    if (c == '"' || c == '\\') {
      out += '\\';
      out += char(c);
    } else if (c < 32 || c >= 127) {
      char hex[8];
      snprintf(hex, sizeof hex, "\\x%02x", c);
      out += hex;
    } else {
      out += char(c);
    }
  }
  return out + "\"";
}

std::string ReferenceName(const Grammar& g, uint32_t reference) {
  // The any-character reference names no record, so it is not looked up.
  if (reference == ANYCHARACTER_REFERENCE) return ANYCHARACTER_NAME;
  return RecordName(ReferencedRecord(&g, reference));
}

// The name between two brackets, appended piece by piece: g++ 12 at -O3 mistakes a
// concatenation that begins with a literal for an overlapping copy.
std::string Bracketed(char open, const std::string& name, char close) {
  std::string out(1, open);
  out += name;
  out += close;
  return out;
}

// The word at e is the element kind and the word at e + 4 its operand; for a literal the operand
// is the byte length and the text begins at e + 8. Any other kind prints ",".
std::string DescribeElement(const Grammar& g, const uint8_t* e) {
  uint32_t operand = ReadWord(e + 4);
  switch (ReadWord(e)) {
    case Reference:
      return ReferenceName(g, operand);
    case Opt:
      return Bracketed('[', ReferenceName(g, operand), ']');
    case Rep:
      return Bracketed('{', ReferenceName(g, operand), '}');
    case Group:
      return Bracketed('(', ReferenceName(g, operand), ')');
    case Literal:
      return Quote(e + 8, operand);
    case Alternative:
      return "|";
    case Exception:
      return "-";
    default:
      return ",";
  }
}

}  // namespace

int LoadGrammarFrom(const std::string& configPath, Grammar* g) {
  fs::path programFolder = fs::read_symlink("/proc/self/exe").parent_path();
  // configPath is made absolute against the current folder, then written relative to the running
  // program's folder before LoadGrammar gets it.
  std::string relative = fs::relative(fs::absolute(configPath), programFolder).string();
  return LoadGrammar(relative.c_str(), g);
}

std::string DescribeSymbols(const Grammar& g) {
  std::string out;
  const uint8_t* record = g.GrammarTree;
  // Walks the records in step with the list of NUL-separated names, which ends at an empty name.
  for (const char* name = g.pGrammarSymbolNames; *name; name += strlen(name) + 1) {
    out += std::to_string(RecordIndex(record)) + " " + RecordName(record);
    if (RecordCompressed(record)) out += " token";
    out += " =";
    const uint8_t* e = RecordStream(record);
    for (; ReadWord(e) != RuleEnd; e = SkipElement(e)) {
      out += ' ';
      out += DescribeElement(g, e);
    }
    out += "\n";
    // The next record begins after the 4-byte RuleEnd word.
    record = e + 4;
  }
  return out;
}

// Indents two spaces per open node; opens and numbers carry a 4-byte value after their marker, an
// open's value being an offset into the symbol names, and a run of bytes above TREE_NUMBER prints
// as one quoted text.
std::string DescribeTree(const Grammar& g, const uint8_t* tree, int32_t length) {
  std::string out;
  int depth = 0;
  for (int32_t i = 0; i < length;) {
    uint8_t c = tree[i];
    // A close prints nothing and only ends one indent level.
    if (c == TREE_CLOSE) {
      depth--;
      i++;
      continue;
    }
    out.append(size_t(2 * depth), ' ');
    if (c == TREE_OPEN || c == TREE_NUMBER) {
      int32_t value;
      memcpy(&value, tree + i + 1, 4);
      if (c == TREE_OPEN) {
        out += g.pGrammarSymbolNames + value;
      } else {
        out += '#';
        out += std::to_string(value);
      }
      if (c == TREE_OPEN) depth++;
      i += TREE_NODE_HEADER;
    } else {
      int32_t start = i;
      while (i < length && tree[i] > TREE_NUMBER) i++;
      out += Quote(tree + start, size_t(i - start));
    }
    out += "\n";
  }
  return out;
}

// The parser's callback: it only records the length, for MatchScript, and returns it unchanged.
int32_t KeepParseTree(uint8_t**, int32_t length, Grammar*) {
  KeptLength = length;
  return length;
}

bool MatchScript(Grammar* g, const std::string& text, std::string* tree) {
  uint8_t* script = nullptr;
  if (bnfparse(text.c_str(), &script, g, KeepParseTree) != 0) {
    // A failed match leaves its tree behind; the next one starts afresh.
    ResetTree();
    return false;
  }
  // Copies the KeptLength bytes the callback recorded, then frees the tree with freeloga.
  tree->assign(reinterpret_cast<const char*>(script), size_t(KeptLength));
  freeloga(script);
  return true;
}
