// The character record that every creation stage fills, its items, its typed bonuses and the
// per-thread creation context. The records are handed between the five runtimes (the
// consistency check, the debug replay of a failed character), so they are defined once,
// outside every runtime namespace; the routines that work on them are runtime code.
#pragma once
#include <cstdint>

#include "base/string.h"
#include "random/record_types.h"
#include "ruledb/records.h"

struct IsaacState;

// Fixed capacities of a character's lists (MAX_CLASSES with the record's presets); a full list
// ends the program with its message.
constexpr int32_t MAX_FEATS = 512;
constexpr int32_t MAX_SKILLS = 512;
constexpr int32_t MAX_EQUIP = 128;
constexpr int32_t MAX_DOMAINS = 16;  // one entry stays -1, so at most 15 are used
constexpr int32_t MAX_EFFECTS = 24;

// Monster variants offered by the monster choice, natural attack lines, spell levels 0 to 9,
// chosen spells per spell level, feat types with a minimum, the power attributes with a DC (0
// to 5; the entry after them is PsiDC).
constexpr int32_t MAX_VARIANTS = 32;
constexpr int32_t MAX_NATURAL_ATTACKS = 6;
constexpr int32_t SPELL_LEVELS = 10;
constexpr int32_t MAX_CHOSEN_SPELLS = 10;
constexpr int32_t FEAT_TYPES = 5;
constexpr int32_t DISCIPLINES = 6;

// The context's text buffers: one line of text, and one manual prompt (a list of choices).
constexpr int32_t CONTEXT_LINE_SIZE = 1024;
constexpr int32_t CONTEXT_PROMPT_SIZE = 65536;

// Feat parameters besides the indexes: the feat applies to every choice, or to none.
constexpr int32_t PARAM_ALL = -1;
constexpr int32_t PARAM_NONE = -2;

// MaxDex of a character whose armour sets no limit.
constexpr int32_t NO_DEX_LIMIT = 1024;

// OwnItemCount until the creation has counted the creature's own items: every slot so far is
// its own, since treasure comes after.
constexpr int32_t OWN_ITEMS_UNCOUNTED = -1;

// The hit dice that '+' adds in the result menu and '-' takes back, and the skill raises they
// keep: the shipped monsters gain at most 287 hit dice up to their largest, and a hit die
// raises only skill slots that hold ranks, a handful on a monster.
constexpr int32_t MAX_ADDED_HIT_DICE = 512;
constexpr int32_t MAX_SKILL_RAISES = 4096;

// What the scripts of feats gave a monster: the parts of its saves, initiative, armour class
// and hit points, its attacks of opportunity, spell penetration, power points and crystals, the
// attack and damage of each natural attack row, and its unarmed blow as it was before them.
struct FeatGains {
  int32_t ref, wil, zaeh, init, ac, hitPoints, opportunity, beatMR, powerPoints, crystals;
  int32_t attack[MAX_NATURAL_ATTACKS];
  int32_t damage[MAX_NATURAL_ATTACKS];
  int32_t unarmedBefore[2];
};

// What one hit die added by '+' brought, so that '-' takes exactly that away: the lengths of
// the feat and skill lists and the feat counters before it (a skill it takes to 5 ranks adds
// the slots of its synergies), its hit points with the Constitution modifier they were rolled
// with, its first entry in the character's list of skill raises, and what its feats' scripts
// gave, their texts among the notes after the notes' length before it.
struct AddedHitDie {
  int32_t featCount;
  int32_t skillCount;
  int32_t inborn;
  int32_t featTypeMin[FEAT_TYPES];
  int32_t hitPoints;
  int32_t conModifier;
  int32_t skillRaisesFrom;
  FeatGains gains;
  int32_t notesLength;
};

// Ranks and the bonus that an added hit die (its skill points and its feats) put into one skill
// slot.
struct SkillRaise {
  int16_t slot;
  int16_t ranks;
  int16_t boost;
};

// Sizes of the per-thread context arrays, one entry per record of their lists.
class Character;

// Effects of graded abilities (of which an item takes one per family) and abilities that add to
// the armour class.
constexpr int32_t GRADED_EFFECTS = 19;
constexpr int32_t ARMOUR_CLASS_EFFECTS = 2;

