// The per-thread creation contexts, the reset that starts every creation, the typed bonus list
// and the overflow checks of the character's fixed lists.
#include <cstdarg>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <new>

#include "base/allocator.h"
#include "base/fatal.h"
#include "base/format.h"
#include "base/numbers.h"
#include "base/print.h"
#include "base/process.h"
#include "base/run_state.h"
#include "generator/generator.h"
#include "random/creation_record.h"
#include "random/record_types.h"
#include "random/thread_generators.h"
#include "ruledb/source.h"
#include "script/interpreter.h"

namespace ZUV_RT {

// One context per thread, indexed by thread number. CreateCharContexts fills it and
// FreeCharContexts empties it; null means none exist yet.
CharContext* CharContexts = nullptr;

namespace {

// Starting values that are not zero.
constexpr int32_t START_ATTACKS = 1;
// These starting values are written by ResetSharingContext after the clear. Every other field
// starts at zero.
constexpr int32_t START_RING_MAX = 2;
constexpr int32_t START_INBORN = 1;

// Shared by CheckEffectRoom and CheckEffectPoints, so both overflows print the same text.
constexpr char EFFECT_OVERFLOW[] = "Effect Array Overflow, Increase MAX_EFFECTS!\n";

// Fails once count reaches limit, not only when it passes it. Callers therefore check before
// writing entry number count; for example, FeatCount equal to MAX_FEATS already quits.
void CheckRoom(int32_t count, int32_t limit, const char* message) {
  if (count < limit) return;
  Print("%s", message);
  FatalQuit();
}

// A scratch array of count entries of size bytes; one byte at least, so that an empty list
// still has its block.
template <typename T>
T* AllocArray(int32_t count, const char* tag) {
  // A count of zero or less still gets one byte, so the block is never empty. Three int32_t
  // entries take 12 bytes, and the memset zeroes them all.
  size_t size = count > 0 ? size_t(count) * sizeof(T) : 1;
  T* block = static_cast<T*>(mallocloga(size, tag));
  memset(block, 0, size);
  return block;
}

// The longest list that one parameter or skill choice weighs.
int32_t ChoiceListSize() {
  // The largest of the equipment, school and skill counts. ChoiceWeights is sized to this so that
  // any of these lists can be weighed in it.
  int32_t size = TheSource.EquipmentCount;
  if (TheSource.SchoolsCount > size) size = TheSource.SchoolsCount;
  if (TheSource.SkillsCount > size) size = TheSource.SkillsCount;
  return size;
}

// The longest list that a stage's choice weighs.
int32_t StageListSize() {
  // The largest of the fourteen source counts. Both StageWeights buffers are this long, so any
  // stage may index them by its own list's entries.
  const Source& s = TheSource;
  int32_t size = 0;
  for (int32_t count : {s.CharsCount, s.RacesCount, s.ProfilesCount, s.SpellsCount,
                        s.SpecialsCount, s.PowersCount, s.EquipmentCount, s.EffectsCount,
                        s.SpecificCount, s.MonstersCount, s.TemplatesCount, s.DomainsCount,
                        s.SchoolsCount, s.SkillsCount})
    size = Max(size, count);
  return size;
}

// Frees an array of the context and forgets it.
template <typename T>
void FreeArray(T** array) {
  // Resets the pointer after freeing, so a freed context shows null arrays; ResetCharacter tests
  // EffectDone for this.
  freeloga(*array);
  *array = nullptr;
}

// The tag is set just before the new, so this character's allocation carries it.
Character* NewScratchCharacter(const char* tag) {
  SetNewTag(tag);
  return new Character;
}

// The per-character arrays that a context and a carried state both hold, with their sizes in
// bytes.
constexpr int CHARACTER_ARRAYS = 5;
// Pointers and byte sizes in the same order, so CopyArrays, ArraysSize and the save and restore
// can walk the five arrays by index.
struct CharacterArrays {
  void* parts[CHARACTER_ARRAYS];
  size_t sizes[CHARACTER_ARRAYS];
};

// The byte sizes follow the element types that AllocCharacterArrays gives. That is one byte per
// effect, feat-flag or skill, four per AgainDep entry and two per special. An empty list counts
// zero bytes, even though AllocArray gave it one.
template <typename Holder>
CharacterArrays ArraysOf(const Holder& h) {
  return {{h.EffectDone, h.AgainDep, h.FeatNotAgain, h.ClassSkills, h.SpecialCount},
          {size_t(TheSource.EffectsCount), size_t(TheSource.FeatsCount) * sizeof(int32_t),
           size_t(TheSource.FeatsCount), size_t(TheSource.SkillsCount),
           size_t(TheSource.SpecialsCount) * sizeof(uint16_t)}};
}

// The allocation tags of the five arrays, in the order of CharacterArrays.
const char* const CONTEXT_ARRAY_TAGS[CHARACTER_ARRAYS] = {
    "CreateCharContext-EffectDone", "CreateCharContext-AgainDep", "CreateCharContext-FeatNotAgain",
    "CreateCharContext-ClassSkills", "CreateCharContext-SpecialCount"};
// Must keep the same order as the parts of CharacterArrays, because AllocCharacterArrays takes the
// tags by position.
const char* const CARRIED_ARRAY_TAGS[CHARACTER_ARRAYS] = {
    "CarriedState-EffectDone", "CarriedState-AgainDep", "CarriedState-FeatNotAgain",
    "CarriedState-ClassSkills", "CarriedState-SpecialCount"};

template <typename Holder>
void AllocCharacterArrays(Holder* h, const char* const* tags) {
  // The element types here must match the sizes in ArraysOf, or the copies and clears would cover
  // the wrong number of bytes.
  h->EffectDone = AllocArray<uint8_t>(TheSource.EffectsCount, tags[0]);
  h->AgainDep = AllocArray<int32_t>(TheSource.FeatsCount, tags[1]);
  h->FeatNotAgain = AllocArray<uint8_t>(TheSource.FeatsCount, tags[2]);
  h->ClassSkills = AllocArray<uint8_t>(TheSource.SkillsCount, tags[3]);
  h->SpecialCount = AllocArray<uint16_t>(TheSource.SpecialsCount, tags[4]);
}

template <typename Holder>
void FreeCharacterArrays(Holder* h) {
  // Also resets each of the five pointers to null.
  FreeArray(&h->EffectDone);
  FreeArray(&h->AgainDep);
  FreeArray(&h->FeatNotAgain);
  FreeArray(&h->ClassSkills);
  FreeArray(&h->SpecialCount);
}

// Takes its sizes from the source holder. Both holders get their sizes from the same TheSource
// counts, so the two blocks are the same length.
void CopyArrays(const CharacterArrays& to, const CharacterArrays& from) {
  for (int k = 0; k < CHARACTER_ARRAYS; k++) memcpy(to.parts[k], from.parts[k], from.sizes[k]);
}

// The byte length of SavedArrays. For example, 10 effects, 4 feats, 3 skills and 2 specials give
// 10+16+4+3+4 = 37 bytes.
size_t ArraysSize(const CharacterArrays& arrays) {
  size_t total = 0;
  for (size_t size : arrays.sizes) total += size;
  return total;
}

// Zeroes only the five per-character arrays; the weight buffers are left as they are.
void ClearContextArrays(const CharContext* context) {
  CharacterArrays arrays = ArraysOf(*context);
  for (int k = 0; k < CHARACTER_ARRAYS; k++) memset(arrays.parts[k], 0, arrays.sizes[k]);
}

// A text buffer's text with its end; what lies behind the end is never read.
void CopyText(char* to, const char* from, size_t size) {
  // Reads at most size-1 characters, so the copy and its terminator always fit. With a size of 8
  // and a longer text, 7 characters and a zero are written. The size must be at least 1.
  size_t length = strnlen(from, size - 1);
  memcpy(to, from, length);
  to[length] = 0;
}

}  // namespace

// Packs the five arrays back to back into the single SavedArrays block, and RestoreContextArrays
// unpacks them in the same order. A companion's context shares these array pointers through
// ShareContext, so CreateCompanion saves the master's arrays before the companion's creation
// overwrites them. There is one block per context, so a second save before the restore replaces
// the first.
void SaveContextArrays(const CharContext* context) {
  CharacterArrays arrays = ArraysOf(*context);
  uint8_t* to = context->SavedArrays;
  for (int k = 0; k < CHARACTER_ARRAYS; k++) {
    memcpy(to, arrays.parts[k], arrays.sizes[k]);
    to += arrays.sizes[k];
  }
}

void RestoreContextArrays(const CharContext* context) {
  CharacterArrays arrays = ArraysOf(*context);
  const uint8_t* from = context->SavedArrays;
  for (int k = 0; k < CHARACTER_ARRAYS; k++) {
    memcpy(arrays.parts[k], from, arrays.sizes[k]);
    from += arrays.sizes[k];
  }
}

// The first copy includes the array pointers, so the two contexts share one set of arrays rather
// than copies.
void ShareContext(CharContext* to, const CharContext& from) {
  // The two buffers are nearly all of the context, and their texts are mostly short.
  memcpy(static_cast<void*>(to), &from, offsetof(CharContext, Line));
  CopyText(to->Line, from.Line, sizeof to->Line);
  CopyText(to->Prompt, from.Prompt, sizeof to->Prompt);
  // Everything from ScratchChar to the end is copied whole. Bytes behind the texts' ends, up to
  // here, are left as they were in the destination.
  constexpr size_t tail = offsetof(CharContext, ScratchChar);
  static_assert(offsetof(CharContext, Prompt) + CONTEXT_PROMPT_SIZE <= tail,
                "the buffers lie between the arrays and the scratch records");
  memcpy(reinterpret_cast<char*>(to) + tail, reinterpret_cast<const char*>(&from) + tail,
         sizeof(CharContext) - tail);
}

// Fields from Stack onward keep their old contents; only the part before Stack is zeroed.
void ClearScratchRecord(CreationRecord* record) {
  // The stack and the orders are nearly all of the record.
  memset(static_cast<void*>(record), 0, offsetof(CreationRecord, Stack));
}

// Keeps the record, master, preset lists, companion record and the flags across
// ClearExceptContext. It then sets the values that must not start at zero.
void ResetSharingContext(Character* c) {
  CreationRecord* record = c->Record;
  Character* master = c->Master;
  int32_t isSubChar = c->IsSubChar;
  int32_t isCompanion = c->IsCompanion;
  const int32_t* presetScores = c->PresetScores;
  const int32_t* presetClasses = c->PresetClasses;
  CreationRecord* companionRecord = c->CompanionRecord;
  c->ClearExceptContext();
  c->Record = record;
  c->PresetScores = presetScores;
  c->PresetClasses = presetClasses;
  c->CompanionRecord = companionRecord;
  c->Master = master;
  c->IsSubChar = isSubChar;
  c->IsCompanion = isCompanion;
  // -1 marks a domain slot or spell-table entry that is not set, since 0 can be a valid index.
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
  c->OwnItemCount = OWN_ITEMS_UNCOUNTED;
  c->RingMax = START_RING_MAX;
  c->Inborn = START_INBORN;
  c->SubRace = -1;
}

// The arrays are cleared only when the context has them. A character whose context was never made,
// or was freed and so holds null pointers, skips the clear.
void ResetCharacter(Character* c) {
  ResetSharingContext(c);
  if (c->Context.EffectDone) ClearContextArrays(&c->Context);
}

// For a type that does not stack, only the part of the amount above the largest existing bonus of
// that type on the same field is added. With +2 and +3 present, a new +5 adds 2 and a new +1 adds
// nothing. The node is recorded in every case. For a stacking type the largest stays 0, so a
// positive amount is added whole.
void AddBonus(Character* character, int32_t* field, int32_t amount, int32_t bonusType,
              const char* source) {
  int32_t target = FieldOffset(character, field);
  if (bonusType < 0 || bonusType >= TheSource.BonusesCount) ThrowError("AddBonus");
  int32_t largest = 0;
  bool stacks = TheSource.Bonuses[bonusType].Stack != 0;
  // Ends on the last Next pointer, so the new node is appended at the tail.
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

// Sizes every buffer from the current TheSource counts, so contexts must be remade if those counts
// change. MonsterWeights has room for monsters followed by monster types.
void CreateCharContext(CharContext* context, int32_t thread) {
  AllocCharacterArrays(context, CONTEXT_ARRAY_TAGS);
  context->FeatModifiers = AllocArray<int32_t>(TheSource.FeatsCount, "CalculateFeats-ProbMod");
  context->FeatWeights = AllocArray<int32_t>(TheSource.FeatsCount, "DoFeats-Probability");
  context->FeatWorkWeights = AllocArray<int32_t>(TheSource.FeatsCount, "DoFeats-ProbSave");
  context->ChoiceWeights = AllocArray<int32_t>(ChoiceListSize(), "DoFeatDep-TempProb");
  context->SkillChoice = AllocArray<uint8_t>(TheSource.SkillsCount, "CalculateSkills-tempskills");
  context->StageWeights = AllocArray<int32_t>(StageListSize(), "CreateCharContext-StageWeights");
  context->StageWeights2 = AllocArray<int32_t>(StageListSize(), "CreateCharContext-StageWeights2");
  context->SlotSpells =
      AllocArray<int32_t>(SPELL_LEVELS * TheSource.SpellsCount, "CalculateSpells-SlotSpells");
  context->EffectWeights = AllocArray<int32_t>(TheSource.EffectsCount, "DoEffects2-EffectProb");
  context->EffectBaseWeights =
      AllocArray<int32_t>(TheSource.EffectsCount, "DoEffects2-EffectProbA");
  context->EffectsOffered = AllocArray<int32_t>(TheSource.EffectsCount, "DoEffects2-Offered");
  context->EffectsTaken = AllocArray<int32_t>(TheSource.EffectsCount, "DoEffects2-Taken");
  context->Effects.found = 0;
  context->EffectCandidates = AllocArray<EffectCandidate>(EFFECT_LISTS * TheSource.EffectsCount,
                                                          "DoEffects2-Candidates");
  context->EffectCandidateStarts = AllocArray<int32_t>(EFFECT_LISTS + 1, "DoEffects2-Starts");
  // The first start is preset to -1, while the other entries stay zero from AllocArray.
  context->EffectCandidateStarts[0] = -1;
  context->SpecificWeights =
      AllocArray<int32_t>(TheSource.SpecificCount, "GenerateEquipmentEnhencement-prob");
  context->MonsterWeights = AllocArray<int32_t>(
      TheSource.MonstersCount + TheSource.MonsterTypesCount, "DetermineMonster-Prob");
  context->MonsterBounds = AllocArray<int32_t>(MonsterBoundsSize(), "DetermineMonster-Bounds");
  // Left null here; CreateCharContexts fills them through CreateTemplateShares.
  context->TemplateShareStarts = nullptr;
  context->TemplateShares = nullptr;
  context->SavedArrays =
      AllocArray<uint8_t>(int32_t(ArraysSize(ArraysOf(*context))), "DoCompanions-saved");
  context->Line[0] = 0;
  context->Prompt[0] = 0;
  context->ScratchChar = NewScratchCharacter("CreChCont-CD");
  context->TemplateChar = NewScratchCharacter("CreChCont-TD");
  context->ScratchRecord = AllocArray<CreationRecord>(1, "CreChCont-CTD");
  // Each thread takes its own seed pointer by index, or null when IsaacSeedPointers is unset.
  context->Isaac = IsaacSeedPointers ? IsaacSeedPointers[thread] : nullptr;
}

void CreateCarriedState(CarriedState* state) {
  AllocCharacterArrays(state, CARRIED_ARRAY_TAGS);
  memset(&state->Isaac, 0, sizeof(state->Isaac));
  memset(state->Registers, 0, sizeof(state->Registers));
  state->IsaacPath = 0;
  state->Modes = 0;
}

void FreeCarriedState(CarriedState* state) { FreeCharacterArrays(state); }

// Captures what replays a creation: the context arrays, the generator state, the global script
// registers, IsaacPath and the modes. RestoreCarriedState writes them back in the same groups.
void SaveCarriedState(const Character* c, CarriedState* state) {
  CopyArrays(ArraysOf(*state), ArraysOf(c->Context));
  memcpy(&state->Isaac, c->Context.Isaac, sizeof(IsaacState));
  memcpy(state->Registers, ScriptRegisters, sizeof(state->Registers));
  state->IsaacPath = IsaacPath;
  state->Modes = CurrentModes();
}

void RestoreCarriedState(Character* c, const CarriedState* state) {
  CopyArrays(ArraysOf(c->Context), ArraysOf(*state));
  memcpy(c->Context.Isaac, &state->Isaac, sizeof(IsaacState));
  memcpy(ScriptRegisters, state->Registers, sizeof(state->Registers));
  IsaacPath = state->IsaacPath;
  RestoreModes(state->Modes);
  // A restored path of zero turns ReproduceMode on; a nonzero path leaves it as it was.
  if (!IsaacPath) ReproduceMode = 1;
}

// Does nothing when the contexts already exist. Otherwise it makes one per thread, each with its
// template shares.
void CreateCharContexts() {
  if (CharContexts) return;
  CharContexts = AllocArray<CharContext>(ThreadCount, "CreateCharContext-CharContexts");
  for (int32_t t = 0; t < ThreadCount; t++) {
    CreateCharContext(&CharContexts[t], t);
    CreateTemplateShares(&CharContexts[t]);
  }
}

// With full at zero the buffers are freed, but the scratch characters and record stay; full also
// deletes those and nulls them.
void FreeCharContext(CharContext* context, int32_t full) {
  FreeCharacterArrays(context);
  FreeArray(&context->FeatModifiers);
  FreeArray(&context->FeatWeights);
  FreeArray(&context->FeatWorkWeights);
  FreeArray(&context->ChoiceWeights);
  FreeArray(&context->SkillChoice);
  FreeArray(&context->StageWeights);
  FreeArray(&context->StageWeights2);
  FreeArray(&context->SlotSpells);
  FreeArray(&context->EffectWeights);
  FreeArray(&context->EffectBaseWeights);
  FreeArray(&context->EffectsOffered);
  FreeArray(&context->EffectsTaken);
  FreeArray(&context->EffectCandidates);
  FreeArray(&context->EffectCandidateStarts);
  FreeArray(&context->SpecificWeights);
  FreeArray(&context->MonsterWeights);
  FreeArray(&context->MonsterBounds);
  FreeTemplateShares(context);
  FreeArray(&context->SavedArrays);
  if (!full) return;
  DeleteCharacter(context->ScratchChar);
  DeleteCharacter(context->TemplateChar);
  context->ScratchChar = nullptr;
  context->TemplateChar = nullptr;
  FreeArray(&context->ScratchRecord);
}

// Every context is freed fully before the array itself. CharContexts is then null again, so
// CreateCharContexts can run anew.
void FreeCharContexts() {
  if (!CharContexts) return;
  for (int32_t t = 0; t < ThreadCount; t++) FreeCharContext(&CharContexts[t], 1);
  freeloga(CharContexts);
  CharContexts = nullptr;
}

// The character gets a private context, not a shared one, and is reset before use. Template shares
// are not made for it here.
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
  // The limit is MAX_DOMAINS - 1, so a DomainCount one below MAX_DOMAINS already quits, leaving
  // the last domain slot beyond this check.
  CheckRoom(c->DomainCount, MAX_DOMAINS - 1, "Domain Array Overflow, Increase MAX_DOMAINS!\n");
}

// used counts characters already in Prompt. When no more than the terminator fits, nothing is
// written. A result of room or more is taken as cut off at room-1 characters. For example, with
// room 4 and six characters written, used grows by 3, and the next call returns at once.
void AppendPrompt(CharContext* context, int32_t* used, const char* format, ...) {
  int32_t room = CONTEXT_PROMPT_SIZE - *used;
  if (room <= 1) return;
  va_list arguments;
  va_start(arguments, format);
  int written = FormatTextV(context->Prompt + *used, size_t(room), format, arguments);
  va_end(arguments);
  if (written > 0) *used += written < room ? written : room - 1;
}

void CheckEffectRoom(const EquipSlot* slot) {
  CheckRoom(slot->EffectCount, MAX_EFFECTS, EFFECT_OVERFLOW);
}

// The limit is one higher than for EffectCount, so points may equal MAX_EFFECTS; only MAX_EFFECTS
// + 1 or more quits.
void CheckEffectPoints(int32_t points) { CheckRoom(points, MAX_EFFECTS + 1, EFFECT_OVERFLOW); }

}  // namespace ZUV_RT
