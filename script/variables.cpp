// Variables in scripts: a one-letter lower-case name is a register, any other name goes to the
// context's resolver.
#include "script/variables.h"

#include "base/fatal.h"
#include "base/print.h"

namespace ZUV_RT {

namespace {

// The float's value truncated toward zero; a value beyond the 32-bit range gives the nearest
// limit and NaN gives 0, where a plain conversion would be undefined.
int32_t FloatToInt(float value) {
  if (value != value) return 0;
  if (value >= 2147483648.0f) return INT32_MAX;
  if (value <= -2147483648.0f) return INT32_MIN;
  return int32_t(value);
}

bool IsRegisterName(const char* name) { return name[0] >= 'a' && name[0] <= 'z' && !name[1]; }

int32_t DoVariable(ScriptContext* c, const uint8_t* content, bool pointerMode) {
  int32_t before = c->OperandCount;
  int32_t consumed = DoScript(c, content, 1, NO_NAME);
  if (c->OperandCount == before) return consumed;
  ScriptOperand* top = &c->Operands[c->OperandCount - 1];
  if (top->type != OPERAND_TEXT) ScriptingError();
  const char* name = top->text;
  ScriptOperand target;
  if (IsRegisterName(name)) {
    target.type = OPERAND_INT_ADDRESS;
    target.intTarget = &ScriptRegisters[name[0] - 'a'];
  } else if (!c->Resolver(c, &target)) {
    Print("Fatal Error\nUnknown Var %s\n", name);
    FatalQuit();
  }
  bool isFloat = target.type == OPERAND_FLOAT_ADDRESS;
  if (pointerMode) {
    *top = target;
    const void* address = isFloat ? static_cast<const void*>(target.floatTarget)
                                  : static_cast<const void*>(target.intTarget);
    Trace(3, " is pointer: %d", int32_t(reinterpret_cast<uintptr_t>(address)));
    return consumed;
  }
  top->type = OPERAND_NUMBER;
  if (isFloat) {
    float value = *target.floatTarget;
    top->number = FloatToInt(value);
    Trace(2, " is float: %f (=%d)", double(value), top->number);
  } else {
    top->number = *target.intTarget;
    Trace(2, " is int: %d", top->number);
  }
  return consumed;
}

}  // namespace

int32_t RunVariable(ScriptContext* c, const uint8_t* content) {
  return DoVariable(c, content, false);
}

int32_t RunVariablePointer(ScriptContext* c, const uint8_t* content) {
  return DoVariable(c, content, true);
}

// The character's names join here with the character record; until then only the registers
// are variables.
bool ResolveCharacterVariable(ScriptContext*, ScriptOperand*) { return false; }

}  // namespace ZUV_RT
