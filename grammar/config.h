// The grammar's configuration: section Config of the configuration file.
#pragma once
#include <cstdint>

struct Grammar;

// The text of one key of section Config in a new logged block, the empty text when the key is
// missing; 1 when the file's path or a buffer could not be had (*out is then empty).
int ReadConfigText(const char* configName, const char* key, char** out);

// Reads CaseSensitive, SeperatorBytes and Comment into the grammar; 1 when a key cannot be
// read or the comment markers do not come in pairs.
int ReadGrammarConfig(const char* configName, Grammar* g);

// The in-memory part of ReadGrammarConfig: sets CaseSensitive, Separators and CommentMarkers
// from the keys' texts (comma lists; an empty item ends a list). 1 when the comment markers do
// not come in pairs: a start marker without its end marker could never end a comment.
int ConfigureGrammar(Grammar* g, int32_t caseSensitive, const char* separatorBytes,
                     const char* comments);
