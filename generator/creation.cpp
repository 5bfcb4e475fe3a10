// The creation driver: one character, monster, mixed creature or treasure made from its record
// by the stages in their fixed order, and the later changes (levels added, hit dice or size
// changed) that the record keeps as console orders. The order of the stages is the order of
// the recorded decisions, so it never changes.
#include <cstdint>
#include <cstring>

#include "base/cp1252_literal.h"
#include "base/fatal.h"
#include "base/numbers.h"
#include "base/print.h"
#include "base/process.h"
#include "base/run_state.h"
#include "generator/generator.h"
#include "generator/record_check.h"
#include "platform/clock.h"
#include "random/creation_record.h"
#include "random/fatal_quit_rep.h"
#include "random/front_ends.h"
#include "random/shared_records.h"
#include "ruledb/looked_up_names.h"
#include "ruledb/lookup.h"
#include "ruledb/source.h"
#include "script/interpreter.h"

namespace ZUV_RT {

namespace {

// Passes of the monster choice before a creature is given up: each pass decides afresh on a
// class share and on templates, so a wanted HG that this many passes cannot fit is one that no
// monster of the data reaches (the hit-dice search of the set-up gives up after as many).
constexpr int32_t MONSTER_PASSES = 1000;

// The percentage of the treasure table that a character's treasure is worth.
constexpr uint32_t TREASURE_PERCENT_MIN = 75;
constexpr uint32_t TREASURE_PERCENT_MAX = 125;

// Dice methods of the attributes: 3W6, and 4W6 keeping the best three.
constexpr int32_t DICE_3W6 = 1;
constexpr int32_t DICE_4W6 = 2;
constexpr int32_t DICE_DECIDE = -1;

// A class whose NoEq is this may be made without the proficiencies of its equipment.
constexpr int32_t NO_EQUIPMENT_BY_CHOICE = 2;
// Attribute points come every four levels; the first creation raises from this level on.
constexpr int32_t FIRST_ATTRIBUTE_LEVEL = 4;

// The options of the level menu of AddLevels: one per class slot and "Neue Klasse".
constexpr int32_t NEW_CLASS_OPTION = MAX_CLASSES;
constexpr int32_t LEVEL_MENU_OPTIONS = MAX_CLASSES + 1;
// Levels a class takes up to character level 20, and the caps its MaxLvl stands for.
constexpr int32_t PRE_EPIC_LEVELS = 20;
constexpr int32_t MAX_LEVEL_UNLIMITED = 0;
constexpr int32_t MAX_LEVEL_TWENTY = 20;
constexpr int32_t TWENTY_CLASS_EPIC_ALLOWANCE = 10;

// The size that a monster grows no further from.
const char* const LARGEST_SIZE_NAME = names::Colo;

// A stage starts with the user's persistent choose-everything answer, so that one given inside
// a stage ends with it.
void StartStage() { ChooseAll = ChooseAllSetting.load(); }

// Microseconds since the counter value, at least 1; the elapsed counts are split so that no
// product leaves 64 bits, however long a manual creation took.
int64_t MicrosecondsSince(int64_t start) {
  constexpr int64_t MICROSECONDS = 1000000;
  int64_t elapsed = PerfCounter() - start;
  int64_t us = elapsed / PerfFrequency * MICROSECONDS +
               elapsed % PerfFrequency * MICROSECONDS / PerfFrequency;
  return us < 1 ? 1 : us;
}

void ChooseRegion(Character* c) {
  static const int32_t EQUAL_WEIGHT = 1;
  const char* const* names = &TheSource.Regions[0].Name.text;
  c->Region = AdvancedRand(Generator(c), TheSource.RegionsCount, &EQUAL_WEIGHT, 0, names,
                           int32_t(sizeof(RegionSource)), "Region auswählen!"_cp, 0, 1,
                           CallSite(), 1);
  Trace(2, "Starting Character Creation\n");
}

void ChooseKindAndCR(Character* c) {
  const CreationRecord* r = c->Record;
  c->IsMonster = r->Kind;
  if (r->Kind == -1)
    c->IsMonster = int32_t(RandRange(Generator(c), 0, 1, "0 Char / 1 Monster", ChooseClass));
  StartStage();
  Trace(1, "\nHG wird festgelegt\n");
  c->CR = int32_t(RandRange(Generator(c), uint32_t(r->CRMin), uint32_t(r->CRMax),
                            "HG der Kreatur wählen!\n"_cp, 0));
}

// A mixed creature takes a share of its HG for its class part.
void DecideMixed(Character* c) {
  const CreationRecord* r = c->Record;
  c->IsMixed = 0;
  if (c->CR < 2) return;
  if (!r->Mixed &&
      !(r->Kind == -1 && RandYesNo(Generator(c), "Mixed Charakter?", 5, 1, ChooseClass)))
    return;
  c->IsMixed = 1;
  int32_t share = int32_t(RandRange(Generator(c), 0, uint32_t(c->CR),
                                    "Wie viel der HG für Klasse verwnden?"_cp, ChooseClass));
  c->CR -= share;
  c->ClassCR = share;
}

void SetGivenMonster(Character* c) {
  const CreationRecord* r = c->Record;
  c->Monster = r->Monster;
  c->VariantCount = 1;
  c->VariantHDStep[0] = 0;
  c->VariantTemplate[0] = r->PresetTemplate;
  c->VariantCR[0] = r->CRMin;
  SetMonster(c);
}

void CreateMonster(Character* c) {
  RequireMonsters(c);
  for (int32_t pass = 0;; pass++) {
    if (pass == MONSTER_PASSES) {
      Print("No Monster fits HG %d\n", c->CR);
      CreationDeadEnd(c->Record);
    }
    DecideMixed(c);
    if (c->Record->Monster != -1) {
      SetGivenMonster(c);
      break;
    }
    if (DetermineMonster(c) != 1) break;
    // No monster fits: a mixed creature gives its class share back and decides again.
    c->CR += c->ClassCR;
    c->ClassCR = 0;
  }
  CalculateSpellCount(c);
  CalculateSpells(c);
  FinishMonster(c);
  InitFinalValues(c);
}

// Level, profile, template and NPC classes; returns the dice method of the attributes. A
// character of NPC classes has HG level - 1 by the rules, as one of the standard classes here.
int32_t ChooseLevelAndDice(Character* c) {
  const CreationRecord* r = c->Record;
  c->Level = c->CR + 1;
  c->NPCClasses = r->NPCClasses;
  if (!c->NPCClasses) ChooseProfile(c);
  int32_t dice = c->UseProfile ? DICE_3W6 : r->DiceMethod;
  if (dice == DICE_DECIDE)
    dice = ChooseAll ? DICE_4W6
                     : int32_t(RandRange(Generator(c), DICE_3W6, DICE_4W6,
                                         "Würfelmethode wählen: 1 = 3W6, 2 = 4W6\n"_cp, 0));
  if (r->Kind == -1 && !c->UseProfile && !c->Template)
    c->NPCClasses = RandYesNo(Generator(c), "NPC Klassen verwenden?", 20, 1, ChooseClass);
  return dice;
}

// Scores fixed in advance; in the class part of a mixed creature a score of 0 is an attribute
// the monster lacks.
void TakePresetScores(Character* c) {
  int32_t* scores[ATTRIBUTE_COUNT] = {&c->ST, &c->GE, &c->KO, &c->IN, &c->WE, &c->CH};
  for (int32_t a = 0; a < ATTRIBUTE_COUNT; a++) {
    *scores[a] = c->PresetScores[a];
    if (c->IsSubChar && *scores[a] == 0) c->Absent[a] = 1;
  }
  CalcModifiers(c);
}

void SetAttributesAndClasses(Character* c, int32_t dice) {
  if (c->PresetScores)
    TakePresetScores(c);
  else
    RollAttributes(c, dice);
  ChooseRace(c);
  ChooseClasses(c, dice, 0);
  ApplyRaceMods(c);
  IncreaseAttributes(c, FIRST_ATTRIBUTE_LEVEL);
  if (c->Template)
    ChangeAttributes(c, TheSource.Templates[c->Template].AttrMod, ATTRIBUTE_COUNT, 1);
  CalcModifiers(c);
  CalcBaseValues(c);
}

// The slot of the class with the most levels, the first of equal ones; -1 without classes.
int32_t MainClassSlot(const Character* c) {
  int32_t best = -1;
  for (int32_t slot = 0; slot < c->ClassCount; slot++)
    if (best < 0 || c->ClassLevels[slot] > c->ClassLevels[best]) best = slot;
  return best;
}

void SetProficienciesAndClassFeats(Character* c) {
  c->AllProficiencies = 1;
  int32_t main = MainClassSlot(c);
  if (main >= 0 && TheSource.Chars[c->Classes[main]].NoEq == NO_EQUIPMENT_BY_CHOICE &&
      RandRange(Generator(c), 0, 3, "0 > Get All Required Feats for Weapon/Armor/Shield", 0) == 0)
    c->AllProficiencies = 0;
  for (int32_t slot = 0; slot < c->ClassCount; slot++)
    if (TheSource.Chars[c->Classes[slot]].PsiCrys) {
      c->Crystals += 1;
      break;
    }
  int32_t classFeats = 0;
  RunClassFeatScripts(c, &classFeats);
  DoLores(c);
  DoHierophantAbilities(c);
}

// A companion buys nothing; the class part of a mixed creature buys as its master's monster
// type allows (a body that wields no weapons buys neither weapons nor shields: its attack style
// and the armour step see to that).
bool BuysEquipment(const Character* c) {
  if (c->IsCompanion) return false;
  if (!c->IsSubChar) return true;
  int32_t mixedEq = TheSource.MonsterTypes[c->Master->MonsterType].MixedEq;
  if (mixedEq == 0) return false;
  return mixedEq == 1 ||
         RandRange(Generator(c), 1, uint32_t(mixedEq), "1 = Mit Ausrüstung"_cp, 0) == 1;
}

// 2 x (p x Treasure / 100): the product is taken in 64 bits, and a table of other data whose
// value does not fit the budget is held at the largest one.
int32_t TreasureBudgetOf(Character* c) {
  if (c->IsCompanion) return 0;
  if (c->IsSubChar) return c->Master->TreasureBudget;
  int64_t p = RandRange(Generator(c), TREASURE_PERCENT_MIN, TREASURE_PERCENT_MAX,
                        "Geldwert in %%", 0);
  int64_t budget = 2 * (p * TheSource.Treasure[c->CR] / 100);
  return budget > INT32_MAX ? INT32_MAX : int32_t(budget);
}

void Equip(Character* c) {
  StartStage();
  Trace(1, "\nAngriffsart wird bestimmt\n");
  ChooseAttackStyle(c);
  StartStage();
  Trace(1, "%s", "\nAusrüstung wird bestimmt\n"_cp);
  if (BuysEquipment(c)) {
    GenerateEquipment(c);
    RunEquipmentScripts(c);
  }
  c->TreasureBudget = TreasureBudgetOf(c);
  BuyInherentBonuses(c);
}

void AddSpells(Character* c) {
  StartStage();
  Trace(1, "\nZauber etc werden bestimmt\n");
  CalcModifiers(c);
  DoDomainsSpecial(c);
  CalculateSpellCount(c);
  DoArcanas(c);
  CalculateSpells(c);
  DoPowers(c);
}

// The class part of a mixed creature takes its master's feats over first.
void TakeMasterFeats(Character* c) {
  const Character* master = c->Master;
  for (int32_t i = 0; i < master->FeatCount; i++) {
    int32_t feat = master->Feats[i], parameter = master->FeatParams[i];
    if (TheSource.Feats[feat].Multi == MULTI_ALWAYS &&
        HasFeat(c, feat, c->FeatCount, parameter))
      continue;
    AddFeat(c, feat, nullptr, parameter);
  }
}

void AddFeats(Character* c) {
  StartStage();
  Trace(1, "\nTalente werden festgelegt\n");
  if (c->IsSubChar) TakeMasterFeats(c);
  SetFeatTypeMinimums(c);
  CalculateFeats(c, nullptr, nullptr);
  CollectRequiredSkills(c);
}

void AddSkillsAndRunScripts(Character* c) {
  StartStage();
  Trace(2, "\nFertigkeiten werden festgelegt\n");
  CalculateSkills(c, nullptr);
  ChooseFeatSkills(c, 0);
  CalcModifiers(c);
  CalcBaseValues(c);
  StartStage();
  RunFeatScripts(c, 0);
  CalcModifiers(c);
  RunRaceScripts(c);
  RunClassScripts(c);
  ApplyItemSkillBoosts(c);
  CalcModifiers(c);
  CalcBaseValues(c);
  DoCrystal(c);
}

void ZeroAbsentScores(Character* c) {
  int32_t* scores[ATTRIBUTE_COUNT] = {&c->ST, &c->GE, &c->KO, &c->IN, &c->WE, &c->CH};
  for (int32_t a = 0; a < ATTRIBUTE_COUNT; a++)
    if (c->Absent[a]) *scores[a] = 0;
}

void CreateClassCharacter(Character* c) {
  int32_t dice = ChooseLevelAndDice(c);
  SetAttributesAndClasses(c, dice);
  SetProficienciesAndClassFeats(c);
  Equip(c);
  AddSpells(c);
  AddFeats(c);
  AddSkillsAndRunScripts(c);
  StartStage();
  DoCompanions(c);
  ZeroAbsentScores(c);
  StartStage();
  RollHitPoints(c, nullptr);
  CalculateFinalValues(c, 1);
  FinishSkills(c);
  if (c->Race >= 0 && c->Race < TheSource.RacesCount)
    MoveHideWithSize(c, TheSource.Races[c->Race].Size);
  if (c->Template) c->Notes.Append(TheSource.Templates[c->Template].description);
}

void FinishCreature(Character* c) {
  WriteFeatureTexts(c);
  ZeroAbsentScores(c);
  if (c->IsMixed) {
    if (!LoopMode && !QuietCreation) Print("Creating Mixed Char\n");
    CreateMixedChar(c);
  }
  RemoveDuplicateFeats(c);
  DoSynergies(c);
  ReArrangeFeats(c);
  ReArrangeSkills(c);
  c->OwnItemCount = c->EquipCount;
  if (c->IsMonster) c->InitListed = c->Initiative - c->MGE - c->Init;
  // The merge leaves the figures of both parts; summed from their parts as every later change
  // sums them, they show what a refused key or a change taken back shows.
  if (c->IsMixed) CalculateFinalValues(c, 0);
}

// --- AddLevels ---

// The class levels before AddLevels, which the stages recompute from.
struct OldLevels {
  int32_t classCount;
  int32_t classLevels[MAX_CLASSES];
  int32_t preEpicLevels[MAX_CLASSES];
};

// The state of one AddLevels: levels given and still to give, epic and pre-epic levels left,
// and the weights, names and caps of the level menu.
struct LevelMenu {
  int32_t given;
  int32_t left;
  int32_t epic;
  int32_t preEpic;
  int32_t weights[LEVEL_MENU_OPTIONS];
  const char* names[LEVEL_MENU_OPTIONS];
  int32_t caps[MAX_CLASSES];
};

int32_t LevelsToAdd(const Character* c, int32_t count, int32_t classLevels) {
  if (!CanTakeClassLevels(c)) return 0;
  if (count) return count > MAX_CHARACTER_LEVEL - classLevels ? 0 : count;
  if (classLevels >= MAX_CHARACTER_LEVEL) return 0;
  if (!ChooseClass) return 1;
  // Bounded by the class levels still open: the hit dice of a mixed creature take none of them.
  return int32_t(RandRange(Generator(c), 1, uint32_t(MAX_CHARACTER_LEVEL - classLevels),
                           "Wie viele Stufen hinzufügen?"_cp, ChooseClass));
}

void KeepOldLevels(const Character* c, OldLevels* old) {
  old->classCount = c->ClassCount;
  for (int32_t slot = 0; slot < MAX_CLASSES; slot++) {
    bool counts = !c->CasterOnly[slot];
    old->classLevels[slot] = counts ? c->ClassLevels[slot] : 0;
    old->preEpicLevels[slot] = counts ? c->PreEpicLevels[slot] : 0;
  }
}

void BuildLevelMenu(const Character* c, int32_t classLevels, int32_t n, LevelMenu* m) {
  static const char NO_CLASS[] = "";
  for (int32_t slot = 0; slot < MAX_CLASSES; slot++) {
    bool used = slot < c->ClassCount && !c->CasterOnly[slot];
    m->weights[slot] = used ? c->ClassLevels[slot] : 0;
    m->names[slot] = slot < c->ClassCount ? TheSource.Chars[c->Classes[slot]].Name.Text() : NO_CLASS;
  }
  // A new class grows likelier with the levels each class has, and when many levels come at
  // once. A creature without class slots divides by one.
  int32_t d = Max(1, (9 - n) / 4);
  m->weights[NEW_CLASS_OPTION] = AtLeastOne(classLevels / 3 / Max(1, c->ClassCount) / d);
  m->names[NEW_CLASS_OPTION] = "Neue Klasse";
  m->given = 0;
  m->left = n;
  m->epic = Max(0, Min(n, c->Level - c->HD - PRE_EPIC_LEVELS));
  // Hit dice are no class levels: a monster's levels before 20 are its classes'.
  m->preEpic = Max(0, PRE_EPIC_LEVELS - classLevels);
}

// Each class's cap for this pass; a class at its cap weighs nothing.
void CapClasses(const Character* c, LevelMenu* m) {
  for (int32_t slot = 0; slot < c->ClassCount; slot++) {
    if (c->CasterOnly[slot]) continue;
    int32_t maxLvl = TheSource.Chars[c->Classes[slot]].MaxLvl;
    int32_t cap = maxLvl;
    if (maxLvl == MAX_LEVEL_UNLIMITED) cap = c->Level - c->HD;
    if (maxLvl == MAX_LEVEL_TWENTY)
      cap = Min(MAX_LEVEL_TWENTY, Max(0, m->epic) + TWENTY_CLASS_EPIC_ALLOWANCE);
    if (c->ClassLevels[slot] >= cap) m->weights[slot] = 0;
    m->caps[slot] = Min(cap, c->ClassLevels[slot] + m->left);
  }
}

void RaiseClass(Character* c, int32_t slot, LevelMenu* m) {
  int32_t levels = c->ClassLevels[slot], cap = m->caps[slot];
  int32_t target;
  if (!ChooseAll && RandYesNo(Generator(c), "Maximale Stufenzahl?", 1, 1, 0))
    target = cap;
  else
    target = int32_t(RandRange(Generator(c), uint32_t(levels + 1), uint32_t(cap),
                               "Stufenaufstieg wählen"_cp, ChooseClass));
  int32_t gained = target - levels;
  int32_t preEpic = Min(Min(m->preEpic, PreEpicRoom(c, slot)), gained);
  m->preEpic -= preEpic;
  m->epic -= gained - preEpic;
  m->given += gained;
  m->left -= gained;
  c->ClassLevels[slot] = target;
  c->PreEpicLevels[slot] += preEpic;
  m->weights[NEW_CLASS_OPTION] = AtLeastOne(m->weights[NEW_CLASS_OPTION] / 2);
}

void SpreadLevels(Character* c, int32_t classLevels, LevelMenu* m) {
  while (m->left > 0) {
    CapClasses(c, m);
    int32_t option = AdvancedRand(Generator(c), LEVEL_MENU_OPTIONS, m->weights, sizeof(int32_t),
                                  m->names, sizeof(const char*), "Neue Klasse(n) wählen"_cp,
                                  ChooseClass, 1, CallSite(), 1);
    if (option == NEW_CLASS_OPTION) {
      ChooseClasses(c, 0, classLevels + m->given);
      return;
    }
    RaiseClass(c, option, m);
  }
}

void RecomputeBaseValues(Character* c) {
  CalcModifiers(c);
  CalcBaseValues(c);
  if (c->IsMixed) AddHitDiceBaseValues(c);
}

void RecomputeNewLevels(Character* c, int32_t classLevels, int32_t oldFeatCount,
                        const OldLevels& old) {
  // The points of the levels gained: from the first new class level on, as the creation gives
  // them by class levels.
  IncreaseAttributes(c, classLevels + 1);
  RecomputeBaseValues(c);
  // A new class brings its domains, domain spells and companions as at creation.
  int32_t oldDomainCount = c->DomainCount;
  DoAddedDomains(c, old.classCount);
  CalculateAddedSpells(c);
  RollHitPoints(c, old.classLevels);
  int32_t specialAbilities = c->SpecialAbilities;
  GiveAddedClassFeats(c, old.classCount, old.classLevels);
  GiveAddedDomainFeats(c, oldDomainCount);
  CalculateFeats(c, old.classLevels, old.preEpicLevels);
  CalculateSkills(c, old.classLevels);
  ChooseFeatSkills(c, oldFeatCount);
  RunFeatScripts(c, oldFeatCount);
  CompanionGrants grants;
  KeepCompanionGrants(c, &grants);
  RunAddedClassScripts(c, old.classCount, old.classLevels, specialAbilities);
  RecomputeBaseValues(c);
  DoAddedCompanions(c, grants);
  RemoveDuplicateFeats(c);
  DoSynergies(c);
  Trace(2, "Added %d Feats\n", c->FeatCount - oldFeatCount);
  ReArrangeFeats(c);
  ReArrangeSkills(c);
}

// --- ChangeHD ---

// An added hit die gives skill points and feats at the rates of the type its hit dice are of,
// its feats counted on all hit dice and class levels (a mixed creature's feats go by its total);
// a skeleton or zombie gains neither.
void AddHitDieFeatsAndSkills(Character* c) {
  if (HasMindlessTemplate(c)) return;
  IncreaseHDFeatSkill(c, c->Level, c->Level + 1, TheSource.MonsterTypes[HitDiceType(c)].Skills,
                      TheSource.MonsterTypes[TheSource.Monsters[c->Monster].Type].Feats);
}

// Where '+' stops: the monster's HDMax, or for a monster without one the most hit dice that a
// reproduction file may reach, and the most that its template allows; a zombie has twice the
// base creature's.
int32_t LargestHitDice(const Character* c) {
  if (HitDiceReplacedByClasses(c)) return 0;
  int32_t listed = TheSource.Monsters[c->Monster].HDMax;
  int32_t largest = listed > 0 ? listed * HitDicePerBaseHitDie(c) : MostHitDice();
  int32_t allowed = RulesOfTemplate(c->Template).mostHitDice;
  return allowed > 0 ? Min(largest, allowed) : largest;
}

// Where '-' stops: the monster's listed hit dice, the fewest the rules give it (a zombie's
// twice the base creature's).
int32_t SmallestHitDice(const Character* c) {
  if (HitDiceReplacedByClasses(c)) return 0;
  return Max(1, TheSource.Monsters[c->Monster].HD) * HitDicePerBaseHitDie(c);
}

// A monster grows up to Colossal, and never past the last size row.
bool CanGrow(const Character* c) {
  return c->Size >= 0 && c->Size < FindSize(LARGEST_SIZE_NAME) &&
         c->Size + 1 < TheSource.SizesCount;
}

// The skill slots that an added hit die can raise: its skill points those that hold ranks, its
// feats' scripts any of them.
int32_t RaisableSkills(const Character* c) { return c->SkillCount; }

bool Refuse(int32_t replaying, const char* message, int32_t figure) {
  if (!replaying) Print(message, figure);
  return true;
}

// A key that would change nothing on the creature, or fill one of its lists: it says so at the
// keyboard and is not recorded, so that a key held down fills nothing and its replay is no
// change either. Hit dice and size are a monster's: a character's levels are its classes',
// which only added levels change. A hit die brings at most one feat.
bool Refuses(const Character* c, int32_t key, int32_t replaying) {
  if (!c->IsMonster) {
    if (!replaying)
      Print("%s", "Keine TW und keine Größe: ein Charakter ändert nur seine Stufen (C)\n"_cp);
    return true;
  }
  if (key == '*') {
    if (CanGrow(c)) return false;
    if (!replaying) Print("%s", "Größer geht nicht: die größte Größe ist erreicht\n"_cp);
    return true;
  }
  if (key != '+') {
    return c->HD <= SmallestHitDice(c) &&
           Refuse(replaying, "Weniger TW geht nicht: %d ist das Minimum\n", SmallestHitDice(c));
  }
  if (c->HD >= LargestHitDice(c))
    return Refuse(replaying, "Mehr TW geht nicht: %d ist das Maximum\n", LargestHitDice(c));
  if (c->FeatCount >= MAX_FEATS)
    return Refuse(replaying, "Mehr TW geht nicht: %d Talente sind das Maximum\n", MAX_FEATS);
  if (c->AddedDiceCount >= MAX_ADDED_HIT_DICE)
    return Refuse(replaying, "Mehr TW geht nicht: %d hinzugefügte TW sind das Maximum\n"_cp,
                  MAX_ADDED_HIT_DICE);
  if (c->SkillRaiseCount + RaisableSkills(c) > MAX_SKILL_RAISES)
    return Refuse(replaying, "Mehr TW geht nicht: %d Fertigkeitssteigerungen sind das Maximum\n",
                  MAX_SKILL_RAISES);
  return false;
}

void ApplyBaseChange(Character* c, const BaseValues& before, const BaseValues& after) {
  int32_t attack = after.bab - before.bab;
  c->BAB += attack;
  c->RWRefBase += after.ref - before.ref;
  c->RWWilBase += after.wil - before.wil;
  c->RWZaehBase += after.zaeh - before.zaeh;
  for (int32_t k = 0; k < c->NatCount; k++) c->NatAttack[k] += attack;
}

// Level and hit dice change by one of the base creature's hit dice (two of a zombie's), base
// attack, saves and natural attacks by what the hit dice give.
void MoveHitDice(Character* c, int32_t change) {
  BaseValues before = MonsterBaseValues(c);
  c->Level += change * HitDicePerBaseHitDie(c);
  c->HD += change * HitDicePerBaseHitDie(c);
  ApplyBaseChange(c, before, MonsterBaseValues(c));
}

int32_t ConModifier(const Character* c) { return c->Absent[CON] ? 0 : c->MKO; }

// The hit points of one of the base creature's hit dice (two dice of a zombie's), each of the
// monster's kind with the Constitution modifier, at least 1, drawn on the character's own
// generator.
int32_t RollHitDie(Character* c) {
  uint32_t die = uint32_t(c->MonsterTWType);
  int32_t hitPoints = 0;
  for (int32_t k = 0; k < HitDicePerBaseHitDie(c); k++)
    hitPoints +=
        Max(1, ConModifier(c) + int32_t(RandRange(Generator(c), 1, die, "TW änderung"_cp, 0)));
  return hitPoints;
}

// Hit points never fall below the level.
void LoseHitPoints(Character* c, int32_t lost) {
  int32_t hp = Max(c->Level, c->HP - lost);
  c->HPTotal += hp - c->HP;
  c->HP = hp;
}

// The ranks and bonuses that the hit die put into each slot, against those before it.
void KeepSkillRaises(Character* c, const int32_t* ranksBefore, const int32_t* boostsBefore,
                     int32_t slots) {
  for (int32_t slot = 0; slot < slots; slot++) {
    int32_t raised = c->SkillRanks[slot] - ranksBefore[slot];
    int32_t boosted = c->SkillBoost[slot] - boostsBefore[slot];
    if (raised != 0 || boosted != 0)
      c->SkillRaises[c->SkillRaiseCount++] = {int16_t(slot), int16_t(raised), int16_t(boosted)};
  }
}

void AddHitDie(Character* c) {
  AddedHitDie& die = c->AddedDice[c->AddedDiceCount++];
  die.featCount = c->FeatCount;
  die.skillCount = c->SkillCount;
  die.inborn = c->Inborn;
  memcpy(die.featTypeMin, c->FeatTypeMin, sizeof(die.featTypeMin));
  die.skillRaisesFrom = c->SkillRaiseCount;
  die.notesLength = c->Notes.length;
  int32_t ranksBefore[MAX_SKILLS], boostsBefore[MAX_SKILLS];
  memcpy(ranksBefore, c->SkillRanks, sizeof(int32_t) * size_t(die.skillCount));
  memcpy(boostsBefore, c->SkillBoost, sizeof(int32_t) * size_t(die.skillCount));
  AddHitDieFeatsAndSkills(c);
  RunDrawnFeatScripts(c, die.featCount, 0, &die.gains);
  KeepSkillRaises(c, ranksBefore, boostsBefore, die.skillCount);
  MoveHitDice(c, 1);
  die.conModifier = ConModifier(c);
  die.hitPoints = RollHitDie(c);
  c->HP += die.hitPoints;
  c->HPTotal += die.hitPoints;
}

// The last hit die that '+' added goes with its feats, skill ranks and slots and hit points,
// and with the Constitution that a size grown since gave it; one the monster was made with
// takes a roll of hit points.
void TakeHitDie(Character* c) {
  if (c->AddedDiceCount == 0) {
    MoveHitDice(c, -1);
    LoseHitPoints(c, RollHitDie(c));
    return;
  }
  const AddedHitDie& die = c->AddedDice[--c->AddedDiceCount];
  TakeBackFeatGains(c, die.gains);
  c->Notes.Truncate(die.notesLength);
  c->FeatCount = die.featCount;
  c->SkillCount = die.skillCount;
  c->Inborn = die.inborn;
  memcpy(c->FeatTypeMin, die.featTypeMin, sizeof(die.featTypeMin));
  while (c->SkillRaiseCount > die.skillRaisesFrom) {
    const SkillRaise& raise = c->SkillRaises[--c->SkillRaiseCount];
    c->SkillRanks[raise.slot] -= raise.ranks;
    c->SkillTotal[raise.slot] -= raise.ranks;
    c->SkillBoost[raise.slot] -= raise.boost;
  }
  MoveHitDice(c, -1);
  LoseHitPoints(c, die.hitPoints + (ConModifier(c) - die.conModifier) * HitDicePerBaseHitDie(c));
}

// The monster's HG follows the base creature's hit dice and its size by the advancement rule,
// counted from its listed hit dice and size, and its template's HG script sees the hit dice: a
// change and its undoing leave the HG as it was.
void FollowAdvancementCR(Character* c, int32_t oldHD, int32_t oldSize) {
  int32_t perDie = HitDicePerBaseHitDie(c);
  int32_t oldBase = oldHD / perDie, newBase = c->HD / perDie;
  c->CR += MonsterAdvancementCR(c->Monster, newBase, c->Size) -
           MonsterAdvancementCR(c->Monster, oldBase, oldSize) +
           TemplateCRChange(c, oldBase, newBase);
}

// A monster grows where its advancement steps to the next size, as at its making, and a hit
// die taken back takes that size with it.
void GrowWithHitDice(Character* c, int32_t oldHD) {
  int32_t perDie = HitDicePerBaseHitDie(c);
  int32_t steps =
      SizeAtHitDice(c->Monster, c->HD / perDie) - SizeAtHitDice(c->Monster, oldHD / perDie);
  for (int32_t k = 0; k < steps && CanGrow(c); k++) GrowSize(c);
}

void ShrinkWithHitDice(Character* c) {
  int32_t perDie = HitDicePerBaseHitDie(c);
  int32_t base = c->HD / perDie;
  int32_t steps = SizeAtHitDice(c->Monster, base) - SizeAtHitDice(c->Monster, base - 1);
  for (int32_t k = 0; k < steps; k++) ShrinkSize(c);
}

void ReplayOrder(Character* c, const ConsoleOrder& order) {
  ChooseAllSetting = order.ChooseAll;
  ChooseAll = order.ChooseAll;
  ChooseClass = order.ChooseClass;
  // An order given off the ISAAC path (in a manual mode, or after one) recorded its decisions
  // in the stack, after the creation's: they are replayed from there, and recorded anew where
  // the stack ends.
  if (IsaacPath && !order.IsaacPath && !ReplayActive) {
    (*CurrentStackCount)++;
    ReplayActive = 1;
  }
  if (!order.IsaacPath) ReproduceMode = 1;
  IsaacPath = order.IsaacPath;
  switch (order.Order) {
    case ORDER_ADD_LEVELS:
      AddLevels(c, order.Argument, 1);
      return;
    case ORDER_CHANGE_HD:
      ChangeHD(c, order.Argument, 1);
      return;
  }
  Print("Unknown Console Order in Reproduction File");
  FatalQuitRep(0, c->Record);
}

}  // namespace

bool CanTakeClassLevels(const Character* c) {
  if (c->Absent[INT] || (c->IsMonster && !c->IsMixed)) return false;
  // A mixed creature needs the mind for its classes that its monster and template give it.
  bool known = c->IsMonster && c->Monster >= 0 && c->Monster < TheSource.MonstersCount &&
               c->Template >= 0 && c->Template < TheSource.TemplatesCount;
  return !known ||
         HasMindForClasses(TheSource.Monsters[c->Monster], TheSource.Templates[c->Template]);
}

void CreateCharacter(Character* c, int32_t skipReproduction) {
  int64_t start = PerfCounter();
  if (!skipReproduction) {
    BeginReproduction(c->Record, Generator(c));
    ResetScriptRegisters();
  }
  ResetCharacter(c);
  c->TreasureOnly = c->Record->TreasureOnly;
  if (c->TreasureOnly) {
    CreateTreasure(c, 0);
  } else {
    ChooseRegion(c);
    ChooseKindAndCR(c);
    if (c->IsMonster)
      CreateMonster(c);
    else
      CreateClassCharacter(c);
    FinishCreature(c);
    if (!c->IsSubChar && !c->IsCompanion) MonsterTreasureItems(c);
  }
  if (!c->IsSubChar && !c->IsCompanion) InsertTreasure(c);
  ComputeSaleValue(c);
  if (!skipReproduction) {
    if (c->Record->OrderCount) ReplayConsoleOrders(c);
    c->HPShown = EndReproduction(c->Record, c->HPTotal);
  }
  c->CreateTime = MicrosecondsSince(start);
}

int32_t AddLevels(Character* c, int32_t count, int32_t replaying) {
  int32_t classLevels = c->Level - c->HD;
  if (!RecordConsoleOrder(c, ORDER_ADD_LEVELS, count, replaying)) return 0;
  int32_t n = LevelsToAdd(c, count, classLevels);
  if (n <= 0) return 0;
  c->AddedDiceCount = c->SkillRaiseCount = 0;
  Trace(2, "Adding %d Levels\n", n);
  c->Level += n;
  if (c->IsMixed)
    c->ClassCR += n;
  else
    c->CR += n;
  OldLevels old;
  KeepOldLevels(c, &old);
  int32_t oldFeatCount = c->FeatCount;
  StringEx featureTexts;
  KeepFeatureTexts(c, &featureTexts);
  LevelMenu menu;
  BuildLevelMenu(c, classLevels, n, &menu);
  SpreadLevels(c, classLevels, &menu);
  RecomputeNewLevels(c, classLevels, oldFeatCount, old);
  RenewFeatureTexts(c, featureTexts);
  return 0;
}

void ChangeHD(Character* c, int32_t key, int32_t replaying) {
  if (Refuses(c, key, replaying)) return;
  if (!RecordConsoleOrder(c, ORDER_CHANGE_HD, key, replaying)) return;
  int32_t oldHD = c->HD, oldSize = c->Size;
  if (key == '*') {
    GrowSize(c);
  } else if (key == '+') {
    AddHitDie(c);
    GrowWithHitDice(c, oldHD);
  } else {
    ShrinkWithHitDice(c);
    TakeHitDie(c);
  }
  FollowAdvancementCR(c, oldHD, oldSize);
}

int32_t RecordConsoleOrder(Character* c, int32_t order, int32_t argument, int32_t replaying) {
  if (replaying) return 1;
  CreationRecord* r = c->Record;
  // A full list refuses the change: the creature and the changes it keeps stay as they are.
  if (r->OrderCount >= CONSOLE_SAVE) {
    Print("Keine Änderung mehr: %d Befehle sind das Maximum\n"_cp, CONSOLE_SAVE);
    return 0;
  }
  ConsoleOrder& o = r->Orders[r->OrderCount++];
  o.Order = uint8_t(order);
  o.ChooseAll = uint8_t(ChooseAll);
  o.ChooseClass = uint8_t(ChooseClass);
  o.IsaacPath = uint8_t(IsaacPath);
  o.Argument = argument;
  UpdateRecordCopy(*r);
  return 1;
}

void ReplayConsoleOrders(Character* c) {
  const CreationRecord* r = c->Record;
  // Each order is followed by the final figures, as in the result menu: the next order's
  // draws and the companions read them.
  for (uint32_t k = 0; k < r->OrderCount; k++) {
    if (k > 0) CalculateFinalValues(c, 0);
    ReplayOrder(c, r->Orders[k]);
  }
  CalculateFinalValues(c, 0);
}

}  // namespace ZUV_RT
