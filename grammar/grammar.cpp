// Loading the grammar named by the configuration, and unloading it.
#include "grammar/grammar.h"

#include <cstdio>

#include "base/allocator.h"
#include "base/files.h"
#include "base/print.h"
#include "grammar/compiler.h"
#include "grammar/config.h"
#include "platform/files.h"
#include "platform/input.h"

Grammar TheGrammar = {};

namespace {

void FreeBlock(void* block) {
  if (block) freeloga(block);
}

// Frees what loading allocated and empties the fields; the handler tables are not ours.
void FreeGrammar(Grammar* g) {
  FreeBlock(g->GrammarTree);
  FreeBlock(g->SymbolPointer);
  FreeBlock(g->Separators);
  FreeBlock(g->CommentMarkers);
  FreeBlock(g->pGrammarSymbolNames);
  g->GrammarTree = nullptr;
  g->SymbolPointer = nullptr;
  g->Separators = nullptr;
  g->SeparatorCount = 0;
  g->CommentMarkers = nullptr;
  g->pGrammarSymbolNames = nullptr;
  g->SymbolNamesSize = 0;
  g->CaseSensitive = 0;
  StartRecord = nullptr;
}

// Reads the grammar file named by the configuration (relative to the working folder) and
// compiles it. A key that cannot be read counts as empty.
int CompileGrammarFile(const char* configName, Grammar* g) {
  char* fileName = nullptr;
  char* initSymbol = nullptr;
  char* compressedSymbols = nullptr;
  char* text = nullptr;
  int result = 1;
  ReadConfigText(configName, "GrammarFile", &fileName);
  Trace(2, "Opening Grammar File\n");
  const char* name = fileName ? fileName : "";
  uint32_t size = name[0] ? ReadFileToBuffer("Grammar File", name, &text) : 0;
  if (!name[0]) {
    Print("No GrammarFile in %s\n", configName);
  } else if (size == 0) {
    Print("Error loading Grammar File %s\n", name);
  } else {
    ReadConfigText(configName, "InitSymbol", &initSymbol);
    ReadConfigText(configName, "CompressedSymbol", &compressedSymbols);
    result = CreateGrammar(g, text, size, initSymbol ? initSymbol : "",
                           compressedSymbols ? compressedSymbols : "");
    if (result != 0) Print(GrammarErrorLine ? "%s:%d\n" : "%s\n", name, GrammarErrorLine);
    freeloga(text);
  }
  FreeBlock(fileName);
  FreeBlock(initSymbol);
  FreeBlock(compressedSymbols);
  return result;
}

// A configuration that cannot be read or holds nothing would only show as a grammar file
// without a name: it is named itself. Like every ini file it lies in the program's folder.
bool ConfigFileMissing(const char* configName) {
  char* path = nullptr;
  FILE* file = GetPath(&path, configName) == 0 ? OpenPlainFile(path) : nullptr;
  int64_t size = file ? OpenFileSize(file) : -1;
  if (file) fclose(file);
  FreeBlock(path);
  if (size > 0) return false;
  Print(size < 0 ? "Could not open Grammar Configuration %s\n" : "Empty Grammar Configuration %s\n",
        configName);
  return true;
}

int InitGrammar(const char* configName, Grammar* g) {
  Trace(2, "Initializing Grammar\n");
  if (CompileGrammarFile(configName, g) != 0) {
    Print("Error\n");
    return 1;
  }
  Trace(2, "Finished\n");
  return 0;
}

}  // namespace

int LoadGrammar(const char* configName, Grammar* g) {
  Trace(2, "Reading Config\n");
  const char* failure = nullptr;
  if (ConfigFileMissing(configName))
    failure = "Error Reading Config File\n";
  else if (ReadGrammarConfig(configName, g) != 0)
    failure = "Error Reading Config File\n";
  else if (InitGrammar(configName, g) != 0)
    failure = "Error Initializing Grammar\n";
  if (failure) {
    Print("%s", failure);
    FreeGrammar(g);
    WaitForKey();
    return 1;
  }
  Trace(2, "\n\n");
  return 0;
}

int UnloadGrammar(Grammar* g) {
  Print("Unloading Grammar\n");
  Print("Freeing Grammar Tree\n");
  FreeGrammar(g);
  return 0;
}
