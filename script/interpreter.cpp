// The script interpreter: the walk over a compiled script, the operand stack and run_script.
#include "script/interpreter.h"

#include <cstring>

#include "base/fatal.h"
#include "base/print.h"
#include "base/run_state.h"
#include "base/text.h"
#include "grammar/parse_tree.h"
#include "script/symbols.h"
#include "script/variables.h"

namespace ZUV_RT {

thread_local constinit int32_t ScriptRegisters[REGISTER_COUNT] = {};

namespace {

// Nesting of DoScript on this thread, for the indentation of traces.
thread_local int32_t TraceDepth = 0;

// The level of the interpreter's traces.
constexpr int32_t SCRIPT_TRACE = 2;

// The trace check comes first: it is the one that fails in every run but a traced one.
void TraceNode(const ScriptContext* c, const uint8_t* at, int32_t offset) {
  if (TraceThreshold >= SCRIPT_TRACE && (DebugOutput || LogThreshold >= SCRIPT_TRACE))
    Trace(SCRIPT_TRACE, "\n%*s%4d - %s:", 2 * TraceDepth, "", int32_t(at - c->ScriptStart),
          BoundSymbolNames + offset);
}

void CountStep(ScriptContext* c) {
  if (++c->Steps <= MAX_SCRIPT_STEPS) return;
  Print("Script of %s does not end, Increase MAX_SCRIPT_STEPS!\n", c->Owner);
  FatalQuit();
}

// The end of the number or the run of text at p.
const uint8_t* LeafEnd(const uint8_t* p) {
  return *p == TREE_NUMBER ? p + TREE_NODE_HEADER : TextRunEnd(p);
}

void TraceLeafText(const uint8_t* p, const uint8_t* end) {
  if (*p == TREE_NUMBER)
    Trace(SCRIPT_TRACE, "%d", ElementValue(p));
  else
    Trace(SCRIPT_TRACE, "%.*s", int(end - p), reinterpret_cast<const char*>(p));
}

// The check stays inline, the call out of the walk.
inline void TraceLeaf(const uint8_t* p, const uint8_t* end) {
  if (TraceThreshold >= SCRIPT_TRACE) TraceLeafText(p, end);
}

// Runs the node at p; returns the element after it. A node without a run handler whose
// content is one number or text (a name, a value, an operator) is what most nodes are: it
// gets its value handler here, as DoScript would after walking the content.
const uint8_t* RunNode(ScriptContext* c, const uint8_t* p) {
  CountStep(c);
  int32_t offset = ElementValue(p);
  TraceNode(c, p, offset);
  const uint8_t* content = p + TREE_NODE_HEADER;
  const NodeHandlers& handlers = BoundHandlers[offset];
  if (handlers.run) return content + handlers.run(c, content);
  if (*content == TREE_OPEN || *content == TREE_CLOSE)
    return content + DoScript(c, content, 1, offset);
  const uint8_t* end = LeafEnd(content);
  if (*end != TREE_CLOSE) return content + DoScript(c, content, 1, offset);
  TraceLeaf(content, end);
  if (handlers.value) {
    // At the depth DoScript would run it: a fatal error in it may unwind into a replay that
    // goes on tracing from the depth it leaves.
    TraceDepth++;
    handlers.value(c, content);
    TraceDepth--;
  }
  return end + 1;
}

}  // namespace

void ResetScriptRegisters() { memset(ScriptRegisters, 0, sizeof ScriptRegisters); }

int32_t DoScript(ScriptContext* c, const uint8_t* p, int32_t n, int32_t nameOffset) {
  TraceDepth++;
  const uint8_t* at = p;
  do {
    if (*at == TREE_CLOSE) {
      at++;
      n--;
    } else if (*at == TREE_OPEN) {
      at = RunNode(c, at);
    } else {
      const uint8_t* end = LeafEnd(at);
      TraceLeaf(at, end);
      at = end;
    }
  } while (n > 0);
  if (nameOffset != NO_NAME) {
    ValueHandler handler = BoundHandlers[nameOffset].value;
    if (handler) handler(c, p);
  }
  TraceDepth--;
  return int32_t(at - p);
}

int32_t SkipScript(const uint8_t* p, int32_t n) {
  const uint8_t* at = p;
  do {
    if (*at == TREE_CLOSE) {
      at++;
      n--;
    } else if (*at == TREE_OPEN) {
      at += TREE_NODE_HEADER;
      n++;
    } else if (*at == TREE_NUMBER) {
      at += TREE_NODE_HEADER;
    } else {
      at = TextRunEnd(at);
    }
  } while (n > 0);
  return int32_t(at - p);
}

int32_t TwoCharCode(const char* text, int32_t single) {
  if (single && text[0] && !text[1]) return int8_t(text[0]);
  return uint8_t(text[0]) | (text[0] ? uint8_t(text[1]) << 8 : 0);
}

void QuitScript(const char* message) {
  Print("%s", message);
  FatalQuit();
}

void ScriptingError() { QuitScript("Fatal Scripting Error\n"); }

void InitScriptContext(ScriptContext* c, Character* character, EquipSlot* slot, StringEx* text,
                       const uint8_t* script, const char* owner, int32_t featIndex,
                       StringEx* subText) {
  c->Owner = owner;
  c->OperandCount = 0;
  c->IfLevel = -1;
  c->Steps = 0;
  c->NoExecute = CharacterStoresNothing(character);
  c->ScriptStart = script;
  c->Resolver = ResolveCharacterVariable;
  c->Char = character;
  c->Slot = slot;
  c->FeatIndex = featIndex;
  c->CurrentText = text;
  c->MainText = text;
  c->SubText = subText;
}

int32_t run_script(Character* character, EquipSlot* slot, StringEx* text, const uint8_t* script,
                   const char* owner, int32_t featIndex, StringEx* subText) {
  ScriptContext c;
  InitScriptContext(&c, character, slot, text, script, owner, featIndex, subText);
  return DoScript(&c, script, 0, NO_NAME);
}

}  // namespace ZUV_RT
