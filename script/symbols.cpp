// Binding grammar symbols to handler ids by name.
#include "script/symbols.h"

#include <cstring>

#include "base/allocator.h"
#include "base/print.h"
#include "grammar/grammar.h"

namespace ZUV_RT {

uint8_t* RedirFuncs = nullptr;
uint8_t* RedirExtract = nullptr;
NodeHandlers* BoundHandlers = nullptr;
uint8_t SymbolsBound = 0;
const char* BoundSymbolNames = nullptr;
int32_t ConditionInverseOffset = -1;

namespace {

// Part of the grammar's contract: a symbol name is at least this long, which kept 4-byte handler
// entries at neighbouring name offsets apart; a grammar that breaks it is refused.
const size_t MIN_SYMBOL_LENGTH = 3;

// The handlers behind the ids, at every offset that names a symbol.
NodeHandlers* ResolveHandlers(const char* names, size_t size) {
  size_t bytes = size * sizeof(NodeHandlers);
  auto* handlers = static_cast<NodeHandlers*>(mallocloga(bytes, "RedirectSymbols-BoundHandlers"));
  memset(static_cast<void*>(handlers), 0, bytes);
  for (const char* name = names; *name; name += strlen(name) + 1) {
    int32_t offset = int32_t(name - names);
    handlers[offset].run = RunHandlerOf(RedirFuncs[offset]);
    handlers[offset].value = ValueHandlerOf(RedirExtract[offset]);
  }
  return handlers;
}

}  // namespace

int RedirectSymbols(const Grammar* g, SymbolBinder binder) {
  const char* names = g->pGrammarSymbolNames;
  const char* name = names;
  for (; *name; name += strlen(name) + 1) {
    if (strlen(name) < MIN_SYMBOL_LENGTH) {
      Print("Small Symbol Found, cannot redirect (%s)\n", name);
      return 1;
    }
  }
  // The block's size is found by walking it: a dump's block comes without one.
  size_t size = size_t(name - names);
  RedirFuncs = static_cast<uint8_t*>(mallocloga(size, "RedirectSymbols-RedirFuncs"));
  RedirExtract = static_cast<uint8_t*>(mallocloga(size, "RedirectSymbols-RedirExtract"));
  memset(RedirFuncs, 0, size);
  memset(RedirExtract, 0, size);
  ConditionInverseOffset = -1;
  for (name = names; *name; name += strlen(name) + 1) {
    int32_t offset = int32_t(name - names);
    RedirFuncs[offset] = BindingPosition(LANGUAGE_HANDLERS, LANGUAGE_HANDLER_COUNT, name);
    if (RedirFuncs[offset] == 0) binder(name, RedirFuncs, offset);
    RedirExtract[offset] = BindingPosition(VALUE_HANDLERS, VALUE_HANDLER_COUNT, name);
    if (strcmp(name, "condition_inverse") == 0) ConditionInverseOffset = offset;
  }
  BoundHandlers = ResolveHandlers(names, size);
  BoundSymbolNames = names;
  Trace(2, "Symbols Redirected to Functions\n");
  return 0;
}

int InitScriptSymbols(const Grammar* g) {
  if (SymbolsBound) return 0;
  int result = RedirectSymbols(g, RedirectFunctions);
  if (result == 0) SymbolsBound = 1;
  return result;
}

void FreeScriptSymbols() {
  if (!SymbolsBound) return;
  SymbolsBound = 0;
  freeloga(RedirFuncs);
  freeloga(RedirExtract);
  freeloga(BoundHandlers);
  RedirFuncs = nullptr;
  RedirExtract = nullptr;
  BoundHandlers = nullptr;
  BoundSymbolNames = nullptr;
}

RunHandler RunHandlerOf(uint8_t id) {
  if (id == 0) return nullptr;
  if (id < FIRST_BUILTIN_ID) return LANGUAGE_HANDLERS[id - 1].handler;
  return BUILTIN_HANDLERS[id - FIRST_BUILTIN_ID].handler;
}

ValueHandler ValueHandlerOf(uint8_t id) { return id ? VALUE_HANDLERS[id - 1].handler : nullptr; }

}  // namespace ZUV_RT