// The lists of effects an item may be offered: one per EquipType up to the vest, and one for
// ranged weapons.
constexpr int32_t EFFECT_LISTS = 15;

// An effect that a list's items may be offered, as far as the rule data tells: its record, the
// level a character needs for it, its weight in the list's column, the factor of its points and
// price, and the product of the two, which is a treasure's weight for it.
struct EffectCandidate {
  int32_t record;
  int32_t level;
  int32_t column;
  int32_t price;
  int32_t treasureWeight;
};

// The effect records of the graded abilities and of the armour-class abilities (-1 for one the
// list lacks), and the span of the graded ones' records, outside which an effect is in no
// family; found is 0 until they are looked up.
struct EffectRecords {
  int32_t family[GRADED_EFFECTS];
  int32_t armourClass[ARMOUR_CLASS_EFFECTS];
  int32_t firstMember, lastMember;
  int32_t found;
};

// The per-thread creation context. The context that CreateCharContext built owns its arrays
// and scratch objects; the copy inside every Character owns nothing.
struct CharContext {
  uint8_t* EffectDone;     // per effect record
  int32_t* AgainDep;       // per feat record
  uint8_t* FeatNotAgain;   // per feat record
  uint8_t* ClassSkills;    // per skill record: 0 absent, 1 cross-class, 2 class, 3 favoured
  uint16_t* SpecialCount;  // per special record
  // Scratch of the feat and skill stages, so that their choices allocate nothing: the feat
  // stage's weight modifiers, its base weights and a working copy per slot (per feat record),
  // the weights of one parameter or skill choice (per equipment, school or skill record,
  // whichever list is longest) and the skill stage's choice flags (per skill record).
  int32_t* FeatModifiers;
  int32_t* FeatWeights;
  int32_t* FeatWorkWeights;
  int32_t* ChoiceWeights;
  uint8_t* SkillChoice;
  // Two weight arrays of one stage's choice over any list but the feats (races, classes,
  // profiles, spells, specials, powers, items, monsters...), one entry per record of the
  // longest of them; a stage holds them only while it calls no other stage that uses them.
  int32_t* StageWeights;
  int32_t* StageWeights2;
  // The spells on the lists of one caster slot by level (per spell level and spell record), so
  // that weighing a spell level walks that level's only.
  int32_t* SlotSpells;
  // The effect stage's weights of one pick and the base weights every retry starts from (per
  // effect record), the effects of a base weight other than 0 in record order and those whose
  // weight a try took away (room for every effect record in each), and the weights of a
  // specific-item choice (per specific item).
  int32_t* EffectWeights;
  int32_t* EffectBaseWeights;
  int32_t* EffectsOffered;
  int32_t* EffectsTaken;
  // Looked up by a character's first item, in its copy of the context, which lives no longer
  // than the rule data it was made for.
  EffectRecords Effects;
  // The candidates of every list (room for every effect record in each) and where each list
  // begins (one entry more than lists), found by the thread's first item: the first entry is
  // -1 until then.
  EffectCandidate* EffectCandidates;
  int32_t* EffectCandidateStarts;
  int32_t* SpecificWeights;
  // The monster choice's weights: one per monster record, then one per monster type.
  int32_t* MonsterWeights;
  // The HG bounds of each monster's variants, taken from the MonsterCR table by the thread's
  // first monster choice.
  int32_t* MonsterBounds;
  // What a template's HG script adds to a monster's HG at some hit dice, worked out the first
  // time the thread asks: where each monster's shares begin (one entry more than monsters), and
  // the shares, per monster, per template that monsters take and per hit dice from 0 up.
  int64_t* TemplateShareStarts;
  int32_t* TemplateShares;
  // Room for the five per-record arrays above (EffectDone to SpecialCount), which a companion's
  // creation clears while its master still needs them.
  uint8_t* SavedArrays;
  char Line[CONTEXT_LINE_SIZE];
  char Prompt[CONTEXT_PROMPT_SIZE];
  Character* ScratchChar;  // the class part of a mixed creature is built on it
  CreationRecord* ScratchRecord;
  IsaacState* Isaac;
  // The character on which template HG scripts run; one per thread, so that no two creating
  // threads write the same record.
  Character* TemplateChar;
};

