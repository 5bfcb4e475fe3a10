// Attributes, race, base values and hit points. The rule arithmetic (base attack and saves,
// modifiers, the questions about a character's classes) draws nothing; the stages after it roll
// and place the scores, choose the race, roll hit points and spend points and money on scores.
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "base/allocator.h"
#include "base/cp1252_literal.h"
#include "base/format.h"
#include "base/numbers.h"
#include "base/print.h"
#include "base/run_state.h"
#include "generator/generator.h"
#include "generator/rule_names.h"
#include "random/front_ends.h"
#include "ruledb/looked_up_names.h"
#include "ruledb/lookup.h"
#include "ruledb/source.h"
#include "script/interpreter.h"

namespace ZUV_RT {

namespace {

// Dice methods: 3W6 with the best six of seven sets placed by priority, 4W6 keeping the best
// three; any other value rolls plain 3W6 in attribute order.
constexpr int32_t DICE_3W6_ARRANGED = 1;
constexpr int32_t DICE_4W6 = 2;
// The good draw (DrawType 1) rolls one die more that replaces the lowest kept die.
constexpr int32_t GOOD_DRAW = 1;
constexpr int32_t EXTRA_DIE_NUMBER = 4;
constexpr int32_t DIE_SIDES = 6;
// Method 1 rolls one set more than there are attributes; the lowest is dropped.
constexpr int32_t ATTRIBUTE_SETS = ATTRIBUTE_COUNT + 1;
// A roll is kept only with some score above this and a positive modifier sum.
constexpr int32_t GOOD_SCORE = 13;
// Only a score below this takes the value of an absent attribute.
constexpr int32_t HIGHEST_SCORE = 18;
// The lowest score the user may enter, and the highest.
constexpr int32_t ENTERED_MIN = 3;
constexpr int32_t ENTERED_MAX = 18;

// Base attack levels per further attack; at most four attacks.
constexpr int32_t ATTACK_STEP = 5;
constexpr int32_t MAX_ATTACKS = 4;
// Class levels above this are epic.
constexpr int32_t EPIC_LEVEL = 20;
// One attribute point per this many class levels.
constexpr int32_t ATTRIBUTE_STEP = 4;

// An inherent bonus point costs this much money; a bonus is at most this many points.
constexpr int32_t INHERENT_POINT_PRICE = 27000;
constexpr int32_t MAX_INHERENT_BONUS = 5;
// Lowest scores after the race's modifiers: intelligence, and the others.
constexpr int32_t MIN_INTELLIGENCE = 3;
constexpr int32_t MIN_SCORE = 1;

RuleName ZenArchery{names::ZenArchery};
RuleName Paladin{names::Paladin};
RuleName Human{names::Mensch};


// The score of attribute a, in the order ST, GE, KO, IN, WE, CH.
int32_t* Score(Character* c, int32_t a) {
  int32_t* scores[ATTRIBUTE_COUNT] = {&c->ST, &c->GE, &c->KO, &c->IN, &c->WE, &c->CH};
  return scores[a];
}

int32_t* Modifier(Character* c, int32_t a) {
  int32_t* modifiers[ATTRIBUTE_COUNT] = {&c->MST, &c->MGE, &c->MKO, &c->MIN, &c->MWE, &c->MCH};
  return modifiers[a];
}

const char* const* AttributeNames() { return &TheSource.AttributeNames[0].text; }

// A weighted choice of one of the six attributes; every weight 0 ends the program.
int32_t ChooseAttribute(Character* c, const int32_t* weights, const char* prompt) {
  return AdvancedRand(Generator(c), ATTRIBUTE_COUNT, weights, sizeof(int32_t), AttributeNames(),
                      sizeof(StringEx), prompt, 0, 1, CallSite(), 1);
}

int32_t PrioritySum(const CharSource& cls) {
  int32_t sum = 0;
  for (int32_t a = 0; a < ATTRIBUTE_COUNT; a++) sum += cls.Priorities[a];
  return sum;
}

int32_t Die(Character* c, const char* prompt) {
  return int32_t(RandRange(Generator(c), 1, DIE_SIDES, prompt, 0));
}

// The index of the lowest of n values, the first of equal ones.
int32_t LowestOf(const int32_t* values, int32_t n) {
  int32_t lowest = 0;
  for (int32_t i = 1; i < n; i++)
    if (values[i] < values[lowest]) lowest = i;
  return lowest;
}

// With the good draw, one more die replaces the lowest of the kept dice when it is higher.
void ExtraDie(Character* c, int32_t* dice, int32_t kept, const char* prompt) {
  if (DrawType != GOOD_DRAW) return;
  int32_t extra = Die(c, prompt);
  int32_t lowest = LowestOf(dice, kept);
  if (extra > dice[lowest]) dice[lowest] = extra;
}

int32_t SumOf(const int32_t* values, int32_t n) {
  int32_t sum = 0;
  for (int32_t i = 0; i < n; i++) sum += values[i];
  return sum;
}

constexpr int32_t SET_DICE = 3;

int32_t RollSet(Character* c, int32_t set) {
  int32_t dice[SET_DICE];
  for (int32_t d = 0; d < SET_DICE; d++)
    dice[d] = Die(c, FormatPrompt(c, "Attribut %d / Würfel %d\n"_cp, set, d));
  ExtraDie(c, dice, SET_DICE, FormatPrompt(c, "Attribut %d / Würfel %d\n"_cp, set, EXTRA_DIE_NUMBER));
  return SumOf(dice, SET_DICE);
}

// An absent attribute gives its value to the present attribute of the lowest value below its
// own, so that no good roll is lost on an attribute the creature lacks.
void GiveAbsentValuesAway(Character* c) {
  for (int32_t a = 0; a < ATTRIBUTE_COUNT; a++) {
    if (!c->Absent[a]) continue;
    int32_t value = *Score(c, a), taker = -1;
    for (int32_t b = 0; b < ATTRIBUTE_COUNT; b++) {
      int32_t other = *Score(c, b);
      if (c->Absent[b] || other >= value || other >= HIGHEST_SCORE) continue;
      if (taker < 0 || other < *Score(c, taker)) taker = b;
    }
    if (taker < 0) continue;
    *Score(c, taker) = value;
    *Score(c, a) = 0;
  }
}

void Roll3W6Arranged(Character* c) {
  Trace(2, "Doing 3W6 With Rearrange\n");
  int32_t sets[ATTRIBUTE_SETS];
  for (int32_t k = 0; k < ATTRIBUTE_SETS; k++) sets[k] = RollSet(c, k);
  for (int32_t a = 0; a < ATTRIBUTE_COUNT; a++) *Score(c, a) = sets[a];
  int32_t lowest = LowestOf(sets, ATTRIBUTE_SETS);
  if (lowest != ATTRIBUTE_COUNT) {
    Trace(2, "Removed %d from Attributes\n", sets[lowest]);
    *Score(c, lowest) = sets[ATTRIBUTE_COUNT];
  }
  GiveAbsentValuesAway(c);
}

constexpr int32_t FOUR_DICE = 4;
constexpr int32_t KEPT_DICE = 3;

// The three highest of four dice, with the good draw's fifth die on the lowest kept one.
void Roll4W6(Character* c) {
  Trace(2, "Doing 4w6\n");
  for (int32_t a = 0; a < ATTRIBUTE_COUNT; a++) {
    const char* name = TheSource.AttributeNames[a].Text();
    int32_t dice[FOUR_DICE];
    for (int32_t d = 0; d < FOUR_DICE; d++)
      dice[d] = Die(c, FormatPrompt(c, "%s: Würfel %d\n"_cp, name, d));
    // The dropped die goes to the end; the kept three stay in their order.
    int32_t dropped = LowestOf(dice, FOUR_DICE);
    for (int32_t d = dropped; d < FOUR_DICE - 1; d++) dice[d] = dice[d + 1];
    ExtraDie(c, dice, KEPT_DICE, FormatPrompt(c, "%s: Würfel %d\n"_cp, name, EXTRA_DIE_NUMBER));
    *Score(c, a) = SumOf(dice, KEPT_DICE);
  }
}

void Roll3W6(Character* c) {
  Trace(2, "Doing 3W6\n");
  for (int32_t a = 0; a < ATTRIBUTE_COUNT; a++) {
    const char* name = TheSource.AttributeNames[a].Text();
    int32_t sum = 0;
    for (int32_t d = 0; d < SET_DICE; d++)
      sum += Die(c, FormatPrompt(c, "%s: Würfel %d\n"_cp, name, d));
    *Score(c, a) = sum;
  }
}

bool TooBad(Character* c) {
  int32_t modifiers = 0;
  bool good = false;
  for (int32_t a = 0; a < ATTRIBUTE_COUNT; a++) {
    modifiers += *Modifier(c, a);
    if (*Score(c, a) > GOOD_SCORE) good = true;
  }
  return modifiers <= 0 || !good;
}

void TraceAttributes(Character* c) {
  if (!DebugOutput && LogThreshold <= 1) return;
  Trace(2, "\n\nAttributes:\n");
  for (int32_t a = 0; a < ATTRIBUTE_COUNT; a++) Trace(2, "\t%d: %d\n", a, *Score(c, a));
  Trace(2, "\n");
}

void ZeroAbsent(Character* c) {
  for (int32_t a = 0; a < ATTRIBUTE_COUNT; a++)
    if (c->Absent[a]) *Score(c, a) = 0;
}

// The index of the highest value (the first of equal ones) and the highest of the others.
int32_t HighestOf(const int32_t* values, int32_t* second) {
  int32_t best = 0;
  for (int32_t i = 1; i < ATTRIBUTE_COUNT; i++)
    if (values[i] > values[best]) best = i;
  *second = 0;
  for (int32_t i = 0; i < ATTRIBUTE_COUNT; i++)
    if (i != best && values[i] > *second) *second = values[i];
  return best;
}

// The attribute weights of the character's build: the profile's, else what each class asks.
void ProfileOrClassWeights(const Character* c, int32_t* weights, bool shares) {
  for (int32_t a = 0; a < ATTRIBUTE_COUNT; a++) {
    if (c->UseProfile) {
      weights[a] = TheSource.Profiles[c->Profile].Attributes[a];
      continue;
    }
    int32_t sum = 0;
    for (int32_t slot = 0; slot < c->ClassCount; slot++) {
      const CharSource& cls = TheSource.Chars[c->Classes[slot]];
      sum += shares ? cls.Priorities[a] * 100 / PrioritySum(cls) : cls.Priorities[a];
    }
    weights[a] = sum;
  }
}

int32_t Squared(int64_t value) {
  int64_t square = value * value;
  return square > MAX_WEIGHT ? MAX_WEIGHT : int32_t(square);
}

void FormatAttributeList(Character* c) {
  if (!PromptTexts) return;
  char* out = c->Context.Prompt;
  size_t size = sizeof c->Context.Prompt, used = 0;
  for (int32_t a = 0; a < ATTRIBUTE_COUNT && used < size; a++)
    used += size_t(FormatText(out + used, size - used, "%20s: %d\n",
                            TheSource.AttributeNames[a].Text(), *Score(c, a)));
  if (used < size) FormatText(out + used, size - used, "%s", "Zu erhöhendes Attribut wählen!\n\n"_cp);
}

int32_t ClassLevelTotal(const Character* c) { return c->Level - c->HD; }

void RunScript(Character* c, const uint8_t* script, const char* owner) {
  run_script(c, nullptr, &c->Notes, script, owner, -1, nullptr);
}

// What the prompt buffer holds for a prompt that is not shown: not empty, as its text would be.
constexpr char UNSEEN_PROMPT[] = "?";

}  // namespace

const char* FormatPrompt(Character* c, const char* format, ...) {
  if (!PromptTexts) return c->Context.Prompt;
  // A prompt nobody can see is only tested for being empty, which no formatted prompt is: a
  // creation without a manual mode or a trace asks hundreds of them, so it formats none.
  if (!ChooseAll && !ChooseClass && TraceThreshold < 1) {
    strcpy(c->Context.Prompt, UNSEEN_PROMPT);
    return c->Context.Prompt;
  }
  va_list args;
  va_start(args, format);
  FormatTextV(c->Context.Prompt, sizeof c->Context.Prompt, format, args);
  va_end(args);
  return c->Context.Prompt;
}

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

void CalcModifiers(Character* c) {
  for (int32_t a = 0; a < ATTRIBUTE_COUNT; a++)
    *Modifier(c, a) = c->Absent[a] ? 0 : *Score(c, a) / 2 - 5;
}

void CalcBaseValues(Character* c) {
  c->BAB = c->RWRefBase = c->RWWilBase = c->RWZaehBase = 0;
  int32_t epic = ClassLevelTotal(c) - EPIC_LEVEL;
  c->EpicAttack = epic > 0 ? (epic + 1) / 2 : 0;
  c->EpicSave = epic > 0 ? epic / 2 : 0;
  for (int32_t slot = 0; slot < c->ClassCount; slot++) {
    // A monster's spellcasting class stands for its spells only.
    if (c->CasterOnly[slot]) continue;
    const CharSource& cls = TheSource.Chars[c->Classes[slot]];
    int32_t levels = c->PreEpicLevels[slot];
    c->BAB += CalcBAB(levels, cls.GAType);
    c->RWRefBase += CalcSave(levels, cls.Ref);
    c->RWWilBase += CalcSave(levels, cls.Wil);
    c->RWZaehBase += CalcSave(levels, cls.Zaeh);
  }
  c->Attacks = Min((c->BAB - 1) / ATTACK_STEP + 1, MAX_ATTACKS);
  c->MeleeAttr = c->MST;
  c->SizeAttack = -TheSource.Races[c->Race].Size;
  bool zen = c->MWE >= c->MGE && HasFeat(c, NamedFeat(&ZenArchery), c->FeatCount, PARAM_NONE);
  c->RangedAttr = zen ? c->MWE : c->MGE;
  c->RWRefAttr = c->MGE;
  c->RWWilAttr = c->MWE;
  c->RWZaehAttr = c->MKO;
  if (c->MCH > 0 && HasClass(c, NamedClass(&Paladin))) {
    c->RWRefAttr += c->MCH;
    c->RWWilAttr += c->MCH;
    c->RWZaehAttr += c->MCH;
  }
}

void RollAttributes(Character* c, int32_t method) {
  if (ChooseAll) {
    for (int32_t a = 0; a < ATTRIBUTE_COUNT; a++)
      *Score(c, a) = int32_t(RandRange(
          Generator(c), ENTERED_MIN, ENTERED_MAX,
          FormatPrompt(c, "Wert für Attribut %s (%d) eingeben!"_cp,
                       TheSource.AttributeNames[a].Text(), a),
          0));
    CalcModifiers(c);
    return;
  }
  for (;;) {
    if (method == DICE_3W6_ARRANGED)
      Roll3W6Arranged(c);
    else if (method == DICE_4W6)
      Roll4W6(c);
    else
      Roll3W6(c);
    ZeroAbsent(c);
    CalcModifiers(c);
    if ((method != DICE_3W6_ARRANGED && method != DICE_4W6) || !TooBad(c)) break;
    Trace(2, "\nAttributes too bad, restarting...\n\n");
  }
  TraceAttributes(c);
}

void ArrangeAttributes(Character* c) {
  int32_t priorities[ATTRIBUTE_COUNT], values[ATTRIBUTE_COUNT];
  const int32_t* source = c->UseProfile ? TheSource.Profiles[c->Profile].Attributes
                                        : TheSource.Chars[c->Classes[0]].Priorities;
  for (int32_t a = 0; a < ATTRIBUTE_COUNT; a++) {
    priorities[a] = c->Absent[a] ? 0 : source[a];
    values[a] = *Score(c, a);
  }
  int32_t top = IndexOfMax(source, ATTRIBUTE_COUNT);
  bool topGiven = false;
  for (int32_t round = 0; round < ATTRIBUTE_COUNT; round++) {
    int32_t second;
    int32_t highest = HighestOf(values, &second);
    int32_t value = values[highest];
    if (value == 0) break;
    int32_t attribute = top;
    // A clear best value goes where the build needs it most; close values are placed by
    // priority.
    if (topGiven || second > GOOD_SCORE)
      attribute = ChooseAttribute(c, priorities,
                                  FormatPrompt(c, "Attribut für Wert %d wählen!\n"_cp, value));
    if (attribute == top) topGiven = true;
    *Score(c, attribute) = value;
    values[highest] = 0;
    priorities[attribute] = 0;
  }
  ZeroAbsent(c);
}

void RollHitPoints(Character* c, const int32_t* oldLevels) {
  int32_t maxima = 0, oldTotal = 0;
  int32_t firstMaximum = FollowsMonsterHitDice(c) ? 0 : 1;
  for (int32_t slot = 0; slot < c->ClassCount; slot++) {
    // A monster's spellcasting class has no hit dice; its hit dice have theirs already.
    if (c->CasterOnly[slot]) continue;
    const CharSource& cls = TheSource.Chars[c->Classes[slot]];
    int32_t die = cls.TW;
    int32_t from = oldLevels ? oldLevels[slot] : 0;
    oldTotal += from;
    for (int32_t level = from; level < c->ClassLevels[slot]; level++) {
      if (slot == 0 && level == 0 && firstMaximum)
        c->HP += Max(1, die + c->MKO);
      else if (ChooseAll)
        maxima += Max(1, die + c->MKO);
      else
        c->HP += Max(1, int32_t(RandRange(Generator(c), 1, uint32_t(die),
                                          FormatPrompt(c, "Class %s Level %d TW\n", cls.Name.Text(), level),
                                          0)) +
                            c->MKO);
    }
  }
  if (!ChooseAll) return;
  int32_t high = c->HP + maxima;
  int32_t low = (ClassLevelTotal(c) - oldTotal - firstMaximum) * Max(1, c->MKO + 1) + c->HP;
  // Levels that no class took (a profile that hands out fewer) have no die to reach the low
  // bound with.
  if (low > high) low = high;
  c->HP = int32_t(RandRange(Generator(c), uint32_t(low), uint32_t(high), "Trefferpunkte", 0));
}

void IncreaseAttributes(Character* c, int32_t from) {
  int32_t threshold = (from + ATTRIBUTE_STEP - 1) / ATTRIBUTE_STEP * ATTRIBUTE_STEP;
  while (ClassLevelTotal(c) >= threshold) {
    int32_t base[ATTRIBUTE_COUNT], weights[ATTRIBUTE_COUNT];
    ProfileOrClassWeights(c, base, true);
    for (int32_t a = 0; a < ATTRIBUTE_COUNT; a++) {
      int64_t w = base[a];
      // An odd score gains a modifier point from one more.
      if (*Score(c, a) % 2) w = w * 3 / 2;
      weights[a] = c->Absent[a] ? 0 : Squared(w);
    }
    FormatAttributeList(c);
    int32_t a = ChooseAttribute(c, weights, c->Context.Prompt);
    Trace(2, "Increasing %s (%d) \n", AttributeShortName(a), a);
    (*Score(c, a))++;
    threshold += ATTRIBUTE_STEP;
  }
}

void SetRace(Character* c, int32_t race) {
  int32_t parent = TheSource.Races[race].SubRace;
  if (parent == -1) {
    c->Race = race;
    return;
  }
  c->SubRace = race;
  c->Race = parent;
}

void ChooseRace(Character* c) {
  ChooseAll = ChooseAllSetting.load();
  Trace(1, "\nRasse wird festgelegt\n");
  if (c->IsSubChar) {
    SetRace(c, NamedRace(&Human));
  } else if (c->UseProfile) {
    SetRace(c, TheSource.Profiles[c->Profile].Race);
  } else if (c->Record->Race != -1) {
    SetRace(c, c->Record->Race);
  } else {
    int32_t count = TheSource.RacesCount;
    int32_t* weights = c->Context.StageWeights;
    const char* const* names = &TheSource.Races[0].Name.text;
    for (int32_t pass = 0; pass < 2; pass++) {
      for (int32_t r = 0; r < count; r++) {
        const RaceSource& race = TheSource.Races[r];
        bool belongs = pass == 0 ? race.SubRace == -1 : race.SubRace == c->Race;
        weights[r] = belongs && race.HGMod < ClassLevelTotal(c) ? race.Prob : 0;
      }
      int32_t chosen = AdvancedRand(Generator(c), count, weights, sizeof(int32_t), names,
                                    sizeof(RaceSource), "Volk wählen!\n"_cp, ChooseClass, 1,
                                    CallSite(), pass == 0);
      if (pass == 0) {
        c->Race = chosen;
        if (!RandYesNo(Generator(c), "Subrace?", 10, 1, ChooseClass)) break;
      } else {
        c->SubRace = chosen;
      }
    }
  }
  const RaceSource& race = TheSource.Races[c->Race];
  c->Range = float(race.Range);
  c->ACSize = -race.Size;
  c->Level -= c->SubRace >= 0 ? TheSource.Races[c->SubRace].HGMod : race.HGMod;
}

namespace {

// The attribute's score once the race's modifier is applied.
int32_t ScoreAfterRace(const Character* c, int32_t a) {
  const RaceSource& race = TheSource.Races[c->SubRace >= 0 ? c->SubRace : c->Race];
  const int32_t scores[ATTRIBUTE_COUNT] = {c->ST, c->GE, c->KO, c->IN, c->WE, c->CH};
  return Max(scores[a] + race.RaceMod[a], a == INT ? MIN_INTELLIGENCE : MIN_SCORE);
}

}  // namespace

void ApplyRaceMods(Character* c) {
  for (int32_t a = 0; a < ATTRIBUTE_COUNT; a++)
    if (!c->Absent[a]) *Score(c, a) = ScoreAfterRace(c, a);
}

int32_t IntelligenceModifierAfterRace(const Character* c) {
  return c->Absent[INT] ? 0 : ScoreAfterRace(c, INT) / 2 - 5;
}

void RunRaceScripts(Character* c) {
  const RaceSource& race = TheSource.Races[c->Race];
  Trace(2, "\nRunning Script for %s\n", race.Name.Text());
  RunScript(c, race.EffectScript, race.Name.Text());
  if (c->SubRace < 0) return;
  const RaceSource& subrace = TheSource.Races[c->SubRace];
  RunScript(c, subrace.EffectScript, subrace.Name.Text());
}

void RunClassScripts(Character* c) {
  DoSpecialAbilities(c);
  for (int32_t slot = 0; slot < c->ClassCount; slot++) {
    const CharSource& cls = TheSource.Chars[c->Classes[slot]];
    c->ClassLevel = c->ClassLevels[slot];
    Trace(2, "\nRunning Script for %s\n", cls.Name.Text());
    RunScript(c, cls.EffectScript, cls.Name.Text());
  }
  c->ClassLevel = 0;
}

void BuyInherentBonuses(Character* c) {
  int32_t spare = Min(c->Money - TheSource.Treasure[c->CR], c->MoneyLeft);
  int32_t points = spare / INHERENT_POINT_PRICE;
  c->Money -= points * INHERENT_POINT_PRICE;
  c->MoneyLeft -= points * INHERENT_POINT_PRICE;
  int32_t weights[ATTRIBUTE_COUNT], used = 0;
  ProfileOrClassWeights(c, weights, false);
  for (int32_t a = 0; a < ATTRIBUTE_COUNT; a++) {
    RaiseTo(&weights[a], 1);
    if (c->Absent[a]) {
      weights[a] = 0;
      used++;
    }
  }
  for (; used < ATTRIBUTE_COUNT && points > 0; used++) {
    int32_t a = ChooseAttribute(c, weights, "Attribut für innewohnenden Bonus wählen!"_cp);
    int32_t d = Max(1, ChooseEnhancement(Generator(c), ClassLevelTotal(c), 0));
    int32_t bonus = Min(Min(d, MAX_INHERENT_BONUS), points);
    *Score(c, a) += bonus;
    points -= bonus;
    weights[a] = 0;
  }
  c->Money += points * INHERENT_POINT_PRICE;
  c->MoneyLeft += points * INHERENT_POINT_PRICE;
}

}  // namespace ZUV_RT
