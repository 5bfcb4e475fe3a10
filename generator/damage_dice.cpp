// Damage dice by size: pure rule arithmetic, no draws. One step up is what the same attack
// deals one size larger; one step down what a weapon deals one size smaller.
#include <cstdint>

#include "generator/generator.h"

namespace ZUV_RT {

namespace {

struct DamageDice {
  int32_t dice, die;
};

struct DiceStep {
  DamageDice from, to;
};

// The steps up that a table gives; several dice beyond them grow by their count. A die of 1 is
// a flat 1 point; a single die not listed (1W20) stays.
constexpr DiceStep STEPS_UP[] = {
    {{1, 1}, {1, 2}}, {{1, 2}, {1, 3}},  {{1, 3}, {1, 4}},  {{1, 4}, {1, 6}}, {{1, 6}, {1, 8}},
    {{1, 8}, {2, 6}}, {{1, 10}, {2, 8}}, {{1, 12}, {3, 6}}, {{2, 4}, {2, 6}},
    {{2, 10}, {4, 8}},
};

// The weapon table's small column, written out: it is not the step up reversed (2W6 becomes
// 1W10, not 1W8), and a 1W2 weapon deals a flat 1.
constexpr DiceStep STEPS_DOWN[] = {
    {{1, 2}, {1, 1}},  {{1, 3}, {1, 2}},  {{1, 4}, {1, 3}},  {{1, 6}, {1, 4}},
    {{1, 8}, {1, 6}},  {{1, 10}, {1, 8}}, {{1, 12}, {1, 10}}, {{2, 4}, {1, 6}},
    {{2, 6}, {1, 10}}, {{2, 8}, {2, 6}},  {{2, 10}, {2, 8}},
};

// The dies that a step back may give, in the order it prefers them.
constexpr int32_t DIE_SIDES[] = {1, 2, 3, 4, 6, 8, 10, 12};

bool Is(const DamageDice& d, int32_t dice, int32_t die) { return d.dice == dice && d.die == die; }

template <int32_t N>
bool TakeStep(const DiceStep (&steps)[N], int32_t* dice, int32_t* die) {
  for (const DiceStep& step : steps) {
    if (!Is(step.from, *dice, *die)) continue;
    *dice = step.to.dice;
    *die = step.to.die;
    return true;
  }
  return false;
}

// Several dice grow by their count: 2, 3, 4, 6, 8, 12, 16, 24 and on, each power of two
// followed by one and a half times it. Returns the count after n.
int32_t NextDiceCount(int32_t n) {
  int32_t p = 2;
  while (p <= n) p = (p & (p - 1)) == 0 ? p + p / 2 : p + p / 3;
  return p;
}

// The count before n on the same progression; 2 and below stay.
int32_t PreviousDiceCount(int32_t n) {
  int32_t previous = 2;
  for (int32_t p = 2; p < n; p = NextDiceCount(p)) previous = p;
  return previous;
}

// Whether one step up makes the first dice the second.
bool StepsUpTo(int32_t fromDice, int32_t fromDie, int32_t dice, int32_t die) {
  if (fromDice <= 0) return false;
  StepUpDamageDie(&fromDice, &fromDie);
  return fromDice == dice && fromDie == die;
}

}  // namespace

void StepUpDamageDie(int32_t* dice, int32_t* die) {
  if (*dice <= 0) return;
  if (TakeStep(STEPS_UP, dice, die)) return;
  if (*dice >= 2) *dice = NextDiceCount(*dice);
}

void StepDownDamageDie(int32_t* dice, int32_t* die) {
  if (*dice <= 0) return;
  if (TakeStep(STEPS_DOWN, dice, die)) return;
  if (*dice >= 3) *dice = PreviousDiceCount(*dice);
}

void StepBackDamageDie(int32_t* dice, int32_t* die, int32_t hintDice, int32_t hintDie) {
  if (StepsUpTo(hintDice, hintDie, *dice, *die)) {
    *dice = hintDice;
    *die = hintDie;
    return;
  }
  for (int32_t n = 1; n <= *dice; n++)
    for (int32_t sides : DIE_SIDES)
      if (StepsUpTo(n, sides, *dice, *die)) {
        *dice = n;
        *die = sides;
        return;
      }
}

void ResizeDamageDice(int32_t* dice, int32_t* die, int32_t steps) {
  for (; steps > 0; steps--) StepUpDamageDie(dice, die);
  for (; steps < 0; steps++) StepDownDamageDie(dice, die);
}

void ResizeWeaponDamage(EquipSlot* slot, int32_t steps) {
  ResizeDamageDice(&slot->Damage1, &slot->Damage2, steps);
}

}  // namespace ZUV_RT
