// The character generator's routines that other folders call: the record's reset and bonus
// list, the creation contexts, the leaf operations on feats, skills and enhancements that the
// script built-ins use, the creation driver with its later changes, and the stages it calls.
#pragma once
#include <cstdint>

#include "generator/character.h"
#include "random/record_types.h"
#include "script/interpreter.h"

struct CharSource;
struct TemplateSource;
struct MonsterSource;

namespace ZUV_RT {

// --- Record, context and bonus list ---

// The generator a creation draws from: its thread's.
inline IsaacState* Generator(const Character* character) { return character->Context.Isaac; }

// The contexts of the run's creating threads (ThreadCount of them), or none between runs.
extern CharContext* CharContexts;

// Copies the context's per-record arrays into its SavedArrays, and back: a companion made
// inside its master's creation clears them.
void SaveContextArrays(const CharContext* context);
void RestoreContextArrays(const CharContext* context);

// Gives a scratch or companion creation the context of the character it works for: the same
// arrays, records and generator, and the texts of its line and prompt.
void ShareContext(CharContext* to, const CharContext& from);

// Sets the settings and the seed of the context's scratch record to zero. Its creations skip
// the reproduction, so its stack and orders are never written and stay as made: empty.
void ClearScratchRecord(CreationRecord* record);

// Prepares a character for a new creation in place: keeps Record, PresetScores,
// PresetClasses, CompanionRecord, Master, IsSubChar, IsCompanion and the Context, drops
// everything else it owns, sets the starting values, and clears the context's per-thread
// arrays.
void ResetCharacter(Character* character);
// The same for a scratch creation on a copy of another character's context (the items of a
// monster's treasure): the context's arrays stay, since that character still needs them.
void ResetSharingContext(Character* character);

// Adds a typed bonus to an int field of the character: of the bonuses of one type that does
// not stack only the largest counts on a field; a stacking type adds in full; an amount of 0
// or below is recorded and changes nothing. source: none gives an empty text.
void AddBonus(Character* character, int32_t* field, int32_t amount, int32_t bonusType,
              const char* source);

// Builds the context of creating thread t: its scratch arrays sized by the rule lists, its
// scratch records and the thread's generator.
void CreateCharContext(CharContext* context, int32_t thread);
// One context per creating thread, unless they exist already.
void CreateCharContexts();
// Frees the context's arrays; with full, its scratch records too.
void FreeCharContext(CharContext* context, int32_t full);
// Frees every context and the array; nothing without one.
void FreeCharContexts();

// A character with a context of its own for creating thread t (the test script's, the
// profiling run's), reset; DeleteOwnContextCharacter frees the context with it.
Character* NewOwnContextCharacter(int32_t thread);
void DeleteOwnContextCharacter(Character* character);

// What a character's later changes continue from: the per-character arrays of its context,
// its generator and the script registers, its random path and manual modes, as its creation or
// its last change left them. A replay runs the recorded changes right after the creation on
// one continuing generator, path and modes; the result menu runs them on the main thread's
// context, which other creations have used since, so each character keeps its own state
// between its changes.
struct CarriedState {
  uint8_t* EffectDone;
  int32_t* AgainDep;
  uint8_t* FeatNotAgain;
  uint8_t* ClassSkills;
  uint16_t* SpecialCount;
  IsaacState Isaac;
  int32_t Registers[REGISTER_COUNT];
  int32_t IsaacPath;
  uint8_t Modes;  // as CurrentModes gives them
};

// Allocates the state's arrays, sized by the rule lists; FreeCarriedState frees them.
void CreateCarriedState(CarriedState* state);
void FreeCarriedState(CarriedState* state);
// Keeps what the character's context arrays, its generator, the calling thread's registers and
// the random path and modes hold now; RestoreCarriedState puts it back there, and a path off
// the ISAAC generator records its decisions again.
void SaveCarriedState(const Character* character, CarriedState* state);
void RestoreCarriedState(Character* character, const CarriedState* state);

// A list of a character is full when count has reached its limit: prints the list's overflow
// message and ends the program. Tested before anything is added.
void CheckClassRoom(const Character* character);
void CheckFeatRoom(const Character* character);
void CheckSkillRoom(const Character* character);
void CheckEquipRoom(const Character* character);
// The same for a slot index about to be filled.
void CheckEquipSlot(int32_t slot);
void CheckDomainRoom(const Character* character);
void CheckEffectRoom(const EquipSlot* slot);
// Wanted effect points beyond MAX_EFFECTS would need more effects than a slot holds, since
// every effect takes one point at least.
void CheckEffectPoints(int32_t points);

// Appends formatted text to the context's Prompt at *used; text that would pass the buffer's
// end is cut there, so a list of choices never writes beyond it.
void AppendPrompt(CharContext* context, int32_t* used, const char* format, ...)
    __attribute__((format(printf, 3, 4)));

// --- Attributes and base values ---

// GAType of a class or monster type: full, three quarters, half base attack.
constexpr int32_t ATTACK_FULL = 1;
constexpr int32_t ATTACK_THREE_QUARTERS = 2;
constexpr int32_t ATTACK_HALF = 3;
// Save types of a class or monster type.
constexpr int32_t SAVE_GOOD = 1;
constexpr int32_t SAVE_POOR = 2;

// Base attack of levels of a class of that GAType (1 full, 2 three quarters, 3 half).
int32_t CalcBAB(int32_t levels, int32_t type);
// Base save of levels of a class of that save type (1 good, 2 poor); 0 for no levels.
int32_t CalcSave(int32_t levels, int32_t type);
// The class is among the character's first n class slots, or among all of them.
bool HasClassInFirst(const Character* character, int32_t cls, int32_t n);
bool HasClass(const Character* character, int32_t cls);
// The class's slot, 0 when the character lacks it.
int32_t ClassSlot(const Character* character, int32_t cls);
// A prompt built from the format into the character's prompt buffer when the run shows prompt
// texts and someone can see it (a manual mode or a trace); one nobody can see is a stand-in
// that is not empty, as the text would not be. Without prompt texts the buffer keeps its old
// text, which then serves as the prompt.
const char* FormatPrompt(Character* character, const char* format, ...)
    __attribute__((format(printf, 2, 3)));

// --- Feat list ---

// How many of the first n entries hold the feat.
int32_t CountFeat(const Character* character, int32_t feat, int32_t n);
// One of the first n entries holds the feat with the parameter: PARAM_NONE asks for any
// parameter; an entry with PARAM_ALL holds every parameter.
bool HasFeat(const Character* character, int32_t feat, int32_t n, int32_t parameter);
// Adds the feat unless an entry among the first *counter (none: FeatCount) holds it with that
// parameter or with PARAM_ALL; a feat added for all parameters turns the single entries into
// PARAM_ALL entries too. The entry goes to position *counter, and both counts grow.
void AddFeat(Character* character, int32_t feat, int32_t* counter, int32_t parameter);
void AddFeatByName(Character* character, const char* name, int32_t* counter, int32_t parameter);
// A bought weapon has a price; natural weapons, the unarmed strike and a mind blade have none.
bool IsManufacturedWeapon(int32_t item);
// HasFeat over the whole list, for a feat known by name.
bool HasFeatNamed(const Character* character, const char* name, int32_t parameter);

// Tests a requirement code for the feat under test (-1: a class is tested) with the first n
// feat entries; level is what LV compares with. A lasting failure zeroes the feat's weight in
// weights (when given) and marks it not to be offered again.
bool CheckRequirements(Character* character, int32_t feat, int32_t n, const int32_t* code,
                       int32_t level, int32_t* weights);
// Every (skill, ranks) pair of the SkillReq code asks for at most levels + 3 ranks.
bool SkillReqReachable(int32_t levels, const int32_t* code);
// The character holds the ranks of every (skill, ranks) pair of the SkillReq code.
bool SkillReqHeld(const Character* character, const int32_t* code);
// The character holds every feat of a class's FeatReq code, and of each feat group at least its
// number of feats of that type.
bool FeatReqHeld(const Character* character, const int32_t* code);
// The free feat entries that the FeatReq codes of the character's classes and of the class cls
// take at least: each feat once, and of each feat type its largest minimum beyond the feats
// of that type among them.
int32_t RequiredFeatEntries(const Character* character, int32_t cls);
// The feat's requirement code, its reachable skill ranks and the rules of a few named feats,
// with the first n entries; LV compares with the class-level total.
bool IsFeatAllowed(Character* character, int32_t feat, int32_t n, int32_t* weights);
// The class part of a monster whose body wields no manufactured weapon, or that monster with
// its class levels: it buys no weapons and takes no proficiency and no feat for a bought weapon.
bool WieldsNoWeapons(const Character* character);
// Such a body may not take the feat with the parameter (PARAM_NONE: one still to be chosen).
bool RefusedForBody(const Character* character, int32_t feat, int32_t parameter);
// One of the character's items is a rapier or a scimitar.
bool HasFinesseWeapon(const Character* character);
// RequiredRanks of every skill of the SkillReq code rises to the ranks it asks for.
void RaiseRequiredSkills(Character* character, const int32_t* code);
// Chooses the parameter of the feat in the entry: a weapon, a discipline, a school, or one of
// its DepFeat's parameters; a school choice without any weight turns the feat into
// "Abhaertung". Skill parameters are chosen after the skills.
void DoFeatDep(Character* character, int32_t slot);
// Lowers the weight of a feat the character holds: gone unless it may come again, halved when
// it comes again by chance.
void AllowFeatAgain(int32_t* weights, int32_t feat, Character* character);
// Puts the first feat of a class's list that the entries before slot lack into the slot, with
// its parameter; 0 when every class list is complete.
int32_t TakeClassFeat(Character* character, int32_t slot);

// Sorts positions 0 .. count-1 by compare, stably (equal entries keep their order), without
// memory of its own.
void SortPositions(const Character* character, int32_t* order, int32_t count,
                   int32_t (*compare)(const Character* character, int32_t a, int32_t b));
// Reorders count values so that position k gets the value at order[k]; count is at most
// MAX_FEATS or MAX_SKILLS.
void PermuteArray(int32_t* values, const int32_t* order, int32_t count);

// --- Skills ---

// The character's slot of the skill, or -1.
int32_t FindSkillEntry(const Character* character, int32_t skill);
// The ranks of the skill, 0 when the character lacks it.
int32_t GetSkillRanks(const Character* character, int32_t skill);
// Sets the skill's ranks and charges their points from *points (twice for a skill that is
// not a class skill); inPlace gives back the points of the old ranks; half = HALF_RANK adds a
// half rank for one more point.
void ChangeSkill(Character* character, int32_t* points, int32_t ranks, int32_t skill,
                 int32_t oldRanks, int32_t inPlace, int32_t half);
// Raises the skill: ranks when addRanks is set; else bonusType SYNERGY_BONUS the synergy,
// PLAIN_BONUS the plain bonus, 0 and above a typed bonus on its SkillBoost. A skill the
// character lacks is appended.
void BoostSkill(Character* character, int32_t skill, int32_t amount, int32_t addRanks,
                int32_t bonusType, const char* source);

// SkillHalf of a slot with a pending half rank.
constexpr int32_t HALF_RANK = 5;
// Bonus types of BoostSkill that are no bonus type record.
constexpr int32_t SYNERGY_BONUS = -2;
constexpr int32_t PLAIN_BONUS = -1;

// --- The creation driver and the later changes ---

// Makes the character from its record; Record and Context must be set. skipReproduction (a
// companion, the class part of a mixed creature) leaves the record alone: no BeginReproduction,
// no replay of console orders, no EndReproduction, and the script registers run on.
void CreateCharacter(Character* character, int32_t skipReproduction);
// Characters and mixed creatures take class levels; a plain monster has none to raise, and a
// mindless creature (no Intelligence) or one of animal wits (below this) can take none by the
// rules.
constexpr int32_t LEAST_CLASS_INTELLIGENCE = 3;
bool CanTakeClassLevels(const Character* character);
// Adds count class levels (0: asks, or takes 1) and records the order unless replaying; a
// creature that cannot take class levels, and a character whose class levels would pass
// MAX_CHARACTER_LEVEL, get nothing. The caller recomputes the final values. Returns 0.
int32_t AddLevels(Character* character, int32_t count, int32_t replaying);
// key '*' (a monster grows one size), '+' (one hit die more) or '-' (one hit die less: the last
// one '+' added goes with all it brought); records the order unless replaying. A key that
// would change nothing (any on a character, smallest or largest hit dice, largest size) or fill
// one of the monster's lists is refused with a message at the keyboard and not recorded.
void ChangeHD(Character* character, int32_t key, int32_t replaying);
// Appends a change to the record with the mode flags as they stand and returns 1; nothing, and
// 1, when replaying. A full order list refuses the change with a message: 0.
int32_t RecordConsoleOrder(Character* character, int32_t order, int32_t argument,
                           int32_t replaying);
// Replays every order of the character's record, then recomputes its final values.
void ReplayConsoleOrders(Character* character);

// The most class levels a character can have.
constexpr int32_t MAX_CHARACTER_LEVEL = 50;

// --- The stages of a creation ---
// Each stage lives in the file of its rule family; a stage that is not built yet leaves the
// character unchanged.

// generator/attributes.cpp: scores, race, base values and hit points.
// Each modifier from its score; 0 for an absent attribute.
void CalcModifiers(Character* character);
// Base attack, base saves, epic bonuses, attacks and the attribute parts.
void CalcBaseValues(Character* character);
void RollAttributes(Character* character, int32_t diceMethod);
// Places the rolled scores on the attributes by the priorities of the profile or first class.
void ArrangeAttributes(Character* character);
// Hit points for the levels above oldLevels (per class slot; none: all levels).
void RollHitPoints(Character* character, const int32_t* oldLevels);
// One attribute point per four levels, from the level on.
void IncreaseAttributes(Character* character, int32_t fromLevel);
// A main race becomes Race; a subrace becomes SubRace, and its parent Race.
void SetRace(Character* character, int32_t race);
void ChooseRace(Character* character);
void ApplyRaceMods(Character* character);
// The Intelligence modifier that the race's modifiers will leave, while the classes are chosen.
int32_t IntelligenceModifierAfterRace(const Character* character);
void RunRaceScripts(Character* character);
void RunClassScripts(Character* character);
void BuyInherentBonuses(Character* character);

// generator/classes.cpp: profiles, classes and templates.
void ChooseProfile(Character* character);
// The class of the slot, chosen by weight, fit and requirements; -1 when no class weighs
// anything. outCount (when given) receives the classes of some weight before the requirement
// filters, minus 1. With requirementsHeld (levels added to a finished character) a class's
// ranks and feats must be held already; at creation they need only be reachable, since the
// skill and feat stages still follow.
int32_t RandClass(Character* character, int32_t diceMethod, int32_t slot, int32_t* outCount,
                  int32_t levelsLeft, int32_t requirementsHeld);
// Classes and levels; levelsGiven is 0 at creation, the class-level total reached so far when
// AddLevels asks for a new class.
void ChooseClasses(Character* character, int32_t diceMethod, int32_t levelsGiven);
// The most levels of the slot's class that may come before character level 21: a prestige
// class's levels above its tenth are epic levels. Never below 0.
int32_t PreEpicRoom(const Character* character, int32_t slot);

// generator/class_growth.cpp: what the classes bring to a finished character that gains levels.
// A class is new in slots from oldClassCount on, raised where its levels exceed oldLevels.
// The feature texts that WriteFeatureTexts gives the character as it stands, into texts.
void KeepFeatureTexts(Character* character, StringEx* texts);
// Replaces the feature texts kept before a change, where they stand in the notes as whole lines,
// by those the character gives now (appended when it had none); notes that no longer hold the
// old texts keep what they hold.
void RenewFeatureTexts(Character* character, const StringEx& before);
// A new class runs its GiveFeats once, with its counts, and takes the lores, hierophant
// abilities and arcana it brought, as at creation; a raised class gives the feats of its new
// levels only.
void GiveAddedClassFeats(Character* character, int32_t oldClassCount, const int32_t* oldLevels);
// A new class runs its effect script once, after the special abilities it brought (none were
// there before: specialAbilitiesBefore 0); a raised class's script figures grow by the
// difference its levels make.
void RunAddedClassScripts(Character* character, int32_t oldClassCount, const int32_t* oldLevels,
                          int32_t specialAbilitiesBefore);

// generator/monster_choice.cpp: the HG ranges of the monster variants and the monster choice.
// Added to the HG of a variant that cannot be, so that no wanted HG (0 to 50) reaches it.
constexpr int32_t IMPOSSIBLE_CR = 1024;
// The hit dice of a monster's step, and whether the monster has that step at all.
struct HitDiceRange {
  int32_t lowest, highest;
  bool impossible;
};
HitDiceRange HitDiceOfStep(int32_t monster, int32_t step);
// Whether the monster under the template has the mind to take class levels: Intelligence 3 or
// more, the template's change counted.
bool HasMindForClasses(const MonsterSource& m, const TemplateSource& t);
// The advancement rule: the HG that hdAdded hit dice add to a monster of a type that adds one HG
// per hdPerCR hit dice, rounded toward zero (so hit dice taken away count the same way), and 1
// more once its size is above the listed one and Large or larger.
int32_t AdvancementCR(int32_t hdPerCR, int32_t hdAdded, int32_t listedSize, int32_t size);
// The monster's size at hd hit dice: one step up past each of HDInc and HDInc2.
int32_t SizeAtHitDice(int32_t monster, int32_t hd);
// The HG that hd hit dice of that size add to the monster: by the advancement rule when its type
// has a rate, else (a MonsterTypes table without the column HDPerCR) 4 for every doubling of
// its listed hit dice and, above them, at least the number of the step that hd lie in.
int32_t MonsterAdvancementCR(int32_t monster, int32_t hd, int32_t size);
// The same at hd hit dice of the size they give.
int32_t HitDiceCR(int32_t monster, int32_t hd);
// The hit dice of the step at which a variant of HG variantCR (that of the step's lowest hit
// dice) has HG cr, the template's HG script seeing each hit dice; impossible when none has. The
// script runs on the character's scratch character; without a template none is needed.
HitDiceRange HitDiceGivingCR(Character* character, int32_t monster, int32_t step, int32_t tmpl,
                             int32_t variantCR, int32_t cr);
// What the monster's template's HG script adds when its hit dice go from old to new.
int32_t TemplateCRChange(Character* character, int32_t oldHD, int32_t newHD);
// With build: fills the rule database's MonsterCR table and returns 0. Otherwise the lowest HG
// of the variant (raised by a mixed creature's penalties when mixed is set), its highest in
// *high.
int32_t DetermineCR(int32_t monster, int32_t step, int32_t tmpl, int32_t* high, int32_t mixed,
                    int32_t build);
// The entries of a context's monster bounds, which the monster choice fills at its first use.
int32_t MonsterBoundsSize();
// Gives a context of the run a table of template shares, none of them worked out yet; it reads
// every monster record, so a context made while the database is guarded goes without one (its
// template HG scripts run each time). FreeTemplateShares frees the table, if any.
void CreateTemplateShares(CharContext* context);
void FreeTemplateShares(CharContext* context);
// 0 when a monster was set up, 1 when none fits the character's CR.
int32_t DetermineMonster(Character* character);
// Ends the creation at a dead end, naming the monster table, when it was loaded without
// records: a creation that must draw a monster finds none.
void RequireMonsters(Character* character);

// generator/template_rules.cpp: the rules templates bring by body, one row per template.
// Rows of natural armour by size, from Fine to the largest size row.
constexpr int32_t ARMOUR_SIZE_ROWS = 10;
struct TemplateRules {
  const char* name;
  bool mindless;              // no Intelligence, no spells, no class levels, one feat
  int32_t hitDicePerBaseDie;  // a zombie has two hit dice for each of the base creature's
  int32_t mostHitDice;        // the most hit dice of the templated creature; 0: no limit
  const int32_t* naturalArmour;  // by size, ARMOUR_SIZE_ROWS rows; none: the base creature's
  bool armourReplaces;           // the natural armour is instead of the base creature's
  bool clawsAndBite;             // two claws and a bite of its size
  int32_t hitDieStep;            // sides added to the hit die
  int32_t leastIntelligence;     // the base creature's Intelligence the template needs
};
// The template's row; a template without one (the empty one too) brings none of its rules.
const TemplateRules& RulesOfTemplate(const TemplateSource& t);
const TemplateRules& RulesOfTemplate(int32_t tmpl);
// The most hit dice of a base creature under the template.
int32_t MostBaseHitDice(int32_t tmpl);
// The hit dice of the monster's step that the template allows; impossible where it allows none.
HitDiceRange HitDiceOfVariant(int32_t monster, int32_t step, int32_t tmpl);

// generator/monster_setup.cpp: monster set-up, size and hit dice.
void SetMonster(Character* character);
void FinishMonster(Character* character);
// A speed in feet as the sheet's Range, in metres (30 feet are 9).
float RangeOfSpeed(int32_t feet);
// The speed, in metres, that the monster gets back when it takes off its listed armour (0 when
// that armour does not slow it).
float ListedArmourSlowing(const MonsterSource& monster);
// A mixed creature's listed skill total, which FinishMonster split, gains the amount where the
// split would have put it: first back from the malus of ranks below the least, then ranks up to
// the hit dice, the rest as a bonus.
void RaiseListedSkill(Character* character, int32_t slot, int32_t amount);
// Whether the monster's armour class still holds the armour and shield its listing wears: a
// skeleton's is its bones' alone.
bool WearsListedArmour(const Character* character);
// The base attack and base saves of the character's hit dice.
struct BaseValues {
  int32_t bab, ref, wil, zaeh;
};
BaseValues MonsterBaseValues(const Character* character);
// A mixed creature's base values recomputed from its classes gain those of its hit dice, and
// its attack the modifier of its size.
void AddHitDiceBaseValues(Character* character);
// The monster type whose rates a monster's hit dice follow for base attack, saves and skill
// points: the base creature's, whatever type a template gives, but an undead's for a skeleton
// or zombie.
int32_t HitDiceType(const Character* character);
// A half-dragon's or half-fiend's claws and bite, for a character: made anew from its melee
// attack and Strength at every recomputation, secondary beside a weapon it carries.
void SetCharacterNaturalAttacks(Character* character);
// Whether the monster is a skeleton or zombie.
bool HasMindlessTemplate(const Character* character);
// Whether the creature is a humanoid of one hit die or less whose class levels took the place
// of its hit die: it has no hit dice.
bool HitDiceReplacedByClasses(const Character* character);
// A zombie has two hit dice for each of the base creature's; every other monster one.
int32_t HitDicePerBaseHitDie(const Character* character);
// A natural attack row's share of the Strength modifier, in halves: a secondary attack takes
// half, a creature's only natural attack one and a half times, a row without damage none.
constexpr int32_t NO_STRENGTH = 0;
constexpr int32_t HALF_STRENGTH = 1;
constexpr int32_t FULL_STRENGTH = 2;
constexpr int32_t STRENGTH_AND_HALF = 3;
// The kind of a natural attack row listed as secondary.
constexpr int32_t SECONDARY_KIND = 1;
// What a row of the share adds to its damage for the modifier; a penalty counts in full.
int32_t StrengthPart(int32_t modifier, int32_t share);
// The manufactured weapon a monster's attack row names; -1 for a natural attack (a claw is
// listed among the weapons, without a price).
int32_t WeaponOfRow(const String& row);
// Every natural attack's damage follows the Strength modifier from old to new by its share.
void MoveNaturalDamage(Character* character, int32_t oldModifier, int32_t newModifier);
// Adds the first count changes to the present attributes; unless raw, the derived values too.
void ChangeAttributes(Character* character, const int32_t* changes, int32_t count, int32_t raw);
// Spellcasting classes from the monster's SpellChar list, each only for its spells.
void SetMonsterSpellChar(Character* character);
// One size up by the size table's row; nothing at the last row.
void IncreaseSize(Character* character);
// One size up for a finished monster, whose final figures are summed from their parts: the
// size's natural armour and the new size's modifiers go into those parts too.
void GrowSize(Character* character);
// One size down for a finished monster: what GrowSize gave, taken back.
void ShrinkSize(Character* character);
// Feats and skill points for the hit dice from oldHD to newHD; 0 per feat gives no feats.
void IncreaseHDFeatSkill(Character* character, int32_t oldHD, int32_t newHD,
                         int32_t skillPointsPerHD, int32_t hdPerFeat);
// Runs the scripts of the feat entries from `from` on, as a character's run, and gives back
// what they gave: a weapon feat works on the natural attack rows that its parameter names. The
// gains stay in the parts that the final values total, or, with intoTotals (a monster being
// made, whose listed figures are totals until FinishMonster splits them), go into the totals
// with the parts left as they were.
void RunDrawnFeatScripts(Character* character, int32_t from, int32_t intoTotals,
                         FeatGains* gains);
// Takes back the gains that RunDrawnFeatScripts left in the parts and the rows.
void TakeBackFeatGains(Character* character, const FeatGains& gains);

// generator/damage_dice.cpp: damage dice by size.
// The size table's row of a medium creature, the size that weapon records are made for.
constexpr int32_t MEDIUM_SIZE = 4;
// One size larger: 1W2, 1W3, 1W4, 1W6, 1W8, 2W6, 3W6, 4W6, 6W6, 8W6, 12W6 and on; 1W10, 2W8,
// 3W8, 4W8, 6W8 and on; 1W12 to 3W6, 2W4 to 2W6, 2W10 to 4W8; several other dice grow in count by the same
// progression; a single die of another kind stays.
void StepUpDamageDie(int32_t* dice, int32_t* die);
// One size smaller, by the weapon table's small column (1W2 to a flat 1, 2W6 to 1W10, 2W8 to
// 2W6); several other dice shrink in count; a single die not listed stays.
void StepDownDamageDie(int32_t* dice, int32_t* die);
// The dice that one step up made these (a size taken back): the hint where it is such, else
// the first of them, a single die before several; dice that no step makes stay.
void StepBackDamageDie(int32_t* dice, int32_t* die, int32_t hintDice, int32_t hintDie);
// A weapon's dice, made for a medium wielder, for a wielder steps sizes larger (below 0
// smaller).
void ResizeWeaponDamage(EquipSlot* slot, int32_t steps);
// The same for any dice: a monk's unarmed blow, made for a medium body.
void ResizeDamageDice(int32_t* dice, int32_t* die, int32_t steps);

// generator/mixed.cpp: the class part of a mixed creature, built and merged.
void CreateMixedChar(Character* monster);
// Adds a skill entry: an entry of that skill gets the ranks, boost and malus added, and a half
// rank completes a pending half or becomes pending; a new entry takes the values as given.
void MergeSkill(Character* character, int32_t skill, int32_t ranks, int32_t half, int32_t boost,
                int32_t malus);
// The class part of a creature with monster hit dice: its first class level is no first hit
// die, so it gets neither the die's maximum nor four times the skill points.
bool FollowsMonsterHitDice(const Character* character);

// generator/feats.cpp: the feat list's set-up and its clean-up after a creation.
void SetFeatTypeMinimums(Character* character);
void CollectRequiredSkills(Character* character);
// Runs the GiveFeats scripts of the classes, the race and the subrace; counter counts the
// feats they give.
void RunClassFeatScripts(Character* character, int32_t* counter);
void RemoveDuplicateFeats(Character* character);
void ReArrangeFeats(Character* character);

// generator/feat_choice.cpp: feat counts, feat choice and feat scripts. oldLevels and
// oldPreEpicLevels are none at creation, the class levels before AddLevels afterwards.
void CalculateFeats(Character* character, const int32_t* oldLevels,
                    const int32_t* oldPreEpicLevels);
// After added levels: the feats that the domains from firstDomain on give, as at creation.
void GiveAddedDomainFeats(Character* character, int32_t firstDomain);
// Fills the entries from *start up to FeatCount - 1 by weighted choice and sets *start to
// FeatCount. modifiers: per feat record, added per level to the weights; bonus set: the
// class's bonus feats (its weights and feat types); epic 1: the epic feats.
void DoFeats(Character* character, const int32_t* modifiers, int32_t cls, int32_t bonus,
             int32_t* start, int32_t epic);
// Watches the feat choice: when set, called with each feat that the weighted or the uniform
// draw has taken, while the character stands as it did at the choice. Tests set it; the
// program never does.
extern void (*FeatChoiceWatch)(Character* character, int32_t slot);
// Watches the free entries: when set, called with every entry that DoFeats fills, by a class
// feat, a proficiency or a choice. Tests set it; the program never does.
extern void (*FeatSlotWatch)(Character* character, int32_t slot);
// The free feat entries that a creation gives at least to the character's level, race and
// classes with their levels so far: general, human, class bonus and epic feats.
int32_t FeatEntriesAtLeast(const Character* character);
// The bonus feats a class's BonusFeats list gives at the class level.
int32_t CountLevelListEntries(const String* list, int32_t level);
void ChooseFeatSkills(Character* character, int32_t from);
void RunFeatScripts(Character* character, int32_t from);
// The script and text of the feat entry alone, without the proficiency penalties.
void RunFeatScript(Character* character, int32_t slot);

// generator/skills.cpp: skill points spent (oldLevels: none at creation, the class levels
// before AddLevels afterwards), synergies, totals and the sheet order.
// MonsterSkillMode as oldLevels: a monster's SkillPoints, set by SetMonster, are spent.
void CalculateSkills(Character* character, const int32_t* oldLevels);
extern const int32_t MonsterSkillMode[1];
// While the classes are chosen at creation: the skill points that the character will have at
// least, with the class cls taking the levels still to give, pay for the ranks that its classes
// and cls require.
bool RequiredRanksAffordable(const Character* character, int32_t cls, int32_t levelsLeft);
// Spends points on the skills held, each up to its maximum; what remains is lost.
void SpendOnSkills(Character* character, int32_t points);
void DoSynergies(Character* character);
void FinishSkills(Character* character);
// Hide moves by the size modifier: 4 for every size step from medium, up for a smaller body
// and down for a larger one; steps is the change of size. Only a creature that holds the skill
// has it moved.
void MoveHideWithSize(Character* character, int32_t steps);
void ReArrangeSkills(Character* character);

// generator/spells.cpp: domains, schools, spells per day and the chosen spells.
void DoDomainsSpecial(Character* character);
void CalculateSpellCount(Character* character);
void CalculateSpells(Character* character);
// After added levels: the domains of the classes new since oldClassCount, besides those held.
void DoAddedDomains(Character* character, int32_t oldClassCount);
// After added levels: the counts anew, and spells for the entries they add.
void CalculateAddedSpells(Character* character);

// generator/specials.cpp: class specials, psionics and feature texts.
void DoArcanas(Character* character);
// Called by RunClassScripts before the class scripts run.
void DoSpecialAbilities(Character* character);
void DoLores(Character* character);
void DoHierophantAbilities(Character* character);
void DoPowers(Character* character);
void DoCrystal(Character* character);
void WriteFeatureTexts(Character* character);

// generator/companions.cpp: familiar, animal companions, mount and servant.
void DoCompanions(Character* character);
// What the class scripts grant towards each kind of companion (the master's level for it).
struct CompanionGrants {
  int32_t familiar;
  int32_t animalCompanion;
  int32_t mount;
  int32_t servant;
};
void KeepCompanionGrants(const Character* character, CompanionGrants* grants);
// After added levels: a kind of companion that the classes grant now and did not before is
// made as at creation; one granted before stays as it is (or absent, as it was decided).
void DoAddedCompanions(Character* character, const CompanionGrants& before);
// The most hit dice a mount or servant gains over its monster's, with a master at
// MAX_CHARACTER_LEVEL.
int32_t MostCompanionGain();
// The companion's base saves and epic save raised to its master's, its save totals with them.
void SyncSaves(const Character* master, Character* companion);
// The companions' saves and figures kept at least at their master's.
void SyncCompanions(Character* character);
// Strength up by n: the natural attacks gain the change of the modifier.
void RaiseStrength(Character* creature, int32_t n);

// generator/weapons.cpp: attack style and weapons.
// Attack styles (AttackStyle, AttackStyle2); the count is ATTACK_STYLE_COUNT.
constexpr int32_t ATTACK_STYLE_NONE = 0;
constexpr int32_t ATTACK_STYLE_SHIELD = 1;
constexpr int32_t ATTACK_STYLE_TWO_WEAPONS = 2;
constexpr int32_t ATTACK_STYLE_TWO_HANDED = 3;
constexpr int32_t ATTACK_STYLE_RANGED = 4;
// Room for the longest style name and its NUL.
constexpr int32_t ATTACK_STYLE_NAME_SIZE = 32;
// Weapon kinds a purchase looks for (an equipment record's AttackType); a two-handed weapon is
// a one-handed one of the next size.
constexpr int32_t KIND_ONE_HANDED = 1;
constexpr int32_t KIND_DOUBLE = 2;
constexpr int32_t KIND_TWO_HANDED = 3;
constexpr int32_t KIND_RANGED = 4;
// NoEq of a main class: fights with its fists by choice, or wears a robe or bracers instead
// of armour.
constexpr int32_t NOEQ_UNARMED = 1;
constexpr int32_t NOEQ_ARCANE = 2;
// Weapon groups (SpecialType, ForceWeaponType): bows, crossbows (no strength on damage), and
// thrown weapons with the sling, the only one of them that fires ammunition.
constexpr int32_t GROUP_BOW = 2;
constexpr int32_t GROUP_CROSSBOW = 3;
constexpr int32_t GROUP_THROWN = 4;
// What a class with a natural enhancement of the item's weapon group does with the item's
// enhancement: drops it, keeps one point and turns the rest into effect points, or keeps it.
constexpr int32_t NATURAL_CLASS_HANDLES = 0;
constexpr int32_t NATURAL_ONE_AND_EFFECTS = 1;
constexpr int32_t NATURAL_KEEP = 2;
// The price of masterwork quality, which every enhanced weapon, armour or shield has.
constexpr int32_t MASTERWORK_WEAPON_PRICE = 300;
constexpr int32_t MASTERWORK_ARMOUR_PRICE = 150;
// The masterwork price of the slot's weapon, armour or shield: a double weapon's is that of
// both its heads.
int32_t MasterworkPrice(const EquipSlot& slot);
// Weights and prices are multiplied in 64 bits: the product, or the nearest end of that range
// when it lies outside; a weight is then held between 0 and MAX_WEIGHT.
int64_t SaturatingProduct(int64_t a, int64_t b);
int32_t CappedWeight(int64_t weight);
// The record of the class with the most levels, the first of equal ones.
const CharSource& MainClass(const Character* character);
// Copies the style's name into the buffer (ATTACK_STYLE_NAME_SIZE bytes) and returns it; an
// unknown style has an empty name.
char* AttackStyleName(int32_t style, char* buffer);
void ChooseAttackStyle(Character* character);
void GenerateEquipment(Character* character);
// Empties the slot and fills it from the equipment record; with pay, the item's price is paid.
void FillEquipSlot(Character* character, int32_t item, int32_t slot, int32_t pay);
// Gives a bought weapon, armour or shield its enhancement and masterwork quality; non-zero
// when the slot became a specific item instead.
int32_t BuyEnhancement(Character* character, int32_t slot, int32_t masterworkPrice,
                       int32_t weapon, int32_t divisor);
// Pays from the money left; a shortfall raises the character's total value instead, so a
// purchase never fails for money. Both stay within 32 bits.
void PayMoney(Character* character, int64_t amount);
// Applies a NATURAL_ mode to the slot's enhancement and keeps the result in KeptEnh.
void TakeNaturalEnhancement(EquipSlot* slot, int32_t mode);
// The attack penalties of one of two weapons; a light second weapon (its record's Size below 0)
// also relieves the first.
void ApplyTwoWeaponPenalties(EquipSlot* first, EquipSlot* weapon, bool second);

// generator/effects.cpp: magic effects and specific items.
// The price of an enhancement item's enhancement and effect points together, without the part
// of an effect's own price that its points do not cover.
int64_t EnhancementPrice(int32_t equipType, int64_t points);
// Chooses, prices and applies the effects of the slot; the wanted effect points stand in its
// EffectCount. False when no try fitted the money left: a weapon, armour or shield then stays
// without magic, and a wondrous item is not to be bought.
bool DoEffects2(Character* character, int32_t slot);
// The item in slot EquipCount becomes a protection item or gets its effects; false when its
// effects were not bought.
bool AddItemEffects(Character* character);
// The first ranged weapon, which fires the ammunition; none without one.
EquipSlot* RangedWeapon(Character* character);
// The ammunition that fits the first ranged weapon; arrows without one.
int32_t AmmunitionFor(Character* character);
void ApplyItemEffects(EquipSlot* slot, Character* character);
// 1 when the slot became a specific magic item, else 0.
int32_t GenerateEquipmentEnhencement(Character* character, int32_t slot);
void ApplySpecificItem(Character* character, int32_t slot);
// Applies the (skill, bonus type, amount) triples of a SkillBoost code; none applies nothing.
void ApplySkillBoost(Character* character, const int32_t* code);
void ApplyItemSkillBoosts(Character* character);
// Sends text that the item's script wrote to the character's text field for that item.
void RouteItemText(EquipSlot* slot, Character* character, const char* text);

// generator/armour.cpp: armour, shields, ammunition and materials.
// The steps of GenerateEquipment after the weapons; weaponDivisor is the enhancement divisor
// drawn for the last weapon bought (1 without one).
void BuyArmourAndItems(Character* character, int32_t weaponDivisor);
// AC bracers of the bonus (at most +8, lowered to what the money left pays) in the slot, paid and
// added to the character's AC; false, with the slot untouched, when no bonus is left.
bool GiveACBracers(Character* character, EquipSlot* slot, int32_t bonus);
// Medium and heavy armour slow every race but dwarves.
void SlowInArmour(Character* character, const EquipSlot* slot);
// The special materials of a weapon, armour or shield, each bought only when the money is
// there (mithril always under ChooseAll).
void BuyMithril(Character* character, EquipSlot* slot);
void BuyAdamantine(Character* character, EquipSlot* slot);

// generator/wondrous.cpp: wondrous items and the scripts of all items.
// A wondrous item, and a robe or bracers instead of armour, come more often with the level:
// trunc(sqrt(10 * level)) against draws up to LEVEL_MARK_TOP, so from level 20 on all but the
// top draw.
constexpr int32_t LEVEL_MARK_TOP = 14;
int32_t LevelMark(int32_t level);
// The nine kinds in order; bracersTaken (AC bracers from the armour menu) keeps gloves and
// bracers away.
void BuyWondrousItems(Character* character, int32_t bracersTaken);
// Perhaps adds a wondrous item of the equipment record of that name: present on a coin toss
// while the character has more than Money / divisor left, else when all rolls stay below its
// level's mark.
void AddWondrousItem(Character* character, int32_t divisor, int32_t rolls, const char* name,
                     int32_t type);
void RunEquipmentScripts(Character* character);

// What armour-typed bonuses (bracers, effects) add to the armour class outside the armour
// worn: counted in AC, shown with the armour bonus.
int32_t ArmourBonusOutsideArmour(const Character* character);
// The attack of the first hand's weapon of a pair when it is wielded alone, for a character
// without Two-Weapon Fighting, whose two-weapon rows hide it; NO_SINGLE_ATTACK otherwise.
constexpr int32_t NO_SINGLE_ATTACK = INT32_MIN;
int32_t SingleWeaponAttack(const Character* character, const EquipSlot* first);

// generator/final_values.cpp: the final figures.
// The first figures of CalculateFinalValues, for a monster.
void InitFinalValues(Character* character);
// Totals attacks, damage, armour class, saves and hit points from their parts; final set
// (once, at the end of a creation) also buys potions and marks the treasure, while final clear
// recomputes the totals only and gives the same figures however often it runs.
void CalculateFinalValues(Character* character, int32_t final);
// The check penalty of an item as worn: masterwork armour and shields lower it by 1.
int32_t CheckPenalty(const EquipSlot& item);
// What the armour and shields worn without their proficiency take from every attack: their
// check penalties together.
int32_t NonProficientArmourPenalty(const Character* character);
// Healing potions bought from the money left, noted in Notes.
void BuyPotions(Character* character);
// Marks items as treasure, in random order, while their worth stays below what is left of
// TreasureBudget; TreasureLeft keeps the rest.
void DoFinalVals(Character* character);

// generator/treasure.cpp: treasure.
// given 0 draws the HG and the value; 1 takes Level as the HG and Money and MoneyLeft.
void CreateTreasure(Character* character, int32_t given);
// The number of items of a treasure; never more than a character has slots.
int32_t TreasureItemCount(Character* character);
// A monster without items gets magic items bought from its treasure's coin.
void MonsterTreasureItems(Character* character);
// Trade goods bought from the treasure's coin.
void InsertTreasure(Character* character);
// Every item's Value becomes its full value, and SaleValue what the treasure brings when sold.
void ComputeSaleValue(Character* character);

// --- Enhancement ---

// An enhancement bonus from 0 to 6 for the level, peaking at level / 4; 6 (an artifact)
// stays rare below level 21.
int32_t ChooseEnhancement(IsaacState* state, int32_t level, int32_t ask);

}  // namespace ZUV_RT
