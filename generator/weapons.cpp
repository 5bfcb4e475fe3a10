// Attack style and weapons: the enhancement draw that the whole equipment and treasure chain
// shares.
#include <cmath>

#include "base/cp1252_literal.h"
#include "frontend/run_state.h"
#include "generator/generator.h"
#include "random/front_ends.h"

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

// Not built yet: until its rules are, each stage below leaves the character unchanged.
void ChooseAttackStyle(Character*) {}
void GenerateEquipment(Character*) {}

}  // namespace ZUV_RT
