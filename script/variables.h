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
// race. Without a current item the item names reach the thread's empty item; Size, a field of
// the shared race record, can only be read.
bool ResolveCharacterVariable(ScriptContext* c, ScriptOperand* target, int32_t forWriting);

// The int field of the character that a character variable names, or none.
int32_t* CharacterVariableField(Character* character, const char* name);

// The number of the character's int variables, and the field of the one at index i (0 to that
// number - 1): for walking them all. Range, the one float variable, is not among them.
int32_t CharacterVariableCount();
int32_t* CharacterVariableAt(Character* character, int32_t i);

// The field is one of the character's int variables: the fields a script's bonus may target.
bool IsCharacterIntVariable(Character* character, const int32_t* field);

// A run for the character computes its assignments but stores nothing: the character's
// NoExecute flag; 0 without a character.
uint8_t CharacterStoresNothing(const Character* character);

}  // namespace ZUV_RT
