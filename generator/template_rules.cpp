// The rules that templates bring by body, one row per template: pure rule data, no draws. A
// template without a row brings none of them; its script and attribute changes are its record's.
#include <cstdint>

#include "generator/generator.h"
#include "ruledb/looked_up_names.h"
#include "ruledb/source.h"

namespace ZUV_RT {

namespace {

// By size from Fine to the largest row: the natural armour a zombie adds to the base
// creature's, and the one a skeleton has instead of it.
constexpr int32_t ZOMBIE_NATURAL_ARMOUR[ARMOUR_SIZE_ROWS] = {0, 0, 0, 1, 2, 3, 4, 7, 11, 11};
constexpr int32_t SKELETON_NATURAL_ARMOUR[ARMOUR_SIZE_ROWS] = {0, 0, 0, 1, 2, 2, 3, 6, 10, 10};

// A skeleton's base creature has at most 20 hit dice, a zombie at most 20 after doubling.
constexpr int32_t MOST_UNDEAD_HIT_DICE = 20;
// A half-dragon's hit die is one step (two sides) larger.
constexpr int32_t HIT_DIE_STEP = 2;
// A half-celestial or half-fiend needs a mind.
constexpr int32_t LEAST_INTELLIGENCE_OF_HALF_OUTSIDER = 4;

const TemplateRules TEMPLATE_RULES[] = {
    // name, mindless, dice per base die, most hit dice, natural armour, armour replaces the
    // base creature's, claws and bite, hit die step, least Intelligence
    {names::Skelleton, true, 1, MOST_UNDEAD_HIT_DICE, SKELETON_NATURAL_ARMOUR, true, false, 0, 0},
    {names::Zombie, true, 2, MOST_UNDEAD_HIT_DICE, ZOMBIE_NATURAL_ARMOUR, false, false, 0, 0},
    {names::HalbDrache, false, 1, 0, nullptr, false, true, HIT_DIE_STEP, 0},
    {names::HalbUnhold, false, 1, 0, nullptr, false, true, 0, LEAST_INTELLIGENCE_OF_HALF_OUTSIDER},
    {names::HalbHimmlisch, false, 1, 0, nullptr, false, false, 0, LEAST_INTELLIGENCE_OF_HALF_OUTSIDER},
};

const TemplateRules NO_RULES = {"", false, 1, 0, nullptr, false, false, 0, 0};

}  // namespace

const TemplateRules& RulesOfTemplate(const TemplateSource& t) {
  for (const TemplateRules& rules : TEMPLATE_RULES)
    if (t.Name.Equals(rules.name)) return rules;
  return NO_RULES;
}

const TemplateRules& RulesOfTemplate(int32_t tmpl) {
  if (tmpl <= 0 || tmpl >= TheSource.TemplatesCount) return NO_RULES;
  return RulesOfTemplate(TheSource.Templates[tmpl]);
}

int32_t MostBaseHitDice(int32_t tmpl) {
  const TemplateRules& rules = RulesOfTemplate(tmpl);
  return rules.mostHitDice > 0 ? rules.mostHitDice / rules.hitDicePerBaseDie : INT32_MAX;
}

HitDiceRange HitDiceOfVariant(int32_t monster, int32_t step, int32_t tmpl) {
  HitDiceRange range = HitDiceOfStep(monster, step);
  range.highest = range.highest < MostBaseHitDice(tmpl) ? range.highest : MostBaseHitDice(tmpl);
  range.impossible = range.impossible || range.lowest > range.highest;
  return range;
}

}  // namespace ZUV_RT
