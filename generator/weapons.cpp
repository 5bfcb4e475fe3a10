// Attack style and weapons, with the enhancement draw, the slot filling and the payment that
// the whole equipment and treasure chain shares.
#include <cmath>

#include "base/cp1252_literal.h"
#include "base/numbers.h"
#include "frontend/run_state.h"
#include "generator/generator.h"
#include "random/front_ends.h"
#include "ruledb/source.h"

namespace ZUV_RT {

namespace {

constexpr int32_t ENHANCEMENT_OPTIONS = 7;  // bonuses 0 to 6
constexpr int32_t ARTIFACT = 6;
// Above this level an artifact is asked for first.
constexpr int32_t ARTIFACT_LEVEL = 20;
constexpr double ENHANCEMENT_PEAK_WEIGHT = 50000.0;
constexpr int32_t ARTIFACT_WEIGHT_DIVISOR = 1000;

}  // namespace

int32_t ChooseEnhancement(IsaacState* state, int32_t level, int32_t ask) {
  if (level > ARTIFACT_LEVEL && ask == 0 && !ChooseAll) {
    int32_t weightNo = 55 - level > 1 ? 55 - level : 1;
    if (RandYesNo(state, "Artifakt?", weightNo, level - ARTIFACT_LEVEL, 0)) return ARTIFACT;
  }
  int32_t weights[ENHANCEMENT_OPTIONS];
  double peak = level / 4.0;
  for (int32_t i = 0; i < ENHANCEMENT_OPTIONS; i++) {
    double distance = std::fabs(peak - i);
    weights[i] = int32_t(ENHANCEMENT_PEAK_WEIGHT / (4.0 * distance * distance * distance + 1.0));
  }
  weights[ARTIFACT] /= ARTIFACT_WEIGHT_DIVISOR;
  return AdvancedRand(state, ENHANCEMENT_OPTIONS, weights, sizeof(int32_t), "", 0,
                      "Verbesserung Auswählen!"_cp, ask, 0, CallSite(), 1);
}

void PayMoney(Character* c, int64_t amount) {
  int64_t left = int64_t(c->MoneyLeft) - amount;
  if (left < 0) {
    c->Money = SaturateInt32(int64_t(c->Money) - left);
    left = 0;
  }
  c->MoneyLeft = SaturateInt32(left);
}

void FillEquipSlot(Character* c, int32_t item, int32_t slot, int32_t pay) {
  CheckEquipSlot(slot);
  const EquipmentSource& e = TheSource.Equipment[item];
  EquipSlot& s = c->Equipment[slot];
  s.Clear();
  s.Item = item;
  s.EquipType = e.EquipType;
  s.Damage1 = e.Damage1;
  s.Damage2 = e.Damage2;
  s.Damage3 = e.Damage3;
  s.Size = e.Size;
  s.Type = e.Type;
  s.Critical = e.Critical;
  s.Critical1 = e.CriticalM;
  s.Critical2 = e.Critical2;
  s.eAttackType = e.AttackType;
  s.EqAC = e.Armor;
  s.EqMaxDex = e.MaxDex;
  s.eMalus = e.Malus;
  s.eSpellFailure = e.SpellF;
  s.Metal = e.Metal;
  if (!pay) return;
  s.PricePaid = e.Price;
  PayMoney(c, e.Price);
}

// Not built yet: until its rules are, each stage below leaves the character unchanged.
void ChooseAttackStyle(Character*) {}
void GenerateEquipment(Character*) {}
int32_t BuyEnhancement(Character*, int32_t, int32_t, int32_t, int32_t) { return 0; }

}  // namespace ZUV_RT
