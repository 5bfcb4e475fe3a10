// The character's skill list: finding skills, setting their ranks with the points they cost,
// and raising them by ranks or bonuses.
#include "generator/generator.h"

namespace ZUV_RT {

namespace {

// ClassSkills values from which a rank costs one point.
constexpr int32_t CLASS_SKILL = 2;

// Appends an empty slot for the skill and returns it.
int32_t AppendSkill(Character* c, int32_t skill) {
  CheckSkillRoom(c);
  int32_t slot = c->SkillCount++;
  c->Skills[slot] = skill;
  c->SkillRanks[slot] = 0;
  c->SkillHalf[slot] = 0;
  c->SkillBoost[slot] = 0;
  c->SkillSynergy[slot] = 0;
  c->SkillMalus[slot] = 0;
  c->SkillTotal[slot] = 0;
  return slot;
}

}  // namespace

int32_t FindSkillEntry(const Character* c, int32_t skill) {
  for (int32_t slot = 0; slot < c->SkillCount; slot++)
    if (c->Skills[slot] == skill) return slot;
  return -1;
}

int32_t GetSkillRanks(const Character* c, int32_t skill) {
  int32_t slot = FindSkillEntry(c, skill);
  return slot < 0 ? 0 : c->SkillRanks[slot];
}

void ChangeSkill(Character* c, int32_t* points, int32_t ranks, int32_t skill, int32_t oldRanks,
                 int32_t inPlace, int32_t half) {
  int32_t factor = c->Context.ClassSkills[skill] < CLASS_SKILL ? 2 : 1;
  *points -= ranks * factor;
  int32_t slot = -1;
  if (inPlace) {
    *points += oldRanks * factor;
    slot = FindSkillEntry(c, skill);
  }
  if (slot >= 0) {
    c->SkillRanks[slot] = ranks;
    if (half != HALF_RANK) return;
    *points -= 1;
    if (c->SkillHalf[slot] == HALF_RANK) {
      c->SkillRanks[slot] += 1;
      c->SkillHalf[slot] = 0;
    } else {
      c->SkillHalf[slot] = HALF_RANK;
    }
    return;
  }
  slot = AppendSkill(c, skill);
  c->SkillRanks[slot] = ranks;
  c->SkillHalf[slot] = half;
  if (half == HALF_RANK) *points -= 1;
}

void BoostSkill(Character* c, int32_t skill, int32_t amount, int32_t addRanks, int32_t bonusType,
                const char* source) {
  int32_t slot = FindSkillEntry(c, skill);
  if (slot < 0) slot = AppendSkill(c, skill);
  if (addRanks)
    c->SkillRanks[slot] += amount;
  else if (bonusType == SYNERGY_BONUS)
    c->SkillSynergy[slot] += amount;
  else if (bonusType == PLAIN_BONUS)
    c->SkillBoost[slot] += amount;
  else
    AddBonus(c, &c->SkillBoost[slot], amount, bonusType, source);
}

// Not built yet: until its rules are, each stage below leaves the character unchanged.
void CalculateSkills(Character*, const int32_t*) {}
void DoSynergies(Character*) {}
void FinishSkills(Character*) {}
void ReArrangeSkills(Character*) {}

}  // namespace ZUV_RT
