// Variables in scripts: the registers a to z, and the names the character's resolver knows.
#pragma once
#include <cstdint>

#include "script/interpreter.h"

namespace ZUV_RT {

// The run handlers of variable (the variable's value) and variablepointer (its address): the
// name pushed by the children is replaced in place.
int32_t RunVariable(ScriptContext* c, const uint8_t* content);
int32_t RunVariablePointer(ScriptContext* c, const uint8_t* content);

// The resolver of every run: the names that reach the character, its current item and its
// race.
bool ResolveCharacterVariable(ScriptContext* c, ScriptOperand* target);

}  // namespace ZUV_RT
