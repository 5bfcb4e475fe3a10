// Lifetime of the character record, its items and its bonus chain: construction, destruction
// and the in-place clearing that a new creation starts from. Shared by all five runtimes.
#include "generator/character.h"

#include <cstring>

#include "base/fatal.h"
#include "random/record_types.h"

namespace {

// Sets every byte from first up to (not including) end to zero. The texts inside the range
// must own nothing, and are made valid again by the caller.
void ZeroBytes(void* first, const void* end) {
  char* from = static_cast<char*>(first);
  memset(from, 0, size_t(static_cast<const char*>(end) - from));
}

}  // namespace

EquipSlot::EquipSlot() { Clear(); }

void EquipSlot::Clear() {
  for (StringEx& text : EffectParam) text.Free();
  Description.Free();
  ZeroBytes(this, this + 1);
  for (StringEx& text : EffectParam) text.Clear();
  Description.Clear();
}

void EquipSlot::MoveFrom(EquipSlot* from) {
  Clear();
  memcpy(static_cast<void*>(this), static_cast<const void*>(from), sizeof(EquipSlot));
  ZeroBytes(from, from + 1);
  from->Clear();
}

BonusNode::BonusNode(int32_t target, int32_t amount, int32_t bonusType, const char* source)
    : Target(target), Amount(amount), BonusType(bonusType), Source(source), Next(nullptr) {}

// The chain is deleted from its head one node at a time, so that a long chain never nests
// destructor calls deeply.
BonusNode::~BonusNode() {
  BonusNode* next = Next;
  Next = nullptr;
  while (next) {
    BonusNode* after = next->Next;
    next->Next = nullptr;
    delete next;
    next = after;
  }
}

Character::Character() {
  ZeroBytes(this, this + 1);
  ReleaseOwned();
}

Character::~Character() {
  DeleteCompanions();
  delete CompanionRecord;
  DeleteBonusNode(Bonuses);
  Bonuses = nullptr;
}

void Character::DeleteCompanions() {
  DeleteCharacter(FamiliarChar);
  DeleteCharacters(Companions);
  DeleteCharacter(MountChar);
  DeleteCharacter(ServantChar);
  FamiliarChar = Companions = MountChar = ServantChar = nullptr;
}

void Character::ReleaseOwned() {
  DeleteCompanions();
  DeleteBonusNode(Bonuses);
  Bonuses = nullptr;
  for (StringEx& text : NatName) text.Clear();
  SecondWeaponText.Clear();
  SecondaryText.Clear();
  PrimaryText.Clear();
  Notes.Clear();
  for (EquipSlot& slot : Equipment) {
    slot.Description.Clear();
    for (StringEx& text : slot.EffectParam) text.Clear();
  }
}

namespace {

// A slot as EquipSlot::Clear leaves it, for telling the slots a creation used from the rest.
// The empty texts point at SharedEmptyText, which the rule database may move: the image is
// made again when it has.
const EquipSlot& ClearSlotImage() {
  thread_local EquipSlot image;
  if (image.Description.text != SharedEmptyText) image.Clear();
  return image;
}

// Clears the slots that differ from a clear one; most of a character's slots stay unused, and
// reading them is cheaper than writing them and visiting their texts. The texts are freed in
// the order of ReleaseOwned, which the debug runtime's allocation log shows.
void ClearUsedSlots(EquipSlot* slots, int32_t count) {
  const EquipSlot& clear = ClearSlotImage();
  for (int32_t k = 0; k < count; k++) {
    EquipSlot& slot = slots[k];
    if (memcmp(static_cast<const void*>(&slot), &clear, sizeof(EquipSlot)) == 0) continue;
    slot.Description.Free();
    for (StringEx& text : slot.EffectParam) text.Free();
    ZeroBytes(&slot, &slot + 1);
    slot.Description.Clear();
    for (StringEx& text : slot.EffectParam) text.Clear();
  }
}

}  // namespace

void Character::ClearExceptContext() {
  DeleteCompanions();
  DeleteBonusNode(Bonuses);
  for (StringEx& text : NatName) text.Free();
  SecondWeaponText.Free();
  SecondaryText.Free();
  PrimaryText.Free();
  Notes.Free();
  ClearUsedSlots(Equipment, MAX_EQUIP);
  ZeroBytes(this, &Equipment[0]);
  ZeroBytes(&Equipment[MAX_EQUIP], &Context);
  ZeroBytes(&Context + 1, &AddedDice[0]);
  for (StringEx& text : NatName) text.Clear();
  SecondWeaponText.Clear();
  SecondaryText.Clear();
  PrimaryText.Clear();
  Notes.Clear();
}

void DeleteCharacter(Character* character) { delete character; }

void DeleteCharacters(Character* characters) { delete[] characters; }

void DeleteEquipSlot(EquipSlot* slot) { delete slot; }

void DeleteBonusNode(BonusNode* node) { delete node; }

int32_t FieldOffset(const Character* character, const int32_t* field) {
  const char* base = reinterpret_cast<const char*>(character);
  const char* at = reinterpret_cast<const char*>(field);
  if (at < base || at + sizeof(int32_t) > base + sizeof(Character)) ThrowError("FieldOffset");
  return int32_t(at - base);
}

int32_t* FieldAt(Character* character, int32_t offset) {
  if (offset < 0 || size_t(offset) + sizeof(int32_t) > sizeof(Character)) ThrowError("FieldAt");
  return reinterpret_cast<int32_t*>(reinterpret_cast<char*>(character) + offset);
}
