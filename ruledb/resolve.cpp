// The resolution of the tables' references into codes and indexes.
#include "ruledb/resolve.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "base/allocator.h"
#include "base/print.h"
#include "base/string.h"
#include "base/text.h"
#include "random/fatal_quit_rep.h"
#include "ruledb/classes.h"
#include "ruledb/codes.h"
#include "ruledb/effects.h"
#include "ruledb/feats.h"
#include "ruledb/field_readers.h"
#include "ruledb/lookup.h"
#include "ruledb/monsters.h"
#include "ruledb/races.h"
#include "ruledb/records.h"
#include "ruledb/source.h"
#include "ruledb/skills.h"
#include "ruledb/source_build.h"
#include "ruledb/specific.h"
#include "ruledb/table_reader.h"

namespace ZUV_RT {

#if ZUV_DEBUG_RUNTIME

namespace {

// Where a text comes from, for the messages about its items.
struct TextOrigin {
  const char* path;
  const char* record;
  const char* column;
};

const char* const NUMBER_MISSING = "Number missing";
const char* const ITEM_TOO_SHORT = "Item too short";

[[noreturn]] void ItemFault(const char* fault, const TextOrigin& origin, const char* item) {
  Print("%s in %s (%s, %s: %s)\n", fault, origin.path, origin.record, origin.column, item);
  PrintTablePosition(item);
  FatalQuitRep(1, nullptr);
}

// The number right after the separator at the given place of an item; an item without one
// ends the build.
int32_t NumberAfter(const char* at, char separator, const char* item, const TextOrigin& origin) {
  if (*at != separator || !BeginsWithNumber(at + 1)) ItemFault(NUMBER_MISSING, origin, item);
  return ReadNumber(at + 1);
}

// Looks up the first length characters of the text, which end there for the look-up only.
int32_t FindPart(char* text, size_t length, int32_t (*find)(const char*)) {
  char kept = text[length];
  text[length] = 0;
  int32_t index = find(text);
  text[length] = kept;
  return index;
}

// The words of a code while its items are read. No item gives more words than it has
// characters with the NUL that ends it, so one word per character of the text is room enough.
struct CodeWords {
  int32_t* words;
  int32_t count;
};

CodeWords BeginCode(const String& text, const char* tag) {
  return {static_cast<int32_t*>(mallocloga((size_t(text.Length()) + 1) * sizeof(int32_t), tag)), 0};
}

void Append(CodeWords& code, int32_t word) { code.words[code.count++] = word; }

// Stores the words in the slot as a code block (word 0 their count) and frees the work buffer.
void EndCode(CodeWords& code, CodeBlock* slot, const char* tag) {
  int32_t* block =
      static_cast<int32_t*>(mallocloga((size_t(code.count) + 1) * sizeof(int32_t), tag));
  block[0] = code.count;
  memcpy(block + 1, code.words, size_t(code.count) * sizeof(int32_t));
  freeloga(code.words);
  slot->Set(block);
}

// Appends the count of the text's '|'-separated pieces, then what readPiece appends for each
// (it gets the piece and its length).
template <typename ReadPiece>
void AppendPieces(CodeWords& code, char* text, ReadPiece readPiece) {
  Append(code, CountChar('|', text, 0) + 1);
  for (char* piece = text;; piece++) {
    size_t length = strcspn(piece, "|");
    readPiece(piece, length);
    piece += length;
    if (*piece == 0) break;
  }
}

enum ArgumentKind : uint8_t {
  NO_ARGUMENT,
  NUMBER_ARGUMENT,
  FEAT_ARGUMENT,
  SPELL_ARGUMENT,
  CLASS_ARGUMENT,
  CLASS_LEVELS_ARGUMENT,  // pieces of a class name, a blank and a level
  RACES_ARGUMENT,         // pieces of a race name
};

struct RequirementRule {
  char letters[3];
  ArgumentKind argument;
};

const RequirementRule REQUIREMENT_RULES[] = {
    {"PR", FEAT_ARGUMENT},   {"PG", FEAT_ARGUMENT},   {"HS", NUMBER_ARGUMENT},
    {"KR", NUMBER_ARGUMENT}, {"GA", NUMBER_ARGUMENT}, {"CL", CLASS_LEVELS_ARGUMENT},
    {"ST", NUMBER_ARGUMENT}, {"GE", NUMBER_ARGUMENT}, {"KO", NUMBER_ARGUMENT},
    {"IN", NUMBER_ARGUMENT}, {"WE", NUMBER_ARGUMENT}, {"CH", NUMBER_ARGUMENT},
    {"RA", RACES_ARGUMENT},  {"NC", CLASS_ARGUMENT},  {"LV", NUMBER_ARGUMENT},
    {"SF", NUMBER_ARGUMENT}, {"SW", NUMBER_ARGUMENT}, {"SR", NUMBER_ARGUMENT},
    {"PF", NUMBER_ARGUMENT}, {"MF", NUMBER_ARGUMENT}, {"SN", NO_ARGUMENT},
    {"DV", NO_ARGUMENT},     {"SP", SPELL_ARGUMENT},  {"SS", NO_ARGUMENT},
};

// The first PG requirement of a feat names its DepFeat.
constexpr int32_t PG_CODE = RequirementCode('P', 'G');

// An item is two letters, one separator of any kind, then the argument.
constexpr size_t ARGUMENT_OFFSET = 3;

// The rule of the item's two letters (exactly: lower case is unknown), or none. The second
// letter of a one-letter item is its NUL, which no rule has.
const RequirementRule* FindRule(const char* item) {
  for (const RequirementRule& rule : REQUIREMENT_RULES)
    if (item[0] == rule.letters[0] && item[1] == rule.letters[1]) return &rule;
  return nullptr;
}

// Appends the argument words of one requirement item.
void AppendArgument(CodeWords& code, ArgumentKind kind, char* item, int32_t* depFeat,
                    const TextOrigin& origin) {
  char* argument = item + ARGUMENT_OFFSET;
  switch (kind) {
    case NO_ARGUMENT:
      break;
    case NUMBER_ARGUMENT:
      Append(code, ReadNumber(argument));
      break;
    case FEAT_ARGUMENT: {
      int32_t feat = FindFeatExactly(argument);
      if (depFeat && *depFeat == -1 && RequirementCode(item[0], item[1]) == PG_CODE)
        *depFeat = feat;
      Append(code, feat);
      break;
    }
    case SPELL_ARGUMENT:
      Append(code, FindSpell(argument));
      break;
    case CLASS_ARGUMENT:
      Append(code, FindChar(argument));
      break;
    case CLASS_LEVELS_ARGUMENT:
      // The class name ends at the first blank; the level follows it.
      AppendPieces(code, argument, [&](char* piece, size_t) {
        size_t name = strcspn(piece, " |");
        int32_t level = NumberAfter(piece + name, ' ', item, origin);
        Append(code, FindPart(piece, name, FindChar));
        Append(code, level);
      });
      break;
    case RACES_ARGUMENT:
      AppendPieces(code, argument, [&](char* piece, size_t length) {
        Append(code, FindPart(piece, length, FindRace));
      });
      break;
  }
}

// A requirement code; with a DepFeat slot that still holds -1, the feat of the first PG item
// goes there.
void ResolveSourceReq(const String& text, CodeBlock* slot, int32_t* depFeat,
                      const TextOrigin& origin) {
  CodeWords code = BeginCode(text, "ResolveSourceReq-ByteCode");
  for (char* item = text.Text(); *item; item = NextItem(item)) {
    const RequirementRule* rule = FindRule(item);
    if (!rule) {
      Print("Unknown Feat Rule: %s\n", item);
      PrintTablePosition(item);
      FatalQuitRep(1, nullptr);
    }
    // Reading the argument of a shorter item would run into the next one.
    if (rule->argument != NO_ARGUMENT && strlen(item) <= ARGUMENT_OFFSET)
      ItemFault(ITEM_TOO_SHORT, origin, item);
    Append(code, RequirementCode(item[0], item[1]));
    AppendArgument(code, rule->argument, item, depFeat, origin);
  }
  EndCode(code, slot, "ResolveSourceReq-ReqCode");
}

// Items of a skill name, a blank and the ranks.
void ResolveSourceSkill(const String& text, CodeBlock* slot, const TextOrigin& origin) {
  CodeWords code = BeginCode(text, "ResolveSourceSkill-BytePos");
  for (char* item = text.Text(); *item; item = NextItem(item)) {
    size_t name = strcspn(item, " ");
    int32_t ranks = NumberAfter(item + name, ' ', item, origin);
    Append(code, FindPart(item, name, FindSkillExactly));
    Append(code, ranks);
  }
  EndCode(code, slot, "ResolveSourceSkill-SkillCode");
}

// Items of a skill name, optionally ':' and a bonus type, then a blank and the amount.
void ResolveSourceSkillbonus(const String& text, CodeBlock* slot, const TextOrigin& origin) {
  CodeWords code = BeginCode(text, "ResolveSourceSkillbonus-BytePos");
  for (char* item = text.Text(); *item; item = NextItem(item)) {
    size_t end = strcspn(item, " ");
    int32_t amount = NumberAfter(item + end, ' ', item, origin);
    size_t name = strcspn(item, ": ");
    Append(code, FindPart(item, name, FindSkillExactly));
    Append(code, item[name] == ':' ? FindPart(item + name + 1, end - name - 1, FindBonus) : -1);
    Append(code, amount);
  }
  EndCode(code, slot, "ResolveSourceSkillbonus-SkillCode");
}

struct FeatGroupEntry {
  const char* prefix;
  int32_t group;
};

// Tested in this order, each at the start of the item.
const FeatGroupEntry FEAT_GROUP_ENTRIES[] = {
    {"MIN_METAMAGIC", FEAT_GROUP_METAMAGIC},
    {"MIN_FIGHTER", FEAT_GROUP_FIGHTER},
    {"MIN_METAPSIONIC", FEAT_GROUP_METAPSIONIC},
    {"MIN_DIVINE", FEAT_GROUP_DIVINE},
};

const FeatGroupEntry* FindFeatGroup(const char* item) {
  for (const FeatGroupEntry& entry : FEAT_GROUP_ENTRIES)
    if (strncmp(item, entry.prefix, strlen(entry.prefix)) == 0) return &entry;
  return nullptr;
}

// Items of a feat name, or of a group entry, a ':' and the group's minimum.
void ResolveSourceFeats(const String& text, CodeBlock* slot, const TextOrigin& origin) {
  CodeWords code = BeginCode(text, "ResolveSourceFeats-BytePos");
  for (char* item = text.Text(); *item; item = NextItem(item)) {
    const FeatGroupEntry* entry = FindFeatGroup(item);
    if (entry) {
      int32_t minimum = NumberAfter(item + strlen(entry->prefix), ':', item, origin);
      Append(code, entry->group);
      Append(code, minimum);
    } else {
      Append(code, FindFeatExactly(item));
    }
  }
  EndCode(code, slot, "ResolveSourceFeats-FeatCode");
}

// Items of a name each: one index per item.
void ResolveNames(const String& text, CodeBlock* slot, int32_t (*find)(const char*),
                  const char* workTag, const char* codeTag) {
  CodeWords code = BeginCode(text, workTag);
  for (char* item = text.Text(); *item; item = NextItem(item)) Append(code, find(item));
  EndCode(code, slot, codeTag);
}

void ResolveSourceSynergies(const String& text, CodeBlock* slot) {
  ResolveNames(text, slot, FindSkillExactly, "ResolveSourceSynergies-BytePos",
               "ResolveSourceSynergies-SkillCode");
}

void ResolveMonsterAbbility(const String& text, CodeBlock* slot) {
  ResolveNames(text, slot, FindAbbility, "ResolveMonsterAbbility-ByteCode",
               "ResolveMonsterAbbility-AbbilityCode");
}

// A text naming one record, looked up whole, or none (-1).
int32_t ResolveReference(const String& text, int32_t (*find)(const char*)) {
  return text.Equals(NO_REFERENCE) ? -1 : find(text.Text());
}

}  // namespace

int ResolveSource() {
  Source& s = TheSource;
  // Every record names its table's line in the messages of its faults.
  for (int32_t i = 0; i < s.FeatsCount; i++) {
    SetRecordOrigin(FEAT_TABLE_PATH, i);
    FeatSource& feat = s.Feats[i];
    const FeatSourceText& text = SourceText.Feats[i];
    feat.DepFeat = -1;
    ResolveSourceReq(text.Req, &feat.Req, &feat.DepFeat,
                     {FEAT_TABLE_PATH, feat.Name.Text(), "Req"});
    ResolveSourceSkill(text.SkillReq, &feat.SkillReq,
                       {FEAT_TABLE_PATH, feat.Name.Text(), "SkillReq"});
  }
  for (int32_t i = 0; i < s.CharsCount; i++) {
    SetRecordOrigin(CLASS_TABLE_PATH, i);
    CharSource& c = s.Chars[i];
    const CharSourceText& text = SourceText.Chars[i];
    ResolveSourceReq(text.Req, &c.Req, nullptr, {CLASS_TABLE_PATH, c.Name.Text(), "Req"});
    ResolveSourceSkill(text.SkillReq, &c.SkillReq, {CLASS_TABLE_PATH, c.Name.Text(), "SkillReq"});
    ResolveSourceFeats(text.FeatReq, &c.FeatReq, {CLASS_TABLE_PATH, c.Name.Text(), "FeatReq"});
    c.AttachClass = ResolveReference(text.AttachClass, FindChar);
    c.ForceWeapon = ResolveReference(text.ForceWeapon, FindEquipment);
  }
  for (int32_t i = 0; i < s.EffectsCount; i++) {
    SetRecordOrigin(EFFECT_TABLE_PATH, i);
    ResolveSourceSkillbonus(SourceText.Effects[i], &s.Effects[i].SkillBoost,
                            {EFFECT_TABLE_PATH, s.Effects[i].Name.Text(), "SkillBoost"});
  }
  for (int32_t i = 0; i < s.SpecificCount; i++) {
    SetRecordOrigin(SPECIFIC_TABLE_PATH, i);
    ResolveSourceSkillbonus(SourceText.Specific[i], &s.Specific[i].SkillBoost,
                            {SPECIFIC_TABLE_PATH, s.Specific[i].Name.Text(), "SkillBoost"});
  }
  for (int32_t i = 0; i < s.SkillsCount; i++) {
    SetRecordOrigin(SKILL_TABLE_PATH, i);
    ResolveSourceSynergies(SourceText.Skills[i], &s.Skills[i].Synergy);
  }
  for (int32_t i = 0; i < s.RacesCount; i++) {
    SetRecordOrigin(RACE_TABLE_PATH, i);
    s.Races[i].SubRace = ResolveReference(SourceText.Races[i], FindRace);
  }
  for (int32_t i = 0; i < s.MonstersCount; i++) {
    SetRecordOrigin(MONSTER_TABLE_PATH, i);
    ResolveMonsterAbbility(SourceText.Monsters[i], &s.Monsters[i].Abbilities);
  }
  ClearRecordOrigin();
  ResolveProficiencyFeats();
  return 0;
}

#endif  // ZUV_DEBUG_RUNTIME

}  // namespace ZUV_RT
