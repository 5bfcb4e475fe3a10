// Binding grammar symbols to handlers, by name, over a symbol-name block: a compiled grammar's
// or the one a dump brought along.
//
// Each runtime keeps its own two tables, RedirFuncs and RedirExtract: one byte per byte of the
// symbol-name block, holding at the offset of every bound name the id of its handler (0 for
// none). Ids, not routine addresses, so that the tables of one runtime never send another
// runtime's scripts into its code. From the ids each runtime resolves its own BoundHandlers
// when it binds, so that the interpreter finds a node's handlers in one load.
#pragma once
#include <cstdint>
#include <cstring>

#include "script/interpreter.h"

struct Grammar;

// The handlers of the language, and the built-ins that come after them in the id space.
constexpr int32_t LANGUAGE_HANDLER_COUNT = 16;
constexpr int32_t VALUE_HANDLER_COUNT = 8;
constexpr int32_t BUILTIN_COUNT = 27;
constexpr uint8_t FIRST_BUILTIN_ID = LANGUAGE_HANDLER_COUNT + 1;

namespace ZUV_RT {

// A run handler runs its node from the node's content on and returns the bytes it consumed,
// the node's closing byte included.
typedef int32_t (*RunHandler)(ScriptContext* c, const uint8_t* content);
// A value handler pushes one operand made from its node's content, after the children ran.
typedef void (*ValueHandler)(ScriptContext* c, const uint8_t* content);

struct RunBinding {
  const char* name;
  RunHandler handler;  // none yet for a built-in whose handler is still to come
};
struct ValueBinding {
  const char* name;
  ValueHandler handler;
};

// Stores the run-handler id of the symbol name at the offset into the table; false when the
// binder does not know the name.
typedef bool (*SymbolBinder)(const char* name, uint8_t* table, int32_t offset);

// The run and value handler of the name at an offset of the symbol-name block (none: null).
struct NodeHandlers {
  RunHandler run;
  ValueHandler value;
};

extern uint8_t* RedirFuncs;             // "RedirectSymbols-RedirFuncs"
extern uint8_t* RedirExtract;           // "RedirectSymbols-RedirExtract"
extern NodeHandlers* BoundHandlers;     // "RedirectSymbols-BoundHandlers", by name offset
extern uint8_t SymbolsBound;            // the tables are bound
extern const char* BoundSymbolNames;    // the symbol-name block the tables were bound over
extern int32_t ConditionInverseOffset;  // where condition_inverse is named, -1 without it

// The language's handlers and the built-ins, in id order: the language's run handlers have the
// ids 1 to LANGUAGE_HANDLER_COUNT, the built-ins FIRST_BUILTIN_ID on, the value handlers 1 on.
extern const RunBinding LANGUAGE_HANDLERS[LANGUAGE_HANDLER_COUNT];
extern const ValueBinding VALUE_HANDLERS[VALUE_HANDLER_COUNT];
extern const RunBinding BUILTIN_HANDLERS[BUILTIN_COUNT];

// The position of the name in the bindings counted from 1, 0 when it is not there.
template <typename Binding>
uint8_t BindingPosition(const Binding* bindings, int32_t count, const char* name) {
  for (int32_t i = 0; i < count; i++)
    if (strcmp(bindings[i].name, name) == 0) return uint8_t(i + 1);
  return 0;
}

// The built-ins' binder.
bool RedirectFunctions(const char* name, uint8_t* table, int32_t offset);

// Binds every name of the grammar's symbol-name block (only that block is used, so a dump's
// block does): the language's handlers from their tables, other names through the binder.
// 1 after "Small Symbol Found, cannot redirect (%s)\n" for a name shorter than 3 characters.
int RedirectSymbols(const Grammar* g, SymbolBinder binder);

// Binds with the built-ins' binder unless this runtime is bound already; 0 on success.
int InitScriptSymbols(const Grammar* g);

// Frees this runtime's tables when they are bound.
void FreeScriptSymbols();

// The handler with the id (0: none, also for a built-in still without its handler).
RunHandler RunHandlerOf(uint8_t id);
ValueHandler ValueHandlerOf(uint8_t id);

}  // namespace ZUV_RT
