// The script compiler's two passes. Both copy forward in one sweep.
#include "script/compiler.h"

#include <cstring>

#include "base/allocator.h"
#include "base/print.h"
#include "base/run_state.h"
#include "base/text.h"
#include "grammar/grammar.h"
#include "grammar/parse_tree.h"
#include "script/interpreter.h"
#include "script/symbols.h"

namespace ZUV_RT {

namespace {

// Neither pass makes a script more than this many times longer: a text becomes a number
// element of 5 bytes only where it is at least 1 byte inside a node of at least 7 (header,
// text, closing byte), and nothing else grows.
const int32_t GROWTH_FACTOR = 2;

struct ArgumentConversion {
  const char* builtin;
  int32_t position;  // among the call node's child nodes, from 1
  NameList list;
};

// The arguments that name records. func_boostskill_d takes (amount, bonus type) and
// func_boostskill_e (skill, amount, bonus type).
const ArgumentConversion ARGUMENT_CONVERSIONS[] = {
    {"func_spelldc_a", 1, LIST_SCHOOLS},        {"func_addbonus", 3, LIST_BONUS_TYPES},
    {"func_addfeat_a", 1, LIST_FEATS},          {"func_addfeat_b", 1, LIST_FEATS},
    {"func_addfeat_c", 1, LIST_FEATS},          {"func_addfeat_d", 1, LIST_FEATS},
    {"func_addfeat_d", 2, LIST_FEATS},          {"func_boostskill_a", 1, LIST_SKILLS},
    {"func_boostskill_d", 2, LIST_BONUS_TYPES}, {"func_boostskill_e", 1, LIST_SKILLS},
    {"func_boostskill_e", 3, LIST_BONUS_TYPES}, {"func_getskilllevel", 1, LIST_SKILLS},
    {"func_featpresent", 1, LIST_FEATS},        {"func_israce", 1, LIST_RACES},
    {"func_isclass", 1, LIST_CLASSES},
};

void WriteElement(uint8_t** out, uint8_t code, int32_t value) {
  **out = code;
  memcpy(*out + 1, &value, sizeof value);
  *out += TREE_NODE_HEADER;
}

void WriteBytes(uint8_t** out, const uint8_t* from, const uint8_t* to) {
  memcpy(*out, from, size_t(to - from));
  *out += to - from;
}

// The first pass: the tree being read, its end, and the output position.
struct FirstPass {
  const Grammar* g;
  const uint8_t* end;
  uint8_t* out;
};

bool IsNamed(const Grammar* g, int32_t offset, const char* name) {
  return offset != NO_NAME && strcmp(g->pGrammarSymbolNames + offset, name) == 0;
}

// One run of text; a quote that opens a run of a string node is dropped with the next equal
// quote, which ends the run there.
const uint8_t* CopyText(FirstPass* w, const uint8_t* in, bool keepText, bool inString) {
  const uint8_t* end = TextRunEnd(in);
  const uint8_t* from = in;
  const uint8_t* to = end;
  const uint8_t* next = end;
  if (inString && (*in == '"' || *in == '\'')) {
    from = in + 1;
    const void* quote = memchr(from, *in, size_t(end - from));
    if (quote) {
      to = static_cast<const uint8_t*>(quote);
      next = to + 1;
    }
  }
  if (keepText) WriteBytes(&w->out, from, to);
  return next;
}

// The content of the node named enclosing, up to its closing byte (at the top level up to the
// end of the tree); returns where it stopped.
const uint8_t* OptimizeScriptPart(FirstPass* w, const uint8_t* in, bool keepText,
                                  int32_t enclosing) {
  while (in < w->end && *in != TREE_CLOSE) {
    if (*in == TREE_OPEN) {
      int32_t offset = ElementValue(in);
      const char* name = w->g->pGrammarSymbolNames + offset;
      bool extract = RedirExtract[offset] != 0;
      if (!keepText && (DebugOutput || LogThreshold >= 2))
        Trace(2, extract ? "Using Text for %s\n" : "Skipping Text for %s\n", name);
      bool kept = extract || RedirFuncs[offset] != 0 || strcmp(name, "order_block") == 0 ||
                  strcmp(name, "condition_inverse") == 0;
      Trace(2, kept ? "Using Symbol: %s\n" : "Skipping Symbol: %s\n", name);
      // A dropped node's content is spliced into the enclosing node.
      if (kept) WriteBytes(&w->out, in, in + TREE_NODE_HEADER);
      in = OptimizeScriptPart(w, in + TREE_NODE_HEADER, keepText || extract, offset);
      if (kept) *w->out++ = TREE_CLOSE;
      if (in < w->end) in++;
    } else if (IsNamed(w->g, enclosing, "val")) {
      WriteElement(&w->out, TREE_NUMBER, TextToInt(reinterpret_cast<const char*>(in)));
      in = TextRunEnd(in);
    } else {
      in = CopyText(w, in, keepText, IsNamed(w->g, enclosing, "string"));
    }
  }
  return in;
}

// The second pass: its work buffer and write position, the symbol-name block and where "val"
// is named in it.
uint8_t* WorkBuffer = nullptr;  // "OptimizeScript2-tmpScript"
int32_t WorkCapacity = 0;
uint8_t* WritePosition = nullptr;
const char* PassNames = nullptr;
int32_t ValOffset = 0;

const ArgumentConversion* ConversionFor(int32_t call, int32_t position) {
  if (call == NO_NAME) return nullptr;
  for (const ArgumentConversion& a : ARGUMENT_CONVERSIONS)
    if (a.position == position && strcmp(a.builtin, PassNames + call) == 0) return &a;
  return nullptr;
}

const uint8_t* OptimizeScript2Part(const uint8_t* in, int32_t call, int32_t own, int32_t position);

// The node just opened becomes a val node holding the index of the named record.
void WriteRecordIndex(const ArgumentConversion* conversion, const char* name) {
  memcpy(WritePosition - sizeof ValOffset, &ValOffset, sizeof ValOffset);
  WriteElement(&WritePosition, TREE_NUMBER, ScriptNameLookups[conversion->list](name));
}

// One element of the content of the node named own, which is child number position of the
// node named call; children counts the content's child nodes so far.
const uint8_t* RewriteElement(const uint8_t* in, int32_t call, int32_t own, int32_t position,
                              bool atStart, int32_t* children) {
  switch (*in) {
    case TREE_CLOSE:  // only the empty script has one at the top
      return in + 1;
    case TREE_OPEN:
      WriteBytes(&WritePosition, in, in + TREE_NODE_HEADER);
      in = OptimizeScript2Part(in + TREE_NODE_HEADER, own, ElementValue(in), ++*children);
      *WritePosition++ = TREE_CLOSE;
      return in + 1;
    case TREE_NUMBER:
      WriteBytes(&WritePosition, in, in + TREE_NODE_HEADER);
      return in + TREE_NODE_HEADER;
  }
  const uint8_t* end = TextRunEnd(in);
  // Only a node of nothing but the name reads as the zero-ended name.
  const ArgumentConversion* conversion =
      atStart && *end == TREE_CLOSE ? ConversionFor(call, position) : nullptr;
  if (conversion) {
    WriteRecordIndex(conversion, reinterpret_cast<const char*>(in));
  } else {
    WriteBytes(&WritePosition, in, end);
  }
  return end;
}

// The content of the node named own up to (not over) its closing byte.
const uint8_t* OptimizeScript2Part(const uint8_t* in, int32_t call, int32_t own, int32_t position) {
  int32_t children = 0;
  // An empty name has no text element, yet it is a name all the same: left as text it would
  // read as index 0.
  if (*in == TREE_CLOSE) {
    const ArgumentConversion* conversion = ConversionFor(call, position);
    if (conversion) WriteRecordIndex(conversion, "");
  }
  for (const uint8_t* start = in; *in != TREE_CLOSE;)
    in = RewriteElement(in, call, own, position, in == start, &children);
  return in;
}

}  // namespace

int32_t OptimizeScript(uint8_t** tree, int32_t length, Grammar* g) {
  uint8_t* work = static_cast<uint8_t*>(
      mallocloga(size_t(length) * GROWTH_FACTOR + 1, "OptimizeScript-pScript"));
  FirstPass w = {g, *tree + length, work};
  OptimizeScriptPart(&w, *tree, false, NO_NAME);
  int32_t n = int32_t(w.out - work);
  if (n == 0) work[n++] = TREE_CLOSE;  // the empty script
  uint8_t* script = static_cast<uint8_t*>(mallocloga(size_t(n), "OptimizeScript-pNewScript"));
  memcpy(script, work, size_t(n));
  freeloga(work);
  freeloga(*tree);
  *tree = script;
  if (n > MaxTreeSize) MaxTreeSize = n;
  return n;
}

int OptimizeScript2(const char* symbolNames, ScriptEnumerator enumerator, uint8_t** script) {
  WorkCapacity = MaxTreeSize;
  WorkBuffer = static_cast<uint8_t*>(mallocloga(size_t(WorkCapacity), "OptimizeScript2-tmpScript"));
  PassNames = symbolNames;
  const char* name = symbolNames;
  while (*name && strcmp(name, "val") != 0) name += strlen(name) + 1;
  ValOffset = int32_t(name - symbolNames);
  if (script)
    OptimizeScript2B(script);
  else if (enumerator)
    enumerator();
  freeloga(WorkBuffer);
  WorkBuffer = nullptr;
  WorkCapacity = 0;
  return 0;
}

void OptimizeScript2B(uint8_t** script) {
  // The work buffer holds every parse tree, and so nearly always the rewritten script too; a
  // script written by other means gets the room it may need.
  int32_t need = SkipScript(*script, 0) * GROWTH_FACTOR;
  if (need > WorkCapacity) {
    WorkBuffer = static_cast<uint8_t*>(reallocloga(WorkBuffer, size_t(need)));
    WorkCapacity = need;
  }
  WritePosition = WorkBuffer;
  int32_t children = 0;
  RewriteElement(*script, NO_NAME, NO_NAME, 0, false, &children);
  int32_t n = int32_t(WritePosition - WorkBuffer);
  uint8_t* rewritten =
      static_cast<uint8_t*>(mallocloga(size_t(n ? n : 1), "OptimizeScript2B-pScript"));
  rewritten[0] = TREE_CLOSE;
  memcpy(rewritten, WorkBuffer, size_t(n));
  freeloga(*script);
  *script = rewritten;
}

}  // namespace ZUV_RT
