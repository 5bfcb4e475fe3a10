// The monster and template descriptions: the files of Build/MonsterText/, their paragraphs and
// includes, the spell resistance taken out of the text, and the texts given to the records.
#include "ruledb/monster_texts.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>

#include "base/allocator.h"
#include "base/fatal.h"
#include "base/print.h"
#include "base/string.h"
#include "platform/codepage.h"
#include "platform/files.h"
#include "random/fatal_quit_rep.h"
#include "ruledb/field_readers.h"
#include "ruledb/source.h"

#if ZUV_DEBUG_RUNTIME

// One loaded file, in a list that lives only while the descriptions are attached. Deleting a
// node deletes the nodes after it first.
struct MonsterDescNode {
  StringEx path;  // the folder and the file's name as the folder lists it
  StringEx text;  // the prepared description
  int32_t SpellResistance = 0;
  int32_t WornArmour = 0;
  int32_t WornShield = 0;
  int32_t WornArmourPenalty = 0;
  int32_t WornShieldPenalty = 0;
  int32_t UnarmouredSpeed = 0;
  MonsterDescNode* next = nullptr;
  ~MonsterDescNode() { delete next; }
};

// The names of the folder's files (not folders, not names beginning with '.'), listed once per
// build and sorted without regard to the case of ASCII letters: a look-up is a binary search,
// where a listing of the folder for every monster and include took most of a rebuild.
struct MonsterTextIndex {
  char* names;      // the names one after another, each with its NUL
  int32_t* starts;  // where each name begins in names, in sorted order
  int32_t count;
};

#endif  // ZUV_DEBUG_RUNTIME

