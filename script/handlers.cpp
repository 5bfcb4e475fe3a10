// The handlers of the script language: arithmetic, assignments, conditions and control
// structures, and the value handlers that push what the nodes hold.
//
// A run handler remembers the operand count s, runs its children (their operands land at
// s, s + 1, ...; a, op and b below) and leaves the stack back at s, plus its result. It never
// reads an operand its children did not push: with too few it leaves the stack as it is, so
// that a lone operand of an expression passes through.
#include <climits>
#include <cstring>

#include "base/print.h"
#include "grammar/parse_tree.h"
#include "script/interpreter.h"
#include "script/symbols.h"
#include "script/variables.h"

namespace ZUV_RT {

namespace {

// Operators are compared by TwoCharCode.
constexpr int32_t Code(char first, char second) { return uint8_t(first) | uint8_t(second) << 8; }

constexpr int32_t EQUAL = Code('=', '=');
constexpr int32_t NOT_EQUAL = Code('!', '=');
constexpr int32_t LESS_EQUAL = Code('<', '=');
constexpr int32_t GREATER_EQUAL = Code('>', '=');
constexpr int32_t INCREMENT = Code('+', '+');
constexpr int32_t DECREMENT = Code('-', '-');


const char* OperatorText(ScriptContext* c, int32_t index) {
  if (c->Operands[index].type != OPERAND_TEXT) ScriptingError();
  return c->Operands[index].text;
}

// The variable an assignment writes; anything but an address is no target.
ScriptOperand TargetAt(ScriptContext* c, int32_t index) {
  ScriptOperand target = c->Operands[index];
  if (target.type != OPERAND_INT_ADDRESS && target.type != OPERAND_FLOAT_ADDRESS) ScriptingError();
  return target;
}

// a op b in 32 bits: sums and products wrap, the quotient is truncated toward zero and the
// remainder takes the sign of a. What has no 32-bit result is a scripting error.
int32_t Arithmetic(int32_t a, int32_t op, int32_t b) {
  switch (op) {
    case '+':
      return int32_t(uint32_t(a) + uint32_t(b));
    case '-':
      return int32_t(uint32_t(a) - uint32_t(b));
    case '*':
      return int32_t(uint32_t(a) * uint32_t(b));
    case '/':
      if (b == 0 || (a == INT_MIN && b == -1)) ScriptingError();
      return a / b;
    case '%':
      if (b == 0) ScriptingError();
      // Every number divides by -1 without remainder; INT_MIN % -1 would trap.
      return b == -1 ? 0 : a % b;
  }
  ScriptingError();
}

// The arithmetic operator of a setting operator.
int32_t SettingOperation(int32_t code) {
  switch (code) {
    case Code('+', '='):
    case Code('-', '='):
    case Code('*', '='):
    case Code('/', '='):
    case Code('%', '='):
      return code & 0xff;
  }
  ScriptingError();
}

int32_t RunEvalExpression(ScriptContext* c, const uint8_t* content) {
  int32_t s = c->OperandCount;
  Trace(2, " Evaluating:");
  int32_t consumed = RunChildren(c, content);
  if (Added(c, s) < 3) return consumed;
  int32_t a = OperandNumber(c, s);
  int32_t op = OperandNumber(c, s + 1);
  int32_t b = OperandNumber(c, s + 2);
  int32_t result = Arithmetic(a, op, b);
  PushResult(c, s, result);
  Trace(2, " Evaluation Returned %d:", result);
  return consumed;
}

int32_t RunExtreme(ScriptContext* c, const uint8_t* content, bool larger) {
  int32_t s = c->OperandCount;
  Trace(2, " Max Function:");
  int32_t consumed = RunChildren(c, content);
  if (Added(c, s) < 2) return consumed;
  int32_t a = OperandNumber(c, s);
  int32_t b = OperandNumber(c, s + 1);
  int32_t result = (a > b) == larger ? a : b;
  PushResult(c, s, result);
  Trace(2, " Max/Min Returned %d:", result);
  return consumed;
}

int32_t RunMax(ScriptContext* c, const uint8_t* content) { return RunExtreme(c, content, true); }
int32_t RunMin(ScriptContext* c, const uint8_t* content) { return RunExtreme(c, content, false); }

// The children of an assignment run also under NoExecute; only the store is skipped.
int32_t RunValSet(ScriptContext* c, const uint8_t* content) {
  int32_t s = c->OperandCount;
  Trace(2, " Setting Value:");
  int32_t consumed = RunChildren(c, content);
  if (Added(c, s) >= 2 && !c->NoExecute) {
    ScriptOperand target = TargetAt(c, s);
    int32_t value = OperandNumber(c, s + 1);
    if (target.type == OPERAND_FLOAT_ADDRESS)
      *target.floatTarget = float(value);
    else
      *target.intTarget = value;
  }
  c->OperandCount = s;
  return consumed;
}

// '%' changes int variables only.
void ChangeFloat(float* target, int32_t op, int32_t value) {
  float b = float(value);
  switch (op) {
    case '+':
      *target += b;
      break;
    case '-':
      *target -= b;
      break;
    case '*':
      *target *= b;
      break;
    case '/':
      if (value == 0) ScriptingError();
      *target /= b;
      break;
  }
}

int32_t RunValSetA(ScriptContext* c, const uint8_t* content) {
  int32_t s = c->OperandCount;
  Trace(2, " Setting Value A:");
  int32_t consumed = RunChildren(c, content);
  if (Added(c, s) >= 3 && !c->NoExecute) {
    ScriptOperand target = TargetAt(c, s);
    int32_t op = SettingOperation(TwoCharCode(OperatorText(c, s + 1), 1));
    int32_t value = OperandNumber(c, s + 2);
    if (target.type == OPERAND_FLOAT_ADDRESS)
      ChangeFloat(target.floatTarget, op, value);
    else
      *target.intTarget = Arithmetic(*target.intTarget, op, value);
  }
  c->OperandCount = s;
  return consumed;
}

int32_t RunValIncrement(ScriptContext* c, const uint8_t* content) {
  int32_t s = c->OperandCount;
  Trace(2, " Incrementing Value:");
  int32_t consumed = RunChildren(c, content);
  if (Added(c, s) >= 2 && !c->NoExecute) {
    ScriptOperand target = TargetAt(c, s);
    int32_t code = TwoCharCode(OperatorText(c, s + 1), 1);
    if (code != INCREMENT && code != DECREMENT) ScriptingError();
    int32_t step = code == INCREMENT ? 1 : -1;
    if (target.type == OPERAND_FLOAT_ADDRESS)
      *target.floatTarget += float(step);
    else
      *target.intTarget = Arithmetic(*target.intTarget, '+', step);
  }
  c->OperandCount = s;
  return consumed;
}

// a op b of a condition. Equality compares two texts by their bytes; every other case compares
// numbers, a text made one first.
int32_t Compare(ScriptContext* c, int32_t a, int32_t code, int32_t b) {
  bool equality = code == EQUAL || code == NOT_EQUAL;
  if (!equality || c->Operands[a].type == OPERAND_NUMBER || c->Operands[b].type == OPERAND_NUMBER) {
    ArgToInt(c, a);
    ArgToInt(c, b);
  }
  if (c->Operands[a].type == OPERAND_TEXT && c->Operands[b].type == OPERAND_TEXT)
    return (strcmp(c->Operands[a].text, c->Operands[b].text) == 0) == (code == EQUAL);
  int32_t x = OperandNumber(c, a);
  int32_t y = OperandNumber(c, b);
  switch (code) {
    case EQUAL:
      return x == y;
    case NOT_EQUAL:
      return x != y;
    case LESS_EQUAL:
      return x <= y;
    case GREATER_EQUAL:
      return x >= y;
    case '<':
      return x < y;
    case '>':
      return x > y;
  }
  ScriptingError();
}

int32_t RunCondition(ScriptContext* c, const uint8_t* content) {
  int32_t s = c->OperandCount;
  Trace(2, " Checking condition:");
  int32_t consumed = RunChildren(c, content);
  if (Added(c, s) < 3) return consumed;
  PushResult(c, s, Compare(c, s, TwoCharCode(OperatorText(c, s + 1), 1), s + 2));
  return consumed;
}

// A condition, a link and a condition become one; both sides have been evaluated.
int32_t RunConditionAll(ScriptContext* c, const uint8_t* content) {
  int32_t s = c->OperandCount;
  int32_t consumed = RunChildren(c, content);
  if (Added(c, s) != 3) return consumed;
  int32_t left = OperandNumber(c, s);
  int32_t link = OperandNumber(c, s + 1);
  int32_t right = OperandNumber(c, s + 2);
  if (link != '&' && link != '|') ScriptingError();
  PushResult(c, s, link == '&' ? left && right : left || right);
  return consumed;
}

// Negated when the first child's own first element is a condition_inverse node.
bool IsNegated(const uint8_t* content) {
  const uint8_t* grandchild = content + TREE_NODE_HEADER;
  return content[0] == TREE_OPEN && grandchild[0] == TREE_OPEN &&
         ElementValue(grandchild) == ConditionInverseOffset;
}

int32_t RunConditionTypes(ScriptContext* c, const uint8_t* content) {
  int32_t s = c->OperandCount;
  int32_t consumed = RunChildren(c, content);
  if (Added(c, s) > 0 && IsNegated(content)) {
    int32_t top = c->OperandCount - 1;
    int32_t value = OperandNumber(c, top);
    c->Operands[top].number = value == 0 ? 1 : 0;
  }
  return consumed;
}

int32_t RunIfChain(ScriptContext* c, const uint8_t* content) {
  int32_t s = c->OperandCount;
  Trace(2, " Doing If conditional Order:");
  if (c->IfLevel >= MAX_IFSTACK - 1) QuitScript("Fatal Error\nIf Stack exceeded\n");
  c->IfLevel++;
  c->Done[c->IfLevel] = 0;
  int32_t consumed = RunChildren(c, content);
  c->IfLevel--;
  c->OperandCount = s;
  Trace(2, " If conditional Order ended:");
  return consumed;
}

// An if_block (a condition, then its block) or an else_block (its block): at most one block
// of a chain runs, the first whose condition holds.
int32_t RunBlock(ScriptContext* c, const uint8_t* content, bool conditional) {
  int32_t s = c->OperandCount;
  int32_t level = c->IfLevel;
  const uint8_t* at = content;
  Trace(2, " If block found:");
  if (c->Done[level]) {
    Trace(2, " Skipping block:");
    at += SkipScript(at, 1);
  } else {
    bool holds = true;
    if (conditional) {
      Trace(2, " Checking condition:");
      at += DoScript(c, at, 0, NO_NAME);
      holds = Added(c, s) > 0 && OperandNumber(c, c->OperandCount - 1) != 0;
    } else {
      Trace(2, " No condition (Else block):");
    }
    c->OperandCount = s;
    if (holds) {
      Trace(2, " Performing block:");
      c->Done[level] = 1;
      at += DoScript(c, at, 0, NO_NAME);
      at += SkipScript(at, 1);
      c->Taken[level] = 1;
    } else {
      Trace(2, " Condition did not aply:");
      at += SkipScript(at, 1);
      c->Taken[level] = 0;
    }
  }
  Trace(2, " If block ended:");
  c->OperandCount = s;
  return int32_t(at - content);
}

int32_t RunIfBlock(ScriptContext* c, const uint8_t* content) { return RunBlock(c, content, true); }
int32_t RunElseBlock(ScriptContext* c, const uint8_t* content) {
  return RunBlock(c, content, false);
}

// Repeats its if_block while that block's condition holds.
int32_t RunWhile(ScriptContext* c, const uint8_t* content) {
  int32_t s = c->OperandCount;
  Trace(2, " Doing While Order:");
  if (c->IfLevel >= MAX_IFSTACK - 1) QuitScript("IF Stack Overflow, Increase MAX_IFSTACK!\n");
  int32_t level = ++c->IfLevel;
  int32_t consumed = 0;
  c->Taken[level] = 1;
  while (c->Taken[level]) {
    c->Taken[level] = 0;
    c->Done[level] = 0;
    consumed = RunChildren(c, content);
  }
  c->IfLevel--;
  c->OperandCount = s;
  Trace(2, " While Order ended:");
  return consumed;
}

// Initialisation, condition, step and block; the loop goes on while the condition gives
// exactly 1. Every pass starts from the operand count the loop began with.
int32_t RunFor(ScriptContext* c, const uint8_t* content) {
  int32_t s = c->OperandCount;
  const uint8_t* condition = content + DoScript(c, content, 0, NO_NAME);
  const uint8_t* step = condition + SkipScript(condition, 0);
  const uint8_t* block = step + SkipScript(step, 0);
  for (;;) {
    c->OperandCount = s;
    DoScript(c, condition, 0, NO_NAME);
    bool again = Added(c, s) > 0 && OperandNumber(c, c->OperandCount - 1) == 1;
    c->OperandCount = s;
    if (!again) break;
    DoScript(c, block, 0, NO_NAME);
    DoScript(c, step, 0, NO_NAME);
  }
  return int32_t(block - content) + SkipScript(block, 1);
}

// The node's content read as a zero-ended text in place.
void PushContentText(ScriptContext* c, const uint8_t* content) {
  ScriptOperand operand;
  operand.type = OPERAND_TEXT;
  operand.text = reinterpret_cast<const char*>(content);
  PushOperand(c, operand);
}

void PushFirstByte(ScriptContext* c, const uint8_t* content) { PushNumber(c, int8_t(content[0])); }

void PushContentNumber(ScriptContext* c, const uint8_t* content) {
  PushNumber(c, ElementValue(content));
}

}  // namespace

const RunBinding LANGUAGE_HANDLERS[LANGUAGE_HANDLER_COUNT] = {
    {"eval_expression", RunEvalExpression},
    {"func_max", RunMax},
    {"func_min", RunMin},
    {"variable", RunVariable},
    {"variablepointer", RunVariablePointer},
    {"valset", RunValSet},
    {"valseta", RunValSetA},
    {"valincrement", RunValIncrement},
    {"condition_all", RunConditionAll},
    {"condition", RunCondition},
    {"condition_types", RunConditionTypes},
    {"if_conditional_order", RunIfChain},
    {"while_structure", RunWhile},
    {"for_structure", RunFor},
    {"if_block", RunIfBlock},
    {"else_block", RunElseBlock},
};

const ValueBinding VALUE_HANDLERS[VALUE_HANDLER_COUNT] = {
    {"string", PushContentText},
    {"identifier", PushContentText},
    {"compare_operator", PushContentText},
    {"setting_operator", PushContentText},
    {"increment_operator", PushContentText},
    {"condition_link", PushFirstByte},
    {"operator", PushFirstByte},
    {"val", PushContentNumber},
};

}  // namespace ZUV_RT
