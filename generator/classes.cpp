// Classes, profiles and templates: the stages that give a character its profile, template,
// classes and levels, and the share of each class in the first twenty character levels.
#include "base/allocator.h"
#include "base/cp1252_literal.h"
#include "base/fatal.h"
#include "base/numbers.h"
#include "base/print.h"
#include "base/run_state.h"
#include "generator/generator.h"
#include "random/fatal_quit_rep.h"
#include "random/front_ends.h"
#include "ruledb/looked_up_names.h"
#include "ruledb/source.h"
#include "script/interpreter.h"

namespace ZUV_RT {

namespace {

// Levels a class takes up to character level 20 count for base attack and saves.
constexpr int32_t PRE_EPIC_LEVELS = 20;
// MaxLvl 0 sets no cap; 20 is a ten-level class that goes on by the epic levels.
constexpr int32_t MAX_LEVEL_NONE = 0;
constexpr int32_t MAX_LEVEL_TWENTY = 20;
constexpr int32_t TWENTY_CLASS_ALLOWANCE = 10;

// The ask level of a decision that is drawn but never offered to the user.
constexpr int32_t NEVER_ASK = -1;
// Dice methods: with 3W6 the scores are placed once the first class is known.
constexpr int32_t DICE_3W6_ARRANGED = 1;
constexpr int32_t DICE_4W6 = 2;
// A class fits a character whose attribute ranks differ by less than this from its own.
constexpr int32_t RANK_SPREAD = 5;
// With good 4W6 scores a class whose key attribute is below this is not taken.
constexpr int32_t KEY_SCORE = 14;
// A prestige class is rare among all classes, but likely once its requirements are met.
constexpr int64_t PRESTIGE_FACTOR = 100;
// The class part of a mixed creature prefers classes of full base attack.
constexpr int32_t FULL_ATTACK = 1;
constexpr int32_t WEAK_ATTACK_DIVISOR = 10;
// Fewer levels than this are not split among further classes.
constexpr int32_t SPLIT_LEVELS = 3;
// The weights of the question for a further class add up to this.
constexpr int32_t MORE_CLASSES_WEIGHT = 20;
// A profile's weights are raised by 2 to a power of up to this.
constexpr uint32_t MAX_BOOST_POWER = 10;
// Register a and b of the template HG scripts.
constexpr int32_t REGISTER_A = 0;
constexpr int32_t REGISTER_B = 1;
// The scores of the scratch character on which a template's HG script runs.
constexpr int32_t PLAIN_SCORE = 10;
constexpr int32_t CONSTITUTION = 2;


int32_t Capped(int64_t weight) { return weight > MAX_WEIGHT ? MAX_WEIGHT : int32_t(weight); }

int32_t ClassLevelTotal(const Character* c) { return c->Level - c->HD; }

int32_t EpicLevels(const Character* c) { return Max(0, ClassLevelTotal(c) - PRE_EPIC_LEVELS); }

// The most levels the class may have; 0 for none. A ten-level class that may go on takes one
// more level per epic level, up to twenty.
int32_t ClassCap(int32_t cls, int32_t epic) {
  int32_t maxLvl = TheSource.Chars[cls].MaxLvl;
  if (maxLvl == MAX_LEVEL_TWENTY) return Min(MAX_LEVEL_TWENTY, epic + TWENTY_CLASS_ALLOWANCE);
  return maxLvl;
}

// The class cannot take all the levels: another class must follow it.
bool CappedBelow(const Character* c, int32_t cls, int32_t levels) {
  int32_t cap = ClassCap(cls, EpicLevels(c));
  return cap != MAX_LEVEL_NONE && cap < levels;
}

// The levels before character level 21 that no class slot holds yet; a monster's spellcasting
// class stands for its spells only.
int32_t PreEpicLevelsLeft(const Character* c) {
  int32_t left = Min(ClassLevelTotal(c), PRE_EPIC_LEVELS);
  for (int32_t slot = 0; slot < c->ClassCount; slot++)
    if (!c->CasterOnly[slot]) left -= c->PreEpicLevels[slot];
  return Max(0, left);
}

// Ranks of six values: the highest 6, the lowest 1; of equal values the earlier ranks higher.
void Rank(const int32_t* values, int32_t* ranks) {
  for (int32_t i = 0; i < ATTRIBUTE_COUNT; i++) {
    ranks[i] = 1;
    for (int32_t j = 0; j < ATTRIBUTE_COUNT; j++)
      if (values[j] < values[i] || (values[j] == values[i] && j > i)) ranks[i]++;
  }
}

// How well the class's priorities match the character's scores: the class's share of each
// attribute, weighted by how close its rank is to the character's, each term squared.
int32_t Fit(const CharSource& cls, const int32_t* characterRanks) {
  int32_t ranks[ATTRIBUTE_COUNT];
  Rank(cls.Priorities, ranks);
  int32_t sum = 0;
  for (int32_t a = 0; a < ATTRIBUTE_COUNT; a++) sum += cls.Priorities[a];
  int32_t fit = 0;
  for (int32_t a = 0; a < ATTRIBUTE_COUNT; a++) {
    int32_t distance = ranks[a] - characterRanks[a];
    if (distance < 0) distance = -distance;
    int32_t term = cls.Priorities[a] * 100 / sum * (RANK_SPREAD - distance);
    fit += term * term;
  }
  return fit;
}

void WeighByFit(const Character* c, int32_t* weights, int32_t* fits) {
  const int32_t scores[ATTRIBUTE_COUNT] = {c->ST, c->GE, c->KO, c->IN, c->WE, c->CH};
  int32_t ranks[ATTRIBUTE_COUNT];
  Rank(scores, ranks);
  int32_t poorest = 0;
  for (int32_t i = 0; i < TheSource.CharsCount; i++) {
    fits[i] = Fit(TheSource.Chars[i], ranks);
    if (i == 0 || fits[i] < poorest) poorest = fits[i];
  }
  // The poorest fit counts 1, so that every class of some weight keeps some.
  for (int32_t i = 0; i < TheSource.CharsCount; i++)
    weights[i] = Capped(int64_t(fits[i] - poorest + 1) * weights[i]);
}

// A finished character has had its skill and feat stages: what a class asks of them must be
// there already. At creation those stages follow and provide what is reachable: ranks that the
// levels allow and the skill points pay for, and feats for which there are feat entries, with
// the requirements of the classes chosen before.
bool RanksAndFeatsFit(const Character* c, int32_t cls, int32_t levels, int32_t levelsLeft,
                      int32_t requirementsHeld) {
  const CharSource& record = TheSource.Chars[cls];
  if (!requirementsHeld)
    return SkillReqReachable(levels, record.SkillReq.Get()) &&
           RequiredRanksAffordable(c, cls, levelsLeft) &&
           RequiredFeatEntries(c, cls) <= FeatEntriesAtLeast(c);
  return SkillReqHeld(c, record.SkillReq.Get()) && FeatReqHeld(c, record.FeatReq.Get());
}

// The classes that requirements, prestige and the class part's attack change.
void WeighByRequirements(Character* c, int32_t slot, int32_t levelsLeft, int32_t requirementsHeld,
                         int32_t* weights) {
  CalcBaseValues(c);
  int32_t levels = 0;
  for (int32_t k = 0; k < slot; k++) levels += c->ClassLevels[k];
  for (int32_t i = 0; i < TheSource.CharsCount; i++) {
    if (weights[i] == 0) continue;
    const CharSource& cls = TheSource.Chars[i];
    if (!CheckRequirements(c, -1, c->FeatCount, cls.Req.Get(), levels, nullptr) ||
        !RanksAndFeatsFit(c, i, levels, levelsLeft, requirementsHeld)) {
      weights[i] = 0;
      continue;
    }
    if (cls.Prest) weights[i] = Capped(weights[i] * PRESTIGE_FACTOR);
    if (c->IsSubChar && cls.GAType != FULL_ATTACK) weights[i] /= WEAK_ATTACK_DIVISOR;
  }
}

int32_t KeyScore(const Character* c, int32_t cls) {
  const int32_t scores[ATTRIBUTE_COUNT] = {c->ST, c->GE, c->KO, c->IN, c->WE, c->CH};
  return scores[IndexOfMax(TheSource.Chars[cls].Priorities, ATTRIBUTE_COUNT)];
}

// With good 4W6 scores, a class that one of them can serve is preferred to all the others.
void WeighByKeyAttribute(const Character* c, int32_t* weights) {
  if (c->KO <= KEY_SCORE) return;
  bool served = false;
  for (int32_t i = 0; i < TheSource.CharsCount; i++)
    if (weights[i] > 0 && KeyScore(c, i) >= KEY_SCORE) served = true;
  if (!served) return;
  for (int32_t i = 0; i < TheSource.CharsCount; i++)
    if (KeyScore(c, i) < KEY_SCORE) weights[i] = 0;
}

// No prestige class comes first; one that needs another class first is not the last level.
void WeighByPlace(const Character* c, int32_t slot, int32_t levelsLeft, int32_t* weights) {
  for (int32_t i = 0; i < TheSource.CharsCount; i++) {
    const CharSource& cls = TheSource.Chars[i];
    if (!cls.Prest) continue;
    if (slot == 0) weights[i] = 0;
    if (levelsLeft == 1 && cls.AttachClass >= 0 && !HasClassInFirst(c, cls.AttachClass, slot))
      weights[i] = 0;
  }
}

void CheckSlot(int32_t slot) {
  if (slot < MAX_CLASSES) return;
  Print("Class Array Overflow, Increase MAX_CLASSES!\n");
  FatalQuit();
}

// The slot's levels that come before character level 21 are counted in slot order; those its
// class may not take before then go to the slots after it.
void GiveLevels(Character* c, int32_t slot, int32_t levels, int32_t* preEpicLeft) {
  int32_t preEpic = Min(Min(levels, *preEpicLeft), PreEpicRoom(c, slot));
  c->ClassLevels[slot] += levels;
  c->PreEpicLevels[slot] += preEpic;
  *preEpicLeft -= preEpic;
}

// The state of one ChooseClasses: levels and pre-epic levels still to give, the next slot,
// whether the first pass goes straight to the choice of a new class, whether the next pass
// must add a class without asking, the classes of some weight at the last choice, and whether
// the character is finished (levels added later), so that a class's ranks and feats must be held.
struct Passes {
  int32_t levels;
  int32_t preEpic;
  int32_t slot;
  int32_t newClassFirst;
  int32_t mustAdd;
  int32_t lastOutCount;
  int32_t requirementsHeld;
};

void ChooseSlotLevels(Character* c, Passes* s) {
  int32_t cls = c->Classes[s->slot];
  int32_t cap = ClassCap(cls, EpicLevels(c));
  int32_t high = s->levels - 1;
  if (cap != MAX_LEVEL_NONE) high = Min(high, cap);
  int32_t low = ChooseAll ? 1 : Min(s->levels - 1, 2);
  // A class capped below two levels takes what its cap allows.
  if (low > high) low = high;
  int32_t levels = int32_t(
      RandRange(Generator(c), uint32_t(low), uint32_t(high),
                FormatPrompt(c, "Level der Klasse %s\n", TheSource.Chars[cls].Name.Text()),
                ChooseClass));
  GiveLevels(c, s->slot, levels, &s->preEpic);
  s->levels -= levels;
  s->slot++;
}

bool WantsAnotherClass(Character* c, const Passes& s, int32_t goodModifiers) {
  if (s.levels < SPLIT_LEVELS || s.lastOutCount < 1) return false;
  return RandYesNo(Generator(c), "Weitere Klasse hinzufügen"_cp,
                   MORE_CLASSES_WEIGHT - goodModifiers, goodModifiers, ChooseClass);
}

// A prestige class that is entered from another class gets that class before it, with one
// level.
void AttachEntryClass(Character* c, Passes* s) {
  int32_t cls = c->Classes[s->slot];
  int32_t entry = TheSource.Chars[cls].AttachClass;
  if (!TheSource.Chars[cls].Prest || entry < 0 || HasClassInFirst(c, entry, s->slot)) return;
  CheckSlot(s->slot + 1);
  c->Classes[s->slot] = entry;
  GiveLevels(c, s->slot, 1, &s->preEpic);
  s->levels--;
  s->slot++;
  c->Classes[s->slot] = cls;
}

int32_t GoodModifiers(const Character* c) {
  const int32_t modifiers[ATTRIBUTE_COUNT] = {c->MST, c->MGE, c->MKO, c->MIN, c->MWE, c->MCH};
  int32_t count = 0;
  for (int32_t modifier : modifiers)
    if (modifier > 0) count++;
  return count;
}

// Further classes from the next slot on, each with its share of the levels; the last one
// takes the rest.
void RunPasses(Character* c, Passes* s) {
  int32_t goodModifiers = GoodModifiers(c);
  ChooseAll = ChooseAllSetting.load();
  for (int32_t first = 1;; first = 0) {
    if (!first || !s->newClassFirst) {
      if (!s->mustAdd && !WantsAnotherClass(c, *s, goodModifiers)) break;
      ChooseSlotLevels(c, s);
    }
    CheckSlot(s->slot);
    c->ClassCount = s->slot;
    if (RandClass(c, 0, s->slot, &s->lastOutCount, s->levels, s->requirementsHeld) < 0) {
      GiveLevels(c, 0, s->levels, &s->preEpic);
      s->levels = 0;
      return;
    }
    AttachEntryClass(c, s);
    s->mustAdd = CappedBelow(c, c->Classes[s->slot], s->levels);
  }
  CheckSlot(s->slot);
  GiveLevels(c, s->slot, s->levels, &s->preEpic);
  s->levels = 0;
  s->slot++;
  c->ClassCount = s->slot;
}

// The profile's classes in order, each up to its levels and its cap. What a capped class
// cannot take goes to the profile's next class; what is left of it after the last one is
// returned for the normal class choice.
int32_t TakeProfileClasses(Character* c, Passes* s) {
  const ProfileSource& profile = TheSource.Profiles[c->Profile];
  int32_t epic = EpicLevels(c), carried = 0;
  for (int32_t e = 0; e < profile.ClassCount && s->levels > 0; e++) {
    int32_t cls = profile.Classes[e][0], asked = profile.Classes[e][1];
    int32_t want = Min(s->levels, asked == -1 ? s->levels : asked + carried);
    bool held = HasClass(c, cls);
    int32_t slot = held ? ClassSlot(c, cls) : c->ClassCount;
    int32_t cap = ClassCap(cls, epic);
    int32_t room = cap == MAX_LEVEL_NONE ? want : Max(0, cap - (held ? c->ClassLevels[slot] : 0));
    int32_t take = Min(want, room);
    carried = want - take;
    if (take == 0) continue;
    if (!held) {
      CheckClassRoom(c);
      c->Classes[slot] = cls;
      c->ClassCount++;
    }
    GiveLevels(c, slot, take, &s->preEpic);
    s->levels -= take;
  }
  return Min(carried, s->levels);
}

// The classes given in advance fill the first slots, but carry no levels: the passes hand the
// levels out from slot 0 as after a drawn first class. No class was weighed, so no further
// class is known to fit (the out count stays 0) and the first pass asks for none: slot 0 takes
// every level, unless its cap forces a drawn class into slot 1. Given classes beyond the slots
// that the passes fill are dropped, since ClassCount counts the filled ones.
void TakePresetClasses(Character* c) {
  int32_t count = c->Record->PresetClassCount;
  CheckSlot(count - 1);
  for (int32_t k = 0; k < count; k++) c->Classes[k] = c->PresetClasses[k];
  c->ClassCount = count;
}

void DrawFirstClass(Character* c, int32_t diceMethod, Passes* s) {
  if (RandClass(c, diceMethod, 0, &s->lastOutCount, s->levels, 0) < 0) {
    Print("Could not find an apropriate class\n");
    CreationDeadEnd(c->Record);
  }
  c->ClassCount = 1;
}

void FinishClasses(const Character* c) {
  int32_t last = c->ClassCount - 1;
  if (last < 0 || c->Classes[last] < 0 || c->Classes[last] >= TheSource.CharsCount ||
      c->ClassLevels[last] < 1)
    ThrowError("unexspected...\n");
}

// The level the template leaves the character. The template's HG script runs on the thread's
// own scratch character, through registers a and b; register a comes back as the HG the
// template makes of the character's.
int32_t LevelWithTemplate(Character* c, const TemplateSource& t) {
  Character* scratch = c->Context.TemplateChar;
  ResetCharacter(scratch);
  scratch->ST = scratch->GE = scratch->KO = PLAIN_SCORE;
  scratch->IN = scratch->WE = scratch->CH = PLAIN_SCORE;
  ScriptRegisters[REGISTER_A] = c->CR;
  ScriptRegisters[REGISTER_B] = ClassLevelTotal(c);
  run_script(scratch, nullptr, &scratch->Notes, t.CRScript, t.Name.Text(), -1, nullptr);
  return c->Level + c->CR - ScriptRegisters[REGISTER_A];
}

void ApplyTemplate(Character* c, int32_t level) {
  const TemplateSource& t = TheSource.Templates[c->Template];
  c->Level = level;
  run_script(c, nullptr, &c->Notes, t.Script, t.Name.Text(), -1, nullptr);
  if (t.NewType.Equals(names::Undead)) {
    c->Absent[CONSTITUTION] = 1;
    c->KO = 0;
  }
}

// A template a character never keeps: mindless undead have no classes and no mind to keep.
bool IsMindlessUndead(const TemplateSource& t) { return RulesOfTemplate(t).mindless; }

void ChooseTemplate(Character* c) {
  ChooseAll = ChooseAllSetting.load();
  if (!RandYesNo(Generator(c), "Template", 20, 1, ChooseClass)) return;
  // One template is the empty one: the choice can only give it, and makes no decision.
  if (TheSource.TemplatesCount < 2) return;
  static const int32_t EQUAL_WEIGHT = 1;
  int32_t t = AdvancedRand(Generator(c), TheSource.TemplatesCount, &EQUAL_WEIGHT, 0,
                           &TheSource.Templates[0].Name.text, sizeof(TemplateSource),
                           "Template wählen!"_cp, ChooseClass, 1, CallSite(), 0);
  // Template 0 is the empty one; no character is made mindless undead, nor given a template
  // worth more HG than it has levels.
  if (t <= 0 || IsMindlessUndead(TheSource.Templates[t])) return;
  int32_t level = LevelWithTemplate(c, TheSource.Templates[t]);
  if (level < 1) return;
  c->Template = t;
  ApplyTemplate(c, level);
}

// Without profiles their questions are not offered; they are still drawn, as they always
// were, so that the decisions after them stay where records have them.
int32_t ProfileAsk() { return TheSource.ProfilesCount > 0 ? ChooseClass : NEVER_ASK; }

void ChooseProfileRecord(Character* c) {
  c->ProfileBoost = int32_t(1u << RandRange(Generator(c), 1, MAX_BOOST_POWER,
                                             "Profilwahrscheinlichkeit als 2er Potenz",
                                             ProfileAsk()));
  int32_t count = TheSource.ProfilesCount;
  // Without profiles the choice gives none, and makes no decision.
  if (count == 0) {
    c->UseProfile = 0;
    return;
  }
  int32_t* weights = c->Context.StageWeights;
  for (int32_t i = 0; i < count; i++)
    weights[i] = ClassLevelTotal(c) >= TheSource.Profiles[i].MinLevel ? 1 : 0;
  int32_t profile = AdvancedRand(Generator(c), count, weights, sizeof(int32_t),
                                 TheSource.Profiles[0].Name, sizeof(ProfileSource),
                                 "Profil wählen!"_cp, ChooseClass, 0, CallSite(), 0);
  if (profile < 0) {
    c->UseProfile = 0;
    return;
  }
  c->Profile = profile;
}

}  // namespace

void ChooseProfile(Character* c) {
  if (!c->IsSubChar || TheSource.MonsterTypes[c->Master->MonsterType].MixedEq != 0)
    c->UseProfile =
        RandYesNo(Generator(c), "Create Char According to Profile", 3, 1, ProfileAsk());
  if (!c->IsSubChar && (!c->UseProfile || ChooseAll)) ChooseTemplate(c);
  if (c->UseProfile) ChooseProfileRecord(c);
}

int32_t PreEpicRoom(const Character* c, int32_t slot) {
  const CharSource& cls = TheSource.Chars[c->Classes[slot]];
  bool tenLevels = cls.Prest || cls.MaxLvl == MAX_LEVEL_TWENTY;
  int32_t cap = tenLevels ? TWENTY_CLASS_ALLOWANCE : PRE_EPIC_LEVELS;
  return Max(0, cap - c->PreEpicLevels[slot]);
}

int32_t RandClass(Character* c, int32_t method, int32_t slot, int32_t* outCount,
                  int32_t levelsLeft, int32_t requirementsHeld) {
  int32_t* weights = c->Context.StageWeights;
  int32_t* fits = c->Context.StageWeights2;
  int32_t chooseAll = ChooseAll;
  if (ChooseClass) ChooseAll = 1;
  int32_t weighted = 0;
  for (int32_t i = 0; i < TheSource.CharsCount; i++) {
    const CharSource& cls = TheSource.Chars[i];
    bool excluded = HasClassInFirst(c, i, slot) || cls.NPC != c->NPCClasses;
    weights[i] = excluded ? 0 : cls.Probability;
    if (weights[i] > 0) weighted++;
  }
  // The fit keeps every weight above 0 that was, so the count holds with or without it.
  if (outCount) *outCount = weighted - 1;
  if (method != DICE_3W6_ARRANGED || slot != 0 || c->IsSubChar) WeighByFit(c, weights, fits);
  if (slot > 0) WeighByRequirements(c, slot, levelsLeft, requirementsHeld, weights);
  // The place rules come first, so that the key-attribute rule only counts a class that may
  // still be taken here: a prestige class alone serving the key attribute would leave none.
  WeighByPlace(c, slot, levelsLeft, weights);
  if (method == DICE_4W6 && !ChooseAll) WeighByKeyAttribute(c, weights);
  int32_t cls = AdvancedRand(Generator(c), TheSource.CharsCount, weights, sizeof(int32_t),
                             &TheSource.Chars[0].Name.text, sizeof(CharSource),
                             "Klasse wählen\n"_cp, 0, 1, CallSite(), 0);
  ChooseAll = chooseAll;
  if (cls < 0) return -1;
  c->Classes[slot] = cls;
  if (method == DICE_3W6_ARRANGED && slot == 0 && !c->IsSubChar) {
    ArrangeAttributes(c);
    CalcModifiers(c);
  }
  return 0;
}

void ChooseClasses(Character* c, int32_t diceMethod, int32_t levelsGiven) {
  ChooseAll = ChooseAllSetting.load();
  Trace(1, "\nKlasse wird festgelegt\n");
  Passes s = {ClassLevelTotal(c), Min(ClassLevelTotal(c), PRE_EPIC_LEVELS), 0, 0, 0, 0, 0};
  if (c->UseProfile && levelsGiven == 0) {
    int32_t excess = TakeProfileClasses(c, &s);
    if (!c->IsSubChar && !ChooseAll) ArrangeAttributes(c);
    if (excess == 0) return;
    // Levels beyond a capped class's cap go to a class chosen as AddLevels chooses one.
    s.levels = excess;
    s.slot = c->ClassCount;
    s.newClassFirst = 1;
  } else if (levelsGiven > 0) {
    s.levels = ClassLevelTotal(c) - levelsGiven;
    s.preEpic = PreEpicLevelsLeft(c);
    s.slot = c->ClassCount;
    s.newClassFirst = 1;
    s.requirementsHeld = 1;
  } else {
    if (c->PresetClasses && c->Record->PresetClassCount > 0)
      TakePresetClasses(c);
    else
      DrawFirstClass(c, diceMethod, &s);
    s.mustAdd = CappedBelow(c, c->Classes[0], s.levels);
    Trace(1, "\nKlassenkombinationen werden festgelegt\n");
  }
  RunPasses(c, &s);
  FinishClasses(c);
}

}  // namespace ZUV_RT