// One item of a character.
class EquipSlot {
 public:
  int32_t Item;  // equipment index
  int32_t EquipType;
  int32_t Enhencement;
  int32_t Effects[MAX_EFFECTS];
  int32_t EffectMult[MAX_EFFECTS];
  StringEx EffectParam[MAX_EFFECTS];
  int32_t EffectCount;
  int32_t PointsUsed;
  int32_t FreePoints;
  int32_t Damage1, Damage2, Damage3;
  int32_t Size, Type;
  int32_t Critical;
  int32_t Critical1;
  int32_t Critical2;
  int32_t CriticalBonus;
  int32_t eAttackType;
  int32_t eFinesse;  // not 0: Weapon Finesse serves the weapon
  int32_t EqAC, EqMaxDex, eMalus, eSpellFailure;
  int32_t Metal;
  int32_t eAttackBonus, eAttackBonusA;
  int32_t eTwoWeapon, eTwoWeaponSecond;
  int32_t TwoHanded;
  int32_t MaxStr;
  int32_t Primary, Secondary;
  int32_t Value;
  int32_t PricePaid;
  int32_t Adamantine, Mithril, Mercury, Masterwork;
  int32_t WithShield;
  int32_t Treasure;
  int32_t KeptEnh;
  StringEx Description;
  int32_t Specific;
  int32_t AttackTotal, MalusTotal, DamageTotal;

  // Every number zero, every text empty.
  EquipSlot();
  EquipSlot(const EquipSlot&) = delete;
  EquipSlot& operator=(const EquipSlot&) = delete;
  // Sets every number to zero and empties every text.
  void Clear();
  // Takes the other slot's numbers and texts, which change owners; that slot is left empty.
  void MoveFrom(EquipSlot* from);
};

// One typed bonus of a character. Target is the byte offset of the int field in the Character
// that the bonus went to; the chain owns its rest.
class BonusNode {
 public:
  int32_t Target;
  int32_t Amount;
  int32_t BonusType;
  StringEx Source;
  BonusNode* Next;

  BonusNode(int32_t target, int32_t amount, int32_t bonusType, const char* source);
  BonusNode(const BonusNode&) = delete;
  BonusNode& operator=(const BonusNode&) = delete;
  ~BonusNode();
};