namespace ZUV_RT {

#if ZUV_DEBUG_RUNTIME

namespace {

const char MONSTER_TEXT_FOLDER[] = "Build/MonsterText/";
constexpr int32_t MONSTER_TEXT_FOLDER_LENGTH = sizeof(MONSTER_TEXT_FOLDER) - 1;

// The folder and the longest file name the file system holds.
constexpr size_t MONSTER_TEXT_PATH_SIZE = sizeof(MONSTER_TEXT_FOLDER) + NAME_MAX;

// A longer line is read in pieces of this many characters, each a line of its own.
constexpr int32_t MAX_DESC_LINE = 8190;

// Descriptions share a few paragraphs through includes; a deeper chain is a fault of the data.
constexpr int32_t MAX_INCLUDE_DEPTH = 16;

const char INCLUDE_WORD[] = "include";
// Lines of a description that hold a number of the creature's rules rather than text.
const char SPELL_RESISTANCE_PHRASE[] = "Spell Resistance ";
const char WORN_ARMOUR_PHRASE[] = "Worn Armour ";
const char WORN_SHIELD_PHRASE[] = "Worn Shield ";
// None of these holds another phrase: each finds its own line wherever the others stand.
const char ARMOUR_PENALTY_PHRASE[] = "Armour Check Penalty ";
const char SHIELD_PENALTY_PHRASE[] = "Shield Check Penalty ";
const char UNARMOURED_SPEED_PHRASE[] = "Unarmoured Speed ";

// The files being read: the description itself (0) down to the include being read.
struct IncludeChain {
  const char* paths[MAX_INCLUDE_DEPTH + 1];
  int32_t depth;
};

int IsSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// Orders names without regard to the case of ASCII letters; names equal that way keep the
// order of their bytes, so that the index does not depend on the order of the listing.
int CompareNames(const char* a, const char* b) {
  for (; *a && LowerAscii(*a) == LowerAscii(*b); a++, b++) {
  }
  return int(uint8_t(LowerAscii(*a))) - int(uint8_t(LowerAscii(*b)));
}

bool Indexed(const char* entry, int isFolder) { return entry[0] != '.' && !isFolder; }

// Lists the folder twice: once to size the index, once to fill it; a file added in between is
// left out, one removed leaves the index shorter.
MonsterTextIndex* ListMonsterTexts() {
  SetNewTag("ListMonsterTexts-index");
  MonsterTextIndex* index = new MonsterTextIndex{nullptr, nullptr, 0};
  FolderListing listing;
  int isFolder;
  int32_t count = 0;
  size_t bytes = 0;
  if (OpenFolderListing(&listing, MONSTER_TEXT_FOLDER) != 0) return index;
  for (const char* entry; (entry = NextFolderEntry(&listing, &isFolder)) != nullptr;)
    if (Indexed(entry, isFolder)) {
      count++;
      bytes += strlen(entry) + 1;
    }
  CloseFolderListing(&listing);
  index->names = static_cast<char*>(mallocloga(bytes, "ListMonsterTexts-names"));
  index->starts = static_cast<int32_t*>(
      mallocloga(sizeof(int32_t) * size_t(count), "ListMonsterTexts-starts"));
  size_t used = 0;
  if (OpenFolderListing(&listing, MONSTER_TEXT_FOLDER) == 0) {
    for (const char* entry; index->count < count &&
                            (entry = NextFolderEntry(&listing, &isFolder)) != nullptr;) {
      size_t size = strlen(entry) + 1;
      if (!Indexed(entry, isFolder) || used + size > bytes) continue;
      memcpy(index->names + used, entry, size);
      index->starts[index->count++] = int32_t(used);
      used += size;
    }
    CloseFolderListing(&listing);
  }
  const char* names = index->names;
  std::sort(index->starts, index->starts + index->count, [names](int32_t a, int32_t b) {
    int order = CompareNames(names + a, names + b);
    return order != 0 ? order < 0 : strcmp(names + a, names + b) < 0;
  });
  return index;
}

// 0 and the path of the first file of the folder, in the index's order, whose name equals the
// name but for the case of ASCII letters; 1 when there is none. Folders and names beginning
// with '.' are never taken, so the path cannot leave the folder, whatever the name holds.
int FindMonsterTextFile(const char* name, char* path) {
  if (!SourceText.TextIndex) SourceText.TextIndex = ListMonsterTexts();
  const MonsterTextIndex* index = SourceText.TextIndex;
  int32_t low = 0, high = index->count;
  while (low < high) {
    int32_t middle = low + (high - low) / 2;
    if (CompareNames(index->names + index->starts[middle], name) < 0)
      low = middle + 1;
    else
      high = middle;
  }
  if (low == index->count || !EqualsIgnoringAsciiCase(index->names + index->starts[low], name))
    return 1;
  snprintf(path, MONSTER_TEXT_PATH_SIZE, "%s%s", MONSTER_TEXT_FOLDER,
           index->names + index->starts[low]);
  return 0;
}

[[noreturn]] void DescriptionError() { FatalQuitRep(1, nullptr); }

// The next line, at most MAX_DESC_LINE characters, without its line feed and cut at its first
// carriage return; empty when the end of the file comes first.
void ReadDescLine(FILE* file, char* line) {
  int32_t n = 0;
  for (int c; n < MAX_DESC_LINE && (c = getc(file)) != EOF && c != '\n';) line[n++] = char(c);
  line[n] = 0;
  char* carriageReturn = strchr(line, '\r');
  if (carriageReturn) *carriageReturn = 0;
}

// The first word after "include", ended in place: the name of the included file.
char* IncludedName(char* rest) {
  while (IsSpace(*rest)) rest++;
  char* end = rest;
  while (*end && !IsSpace(*end)) end++;
  *end = 0;
  return rest;
}

void IncludeFile(StringEx* text, IncludeChain* chain, const char* name);

// Appends the file the chain reads now, prepared: the lines of a paragraph joined by blanks,
// an empty line a line break, an include line the included file's text.
void DoMonsterDesc(StringEx* text, IncludeChain* chain) {
  const char* path = chain->paths[chain->depth];
  FILE* file = OpenPlainFile(path);
  if (!file) {
    Print("Error opening File %s\n", path);
    DescriptionError();
  }
  char* line = static_cast<char*>(mallocloga(MAX_DESC_LINE + 1, "DoMonsterDesc-buffer"));
  while (!feof(file) && !ferror(file)) {
    ReadDescLine(file, line);
    if (strncmp(line, INCLUDE_WORD, sizeof(INCLUDE_WORD) - 1) == 0) {
      IncludeFile(text, chain, IncludedName(line + sizeof(INCLUDE_WORD) - 1));
    } else if (*line) {
      text->Append(line);
      text->Append(" ");
    } else {
      text->Append("\n");
    }
  }
  text->Append("\n");
  freeloga(line);
  fclose(file);
}

// An include is read only when it is a file of the folder that the chain is not reading
// already and the chain has room for it.
void IncludeFile(StringEx* text, IncludeChain* chain, const char* name) {
  const char* from = chain->paths[chain->depth];
  char path[MONSTER_TEXT_PATH_SIZE];
  if (FindMonsterTextFile(name, path) != 0) {
    Print("Error opening File %s%s\n", MONSTER_TEXT_FOLDER, name);
    DescriptionError();
  }
  for (int32_t i = 0; i <= chain->depth; i++) {
    if (strcmp(chain->paths[i], path) != 0) continue;
    Print("Include Loop in %s: %s is being read already\n", from, path);
    DescriptionError();
  }
  if (chain->depth == MAX_INCLUDE_DEPTH) {
    Print("Include Depth Overflow in %s, Increase MAX_INCLUDE_DEPTH!\n", from);
    DescriptionError();
  }
  chain->paths[++chain->depth] = path;
  DoMonsterDesc(text, chain);
  chain->depth--;
}

// Takes the first phrase out of the text when a digit follows it, with its number and the
// rest of its line; the number, or 0 when there is none.
int32_t ExtractNumberLine(StringEx* text, const char* phrase) {
  char* found = text->Contains(phrase);
  if (!found) return 0;
  char* digits = found + strlen(phrase);
  if (*digits < '0' || *digits > '9') return 0;
  int32_t number = ReadNumber(digits);
  char* lineEnd = strchr(digits, '\n');
  const char* rest = lineEnd ? lineEnd + 1 : digits + strlen(digits);
  size_t restLength = strlen(rest);
  memmove(found, rest, restLength + 1);
  text->Truncate(int32_t(found - text->Text()) + int32_t(restLength));
  return number < 0 ? 0 : number;
}

void ExtractNumberLines(MonsterDescNode* node) {
  node->SpellResistance = ExtractNumberLine(&node->text, SPELL_RESISTANCE_PHRASE);
  node->WornArmour = ExtractNumberLine(&node->text, WORN_ARMOUR_PHRASE);
  node->WornShield = ExtractNumberLine(&node->text, WORN_SHIELD_PHRASE);
  node->WornArmourPenalty = ExtractNumberLine(&node->text, ARMOUR_PENALTY_PHRASE);
  node->WornShieldPenalty = ExtractNumberLine(&node->text, SHIELD_PENALTY_PHRASE);
  node->UnarmouredSpeed = ExtractNumberLine(&node->text, UNARMOURED_SPEED_PHRASE);
}

// Gives the target a copy of the text of the creature's file, and a monster the numbers its
// file holds.
void FindMonsterText(String* target, const char* name, MonsterSource* monster) {
  for (const MonsterDescNode* node = SourceText.Descriptions; node; node = node->next) {
    if (!EqualsIgnoringAsciiCase(node->path.Text() + MONSTER_TEXT_FOLDER_LENGTH, name)) continue;
    target->Assign(node->text);
    if (monster) {
      monster->SpellResistance = node->SpellResistance;
      monster->WornArmour = node->WornArmour;
      monster->WornShield = node->WornShield;
      monster->WornArmourPenalty = node->WornArmourPenalty;
      monster->WornShieldPenalty = node->WornShieldPenalty;
      monster->UnarmouredSpeed = node->UnarmouredSpeed;
    }
    return;
  }
  Print("Could not Find Text for Monster %s (%s%s)\n", name, MONSTER_TEXT_FOLDER, name);
  DescriptionError();
}

void AttachMonsterTexts() {
  Source& s = TheSource;
  for (int32_t i = 0; i < s.MonstersCount; i++)
    FindMonsterText(&s.Monsters[i].description, s.Monsters[i].Name.Text(), &s.Monsters[i]);
  for (int32_t i = 0; i < s.TemplatesCount; i++)
    FindMonsterText(&s.Templates[i].description, s.Templates[i].Name.Text(), nullptr);
}

}  // namespace

void CheckMonsterDescription(const char* name) {
  char path[MONSTER_TEXT_PATH_SIZE];
  if (FindMonsterTextFile(name, path) != 0) {
    Print("Monster Description not found%s (%s%s)\n", name, MONSTER_TEXT_FOLDER, name);
    FatalQuit();
  }
  FILE* file = OpenPlainFile(path);
  if (!file) {
    Print("Monster Description not found%s (%s)\n", name, path);
    FatalQuit();
  }
  fclose(file);
}

void InitMonsterDesc() {
  MonsterDescNode** tail = &SourceText.Descriptions;
  FolderListing listing;
  if (OpenFolderListing(&listing, MONSTER_TEXT_FOLDER) == 0) {
    int isFolder;
    for (const char* entry; (entry = NextFolderEntry(&listing, &isFolder)) != nullptr;) {
      if (entry[0] == '.') continue;
      SetNewTag("InitMonsterDesc-CurDesc");
      MonsterDescNode* node = new MonsterDescNode;
      *tail = node;
      tail = &node->next;
      node->path.Assign(MONSTER_TEXT_FOLDER);
      node->path.Append(entry);
      IncludeChain chain = {{node->path.Text()}, 0};
      DoMonsterDesc(&node->text, &chain);
      ExtractNumberLines(node);
    }
    CloseFolderListing(&listing);
  }
  AttachMonsterTexts();
  delete SourceText.Descriptions;
  SourceText.Descriptions = nullptr;
  FreeMonsterTextIndex();
}

void FreeMonsterTextIndex() {
  MonsterTextIndex* index = SourceText.TextIndex;
  if (!index) return;
  // A folder that could not be listed left the index without blocks.
  if (index->names) {
    freeloga(index->names);
    freeloga(index->starts);
  }
  delete index;
  SourceText.TextIndex = nullptr;
}

#endif  // ZUV_DEBUG_RUNTIME

}  // namespace ZUV_RT
