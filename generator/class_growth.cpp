// What the classes bring to a finished character that gains levels: a class new to it runs its
// feat and effect scripts once, as at creation; a class that only rises gives the feats of its
// new levels, and the figures its effect script adds or sets move as the script moves them from
// its old level to its new one, found on the thread's scratch character, so that no script runs
// twice on the character and no text of it is written twice. The feature texts are written anew
// where they stand.
#include <cstring>

#include "base/fatal.h"
#include "generator/generator.h"
#include "ruledb/source.h"
#include "script/interpreter.h"
#include "script/variables.h"

namespace ZUV_RT {

namespace {

// Room for the script variables; the variable table has fewer.
constexpr int32_t MAX_SCRIPT_FIGURES = 128;

bool IsNewSlot(const Character* c, int32_t slot, int32_t oldClassCount) {
  return slot >= oldClassCount && !c->CasterOnly[slot];
}

bool IsRaisedSlot(const Character* c, int32_t slot, int32_t oldClassCount,
                  const int32_t* oldLevels) {
  return slot < oldClassCount && !c->CasterOnly[slot] && c->ClassLevels[slot] > oldLevels[slot];
}

void RunClassScript(Character* c, CompiledScript script, const char* owner, int32_t classLevel) {
  c->ClassLevel = classLevel;
  if (script) run_script(c, nullptr, &c->Notes, script, owner, -1, nullptr);
  c->ClassLevel = 0;
}

// The figures of one class's effect script: the script variables (and Range, the one float
// variable) after a run.
struct Figures {
  int32_t values[MAX_SCRIPT_FIGURES];
  float range;
};

void ReadFigures(Character* from, Figures* f) {
  for (int32_t i = 0; i < CharacterVariableCount(); i++) f->values[i] = *CharacterVariableAt(from, i);
  f->range = from->Range;
}

void WriteFigures(const Figures& f, Character* to) {
  for (int32_t i = 0; i < CharacterVariableCount(); i++) *CharacterVariableAt(to, i) = f.values[i];
  to->Range = f.range;
}

// The scores, modifiers, level, race and items that the scripts' conditions read.
void CopyWhatScriptsRead(const Character* from, Character* to) {
  int32_t Character::* const read[] = {
      &Character::ST,  &Character::GE,  &Character::KO,  &Character::IN,  &Character::WE,
      &Character::CH,  &Character::MST, &Character::MGE, &Character::MKO, &Character::MIN,
      &Character::MWE, &Character::MCH, &Character::Level, &Character::Race};
  for (int32_t Character::*field : read) to->*field = from->*field;
  // The items too: a monk's armour bonus and a barbarian's speed go with the armour worn.
  int32_t EquipSlot::* const item[] = {
      &EquipSlot::Item,        &EquipSlot::EquipType,     &EquipSlot::Type,
      &EquipSlot::Enhencement, &EquipSlot::EqAC,          &EquipSlot::EqMaxDex,
      &EquipSlot::eMalus,      &EquipSlot::eSpellFailure, &EquipSlot::eAttackType,
      &EquipSlot::Damage1,     &EquipSlot::Damage2,       &EquipSlot::Damage3,
      &EquipSlot::Primary,     &EquipSlot::Secondary,     &EquipSlot::eFinesse};
  to->EquipCount = OwnSlots(from);
  for (int32_t s = 0; s < to->EquipCount; s++)
    for (int32_t EquipSlot::*field : item) to->Equipment[s].*field = from->Equipment[s].*field;
}

// The script's figures at one class level, run on the reset scratch character. It starts from
// the character's figures, or (plain) from none but what the scripts' conditions read; its
// texts stay on the scratch character.
void RunOnScratch(const Character* c, const Figures& now, const CharSource& cls,
                  int32_t classLevel, bool plain, Figures* after) {
  Character* scratch = c->Context.TemplateChar;
  ResetCharacter(scratch);
  if (!plain) WriteFigures(now, scratch);
  CopyWhatScriptsRead(c, scratch);
  RunClassScript(scratch, cls.EffectScript, cls.Name.Text(), classLevel);
  ReadFigures(scratch, after);
}

// A figure the character already holds as the script makes it at the old level (one the
// script sets, or raises to a least value) moves as the script moves it from there. Any other
// figure the script adds to what stood before it ran, so it moves by what the script adds at
// the new level less what it added at the old one, both counted from none: counting from the
// figure as it stands would add the script twice, and a capped sum would stop at its cap.
int32_t Grown(int32_t now, int32_t heldOld, int32_t heldNew, int32_t plainOld, int32_t plainNew) {
  return heldOld == now ? heldNew : now + plainNew - plainOld;
}

void GrowScriptFigures(Character* c, const CharSource& cls, int32_t oldLevel, int32_t newLevel) {
  if (CharacterVariableCount() > MAX_SCRIPT_FIGURES) ThrowError("GrowScriptFigures");
  Figures now, heldOld, heldNew, plainOld, plainNew;
  ReadFigures(c, &now);
  RunOnScratch(c, now, cls, oldLevel, false, &heldOld);
  RunOnScratch(c, now, cls, newLevel, false, &heldNew);
  RunOnScratch(c, now, cls, oldLevel, true, &plainOld);
  RunOnScratch(c, now, cls, newLevel, true, &plainNew);
  ResetCharacter(c->Context.TemplateChar);
  for (int32_t i = 0; i < CharacterVariableCount(); i++)
    *CharacterVariableAt(c, i) = Grown(now.values[i], heldOld.values[i], heldNew.values[i],
                                       plainOld.values[i], plainNew.values[i]);
  c->Range = heldOld.range == now.range ? heldNew.range
                                        : now.range + plainNew.range - plainOld.range;
  c->ClassLevel = 0;
}

// A counter of class specials that only a new class can have brought: the specials are chosen
// for it as at creation.
void ChooseNewSpecials(Character* c, int32_t lores, int32_t hierophant, int32_t arcanas) {
  if (lores <= 0 && c->Lores > 0) DoLores(c);
  if (hierophant <= 0 && c->HierophantAbilities > 0) DoHierophantAbilities(c);
  if (arcanas <= 0 && c->Arcanas > 0) DoArcanas(c);
}

// The treasure lies among the items after the creature's own. While it lives, the class
// scripts see only the items worn, as at creation, when there was no treasure yet: a monk is
// judged by the armour it wears, not by one it carries as loot.
struct WornItemsOnly {
  explicit WornItemsOnly(Character* c) : character(c), all(c->EquipCount) {
    c->EquipCount = OwnSlots(c);
  }
  ~WornItemsOnly() { character->EquipCount = all; }
  Character* character;
  int32_t all;
};

}  // namespace

void KeepFeatureTexts(Character* c, StringEx* texts) {
  int32_t end = c->Notes.Length();
  WriteFeatureTexts(c);
  texts->Assign(c->Notes.Text() + end);
  c->Notes.Truncate(end);
}

void RenewFeatureTexts(Character* c, const StringEx& before) {
  StringEx now;
  KeepFeatureTexts(c, &now);
  if (now.Equals(before)) return;
  if (before.Length() == 0) {
    c->Notes.Append(now);
    return;
  }
  // The last place where the old texts stand as whole lines.
  const char* notes = c->Notes.Text();
  const char* found = nullptr;
  for (const char* at = strstr(notes, before.Text()); at; at = strstr(at + 1, before.Text()))
    if (at == notes || at[-1] == '\n') found = at;
  if (!found) return;
  int32_t start = int32_t(found - notes);
  StringEx renewed(c->Notes);
  renewed.Truncate(start);
  renewed.Append(now);
  renewed.Append(notes + start + before.Length());
  c->Notes.Assign(renewed);
}

void GiveAddedClassFeats(Character* c, int32_t oldClassCount, const int32_t* oldLevels) {
  WornItemsOnly worn(c);
  int32_t lores = c->Lores, hierophant = c->HierophantAbilities, arcanas = c->Arcanas;
  for (int32_t slot = 0; slot < c->ClassCount; slot++) {
    const CharSource& cls = TheSource.Chars[c->Classes[slot]];
    if (IsNewSlot(c, slot, oldClassCount)) {
      RunClassScript(c, cls.GiveFeats, cls.Name.Text(), c->ClassLevels[slot]);
    } else if (IsRaisedSlot(c, slot, oldClassCount, oldLevels)) {
      // Only the feats: what the script counts up was counted at creation and chosen from.
      c->NoExecute = 1;
      RunClassScript(c, cls.GiveFeats, cls.Name.Text(), c->ClassLevels[slot]);
      c->NoExecute = 0;
    }
  }
  ChooseNewSpecials(c, lores, hierophant, arcanas);
}

void RunAddedClassScripts(Character* c, int32_t oldClassCount, const int32_t* oldLevels,
                          int32_t specialAbilitiesBefore) {
  WornItemsOnly worn(c);
  if (specialAbilitiesBefore <= 0) DoSpecialAbilities(c);
  for (int32_t slot = 0; slot < c->ClassCount; slot++) {
    const CharSource& cls = TheSource.Chars[c->Classes[slot]];
    if (IsNewSlot(c, slot, oldClassCount))
      RunClassScript(c, cls.EffectScript, cls.Name.Text(), c->ClassLevels[slot]);
    else if (IsRaisedSlot(c, slot, oldClassCount, oldLevels))
      GrowScriptFigures(c, cls, oldLevels[slot], c->ClassLevels[slot]);
  }
}

}  // namespace ZUV_RT