// One generated character, monster, mixed creature or treasure. Fixed arrays only: a creation
// resets it in place and allocates nothing but texts and bonus nodes. It is a few hundred KB,
// so it lives on the heap, never on a thread's stack.
class Character {
 public:
  CreationRecord* Record;
  BonusNode* Bonuses;
  int32_t VariantCount;
  int32_t VariantHDStep[MAX_VARIANTS];
  int32_t VariantTemplate[MAX_VARIANTS];
  int32_t VariantCR[MAX_VARIANTS];
  int32_t UseProfile;
  int32_t ProfileBoost;
  int32_t Profile;
  int32_t IsMixed;
  int32_t ClassCR;
  int32_t Template;
  int32_t Region;
  int32_t NPCClasses;
  int64_t CreateTime;
  int64_t ClassPartTime;
  int32_t SheetTime;
  int32_t CR;
  int32_t ST, GE, KO, IN, WE, CH;
  int32_t MST, MGE, MKO, MIN, MWE, MCH;
  int32_t Absent[6];
  int32_t ClassCount;
  int32_t Classes[MAX_CLASSES];
  int32_t CasterOnly[MAX_CLASSES];
  int32_t ClericList[MAX_CLASSES];
  int32_t Level;
  int32_t HD;
  int32_t ClassLevels[MAX_CLASSES];
  int32_t PreEpicLevels[MAX_CLASSES];
  int32_t CasterLevels[MAX_CLASSES];
  int32_t HP;
  int32_t HPBonus;
  int32_t HPShown;
  int32_t BAB;
  int32_t SizeAttack;
  int32_t MeleeAttack, RangedAttack;
  int32_t MeleeAttr, RangedAttr;
  int32_t MeleeOther, RangedOther;
  int32_t EpicAttack, EpicSave;
  int32_t RWRef, RWWil, RWZaeh;
  int32_t RWRefBase, RWWilBase, RWZaehBase;
  int32_t RWRefAttr, RWWilAttr, RWZaehAttr;
  int32_t RWRefMage, RWWilMage, RWZaehMage;
  int32_t RWRefRest, RWWilRest, RWZaehRest;
  int32_t FeatCount;
  int32_t Feats[MAX_FEATS];
  int32_t FeatParams[MAX_FEATS];
  int32_t FeatMarks[MAX_FEATS];
  int32_t FeatTypeMin[FEAT_TYPES];
  int32_t AllProficiencies;
  int32_t Inborn;
  int32_t BonusFeatsUsed;
  int32_t BonusFeats;
  int32_t AttackStyle, AttackStyle2;
  int32_t Attacks, Attacks2, BonusAttacks, AttacksOpportunity, MonkAttacks;
  int32_t EquipCount;
  EquipSlot Equipment[MAX_EQUIP];
  int32_t SoldCount;
  int32_t OwnItemCount;
  int32_t RingMax;
  int32_t Thrown;
  int32_t Skills[MAX_SKILLS];
  int32_t SkillRanks[MAX_SKILLS];
  int32_t SkillHalf[MAX_SKILLS];
  int32_t SkillBoost[MAX_SKILLS];
  int32_t SkillSynergy[MAX_SKILLS];
  int32_t SkillMalus[MAX_SKILLS];
  int32_t SkillTotal[MAX_SKILLS];
  int32_t SkillCount;
  int32_t SkillPoints;
  int32_t RequiredRanks[MAX_SKILLS];
  int32_t BonusSkillPoints;
  int32_t BonusSkillPointsUsed;
  int32_t Race, SubRace;
  int32_t SpellsKnown[MAX_CLASSES][SPELL_LEVELS];
  int32_t SpellsChosen[MAX_CLASSES][SPELL_LEVELS][MAX_CHOSEN_SPELLS];
  int32_t SpellsPerDay[MAX_CLASSES][SPELL_LEVELS];
  int32_t SpellsChosenCount[MAX_CLASSES][SPELL_LEVELS];
  int32_t ExtraSpells[3];
  int32_t MaxSpellLevel;
  int32_t SpellFailure;
  int32_t MainCaster;
  int32_t Domains[MAX_DOMAINS];
  int32_t DomainCount;
  int32_t DomainSpells[SPELL_LEVELS];
  int32_t DomainSpellCount;
  int32_t Specialist;
  int32_t School;
  int32_t Forbidden[SCHOOL_SLOTS];
  int32_t SchoolDC[SCHOOL_SLOTS];
  int32_t ArcaneDC, DivineDC, GeneralDC;
  StringEx Notes;
  StringEx PrimaryText, SecondaryText, SecondWeaponText;
  int32_t ACTotal, ACArmor, ACShield, ACDex, ACSize;
  int32_t AC;
  int32_t MaxDex;
  int32_t ArmorMalus;
  float Range;
  int32_t MR, MRBonus, BeatMR;
  int32_t SpecialAbilities, Lores, Arcanas, HierophantAbilities;
  int32_t Initiative;
  int32_t Init;
  int32_t InitDex;
  // What a monster's initiative as made holds beyond its Dexterity and Init (its listed
  // initiative, a class part's), which the totals after a change keep; 0 for a character.
  int32_t InitListed;
  int32_t AttackMod, DmgMod;
  int32_t Money;
  int32_t MoneyLeft;
  int32_t TreasureBudget;
  int32_t TreasureLeft;
  int32_t SaleValue;
  int32_t Unarmed1, Unarmed2;
  // A mixed creature's unarmed blow as its class part made it, for a medium body: the dice that
  // a size taken back by '-' returns to (two sizes may grow into the same dice).
  int32_t MediumUnarmed1, MediumUnarmed2;
  int32_t PowerPoints;
  int32_t Discipline;
  int32_t DisciplineDC[DISCIPLINES];
  int32_t PsiDC;
  int32_t Crystals;
  int32_t CombatModes;
  int32_t IsMonster;
  int32_t Monster;
  int32_t MonsterType;
  int32_t NatAttack[MAX_NATURAL_ATTACKS];
  int32_t NatNumber[MAX_NATURAL_ATTACKS];
  int32_t NatAttRed[MAX_NATURAL_ATTACKS];
  int32_t NatDice[MAX_NATURAL_ATTACKS];
  int32_t NatDie[MAX_NATURAL_ATTACKS];
  int32_t NatDmgBonus[MAX_NATURAL_ATTACKS];
  int32_t NatKind[MAX_NATURAL_ATTACKS];
  int32_t NatStrength[MAX_NATURAL_ATTACKS];  // the row's share of the Strength modifier
  int32_t NatCount;
  int32_t Size;
  int32_t MonsterTWType;
  int32_t SizeShown;
  StringEx NatName[MAX_NATURAL_ATTACKS];
  int32_t Sneak, Evasion, Smite, Dex2AC, UncannyDodge, LowLightVision, DarkVision;
  int32_t ShareSpells, EmpathicLink, SpeakWithMaster;
  int32_t Concealment, LayOnHands, SacretDefense, PoisonUse, SurpremeCleave, TouchReach;
  int32_t SpellFailureTotal, ArmorMalusTotal, HPTotal, SR, AttacksTotal;
  int32_t ProtectionTaken, ProtectionDeclined;
  int32_t ClassLevel;
  int32_t* FeatCountOverride;
  uint8_t NoExecute;
  int32_t IsSubChar;
  // The six scores fixed in advance for this creation (the class part of a mixed creature), or
  // none. They live here, beside the record: a record's own PresetScores field is only a 32-bit
  // placeholder that stays 0, in memory and in every file. ResetCharacter keeps them.
  const int32_t* PresetScores;
  // The classes fixed in advance for this creation (their count is the record's
  // PresetClassCount), or none; kept here for the same reason. ResetCharacter keeps them.
  const int32_t* PresetClasses;
  Character* Master;
  int32_t IsCompanion;
  // A companion's own record, made for its creation and owned by it (a record that later
  // creations overwrite would leave it pointing at another creature's). ResetCharacter keeps it.
  CreationRecord* CompanionRecord;
  CharContext Context;
  int32_t Familiar;
  Character* FamiliarChar;
  int32_t AnimalCompanion;
  int32_t CompanionCount;
  Character* Companions;  // an array made by new[], CompanionCount entries
  int32_t Mount;
  Character* MountChar;
  int32_t Servant;
  Character* ServantChar;
  // Whether the character is treasure only, kept at the start of its creation: its record may
  // be a scratch record that a later creation overwrites.
  int32_t TreasureOnly;
  // The hit dice that '+' added in the result menu, the newest last, and their skill raises.
  // Added class levels reorder the feats and skills, so that AddLevels makes the hit dice the
  // creature's own and forgets them. The lists come last: only their counts are cleared, and
  // entries are read only below them, so a creation never writes the lists.
  int32_t AddedDiceCount;
  int32_t SkillRaiseCount;
  AddedHitDie AddedDice[MAX_ADDED_HIT_DICE];
  SkillRaise SkillRaises[MAX_SKILL_RAISES];

