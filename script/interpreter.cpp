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

void TraceNode(const ScriptContext* c, const uint8_t* at, int32_t offset) {
  if (DebugOutput || LogThreshold >= 2)
    Trace(2, "\n%*s%4d - %s:", 2 * TraceDepth, "", int32_t(at - c->ScriptStart),
          BoundSymbolNames + offset);
}

void CountStep(ScriptContext* c) {
  if (++c->Steps <= MAX_SCRIPT_STEPS) return;
  Print("Script of %s does not end, Increase MAX_SCRIPT_STEPS!\n", c->Owner);
  FatalQuit();
}

}  // namespace

int32_t ElementValue(const uint8_t* element) {
  int32_t value;
  memcpy(&value, element + 1, sizeof value);
  return value;
}

void ResetScriptRegisters() { memset(ScriptRegisters, 0, sizeof ScriptRegisters); }

int32_t DoScript(ScriptContext* c, const uint8_t* p, int32_t n, int32_t nameOffset) {
  TraceDepth++;
  const uint8_t* at = p;
  do {
    if (*at == TREE_CLOSE) {
      at++;
      n--;
    } else if (*at == TREE_OPEN) {
      CountStep(c);
      int32_t offset = ElementValue(at);
      TraceNode(c, at, offset);
      const uint8_t* content = at + TREE_NODE_HEADER;
      RunHandler handler = RunHandlerOf(RedirFuncs[offset]);
      at = content + (handler ? handler(c, content) : DoScript(c, content, 1, offset));
    } else if (*at == TREE_NUMBER) {
      Trace(2, "%d", ElementValue(at));
      at += TREE_NODE_HEADER;
    } else {
      const uint8_t* end = TextRunEnd(at);
      Trace(2, "%.*s", int(end - at), reinterpret_cast<const char*>(at));
      at = end;
    }
  } while (n > 0);
  if (nameOffset != NO_NAME) {
    ValueHandler handler = ValueHandlerOf(RedirExtract[nameOffset]);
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

void ArgToInt(ScriptContext* c, int32_t index) {
  ScriptOperand* operand = &c->Operands[index];
  if (operand->type != OPERAND_TEXT) return;
  operand->number = TextToInt(operand->text);
  operand->type = OPERAND_NUMBER;
}

int32_t OperandNumber(ScriptContext* c, int32_t index) {
  ArgToInt(c, index);
  if (c->Operands[index].type != OPERAND_NUMBER) ScriptingError();
  return c->Operands[index].number;
}

void PushOperand(ScriptContext* c, const ScriptOperand& operand) {
  if (c->OperandCount >= MAX_ARGS) QuitScript("Argument Count Overflow, Increase MAX_ARGS!\n");
  c->Operands[c->OperandCount++] = operand;
}

int32_t RunChildren(ScriptContext* c, const uint8_t* content) {
  return DoScript(c, content, 1, NO_NAME);
}

void PushResult(ScriptContext* c, int32_t before, int32_t result) {
  c->OperandCount = before;
  PushNumber(c, result);
}

void PushNumber(ScriptContext* c, int32_t number) {
  ScriptOperand operand;
  operand.type = OPERAND_NUMBER;
  operand.number = number;
  PushOperand(c, operand);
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
