// The character's skill list: finding skills, setting their ranks with the points they cost,
// and raising them by ranks or bonuses.
#include <cstdio>
#include <cstring>

#include "base/cp1252_literal.h"
#include "base/numbers.h"
#include "base/print.h"
#include "base/run_state.h"
#include "generator/generator.h"
#include "generator/rule_names.h"
#include "random/fatal_quit_rep.h"
#include "random/front_ends.h"
#include "ruledb/looked_up_names.h"

namespace ZUV_RT {

namespace {

// ClassSkills values: not available, cross-class, class skill (a rank costs one point from
// here on), favoured skill.
constexpr int32_t NO_SKILL = 0;
constexpr int32_t CROSS_CLASS = 1;
constexpr int32_t CLASS_SKILL = 2;
constexpr int32_t FAVOURED = 3;
// Ranks a level allows beyond the level itself; cross-class skills allow half of it.
constexpr int32_t RANKS_ABOVE_LEVEL = 3;
// A skill with at least this many ranks helps the skills of its Synergy list by SYNERGY.
constexpr int32_t SYNERGY_RANKS = 5;
constexpr int32_t SYNERGY = 2;
// The first level's points count four times.
constexpr int32_t FIRST_LEVEL_FACTOR = 4;
// Draws of a favoured skill's ranks, each from the last one upward.
constexpr int32_t FAVOURED_DRAWS = 3;
// Skills whose random ranks found no room, before the rest goes to the skills held.
constexpr int32_t FAILED_SKILL_TRIES = 1000;

// Named, not looked up: a database without it simply has no such feat.
const char* const COSMOPOLITAN = names::Cosmopolitan;
// What every monster is good at: favoured skills, then class skills.
RuleName MonsterFavoured[] = {{names::Lauschen}, {names::Entdecken}, {names::Suchen}};
RuleName MonsterClassSkills[] = {{names::Bluffen},    {names::Konzentration},
                                 {names::Diplomatie}, {names::Entfesselungskuenstler},
                                 {names::WissenArkanes}};

// Hide moves by four for every size step away from medium.
RuleName Hide = {"Verstecken"};
constexpr int32_t HIDE_PER_SIZE_STEP = 4;

// A database without Hide has no rule to move it.
int32_t SkillIfAny(const char* name) {
  for (int32_t s = 0; s < TheSource.SkillsCount; s++)
    if (TheSource.Skills[s].Name.Equals(name)) return s;
  return -1;
}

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


void RaiseClassSkill(Character* c, int32_t skill, int32_t value) {
  uint8_t* classSkills = c->Context.ClassSkills;
  if (classSkills[skill] < value) classSkills[skill] = uint8_t(value);
}

// What one CalculateSkills call spends, and on what level.
struct SkillRun {
  int32_t points;
  int32_t maxRanks;  // Level + 3
  bool addLevels;    // the existing entries are changed in place
};

// A skill the character holds is changed in place, also on a first creation, so that a skill
// that an earlier step bought is never given a second slot and paid twice.
int32_t OldRanks(const Character* c, const SkillRun& run, int32_t skill) {
  return run.addLevels || FindSkillEntry(c, skill) >= 0 ? GetSkillRanks(c, skill) : 0;
}

void BuySkill(Character* c, SkillRun* run, int32_t skill, int32_t ranks, int32_t old,
              int32_t half) {
  int32_t inPlace = run->addLevels || FindSkillEntry(c, skill) >= 0;
  ChangeSkill(c, &run->points, ranks, skill, old, inPlace, half);
  c->Context.SkillChoice[skill] = 0;
}

// The share of the points one skill of the profile or the requirements may take.
int32_t ShareOf(const Character* c, const SkillRun& run, int32_t skill) {
  return c->Context.ClassSkills[skill] <= CLASS_SKILL ? run.points / 2 : run.points;
}

const char* SkillName(int32_t skill) { return TheSource.Skills[skill].Name.text; }

int32_t Draw(Character* c, int32_t min, int32_t max, const char* prompt) {
  return int32_t(RandRange(Generator(c), uint32_t(min), uint32_t(max), prompt, 0));
}

// A level's points: the class's, with the Intelligence modifier, and at least one.
int32_t PointsPerLevel(int32_t cls, int32_t intelligence) {
  return AtLeastOne(TheSource.Chars[cls].Skills + intelligence);
}

// A human character, not the class part of a mixed creature, has a skill point more per level.
bool IsHumanCharacter(const Character* c) {
  return !c->IsSubChar && !c->IsMonster && TheSource.Races[c->Race].Name.Equals(names::Mensch);
}

int32_t FirstCreationPoints(const Character* c, int32_t intelligence) {
  int32_t perLevel = c->ClassCount > 0 ? TheSource.Chars[c->Classes[0]].Skills : 0;
  int32_t factor = FollowsMonsterHitDice(c) ? 1 : FIRST_LEVEL_FACTOR;
  int32_t points = factor * AtLeastOne(perLevel + intelligence);
  if (IsHumanCharacter(c)) points += c->Level + RANKS_ABOVE_LEVEL;
  return points;
}

// Points of the new class levels, with a human's point for each level added to a finished
// character; every class's skills become available to the character.
int32_t ClassLevelPoints(Character* c, const int32_t* oldLevels) {
  int32_t points = 0;
  bool human = oldLevels && IsHumanCharacter(c);
  for (int32_t k = 0; k < c->ClassCount; k++) {
    if (c->CasterOnly[k]) continue;
    int32_t cls = c->Classes[k];
    int32_t levels = c->ClassLevels[k] - (oldLevels ? oldLevels[k] : k == 0);
    points += (PointsPerLevel(cls, c->MIN) + human) * levels;
    for (int32_t s = 0; s < TheSource.SkillsCount; s++)
      RaiseClassSkill(c, s, TheSource.Skills[s].Prob[cls]);
  }
  return points;
}

int32_t ChooseSkill(Character* c, int32_t* weights, const char* prompt) {
  return AdvancedRand(Generator(c), TheSource.SkillsCount, weights, sizeof(int32_t),
                      &TheSource.Skills[0].Name.text, int32_t(sizeof(SkillSource)), prompt, 0, 1,
                      CallSite(), 0);
}

// Weight 1 for every skill that is not yet a class skill.
int32_t* WeighBelowClassSkills(Character* c) {
  int32_t* weights = c->Context.ChoiceWeights;
  for (int32_t s = 0; s < TheSource.SkillsCount; s++)
    weights[s] = c->Context.ClassSkills[s] < CLASS_SKILL;
  return weights;
}

void ChooseCosmopolitanSkills(Character* c) {
  int32_t* weights = nullptr;
  for (int32_t i = 0; i < c->FeatCount; i++) {
    if (!TheSource.Feats[c->Feats[i]].Name.Equals(COSMOPOLITAN)) continue;
    if (!weights) weights = WeighBelowClassSkills(c);
    if (c->FeatParams[i] < 1)
      c->FeatParams[i] = ChooseSkill(c, weights, "Fertigkeit für Talent Cosmopolitan wählen!"_cp);
    // No skill left below class-skill status: the feat raises none.
    if (c->FeatParams[i] < 0) continue;
    RaiseClassSkill(c, c->FeatParams[i], FAVOURED);
    weights[c->FeatParams[i]] = 0;
  }
}

void ChooseBonusClassSkills(Character* c) {
  int32_t n = 0;
  for (int32_t k = 0; k < c->ClassCount; k++)
    if (!c->CasterOnly[k]) n += TheSource.Chars[c->Classes[k]].BonusClassSkills;
  if (n <= 0) return;
  int32_t* weights = WeighBelowClassSkills(c);
  for (int32_t pick = 0; pick < n; pick++) {
    int32_t skill = ChooseSkill(c, weights, "Zusätzliche Klassenfertigkeit wählen"_cp);
    if (skill < 0) return;
    RaiseClassSkill(c, skill, CLASS_SKILL);
    weights[skill] = 0;
  }
}

// The most ranks of the skill: Level + 3, halved for a cross-class skill.
int32_t MaxRanks(const Character* c, const SkillRun& run, int32_t skill) {
  return c->Context.ClassSkills[skill] < CLASS_SKILL ? run.maxRanks / 2 : run.maxRanks;
}

// Points per rank of the skill.
int32_t CostFactor(const Character* c, int32_t skill) {
  return c->Context.ClassSkills[skill] < CLASS_SKILL ? 2 : 1;
}

// The points that the required ranks of every skill but this one still need.
int32_t PointsOthersRequire(const Character* c, const SkillRun& run, int32_t skill) {
  int32_t points = 0;
  for (int32_t s = 0; s < TheSource.SkillsCount; s++) {
    int32_t missing = c->RequiredRanks[s] - OldRanks(c, run, s);
    if (s != skill && missing > 0 && c->Context.ClassSkills[s] != NO_SKILL)
      points += missing * CostFactor(c, s);
  }
  return points;
}

// A stage's limit of the skill's ranks, so that required ranks are met wherever the points
// allow: a skill may take its own required ranks whatever its share, and beyond them none of
// the points that the other skills' required ranks still need.
int32_t KeepRequiredPoints(const Character* c, const SkillRun& run, int32_t skill, int32_t old,
                           int32_t limit) {
  int32_t factor = CostFactor(c, skill);
  int32_t points = Max(run.points, 0);
  int32_t own = old;
  if (c->RequiredRanks[skill] > old) {
    own = Min(c->RequiredRanks[skill], Min(MaxRanks(c, run, skill), old + points / factor));
    limit = Max(limit, own);
  }
  int32_t others = PointsOthersRequire(c, run, skill);
  if (others > 0) limit = Max(own, Min(limit, old + Max(0, points - others) / factor));
  return limit;
}

// Draws want .. limit, want lowered to the limit.
int32_t DrawRanks(Character* c, int32_t want, int32_t limit, const char* prompt) {
  if (limit < want) want = limit;
  return Draw(c, want, limit, prompt);
}

void BuyProfileSkills(Character* c, SkillRun* run) {
  const ProfileSource& profile = TheSource.Profiles[c->Profile];
  for (int32_t k = 0; k < profile.SkillCount && run->points > 0; k++) {
    int32_t skill = profile.Skills[k][0];
    int32_t required = c->RequiredRanks[skill];
    int32_t want = Max(profile.Skills[k][1], required);
    int32_t max = Max(c->Context.ClassSkills[skill] == CROSS_CLASS ? run->maxRanks / 2
                                                                   : run->maxRanks,
                      required);
    int32_t old = OldRanks(c, *run, skill);
    want = Max(want, old);
    int32_t limit =
        KeepRequiredPoints(c, *run, skill, old, Min(max, old + ShareOf(c, *run, skill)));
    FormatPrompt(c, "Fertigkeit: %s: ", SkillName(skill));
    BuySkill(c, run, skill, DrawRanks(c, want, limit, c->Context.Prompt), old, 0);
  }
}

void BuyRequiredSkills(Character* c, SkillRun* run) {
  for (int32_t skill = 0; skill < TheSource.SkillsCount; skill++) {
    int32_t required = c->RequiredRanks[skill];
    uint8_t kind = c->Context.ClassSkills[skill];
    if (required == 0 || kind == FAVOURED) continue;
    if (kind == NO_SKILL) {
      Print("Non available Skill required\n");
      FatalQuitRep(1, c->Record);
    }
    int32_t old = OldRanks(c, *run, skill);
    if (old >= required) continue;
    int32_t share = ShareOf(c, *run, skill);
    int32_t limit =
        KeepRequiredPoints(c, *run, skill, old, Min(MaxRanks(c, *run, skill), old + share));
    FormatPrompt(c, "Level der benötigten Fertigkeit %s wahlen!\n"_cp, SkillName(skill));
    BuySkill(c, run, skill, DrawRanks(c, required, limit, c->Context.Prompt), old, 0);
  }
}

void BuyFavouredSkills(Character* c, SkillRun* run) {
  for (int32_t skill = 0; skill < TheSource.SkillsCount; skill++) {
    if (c->Context.SkillChoice[skill] != FAVOURED) continue;
    int32_t old = OldRanks(c, *run, skill);
    int32_t limit =
        KeepRequiredPoints(c, *run, skill, old, Min(run->maxRanks, old + Max(run->points, 0)));
    FormatPrompt(c, "Fertigkeit Maximieren (%s)", SkillName(skill));
    int32_t ranks = limit;
    if (!RandYesNo(Generator(c), c->Context.Prompt, 1, 2, 0)) {
      ranks = Max(Max(1, c->RequiredRanks[skill]), old);
      if (ranks > limit) ranks = limit;
      FormatPrompt(c, "Level der wichtigen Fertigkeit %s wählen\n"_cp, SkillName(skill));
      int32_t draws = ChooseAll ? 1 : FAVOURED_DRAWS;
      for (int32_t d = 0; d < draws; d++) ranks = Draw(c, ranks, limit, c->Context.Prompt);
    }
    int32_t inPlace = run->addLevels || FindSkillEntry(c, skill) >= 0;
    ChangeSkill(c, &run->points, ranks, skill, old, inPlace, 0);
  }
}

// Lists the candidates of the kind into the prompt and returns how many there are.
int32_t ListCandidates(Character* c, int32_t kind) {
  int32_t count = 0, used = 0;
  for (int32_t s = 0; s < TheSource.SkillsCount; s++) {
    if (c->Context.SkillChoice[s] != kind) continue;
    count++;
    if (PromptTexts) AppendPrompt(&c->Context, &used, "%d: %s\n", count, SkillName(s));
  }
  return count;
}

int32_t NthCandidate(const Character* c, int32_t kind, int32_t n) {
  for (int32_t s = 0; s < TheSource.SkillsCount; s++)
    if (c->Context.SkillChoice[s] == kind && --n == 0) return s;
  return -1;
}

// Ranks of one randomly chosen skill; false when the skill has no room left.
bool BuyRandomSkill(Character* c, SkillRun* run, int32_t kind, int32_t skill) {
  int32_t old = GetSkillRanks(c, skill);
  bool evenLevel = (run->maxRanks - RANKS_ABOVE_LEVEL) % 2 == 0;
  bool halfAllowed = kind == CROSS_CLASS && evenLevel;
  int32_t limit = Min(run->maxRanks / (kind ^ 3), old + run->points * kind / 2);
  FormatPrompt(c, "Fertigkeit Maximieren (%s)", SkillName(skill));
  int32_t ranks, half = 0;
  if (RandYesNo(Generator(c), c->Context.Prompt, 2, kind, 0)) {
    ranks = limit;
    if (halfAllowed) half = HALF_RANK;
  } else if (!TheSource.Skills[skill].Untrained &&
             RandYesNo(Generator(c), "Nur 1 Punkt damit verfügbar"_cp, kind + 1, 1, 0)) {
    // One point's worth, within what the level and the points allow.
    ranks = Max(old, Min(kind == CLASS_SKILL ? 1 : 2, limit));
  } else {
    if (limit < old + 1) return false;
    ranks = Draw(c, old + 1, limit, "Fertigkeitslevel wählen\n"_cp);
    if (halfAllowed && RandYesNo(Generator(c), "Halbes Level hinzufügen"_cp, 1, 1, 0))
      half = HALF_RANK;
  }
  // A half rank costs one more point, and must not lift the skill above its maximum.
  int32_t slot = FindSkillEntry(c, skill);
  bool pending = slot >= 0 && c->SkillHalf[slot] == HALF_RANK;
  if (half && (run->points - (ranks - old) * 2 < 1 || (pending && ranks >= limit))) half = 0;
  BuySkill(c, run, skill, ranks, old, half);
  return true;
}

void SpendRandomly(Character* c, SkillRun* run) {
  int32_t failed = 0;
  while (run->points > 0) {
    int32_t kind = CLASS_SKILL;
    if (run->points != 1) {
      FormatPrompt(c,
                   "Verbleibende Fertigkeitspunkte: %d\nArt der Fertigkeit wählen: 1 = "
                   "Klassenfertigkeit\n"_cp,
                   run->points);
      kind = 1 + RandYesNo(Generator(c), c->Context.Prompt, 1, 3, 0);
    }
    int32_t count = ListCandidates(c, kind);
    if (count == 0) break;
    int32_t skill = NthCandidate(c, kind, Draw(c, 1, count, c->Context.Prompt));
    if (!BuyRandomSkill(c, run, kind, skill) && ++failed > FAILED_SKILL_TRIES) break;
  }
  SpendOnSkills(c, run->points);
}

int32_t AttributeModifier(const Character* c, int32_t attribute) {
  const int32_t* mods[ATTRIBUTE_COUNT] = {&c->MST, &c->MGE, &c->MKO, &c->MIN, &c->MWE, &c->MCH};
  return attribute >= 0 && attribute < ATTRIBUTE_COUNT ? *mods[attribute] : 0;
}

bool SomeClassHasSkill(const Character* c, int32_t skill) {
  for (int32_t k = 0; k < c->ClassCount; k++)
    if (!c->CasterOnly[k] && TheSource.Skills[skill].Prob[c->Classes[k]] != 0) return true;
  return false;
}

int32_t CompareSkills(const Character* c, int32_t a, int32_t b) {
  int32_t byName = strcmp(SkillName(c->Skills[a]), SkillName(c->Skills[b]));
  if (byName) return byName;
  return a < b ? -1 : a > b;
}

// A typed bonus names its skill slot by offset: it moves with its skill.
void MoveSkillBonuses(Character* c, const int32_t* order) {
  int32_t position[MAX_SKILLS];
  for (int32_t k = 0; k < c->SkillCount; k++) position[order[k]] = k;
  int32_t* arrays[] = {c->Skills,       c->SkillRanks,  c->SkillHalf, c->SkillBoost,
                       c->SkillSynergy, c->SkillMalus, c->SkillTotal};
  for (BonusNode* node = c->Bonuses; node; node = node->Next)
    for (int32_t* array : arrays) {
      int32_t first = FieldOffset(c, array);
      int32_t slot = (node->Target - first) / int32_t(sizeof(int32_t));
      if (node->Target < first || slot >= c->SkillCount) continue;
      node->Target = first + position[slot] * int32_t(sizeof(int32_t));
      break;
    }
}

}  // namespace

const int32_t MonsterSkillMode[1] = {0};

int32_t FindSkillEntry(const Character* c, int32_t skill) {
  for (int32_t slot = 0; slot < c->SkillCount; slot++)
    if (c->Skills[slot] == skill) return slot;
  return -1;
}

int32_t GetSkillRanks(const Character* c, int32_t skill) {
  int32_t slot = FindSkillEntry(c, skill);
  return slot < 0 ? 0 : c->SkillRanks[slot];
}

bool RequiredRanksAffordable(const Character* c, int32_t cls, int32_t levelsLeft) {
  // The earlier classes' ranks were affordable when they were chosen, with fewer points.
  const int32_t* own = TheSource.Chars[cls].SkillReq.Get();
  if (!own || own[0] == 0) return true;
  int32_t classes[MAX_CLASSES + 1], count = 0;
  for (int32_t k = 0; k < c->ClassCount; k++)
    if (!c->CasterOnly[k]) classes[count++] = c->Classes[k];
  classes[count++] = cls;
  int32_t cost = 0;
  for (int32_t s = 0; s < TheSource.SkillsCount; s++) {
    int32_t ranks = 0, kind = NO_SKILL;
    for (int32_t k = 0; k < count; k++) {
      const int32_t* code = TheSource.Chars[classes[k]].SkillReq.Get();
      for (int32_t at = 1; code && at + 1 <= code[0]; at += 2)
        if (code[at] == s) ranks = Max(ranks, code[at + 1]);
      kind = Max(kind, TheSource.Skills[s].Prob[classes[k]]);
    }
    cost += ranks * (kind < CLASS_SKILL ? 2 : 1);
  }
  int32_t intelligence = IntelligenceModifierAfterRace(c);
  // The new class takes one level at least, every further level gives one point at least.
  int32_t points = FirstCreationPoints(c, intelligence) + PointsPerLevel(cls, intelligence) +
                   Max(0, levelsLeft - 1);
  for (int32_t k = 0; k < c->ClassCount; k++) {
    if (c->CasterOnly[k]) continue;
    points += PointsPerLevel(c->Classes[k], intelligence) * (c->ClassLevels[k] - (k == 0));
  }
  return cost <= points;
}

void ChangeSkill(Character* c, int32_t* points, int32_t ranks, int32_t skill, int32_t oldRanks,
                 int32_t inPlace, int32_t half) {
  int32_t factor = CostFactor(c, skill);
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

void CalculateSkills(Character* c, const int32_t* oldLevels) {
  SkillRun run{0, c->Level + RANKS_ABOVE_LEVEL, oldLevels != nullptr};
  uint8_t* classSkills = c->Context.ClassSkills;
  if (oldLevels == MonsterSkillMode) {
    run.points = c->SkillPoints;
    for (RuleName& skill : MonsterFavoured) RaiseClassSkill(c, NamedSkill(&skill), FAVOURED);
    for (RuleName& skill : MonsterClassSkills) RaiseClassSkill(c, NamedSkill(&skill), CLASS_SKILL);
    memcpy(c->Context.SkillChoice, classSkills, size_t(TheSource.SkillsCount));
  } else {
    if (!oldLevels) {
      c->SkillCount = 0;
      run.points = FirstCreationPoints(c, c->MIN);
    }
    run.points += ClassLevelPoints(c, oldLevels);
    ChooseCosmopolitanSkills(c);
    if (!oldLevels) ChooseBonusClassSkills(c);
    run.points += c->BonusSkillPoints - c->BonusSkillPointsUsed;
    c->BonusSkillPointsUsed = c->BonusSkillPoints;
    c->SkillPoints += run.points;
    memcpy(c->Context.SkillChoice, classSkills, size_t(TheSource.SkillsCount));
    if (c->UseProfile) BuyProfileSkills(c, &run);
    BuyRequiredSkills(c, &run);
  }
  BuyFavouredSkills(c, &run);
  SpendRandomly(c, &run);
}

void SpendOnSkills(Character* c, int32_t points) {
  int32_t maxPoints = c->Level + RANKS_ABOVE_LEVEL;
  for (int32_t slot = 0; slot < c->SkillCount; slot++) {
    bool classSkill = c->Context.ClassSkills[c->Skills[slot]] >= CLASS_SKILL;
    int32_t spent = classSkill ? c->SkillRanks[slot] : c->SkillRanks[slot] * 2;
    int32_t pending = c->SkillHalf[slot] == HALF_RANK;
    int32_t d = Min(maxPoints - spent - pending, points);
    int32_t total = spent + pending + d;
    if (classSkill) {
      // The pending point is part of the total now.
      c->SkillRanks[slot] = total;
      c->SkillHalf[slot] = 0;
    } else {
      c->SkillRanks[slot] = total / 2;
      c->SkillHalf[slot] = total % 2 ? HALF_RANK : 0;
    }
    points -= d;
  }
}

void DoSynergies(Character* c) {
  for (int32_t slot = 0; slot < MAX_SKILLS; slot++) c->SkillSynergy[slot] = c->SkillBoost[slot];
  if (!c->IsSubChar) {
    int32_t held = c->SkillCount;
    for (int32_t slot = 0; slot < held; slot++) {
      if (c->SkillRanks[slot] < SYNERGY_RANKS) continue;
      const int32_t* targets = TheSource.Skills[c->Skills[slot]].Synergy.Get();
      if (!targets) continue;
      for (int32_t k = 1; k <= targets[0]; k++)
        BoostSkill(c, targets[k], SYNERGY, 0, SYNERGY_BONUS, nullptr);
    }
  }
  for (int32_t slot = 0; slot < c->SkillCount; slot++)
    c->SkillTotal[slot] = c->SkillRanks[slot] + c->SkillSynergy[slot] +
                          AttributeModifier(c, TheSource.Skills[c->Skills[slot]].Attr) +
                          c->SkillMalus[slot];
}

void FinishSkills(Character* c) {
  for (int32_t s = 0; s < TheSource.SkillsCount; s++)
    if (FindSkillEntry(c, s) < 0 && TheSource.Skills[s].Untrained && SomeClassHasSkill(c, s))
      AppendSkill(c, s);
  // Armour worn without its proficiency hinders every skill of strength and dexterity, also
  // those that its check penalty leaves alone.
  int32_t unskilled = NonProficientArmourPenalty(c);
  for (int32_t slot = 0; slot < c->SkillCount; slot++) {
    const SkillSource& skill = TheSource.Skills[c->Skills[slot]];
    c->SkillMalus[slot] -= skill.ArmorMalus * c->ArmorMalusTotal;
    if (skill.ArmorMalus == 0 && (skill.Attr == STR || skill.Attr == DEX))
      c->SkillMalus[slot] -= unskilled;
  }
}

void MoveHideWithSize(Character* c, int32_t steps) {
  int32_t hide = CachedIndex(&Hide, TheSource.Skills, TheSource.SkillsCount, SkillIfAny);
  int32_t slot = hide < 0 ? -1 : FindSkillEntry(c, hide);
  if (slot >= 0) c->SkillBoost[slot] -= HIDE_PER_SIZE_STEP * steps;
}

void ReArrangeSkills(Character* c) {
  int32_t order[MAX_SKILLS];
  SortPositions(c, order, c->SkillCount, CompareSkills);
  MoveSkillBonuses(c, order);
  int32_t* arrays[] = {c->Skills,       c->SkillRanks,  c->SkillHalf, c->SkillBoost,
                       c->SkillSynergy, c->SkillMalus, c->SkillTotal};
  for (int32_t* array : arrays) PermuteArray(array, order, c->SkillCount);
}

}  // namespace ZUV_RT