  // Texts and slots empty, no companions, no bonuses, no master; everything else is set by
  // ResetCharacter.
  Character();
  Character(const Character&) = delete;
  Character& operator=(const Character&) = delete;
  // Deletes the companions (recursively), the bonus chain, the texts and the slots.
  ~Character();

  // Deletes the four kinds of companion and leaves their pointers empty.
  void DeleteCompanions();
  // Deletes the companions and the bonus chain and empties every text, the slots' included.
  void ReleaseOwned();
  // Releases what the record owns and sets every other byte to zero, except the Context,
  // which the record keeps in place (it is large, and a copy would pass through the stack), and
  // the lists of added hit dice and skill raises, of which only the counts are set to zero.
  void ClearExceptContext();
};

// Destroys and frees one record made by new, or an array made by new[].
void DeleteCharacter(Character* character);
void DeleteCharacters(Character* characters);
void DeleteEquipSlot(EquipSlot* slot);
void DeleteBonusNode(BonusNode* node);

// The slots the creature wears or carries for its own use; its treasure is neither worn nor
// wielded.
inline int32_t OwnSlots(const Character* c) {
  return c->OwnItemCount == OWN_ITEMS_UNCOUNTED ? c->EquipCount : c->OwnItemCount;
}

// The byte offset of an int field inside the character; the field must lie in it.
int32_t FieldOffset(const Character* character, const int32_t* field);
// The field at a byte offset of FieldOffset.
int32_t* FieldAt(Character* character, int32_t offset);
