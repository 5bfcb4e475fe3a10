// Monster choice: the HG range of every monster variant (hit-dice step and template), kept in
// the rule database's MonsterCR table, and the monster, template and step that fit a wanted HG.
#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "base/allocator.h"
#include "base/cp1252_literal.h"
#include "base/numbers.h"
#include "base/print.h"
#include "base/process.h"
#include "base/run_state.h"
#include "generator/generator.h"
#include "random/fatal_quit_rep.h"
#include "random/front_ends.h"
#include "ruledb/build_seams.h"
#include "ruledb/looked_up_names.h"
#include "ruledb/lookup.h"
#include "ruledb/monsters.h"
#include "ruledb/source.h"
#include "script/interpreter.h"

namespace ZUV_RT {

namespace {

// Templates tried when templates are used: indexes 1 to 10 (0 is the empty one).
constexpr int32_t FIRST_TEMPLATE = 1;
constexpr int32_t LAST_TEMPLATE = 10;

// The weight of a fitting variant: 1, more for the plain monster and its listed hit dice.
constexpr int32_t VARIANT_WEIGHT = 1;
constexpr int32_t NO_TEMPLATE_WEIGHT = 15;
constexpr int32_t LISTED_HD_WEIGHT = 5;

// A party keeps to its first monster and its kind.
constexpr int32_t FIRST_MONSTER_FACTOR = 30;
constexpr int32_t FIRST_TYPE_FACTOR = 20;

// The advancement rule's size term starts at Large, the size above medium.
constexpr int32_t LARGE_SIZE = MEDIUM_SIZE + 1;

// A variant whose lowest HG lies above this cannot be (its HG holds IMPOSSIBLE_CR), so a wanted
// HG up to it never fits one: the monster bounds leave such variants out.
constexpr int32_t BOUNDED_CR = IMPOSSIBLE_CR / 2;

int32_t FirstTemplate(int32_t templates) { return templates ? FIRST_TEMPLATE : 0; }

int32_t LastTemplate(int32_t templates) {
  return templates ? Min(LAST_TEMPLATE, TheSource.TemplatesCount - 1) : 0;
}

// The templates that monsters take.
int32_t SharedTemplates() { return LastTemplate(1) - FIRST_TEMPLATE + 1; }

// A template's share that the thread has not worked out yet. A script whose share were this
// very number would only run each time it is asked for.
constexpr int32_t SHARE_UNKNOWN = INT32_MIN;

// The hit dice of a monster's shares: from 0 to the most that its steps name.
int64_t HitDiceSpan(const MonsterSource& m) {
  int32_t most = Max(Max(m.HD, m.HDMin), Max(Max(m.HDInc, m.HDInc2), m.HDMax));
  return most >= 0 ? int64_t(most) + 1 : 0;
}

int32_t* PairOf(int32_t monster, int32_t step, int32_t tmpl) {
  int64_t pair = (int64_t(monster) * TheSource.TemplatesCount + tmpl) * MONSTER_CR_STEPS + step;
  return TheSource.MonsterCR + 2 * pair;
}

// What a mixed creature adds: neither its type nor its template may refuse a class part, and it
// needs the mind to learn a class.
int32_t MixedPenalty(const MonsterSource& m, const TemplateSource& t) {
  int32_t penalty = 0;
  if (!TheSource.MonsterTypes[m.Type].Mixed) penalty += IMPOSSIBLE_CR;
  if (!t.Mixed) penalty += IMPOSSIBLE_CR;
  if (!HasMindForClasses(m, t)) penalty += IMPOSSIBLE_CR;
  return penalty;
}

// The registers of a template's HG script: a carries the HG, b the hit dice.
constexpr int32_t REGISTER_A = 0;
constexpr int32_t REGISTER_B = 1;

// The template's HG script, through registers a (the HG) and b (the hit dice). What an HG script
// reads or writes is set afresh for each: the registers, the scores (the monster's) and the
// notes it writes to; the HG scripts use nothing else of the scratch character.
int32_t TemplateCR(Character* scratch, const MonsterSource& m, const TemplateSource& t, int32_t cr,
                   int32_t hd) {
  ResetScriptRegisters();
  scratch->Notes.Clear();
  int32_t* scores[ATTRIBUTE_COUNT] = {&scratch->ST, &scratch->GE, &scratch->KO,
                                      &scratch->IN, &scratch->WE, &scratch->CH};
  for (int32_t a = 0; a < ATTRIBUTE_COUNT; a++) *scores[a] = m.Attributes[a];
  ScriptRegisters[REGISTER_A] = cr;
  ScriptRegisters[REGISTER_B] = hd;
  run_script(scratch, nullptr, &scratch->Notes, t.CRScript, t.Name.Text(), -1, nullptr);
  return ScriptRegisters[REGISTER_A];
}

#if ZUV_DEBUG_RUNTIME

// A skeleton of a hydra is impossible.
const char* const SKELETON = names::Skelleton;
const char* const HYDRA = names::Hydra;

bool TooDullForTemplate(const MonsterSource& m, const TemplateSource& t) {
  return m.Attributes[INT] < RulesOfTemplate(t).leastIntelligence;
}

// The list (items ended by NULs, an empty item last) names the monster type.
bool ListNamesType(const String& list, int32_t type) {
  for (const char* item = list.Text(); *item; item += strlen(item) + 1)
    if (FindMonsterType(item) == type) return true;
  return false;
}

bool TemplateRestricts(const TemplateSource& t, int32_t type) {
  if (ListNamesType(t.ForbitType, type)) return true;
  return t.ForceType.Text()[0] && !ListNamesType(t.ForceType, type);
}

// The lowest HG of the variant; its highest in *high. The template's HG script sees the hit
// dice of each end.
int32_t CalculateMonsterCR(Character* scratch, int32_t monster, int32_t step, int32_t tmpl,
                           int32_t* high, int32_t mixed) {
  const MonsterSource& m = TheSource.Monsters[monster];
  const TemplateSource& t = TheSource.Templates[tmpl];
  int32_t cr = m.CR;
  if (TemplateRestricts(t, m.Type)) cr += IMPOSSIBLE_CR;
  if (mixed) cr += MixedPenalty(m, t);
  if (t.Name.Equals(SKELETON) && strncmp(m.Name.Text(), HYDRA, strlen(HYDRA)) == 0)
    cr += IMPOSSIBLE_CR;
  if (TooDullForTemplate(m, t)) cr += IMPOSSIBLE_CR;
  HitDiceRange variant = HitDiceOfVariant(monster, step, tmpl), range = variant;
  // An impossible step may have no hit dice (0): it counts from the listed ones, so that its HG
  // stays at least IMPOSSIBLE_CR.
  if (range.impossible) range.lowest = range.highest = m.HD;
  int32_t low = cr, highest = cr;
  if (cr < IMPOSSIBLE_CR) {
    low = TemplateCR(scratch, m, t, cr, range.lowest);
    highest = TemplateCR(scratch, m, t, cr, range.highest);
  }
  int32_t impossible = variant.impossible ? IMPOSSIBLE_CR : 0;
  *high = highest + impossible + HitDiceCR(monster, range.highest);
  return low + impossible + HitDiceCR(monster, range.lowest);
}

void FillMonsterCR() {
  Source& s = TheSource;
  // One byte at least, so that a database without monsters still has its (empty) table.
  size_t bytes = size_t(s.MonstersCount) * size_t(s.TemplatesCount) * MONSTER_CR_STEPS *
                 MONSTER_CR_PAIR_BYTES;
  s.MonsterCR = static_cast<int32_t*>(mallocloga(bytes > 0 ? bytes : 1, "DetermineCR-MonsterCR"));
  // The HG scripts run while no creating thread exists, on a character of their own.
  SetNewTag("DetermineCR-scratch");
  Character* scratch = new Character;
  ResetCharacter(scratch);
  for (int32_t m = 0; m < s.MonstersCount; m++)
    for (int32_t t = 0; t < s.TemplatesCount; t++)
      for (int32_t step = 0; step < MONSTER_CR_STEPS; step++) {
        int32_t* pair = PairOf(m, step, t);
        pair[0] = CalculateMonsterCR(scratch, m, step, t, &pair[1], 0);
      }
  DeleteCharacter(scratch);
}

#endif  // ZUV_DEBUG_RUNTIME

// The fitting variants of one monster, in the order steps (outer) and templates (inner) are
// tried; at most MAX_VARIANTS are kept, the first ones. Returns the monster's weight.
int32_t FitVariants(Character* c, int32_t monster, int32_t templates, bool keep) {
  int32_t weight = 0;
  if (keep) c->VariantCount = 0;
  for (int32_t step = 0; step < MONSTER_CR_STEPS; step++)
    for (int32_t t = FirstTemplate(templates); t <= LastTemplate(templates); t++) {
      int32_t high;
      int32_t low = DetermineCR(monster, step, t, &high, c->IsMixed, 0);
      if (c->CR < low || c->CR > high) continue;
      // Where one hit die adds both a step of hit dice and the size, the HG between is missed;
      // the step's ends are always met.
      if (c->CR != low && c->CR != high &&
          HitDiceGivingCR(c, monster, step, t, low, c->CR).impossible)
        continue;
      weight += VARIANT_WEIGHT + (t == 0 ? NO_TEMPLATE_WEIGHT : 0) +
                (step == 0 ? LISTED_HD_WEIGHT : 0);
      if (!keep || c->VariantCount == MAX_VARIANTS) continue;
      c->VariantHDStep[c->VariantCount] = step;
      c->VariantTemplate[c->VariantCount] = t;
      c->VariantCR[c->VariantCount] = low;
      c->VariantCount++;
    }
  return weight;
}

// An epic monster only in a run of large HG or when the user chooses; a party keeps to the
// kind of its first monster.
void WeighMonsters(const Character* c, int32_t* weights) {
  const RunOptions& options = c->Record->Options;
  int32_t first = options.FirstMonster;
  bool firstKnown = first >= 0 && first < TheSource.MonstersCount;
  for (int32_t m = 0; m < TheSource.MonstersCount; m++) {
    if (weights[m] <= 0) continue;
    const MonsterSource& monster = TheSource.Monsters[m];
    if (monster.Epic && !ChooseAll && options.LargeCR != 1) weights[m] = 0;
    if (!firstKnown) continue;
    weights[m] *= m == first ? FIRST_MONSTER_FACTOR : monster.Mixed;
    if (monster.Type == TheSource.Monsters[first].Type) weights[m] *= FIRST_TYPE_FACTOR;
  }
}

// The monster type, or -1 when no monster weighs anything.
int32_t ChooseMonsterType(Character* c, const int32_t* weights, int32_t* present) {
  int32_t types = TheSource.MonsterTypesCount;
  bool any = false;
  for (int32_t t = 0; t < types; t++) present[t] = 0;
  for (int32_t m = 0; m < TheSource.MonstersCount; m++)
    if (weights[m] > 0) {
      present[TheSource.Monsters[m].Type] = 1;
      any = true;
    }
  if (!any) return -1;
  return AdvancedRand(c->Context.Isaac, types, present, sizeof(int32_t),
                      &TheSource.MonsterTypes[0].Name.text, sizeof(MonsterTypeSource),
                      "Monsterart wählen!"_cp, ChooseClass, 1, CallSite(), 1);
}

// The run's first monster is set once: the first thread to choose one wins, and every later
// creation reads it from its own record, so a run's outcome does not hang on thread timing.
void RememberFirstMonster(int32_t monster) {
  int32_t none = -1;
  std::atomic_ref<int32_t>(FirstMonster).compare_exchange_strong(none, monster);
}

// The monster bounds: a flag set once they are filled, then per monster and template use
// (none, then templates) the lowest HG of its variants and the highest of its possible ones.
// They let the monster choice skip a monster none of whose variants can fit. Without a table
// they bound nothing.
constexpr int32_t BOUNDS_FILLED = 0;
constexpr int32_t BOUNDS_FIRST = 1;
constexpr int32_t MONSTER_BOUND_ENTRIES = 4;

int32_t* BoundOf(int32_t* bounds, int32_t monster, int32_t templates) {
  return &bounds[BOUNDS_FIRST + MONSTER_BOUND_ENTRIES * monster + (templates ? 2 : 0)];
}

void FillMonsterBounds(int32_t* bounds) {
  bool table = TheSource.MonsterCR && TheSource.TemplatesCount > 0;
  for (int32_t m = 0; m < TheSource.MonstersCount; m++)
    for (int32_t templates = 0; templates <= 1; templates++) {
      int32_t* bound = BoundOf(bounds, m, templates);
      bound[0] = table ? INT32_MAX : INT32_MIN;
      bound[1] = table ? INT32_MIN : INT32_MAX;
      if (!table) continue;
      for (int32_t t = FirstTemplate(templates); t <= LastTemplate(templates); t++)
        for (int32_t step = 0; step < MONSTER_CR_STEPS; step++) {
          const int32_t* pair = PairOf(m, step, t);
          bound[0] = Min(bound[0], pair[0]);
          if (pair[0] <= BOUNDED_CR) bound[1] = Max(bound[1], pair[1]);
        }
    }
  bounds[BOUNDS_FILLED] = 1;
}

// A mixed creature's penalties only raise a variant's lowest HG, so the bounds hold for it too.
bool OutsideBounds(const Character* c, int32_t monster, int32_t templates) {
  if (c->CR > BOUNDED_CR) return false;
  const int32_t* bound = BoundOf(c->Context.MonsterBounds, monster, templates);
  return c->CR < bound[0] || c->CR > bound[1];
}

int32_t ChooseMonster(Character* c, int32_t templates) {
  int32_t* weights = c->Context.MonsterWeights;
  int32_t* present = weights + TheSource.MonstersCount;
  if (!c->Context.MonsterBounds[BOUNDS_FILLED]) FillMonsterBounds(c->Context.MonsterBounds);
  for (int32_t m = 0; m < TheSource.MonstersCount; m++)
    weights[m] = OutsideBounds(c, m, templates) ? 0 : FitVariants(c, m, templates, false);
  WeighMonsters(c, weights);
  int32_t type = ChooseMonsterType(c, weights, present);
  if (type < 0) return -1;
  for (int32_t m = 0; m < TheSource.MonstersCount; m++)
    if (TheSource.Monsters[m].Type != type) weights[m] = 0;
  return AdvancedRand(c->Context.Isaac, TheSource.MonstersCount, weights, sizeof(int32_t),
                      &TheSource.Monsters[0].Name.text, sizeof(MonsterSource),
                      "Monster wählen"_cp, 0, 1, CallSite(), 1);
}

}  // namespace

// A step without hit dice is impossible: so is the first step of a monster that grows at its
// first advanced hit die (HDInc, the end of its listed size, below HDMin), whose second step
// then starts at HDMin.
HitDiceRange HitDiceOfStep(int32_t monster, int32_t step) {
  const MonsterSource& m = TheSource.Monsters[monster];
  HitDiceRange range;
  switch (step) {
    case 0:
      return {m.HD, m.HD, false};
    case 1:
      range = {m.HDMin, m.HDInc > 0 ? m.HDInc - 1 : m.HDMax, m.HDMin <= 0};
      break;
    case 2:
      range = {Max(m.HDInc, m.HDMin), m.HDInc2 > 0 ? m.HDInc2 - 1 : m.HDMax,
               m.HDInc <= 0 || m.HDInc == m.HDInc2};
      break;
    default:
      range = {m.HDInc2, m.HDMax, m.HDInc2 <= 0};
      break;
  }
  range.impossible = range.impossible || range.lowest > range.highest;
  return range;
}

bool HasMindForClasses(const MonsterSource& m, const TemplateSource& t) {
  return m.Attributes[INT] + t.AttrMod[INT] >= LEAST_CLASS_INTELLIGENCE;
}

int32_t AdvancementCR(int32_t hdPerCR, int32_t hdAdded, int32_t listedSize, int32_t size) {
  // A type without a rate adds nothing for hit dice rather than divide by zero.
  int32_t cr = hdPerCR > 0 ? hdAdded / hdPerCR : 0;
  if (size > listedSize && size >= LARGE_SIZE) cr++;
  return cr;
}

int32_t SizeAtHitDice(int32_t monster, int32_t hd) {
  const MonsterSource& m = TheSource.Monsters[monster];
  int32_t size = m.Size;
  if (m.HDInc > 0 && m.HDInc < hd) size++;
  if (m.HDInc2 > 0 && m.HDInc2 < hd) size++;
  return size;
}

namespace {

// The last step whose hit dice begin at hd or below; 0 for the listed hit dice.
int32_t StepOfHitDice(int32_t monster, int32_t hd) {
  for (int32_t step = MONSTER_CR_STEPS - 1; step > 0; step--) {
    HitDiceRange range = HitDiceOfStep(monster, step);
    if (!range.impossible && hd >= range.lowest) return step;
  }
  return 0;
}

// 4 HG for every doubling of the listed hit dice, rounded half up; a count of 0 or below is
// taken as 1, since the logarithm of 0 is no number.
int32_t DoublingCR(int32_t monster, int32_t hd) {
  const MonsterSource& m = TheSource.Monsters[monster];
  double ratio = double(Max(1, hd)) / double(Max(1, m.HD));
  int32_t cr = int32_t(std::trunc(4.0 * (std::log(ratio) / std::log(2.0)) + 0.5));
  return hd > m.HD ? Max(StepOfHitDice(monster, hd), cr) : cr;
}

}  // namespace

int32_t MonsterAdvancementCR(int32_t monster, int32_t hd, int32_t size) {
  const MonsterSource& m = TheSource.Monsters[monster];
  int32_t hdPerCR = TheSource.MonsterTypes[m.Type].HDPerCR;
  if (hdPerCR <= 0) return DoublingCR(monster, hd);
  return AdvancementCR(hdPerCR, hd - m.HD, m.Size, size);
}

int32_t HitDiceCR(int32_t monster, int32_t hd) {
  return MonsterAdvancementCR(monster, hd, SizeAtHitDice(monster, hd));
}

namespace {

// The variant's HG at some hit dice of its step, from its HG at the step's lowest.
struct VariantHG {
  Character* c;
  int32_t monster, tmpl, withoutHitDice;
};

// What the template's HG script adds to the monster's HG at hd hit dice. The script runs on the
// thread's scratch character, and the registers that a creation's scripts may read are given
// back afterwards.
int32_t RunTemplateShare(Character* c, int32_t monster, int32_t tmpl, int32_t hd) {
  const MonsterSource& m = TheSource.Monsters[monster];
  int32_t kept[REGISTER_COUNT];
  memcpy(kept, ScriptRegisters, sizeof(kept));
  Character* scratch = c->Context.TemplateChar;
  int32_t share = TemplateCR(scratch, m, TheSource.Templates[tmpl], m.CR, hd) - m.CR;
  memcpy(ScriptRegisters, kept, sizeof(kept));
  return share;
}

// Where the context keeps the share of a template at hd hit dice of the monster, or none: it
// keeps the templates that monsters take, from 0 hit dice to the most the monster's steps name.
int32_t* KeptShare(const CharContext& context, int32_t monster, int32_t tmpl, int32_t hd) {
  const int64_t* starts = context.TemplateShareStarts;
  if (!starts || tmpl > LastTemplate(1)) return nullptr;
  int64_t span = (starts[monster + 1] - starts[monster]) / SharedTemplates();
  if (hd < 0 || hd >= span) return nullptr;
  return context.TemplateShares + starts[monster] + (tmpl - FIRST_TEMPLATE) * span + hd;
}

// The share of RunTemplateShare, worked out once per thread: an HG script's answer hangs only
// on the HG, the hit dice and the monster's scores. A kept share leaves the scratch character
// and the registers as the script would have: the registers come back whole after a run, and
// every other use of the scratch character resets it first. The empty template adds nothing.
int32_t TemplateShare(Character* c, int32_t monster, int32_t tmpl, int32_t hd) {
  if (tmpl <= 0) return 0;
  int32_t* kept = KeptShare(c->Context, monster, tmpl, hd);
  if (kept && *kept != SHARE_UNKNOWN) return *kept;
  int32_t share = RunTemplateShare(c, monster, tmpl, hd);
  if (kept) *kept = share;
  return share;
}

int32_t HGAt(const VariantHG& v, int32_t hd) {
  return v.withoutHitDice + HitDiceCR(v.monster, hd) + TemplateShare(v.c, v.monster, v.tmpl, hd);
}

// The first hit dice of the range at which the variant's HG reaches cr; one past the range when
// none does. Neither the rule nor a template's HG script lowers the HG as hit dice rise, so a
// halving search finds it.
int32_t FirstReaching(const VariantHG& v, HitDiceRange range, int32_t cr) {
  int32_t low = range.lowest, high = range.highest + 1;
  while (low < high) {
    int32_t middle = low + (high - low) / 2;
    if (HGAt(v, middle) < cr)
      low = middle + 1;
    else
      high = middle;
  }
  return low;
}

}  // namespace

int32_t TemplateCRChange(Character* c, int32_t oldHD, int32_t newHD) {
  return TemplateShare(c, c->Monster, c->Template, newHD) -
         TemplateShare(c, c->Monster, c->Template, oldHD);
}

// The hit dice that give one HG lie together: from the first that reaches it to the last
// before the first that passes it.
HitDiceRange HitDiceGivingCR(Character* c, int32_t monster, int32_t step, int32_t tmpl,
                             int32_t variantCR, int32_t cr) {
  HitDiceRange range = HitDiceOfVariant(monster, step, tmpl);
  if (range.impossible) return {0, 0, true};
  VariantHG v = {c, monster, tmpl, 0};
  v.withoutHitDice = variantCR - HGAt(v, range.lowest);
  int32_t first = FirstReaching(v, range, cr);
  int32_t past = FirstReaching(v, range, cr + 1);
  if (first == past) return {0, 0, true};
  return {first, past - 1, false};
}

int32_t DetermineCR(int32_t monster, int32_t step, int32_t tmpl, int32_t* high, int32_t mixed,
                    int32_t build) {
  if (build) {
    // Only the debug runtime builds the rule database.
#if ZUV_DEBUG_RUNTIME
    FillMonsterCR();
#endif
    return 0;
  }
  const int32_t* pair = PairOf(monster, step, tmpl);
  *high = pair[1];
  if (!mixed) return pair[0];
  return pair[0] + MixedPenalty(TheSource.Monsters[monster], TheSource.Templates[tmpl]);
}

#if ZUV_DEBUG_RUNTIME

void BuildMonsterCR() {
  int32_t high;
  DetermineCR(0, 0, 0, &high, 0, 1);
}

#endif  // ZUV_DEBUG_RUNTIME

int32_t MonsterBoundsSize() {
  return BOUNDS_FIRST + MONSTER_BOUND_ENTRIES * TheSource.MonstersCount;
}

void CreateTemplateShares(CharContext* context) {
  int32_t monsters = TheSource.MonstersCount;
  int64_t* starts = static_cast<int64_t*>(
      mallocloga((size_t(monsters) + 1) * sizeof(int64_t), "DetermineMonster-ShareStarts"));
  int64_t total = 0;
  for (int32_t m = 0; m < monsters; m++) {
    starts[m] = total;
    total += SharedTemplates() * HitDiceSpan(TheSource.Monsters[m]);
  }
  starts[monsters] = total;
  // One entry at least, so that a database without monsters still has its (empty) table.
  int32_t* shares = static_cast<int32_t*>(mallocloga(
      size_t(total > 0 ? total : 1) * sizeof(int32_t), "DetermineMonster-TemplateShares"));
  for (int64_t k = 0; k < total; k++) shares[k] = SHARE_UNKNOWN;
  context->TemplateShareStarts = starts;
  context->TemplateShares = shares;
}

void FreeTemplateShares(CharContext* context) {
  if (!context->TemplateShareStarts) return;
  freeloga(context->TemplateShareStarts);
  freeloga(context->TemplateShares);
  context->TemplateShareStarts = nullptr;
  context->TemplateShares = nullptr;
}

void RequireMonsters(Character* c) {
  if (TheSource.MonstersCount > 0) return;
  Print("No Monsters in %s\n", MONSTER_TABLE_PATH);
  CreationDeadEnd(c->Record);
}

int32_t DetermineMonster(Character* c) {
  int32_t oldChooseAll = ChooseAll;
  if (ChooseClass) ChooseAll = 1;
  int32_t templates = RandYesNo(c->Context.Isaac, "Use Templates", 5, 1, ChooseClass);
  int32_t monster = ChooseMonster(c, templates);
  ChooseAll = oldChooseAll;
  if (monster < 0) return 1;
  c->Monster = monster;
  FitVariants(c, monster, templates, true);
  RememberFirstMonster(monster);
  SetMonster(c);
  return 0;
}

}  // namespace ZUV_RT
