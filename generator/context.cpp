// The per-thread creation contexts, the reset that starts every creation, the typed bonus list
// and the overflow checks of the character's fixed lists.
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <new>

#include "base/allocator.h"
#include "base/fatal.h"
#include "base/print.h"
#include "base/process.h"
#include "generator/generator.h"
#include "random/record_types.h"
#include "random/thread_generators.h"
#include "ruledb/source.h"

namespace ZUV_RT {

CharContext* CharContexts = nullptr;

namespace {

// Starting values that are not zero.
constexpr int32_t START_ATTACKS = 1;
constexpr int32_t START_RING_MAX = 2;
constexpr int32_t START_INBORN = 1;

void CheckRoom(int32_t count, int32_t limit, const char* message) {
  if (count < limit) return;
  Print("%s", message);
  FatalQuit();
}

// A scratch array of count entries of size bytes; one byte at least, so that an empty list
// still has its block.
template <typename T>
T* AllocArray(int32_t count, const char* tag) {
  size_t size = count > 0 ? size_t(count) * sizeof(T) : 1;
  T* block = static_cast<T*>(mallocloga(size, tag));
  memset(block, 0, size);
  return block;
}

// The longest list that one parameter or skill choice weighs.
int32_t ChoiceListSize() {
  int32_t size = TheSource.EquipmentCount;
  if (TheSource.SchoolsCount > size) size = TheSource.SchoolsCount;
  if (TheSource.SkillsCount > size) size = TheSource.SkillsCount;
  return size;
}

Character* NewScratchCharacter(const char* tag) {
  SetNewTag(tag);
  return new Character;
}

// The five per-record arrays of a context, each as a block and its size.
struct ContextArray {
  void* block;
  size_t size;
};

void ListContextArrays(const CharContext* context, ContextArray* arrays) {
  arrays[0] = {context->EffectDone, size_t(TheSource.EffectsCount)};
  arrays[1] = {context->AgainDep, size_t(TheSource.FeatsCount) * sizeof(int32_t)};
  arrays[2] = {context->FeatNotAgain, size_t(TheSource.FeatsCount)};
  arrays[3] = {context->ClassSkills, size_t(TheSource.SkillsCount)};
  arrays[4] = {context->SpecialCount, size_t(TheSource.SpecialsCount) * sizeof(uint16_t)};
}

constexpr int32_t CONTEXT_ARRAYS = 5;

int32_t ContextArraysSize() {
  return TheSource.EffectsCount + TheSource.FeatsCount * int32_t(sizeof(int32_t)) +
         TheSource.FeatsCount + TheSource.SkillsCount +
         TheSource.SpecialsCount * int32_t(sizeof(uint16_t));
}

void ClearContextArrays(const CharContext* context) {
  memset(context->EffectDone, 0, size_t(TheSource.EffectsCount));
  memset(context->AgainDep, 0, size_t(TheSource.FeatsCount) * sizeof(int32_t));
  memset(context->FeatNotAgain, 0, size_t(TheSource.FeatsCount));
  memset(context->ClassSkills, 0, size_t(TheSource.SkillsCount));
  memset(context->SpecialCount, 0, size_t(TheSource.SpecialsCount) * sizeof(uint16_t));
}

}  // namespace

void SaveContextArrays(const CharContext* context) {
  ContextArray arrays[CONTEXT_ARRAYS];
  ListContextArrays(context, arrays);
  uint8_t* to = context->SavedArrays;
  for (const ContextArray& a : arrays) {
    memcpy(to, a.block, a.size);
    to += a.size;
  }
}

void RestoreContextArrays(const CharContext* context) {
  ContextArray arrays[CONTEXT_ARRAYS];
  ListContextArrays(context, arrays);
  const uint8_t* from = context->SavedArrays;
  for (const ContextArray& a : arrays) {
    memcpy(a.block, from, a.size);
    from += a.size;
  }
}

void ResetCharacter(Character* c) {
  CreationRecord* record = c->Record;
  Character* master = c->Master;
  int32_t isSubChar = c->IsSubChar;
  int32_t isCompanion = c->IsCompanion;
  const int32_t* presetScores = c->PresetScores;
  CreationRecord* companionRecord = c->CompanionRecord;
  c->ClearExceptContext();
  c->Record = record;
  c->PresetScores = presetScores;
  c->CompanionRecord = companionRecord;
  c->Master = master;
  c->IsSubChar = isSubChar;
  c->IsCompanion = isCompanion;
  for (int32_t& domain : c->Domains) domain = -1;
  for (int32_t slot = 0; slot < MAX_CLASSES; slot++)
    for (int32_t level = 0; level < SPELL_LEVELS; level++) {
      c->SpellsKnown[slot][level] = -1;
      c->SpellsPerDay[slot][level] = -1;
      c->SpellsChosenCount[slot][level] = -1;
    }
  c->Attacks = START_ATTACKS;
  c->AttacksOpportunity = START_ATTACKS;
  c->MaxDex = NO_DEX_LIMIT;
  c->RingMax = START_RING_MAX;
  c->Inborn = START_INBORN;
  c->SubRace = -1;
  if (c->Context.EffectDone) ClearContextArrays(&c->Context);
}

void AddBonus(Character* character, int32_t* field, int32_t amount, int32_t bonusType,
              const char* source) {
  int32_t target = FieldOffset(character, field);
  if (bonusType < 0 || bonusType >= TheSource.BonusesCount) ThrowError("AddBonus");
  int32_t largest = 0;
  bool stacks = TheSource.Bonuses[bonusType].Stack != 0;
  BonusNode** end = &character->Bonuses;
  for (; *end; end = &(*end)->Next) {
    const BonusNode* node = *end;
    if (!stacks && node->Target == target && node->BonusType == bonusType && node->Amount > largest)
      largest = node->Amount;
  }
  SetNewTag("AddBonus-node");
  *end = new BonusNode(target, amount, bonusType, source);
  if (largest < amount) *field += amount - largest;
}

void CreateCharContext(CharContext* context, int32_t thread) {
  context->EffectDone = AllocArray<uint8_t>(TheSource.EffectsCount, "CreateCharContext-EffectDone");
  context->AgainDep = AllocArray<int32_t>(TheSource.FeatsCount, "CreateCharContext-AgainDep");
  context->FeatNotAgain = AllocArray<uint8_t>(TheSource.FeatsCount, "CreateCharContext-FeatNotAgain");
  context->ClassSkills = AllocArray<uint8_t>(TheSource.SkillsCount, "CreateCharContext-ClassSkills");
  context->SpecialCount =
      AllocArray<uint16_t>(TheSource.SpecialsCount, "CreateCharContext-SpecialCount");
  context->FeatModifiers = AllocArray<int32_t>(TheSource.FeatsCount, "CalculateFeats-ProbMod");
  context->FeatWeights = AllocArray<int32_t>(TheSource.FeatsCount, "DoFeats-Probability");
  context->FeatWorkWeights = AllocArray<int32_t>(TheSource.FeatsCount, "DoFeats-ProbSave");
  context->ChoiceWeights = AllocArray<int32_t>(ChoiceListSize(), "DoFeatDep-TempProb");
  context->SkillChoice = AllocArray<uint8_t>(TheSource.SkillsCount, "CalculateSkills-tempskills");
  context->MonsterWeights = AllocArray<int32_t>(
      TheSource.MonstersCount + TheSource.MonsterTypesCount, "DetermineMonster-Prob");
  context->SavedArrays = AllocArray<uint8_t>(ContextArraysSize(), "DoCompanions-saved");
  context->Line[0] = 0;
  context->Prompt[0] = 0;
  context->ScratchChar = NewScratchCharacter("CreChCont-CD");
  context->TemplateChar = NewScratchCharacter("CreChCont-TD");
  context->ScratchRecord = AllocArray<CreationRecord>(1, "CreChCont-CTD");
  context->Isaac = IsaacSeedPointers ? IsaacSeedPointers[thread] : nullptr;
}

void CreateCharContexts() {
  if (CharContexts) return;
  CharContexts = AllocArray<CharContext>(ThreadCount, "CreateCharContext-CharContexts");
  for (int32_t t = 0; t < ThreadCount; t++) CreateCharContext(&CharContexts[t], t);
}

void FreeCharContext(CharContext* context, int32_t full) {
  freeloga(context->EffectDone);
  freeloga(context->AgainDep);
  freeloga(context->FeatNotAgain);
  freeloga(context->ClassSkills);
  freeloga(context->SpecialCount);
  freeloga(context->FeatModifiers);
  freeloga(context->FeatWeights);
  freeloga(context->FeatWorkWeights);
  freeloga(context->ChoiceWeights);
  freeloga(context->SkillChoice);
  freeloga(context->MonsterWeights);
  freeloga(context->SavedArrays);
  context->FeatModifiers = nullptr;
  context->FeatWeights = nullptr;
  context->FeatWorkWeights = nullptr;
  context->ChoiceWeights = nullptr;
  context->SkillChoice = nullptr;
  context->MonsterWeights = nullptr;
  context->SavedArrays = nullptr;
  context->EffectDone = nullptr;
  context->AgainDep = nullptr;
  context->FeatNotAgain = nullptr;
  context->ClassSkills = nullptr;
  context->SpecialCount = nullptr;
  if (!full) return;
  DeleteCharacter(context->ScratchChar);
  DeleteCharacter(context->TemplateChar);
  freeloga(context->ScratchRecord);
  context->ScratchChar = nullptr;
  context->TemplateChar = nullptr;
  context->ScratchRecord = nullptr;
}

void FreeCharContexts() {
  if (!CharContexts) return;
  for (int32_t t = 0; t < ThreadCount; t++) FreeCharContext(&CharContexts[t], 1);
  freeloga(CharContexts);
  CharContexts = nullptr;
}

Character* NewOwnContextCharacter(int32_t thread) {
  Character* character = NewScratchCharacter("NewOwnContextCharacter-character");
  CreateCharContext(&character->Context, thread);
  ResetCharacter(character);
  return character;
}

void DeleteOwnContextCharacter(Character* character) {
  FreeCharContext(&character->Context, 1);
  DeleteCharacter(character);
}

void CheckClassRoom(const Character* c) {
  CheckRoom(c->ClassCount, MAX_CLASSES, "Class Array Overflow, Increase MAX_CLASSES!\n");
}

void CheckFeatRoom(const Character* c) {
  CheckRoom(c->FeatCount, MAX_FEATS, "Feat Array Overflow, Increase MAX_FEATS!\n");
}

void CheckSkillRoom(const Character* c) {
  CheckRoom(c->SkillCount, MAX_SKILLS, "Skill Array Overflow, Increase MAX_SKILLS!\n");
}

void CheckEquipRoom(const Character* c) { CheckEquipSlot(c->EquipCount); }

void CheckEquipSlot(int32_t slot) {
  CheckRoom(slot, MAX_EQUIP, "Equipment Array Overflow, Increase MAX_EQUIP!\n");
}

void CheckDomainRoom(const Character* c) {
  CheckRoom(c->DomainCount, MAX_DOMAINS - 1, "Domain Array Overflow, Increase MAX_DOMAINS!\n");
}

void AppendPrompt(CharContext* context, int32_t* used, const char* format, ...) {
  int32_t room = CONTEXT_PROMPT_SIZE - *used;
  if (room <= 1) return;
  va_list arguments;
  va_start(arguments, format);
  int written = vsnprintf(context->Prompt + *used, size_t(room), format, arguments);
  va_end(arguments);
  if (written > 0) *used += written < room ? written : room - 1;
}

void CheckEffectRoom(const EquipSlot* slot) {
  CheckRoom(slot->EffectCount, MAX_EFFECTS, "Effect Array Overflow, Increase MAX_EFFECTS!\n");
}

}  // namespace ZUV_RT
