// The script interpreter: walks a compiled script in place, with the operands of one run on a
// fixed stack in its ScriptContext.
//
// A compiled script is a byte string of one root element: TREE_OPEN and the 32-bit
// little-endian offset of the symbol's name open a node, TREE_CLOSE closes it, TREE_NUMBER and a
// 32-bit value is a number, and bytes from TREE_TEXT_MIN up are text. A node whose content is
// only text reads as a zero-ended text, since its closing byte follows the text.
#pragma once
#include <cstdint>
#include <cstring>

#include "base/text.h"

class Character;
class EquipSlot;
class StringEx;

// Operands on the stack of one run: an expression nests a few levels, and a built-in's
// arguments lie on the stack together.
constexpr int32_t MAX_ARGS = 1024;
// Nesting levels of if chains and while loops (levels 0 to 255).
constexpr int32_t MAX_IFSTACK = 256;
// The registers a to z.
constexpr int32_t REGISTER_COUNT = 26;
// Nodes one run may enter. The rule tables' scripts enter a few hundred; the bound only turns a
// loop that never ends into a message instead of a hang, so it is generous.
constexpr int32_t MAX_SCRIPT_STEPS = 10000000;
// DoScript's name argument when no value handler is to run after the children.
constexpr int32_t NO_NAME = -1;

namespace ZUV_RT {

enum OperandType : int32_t {
  OPERAND_NUMBER = 0,
  OPERAND_TEXT = 1,           // a zero-ended text inside the compiled script
  OPERAND_INT_ADDRESS = 2,    // an int32 variable
  OPERAND_FLOAT_ADDRESS = 3,  // a 32-bit float variable
};

// One operand: its type says which member holds it.
struct ScriptOperand {
  int32_t type;
  union {
    int32_t number;
    const char* text;
    int32_t* intTarget;
    float* floatTarget;
  };
};

struct ScriptContext;

// Finds the variable named by the top operand (a text): true with its address in target
// (OPERAND_INT_ADDRESS or OPERAND_FLOAT_ADDRESS), false for a name it does not know. forWriting
// is set when the address is taken for an assignment or a bonus, so that a resolver can refuse
// a variable that scripts may only read.
typedef bool (*VariableResolver)(ScriptContext* c, ScriptOperand* target, int32_t forWriting);

// The state of one run_script call; it lives on the caller's stack. The operand at position p
// (1 to OperandCount) is Operands[p - 1]. Operands and the Done/Taken entries are written
// before they are read, so a run starts without clearing them.
struct ScriptContext {
  const char* Owner;  // the record whose script runs: the source of what built-ins give
  ScriptOperand Operands[MAX_ARGS];
  int32_t OperandCount;
  int32_t Done[MAX_IFSTACK];   // per level: a block of the chain or loop has run
  int32_t Taken[MAX_IFSTACK];  // per level: the last block tried ran (drives while loops)
  int32_t IfLevel;             // -1 outside any if chain or while loop
  int32_t Steps;               // nodes entered so far, up to MAX_SCRIPT_STEPS
  uint8_t NoExecute;           // assignments compute their values but store nothing
  const uint8_t* ScriptStart;  // for the offsets in traces
  VariableResolver Resolver;   // names other than the registers
  Character* Char;
  EquipSlot* Slot;    // the current item, or none
  int32_t FeatIndex;  // the entry of the character's feat list whose script runs, or -1
  StringEx* CurrentText;
  StringEx* MainText;
  StringEx* SubText;  // or none
};

// The registers a to z. Each thread has its own set, so that a script on one creating thread
// never sees another's values.
extern thread_local constinit int32_t ScriptRegisters[REGISTER_COUNT];

// Sets the calling thread's registers to 0. Called at the start of every top-level creation,
// so that a replay of a character computes what its original run computed.
void ResetScriptRegisters();

// Prints the message at level 0 and ends the program through FatalQuit.
[[noreturn]] void QuitScript(const char* message);

// "Fatal Scripting Error": an operation the language does not define.
[[noreturn]] void ScriptingError();

// Runs elements from p: a run that enters more than MAX_SCRIPT_STEPS nodes ends the program
// with a message naming the owner. With n = 1 up to and over the closing byte of the current node, with
// n = 0 exactly one element; then the value handler of the node named at nameOffset, if it
// has one (NO_NAME: none). Returns the bytes consumed.
int32_t DoScript(ScriptContext* c, const uint8_t* p, int32_t n, int32_t nameOffset);

// The small helpers below run at nearly every node of a script, so they are inline.

// The 32-bit value after the code byte of a node header (the name offset) or a number element.
inline int32_t ElementValue(const uint8_t* element) {
  int32_t value;
  memcpy(&value, element + 1, sizeof value);
  return value;
}

// Steps over elements as DoScript would consume them, running nothing.
int32_t SkipScript(const uint8_t* p, int32_t n);

// The code operators are compared by: with single set, a one-character text gives that
// character (a signed byte); otherwise the first two bytes, the first one low.
int32_t TwoCharCode(const char* text, int32_t single);

// Makes the operand at index (0-based) a number when it is a text.
inline void ArgToInt(ScriptContext* c, int32_t index) {
  ScriptOperand* operand = &c->Operands[index];
  if (operand->type != OPERAND_TEXT) return;
  operand->number = TextToInt(operand->text);
  operand->type = OPERAND_NUMBER;
}

// The operand at index (0-based) as a number: a text is converted by ArgToInt; an address is a
// scripting error, since no value may depend on where a variable lies.
inline int32_t OperandNumber(ScriptContext* c, int32_t index) {
  ArgToInt(c, index);
  if (c->Operands[index].type != OPERAND_NUMBER) ScriptingError();
  return c->Operands[index].number;
}

// Runs the children of the node whose content begins at content: a handler's first step.
inline int32_t RunChildren(ScriptContext* c, const uint8_t* content) {
  return DoScript(c, content, 1, NO_NAME);
}

// The operands the children pushed above the count before.
inline int32_t Added(const ScriptContext* c, int32_t before) { return c->OperandCount - before; }

// Pushes one operand; beyond MAX_ARGS the program ends.
inline void PushOperand(ScriptContext* c, const ScriptOperand& operand) {
  if (c->OperandCount >= MAX_ARGS) QuitScript("Argument Count Overflow, Increase MAX_ARGS!\n");
  c->Operands[c->OperandCount++] = operand;
}

inline void PushNumber(ScriptContext* c, int32_t number) {
  ScriptOperand operand;
  operand.type = OPERAND_NUMBER;
  operand.number = number;
  PushOperand(c, operand);
}

// Drops the operands above the count before and pushes the result: a handler's last step.
inline void PushResult(ScriptContext* c, int32_t before, int32_t result) {
  c->OperandCount = before;
  PushNumber(c, result);
}

// Fills a fresh context for a run of script against the character: both text targets are
// text, NoExecute comes from the character, names go to the character's variable resolver.
void InitScriptContext(ScriptContext* c, Character* character, EquipSlot* slot, StringEx* text,
                       const uint8_t* script, const char* owner, int32_t featIndex,
                       StringEx* subText);

// Runs the compiled script (its one root element) against the character; returns the bytes
// consumed, 1 for the empty script (the single byte 0).
int32_t run_script(Character* character, EquipSlot* slot, StringEx* text, const uint8_t* script,
                   const char* owner, int32_t featIndex, StringEx* subText);

}  // namespace ZUV_RT
