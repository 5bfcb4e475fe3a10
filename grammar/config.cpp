// Reading the grammar's configuration.
#include "grammar/config.h"

#include <cstdlib>
#include <cstring>

#include "base/allocator.h"
#include "base/files.h"
#include "grammar/grammar.h"

namespace {

const char CONFIG_SECTION[] = "Config";
const int32_t DEFAULT_CASE_SENSITIVE = 1;

// A copy of the text with every comma turned into a zero byte and a second zero byte at the
// end, so that the items can be walked until the empty one.
char* SplitCommaList(const char* text) {
  size_t n = strlen(text);
  char* list = static_cast<char*>(mallocloga(n + 2, "SplitCommaList-List"));
  for (size_t i = 0; i < n; i++) list[i] = text[i] == ',' ? 0 : text[i];
  list[n] = 0;
  list[n + 1] = 0;
  return list;
}

// Items of a split list before its first empty item.
int32_t CountItems(const char* list) {
  int32_t count = 0;
  for (const char* item = list; *item; item += strlen(item) + 1) count++;
  return count;
}

}  // namespace

int ReadConfigText(const char* configName, const char* key, char** out) {
  return wGetPrivateProfileStringA(CONFIG_SECTION, key, out, configName);
}

int ConfigureGrammar(Grammar* g, int32_t caseSensitive, const char* separatorBytes,
                     const char* comments) {
  g->CaseSensitive = caseSensitive;

  char* list = SplitCommaList(separatorBytes);
  g->SeparatorCount = CountItems(list);
  if (g->SeparatorCount > 0) {
    g->Separators = static_cast<uint8_t*>(
        mallocloga(size_t(g->SeparatorCount), "ConfigureGrammar-Separators"));
    const char* item = list;
    for (int32_t i = 0; i < g->SeparatorCount; i++, item += strlen(item) + 1)
      g->Separators[i] = uint8_t(strtol(item, nullptr, 10));
  }
  freeloga(list);

  g->CommentMarkers = SplitCommaList(comments);
  return CountItems(g->CommentMarkers) % 2;
}

int ReadGrammarConfig(const char* configName, Grammar* g) {
  char* caseSensitive = nullptr;
  char* separatorBytes = nullptr;
  char* comments = nullptr;
  int result = 1;
  if (ReadConfigText(configName, "CaseSensitive", &caseSensitive) == 0 &&
      ReadConfigText(configName, "SeperatorBytes", &separatorBytes) == 0 &&
      ReadConfigText(configName, "Comment", &comments) == 0) {
    int32_t sensitive = caseSensitive[0] ? atoi(caseSensitive) : DEFAULT_CASE_SENSITIVE;
    result = ConfigureGrammar(g, sensitive, separatorBytes, comments);
  }
  if (caseSensitive) freeloga(caseSensitive);
  if (separatorBytes) freeloga(separatorBytes);
  if (comments) freeloga(comments);
  return result;
}
