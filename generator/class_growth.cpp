// What the classes bring to a finished character that gains levels: a class new to it runs its
// feat and effect scripts once, as at creation; a class that only rises gives the feats of its
// new levels, and the figures its effect script adds or sets grow by the difference the levels
// make, found on the thread's scratch character, so that no script runs twice on the character
// and no text of it is written twice. The feature texts are written anew where they stand.
#include <cstring>

#include "base/fatal.h"
#include "generator/generator.h"
#include "ruledb/source.h"
#include "script/interpreter.h"
#include "script/variables.h"

namespace ZUV_RT {

namespace {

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

// The character's script variables, ClassLevel aside, as the scratch character's start.
void CopyVariables(Character* from, Character* to) {
  for (int32_t i = 0; i < CharacterVariableCount(); i++)
    *CharacterVariableAt(to, i) = *CharacterVariableAt(from, i);
  to->Range = from->Range;
  to->Race = from->Race;
}

// The script's figures at one class level, run on the reset scratch character that starts
// from the character's variables; its texts stay on the scratch character.
void RunOnScratch(Character* c, Character* scratch, const CharSource& cls, int32_t classLevel) {
  ResetCharacter(scratch);
  CopyVariables(c, scratch);
  RunClassScript(scratch, cls.EffectScript, cls.Name.Text(), classLevel);
}

// Each variable moves by what the script makes of it at the new level less what it made at the
// old one: an added figure grows by the difference, a figure the script sets (or raises to a
// least value) becomes its value at the new level.
void GrowScriptFigures(Character* c, const CharSource& cls, int32_t oldLevel, int32_t newLevel) {
  Character* scratch = c->Context.TemplateChar;
  constexpr int32_t MAX_VARIABLES = 128;
  int32_t before[MAX_VARIABLES];
  int32_t count = CharacterVariableCount();
  if (count > MAX_VARIABLES) ThrowError("GrowScriptFigures");
  RunOnScratch(c, scratch, cls, oldLevel);
  for (int32_t i = 0; i < count; i++) before[i] = *CharacterVariableAt(scratch, i);
  float rangeBefore = scratch->Range;
  RunOnScratch(c, scratch, cls, newLevel);
  for (int32_t i = 0; i < count; i++)
    *CharacterVariableAt(c, i) += *CharacterVariableAt(scratch, i) - before[i];
  c->Range += scratch->Range - rangeBefore;
  c->ClassLevel = 0;
  ResetCharacter(scratch);
}

// A counter of class specials that only a new class can have brought: the specials are chosen
// for it as at creation.
void ChooseNewSpecials(Character* c, int32_t lores, int32_t hierophant, int32_t arcanas) {
  if (lores <= 0 && c->Lores > 0) DoLores(c);
  if (hierophant <= 0 && c->HierophantAbilities > 0) DoHierophantAbilities(c);
  if (arcanas <= 0 && c->Arcanas > 0) DoArcanas(c);
}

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
