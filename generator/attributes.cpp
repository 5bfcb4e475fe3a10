// Attributes, race, base values and hit points: the rule arithmetic of base attack and saves,
// and the questions about a character's classes that many stages ask.
#include "generator/generator.h"
#include "ruledb/source.h"

namespace ZUV_RT {

namespace {

// GAType of a class: full, three quarters, half base attack.
constexpr int32_t ATTACK_FULL = 1;
constexpr int32_t ATTACK_THREE_QUARTERS = 2;
constexpr int32_t ATTACK_HALF = 3;
// Save types of a class.
constexpr int32_t SAVE_GOOD = 1;
constexpr int32_t SAVE_POOR = 2;

// Two letters and the NUL. Sheets are drawn on every creating thread, so each has its own.
constexpr int32_t SHORT_NAME_SIZE = 3;
thread_local char ShortName[SHORT_NAME_SIZE];

}  // namespace

int32_t CalcBAB(int32_t levels, int32_t type) {
  switch (type) {
    case ATTACK_FULL: return levels;
    case ATTACK_THREE_QUARTERS: return levels * 3 / 4;
    case ATTACK_HALF: return levels / 2;
  }
  return 0;
}

int32_t CalcSave(int32_t levels, int32_t type) {
  if (levels == 0) return 0;
  switch (type) {
    case SAVE_GOOD: return levels / 2 + 2;
    case SAVE_POOR: return levels / 3;
  }
  return 0;
}

bool HasClassInFirst(const Character* c, int32_t cls, int32_t n) {
  for (int32_t slot = 0; slot < n; slot++)
    if (c->Classes[slot] == cls) return true;
  return false;
}

bool HasClass(const Character* c, int32_t cls) { return HasClassInFirst(c, cls, c->ClassCount); }

int32_t ClassSlot(const Character* c, int32_t cls) {
  for (int32_t slot = 0; slot < c->ClassCount; slot++)
    if (c->Classes[slot] == cls) return slot;
  return 0;
}

const char* AttributeShortName(int32_t attribute) {
  const char* name = TheSource.AttributeNames[attribute].Text();
  int32_t n = 0;
  for (; n < SHORT_NAME_SIZE - 1 && name[n]; n++) ShortName[n] = name[n];
  ShortName[n] = 0;
  return ShortName;
}

// Not built yet: until its rules are, each stage below leaves the character unchanged.
void CalcModifiers(Character*) {}
void CalcBaseValues(Character*) {}
void RollAttributes(Character*, int32_t) {}
void RollHitPoints(Character*, const int32_t*) {}
void IncreaseAttributes(Character*, int32_t) {}
void ChooseRace(Character*) {}
void ApplyRaceMods(Character*) {}
void RunRaceScripts(Character*) {}
void RunClassScripts(Character*) {}
void BuyInherentBonuses(Character*) {}

}  // namespace ZUV_RT
