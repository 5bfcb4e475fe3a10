// The record types of the rule database. They are handed between all five runtimes and live in
// the fixed region that is dumped to a file and mapped back at the same address, so they are
// plain records outside every runtime namespace: no virtual calls, no std containers, and no
// pointers but to blocks of the logged allocator (texts, code blocks, compiled scripts, tables).
//
// A record's constructor makes every text empty and every owned code block absent and sets
// nothing else; its destructor frees exactly what it owns: its texts and its code blocks.
// Compiled scripts and per-class or per-race tables belong to the list, and FreeSource frees
// them. Every record begins with its Name, the key of the look-ups and of the build's traces.
#pragma once
#include <cstddef>
#include <cstdint>

#include "base/owned_ptr.h"
#include "base/string.h"

// The six attributes, Stärke to Charisma, in this order wherever a record holds one value each.
constexpr int32_t ATTRIBUTE_COUNT = 6;
constexpr int32_t STR = 0, DEX = 1, CON = 2, INT = 3, WIS = 4, CHA = 5;
// The schools a table may list: a character keeps a forbidden flag and a DC for each.
constexpr int32_t SCHOOL_SLOTS = 9;

// A code block (requirements, skills, synergies, skill bonuses, bonus feats, abilities): word 0
// counts the words that follow.
typedef OwnedPtr<int32_t> CodeBlock;

// A compiled script: a byte string of nodes and values, one block of the logged allocator.
typedef uint8_t* CompiledScript;

struct DomainSource {
  String Name;
};

struct RegionSource {
  String Name;
};

struct SchoolSource {
  String Name;
};

// The changes a monster undergoes when it grows from this size to the next one.
struct SizeSource {
  String Name;
  int32_t St;
  int32_t Ge;
  int32_t Ko;
  int32_t AC;
  int32_t SizeMod;
};

struct MonsterTypeSource {
  String Name;
  int32_t GA;
  int32_t RWRef;
  int32_t RWWil;
  int32_t RWZaeh;
  int32_t Mixed;
  int32_t MixedEq;
  int32_t Skills;
  int32_t Feats;
  // Hit dice added for each HG an advanced monster of the type gains.
  int32_t HDPerCR;
};

struct AbbilitySource {
  String Name;
  String Text;
  CompiledScript Script;
};

struct TemplateSource {
  String Name;
  CompiledScript CRScript;
  int32_t Mixed;
  String ForceType;   // list of monster type names
  String ForbitType;  // list of monster type names
  CompiledScript Script;
  int32_t AttrMod[ATTRIBUTE_COUNT];
  String NewType;
  String description;
};

struct SpezialSource {
  String Name;
  int32_t Type;
  int32_t SpellLevel;
  CompiledScript Script;
};

struct BonusSource {
  String Name;
  int32_t Stack;
};

struct PowerSource {
  String Name;
  int32_t Psion;
  int32_t PsychicW;
  int32_t Attribute;
};

struct CharSource {
  String Name;
  int32_t TW;
  int32_t Priorities[ATTRIBUTE_COUNT];  // columns St to Ch
  int32_t Probability;
  int32_t GAType;
  int32_t Ref;
  int32_t Wil;
  int32_t Zaeh;
  int32_t Attack;
  int32_t ForceAttack;
  int32_t Skills;
  int32_t Prest;
  int32_t MaxLvl;
  CompiledScript EffectScript;
  CompiledScript GiveFeats;
  int32_t SpellType;
  int32_t SpellType2;
  int32_t IncreaseSpellType;
  int32_t SpontanCast;     // bit 0 of the column
  int32_t SpontanConvert;  // the column divided by 2
  int32_t Domains;
  int32_t Specialize;
  int32_t PowerType;
  CodeBlock Req;
  CodeBlock SkillReq;
  CodeBlock FeatReq;
  String BonusFeatType;  // list of FeatType numbers
  String BonusFeats;     // list of levels, a pair "a b" where written "a:b"
  int32_t EpicFeats;
  int32_t SpellFailure;
  int32_t Effects;
  int32_t AttachClass;
  int32_t NoEq;
  int32_t PsiDisc;
  int32_t PsiCrys;
  int32_t ForceWeaponType;
  int32_t NaturalEnhence;
  int32_t NPC;
  int32_t SpellAttr;
  int32_t BonusClassSkills;
  int32_t ForceWeapon;
  int32_t NoMetal;
};

// A class's references to records of later lists, kept until they are resolved.
struct CharSourceText {
  String Derrive;
  String SkillReq;
  String Req;
  String CopySpells;
  String AttachClass;
  String ForceWeapon;
  String FeatReq;
};

// FeatSource::Dep: what a feat's parameter names.
constexpr int32_t DEP_NONE = 0;
constexpr int32_t DEP_WEAPON = 1;      // an equipment index
constexpr int32_t DEP_SCHOOL = 2;      // a school index
constexpr int32_t DEP_SKILL = 3;       // a skill index
constexpr int32_t DEP_DISCIPLINE = 4;  // an attribute index standing for a psionic discipline

// FeatSource::Multi: a feat held may come again never, only by chance, or as often as it likes.
constexpr int32_t MULTI_ONCE = 0;
constexpr int32_t MULTI_BY_CHANCE = 1;
constexpr int32_t MULTI_ALWAYS = 2;

// FeatSource::FeatType.
constexpr int32_t FEAT_TYPE_GENERAL = 0;
constexpr int32_t FEAT_TYPE_METAMAGIC = 1;
constexpr int32_t FEAT_TYPE_FIGHTER = 2;
constexpr int32_t FEAT_TYPE_METAPSIONIC = 3;
constexpr int32_t FEAT_TYPE_DIVINE = 4;

struct FeatSource {
  String Name;
  int32_t* Probability;  // the feat's weight for each class
  int32_t Multi;
  int32_t Epic;
  CodeBlock Req;
  int32_t DepFeat;  // the feat of the first PG requirement, -1 none
  CodeBlock SkillReq;
  int32_t Dep;
  CompiledScript EffectScript;
  int32_t AttackDep;
  int32_t FeatType;
  String Text;
  int32_t Inborn;
  int32_t* Rel;  // RelCount region indexes; none when RelCount is 0
  int32_t RelCount;
  int32_t Standard;
  int32_t Exclusive;
};

struct FeatSourceText {
  String Req;
  String SkillReq;
};

struct SkillSource {
  String Name;
  int32_t* Prob;  // per class: 0 not available, 1 cross-class, 2 class skill, 3 favoured
  int32_t Attr;
  CodeBlock Synergy;
  int32_t Untrained;
  int32_t ArmorMalus;
};

struct RaceSource {
  String Name;
  int32_t Prob;
  int32_t Size;
  int32_t AttackType;
  CompiledScript EffectScript;
  int32_t RaceMod[ATTRIBUTE_COUNT];
  int32_t Range;
  int32_t SubRace;  // the parent race, -1 for a main race
  int32_t HGMod;
  CompiledScript GiveFeats;
};

// The domains a spell can belong to (columns Domäne and Domäne2).
constexpr int32_t SPELL_DOMAINS = 2;

struct SpellSource {
  String Name;
  int32_t Probability;
  int32_t* ClassLevels;  // the spell's level on each class's list, -1 when not on it
  int32_t DomainCount;
  int32_t DomaeneL;
  int32_t Domaene[SPELL_DOMAINS];  // the first DomainCount are set
  int32_t Schule;
  int32_t Convert;
};

struct EffectSource {
  String Name;
  int32_t Weapon;
  int32_t Armor;
  int32_t Shield;
  int32_t Helmet;
  int32_t Gloves;
  int32_t Boots;
  int32_t Belt;
  int32_t Cloak;
  int32_t Ring;
  int32_t Amulet;
  int32_t Westment;
  int32_t Bracers;
  int32_t Fight;
  int32_t Mage;
  int32_t Shadow;
  int32_t Cleric;
  int32_t Multi;
  int32_t Cost;
  int32_t Cost2;
  CompiledScript EffectScript;
  CodeBlock SkillBoost;
  CompiledScript Variable;
  int32_t Ranged;
};

struct SpecificSource {
  String Name;
  int32_t On;  // the equipment record the item is made from
  int32_t Price;
  CompiledScript Script;
  CodeBlock SkillBoost;
  int32_t Fight;
  int32_t Mage;
  int32_t Shadow;
  int32_t Divine;
};

constexpr int32_t MAX_MONSTER_ATTACKS = 6;
constexpr int32_t MAX_MONSTER_FEATS = 6;
constexpr int32_t MAX_MONSTER_SKILLS = 7;

// A monster as a printed monster entry lists it: totals, not their parts.
struct MonsterSource {
  String Name;
  String description;
  int32_t CR;
  int32_t Type;  // monster type index
  int32_t Size;  // size index
  int32_t Epic;
  int32_t HD;
  int32_t HDT;  // sides of the hit die
  int32_t TP;
  int32_t Ref;
  int32_t Wil;
  int32_t Zaeh;
  int32_t Attributes[ATTRIBUTE_COUNT];  // columns St to Ch, 0 for an absent attribute
  int32_t AC;
  int32_t HDMin;  // hit dice for advancement; HDMin 0 or below: none
  int32_t HDMax;
  int32_t HDInc;
  int32_t HDInc2;
  int32_t Init;
  int32_t Speed;
  int32_t OrgMin;
  int32_t OrgMax;
  int32_t Mixed;
  int32_t Treasur;  // percent of the standard treasure
  int32_t Attack[MAX_MONSTER_ATTACKS];
  int32_t Number[MAX_MONSTER_ATTACKS];
  int32_t AttRed[MAX_MONSTER_ATTACKS];
  int32_t DmgA[MAX_MONSTER_ATTACKS];  // damage dice
  int32_t DmgB[MAX_MONSTER_ATTACKS];  // their sides
  int32_t DmgC[MAX_MONSTER_ATTACKS];  // damage bonus
  String AttackName[MAX_MONSTER_ATTACKS];
  int32_t AttackKind[MAX_MONSTER_ATTACKS];  // 0 primary to 3 quaternary
  int32_t AttackCount;
  int32_t Feat[MAX_MONSTER_FEATS];
  int32_t FeatCount;
  int32_t Skill[MAX_MONSTER_SKILLS];
  int32_t SkillRanks[MAX_MONSTER_SKILLS];
  int32_t SkillCount;
  // The spellcasting classes: a block of items, each a class name (alternatives joined by '|'),
  // a blank and a level, ended by a NUL, the list by an empty item; or a text beginning with
  // '0' for none.
  char* SpellChar;
  int32_t ClericSpells;
  CompiledScript Familiar;
  CodeBlock Abbilities;
  int32_t SpellResistance;  // from the description
  // The armour bonus of the armour and the shield the listed armour class holds, from the
  // description (0: none worn).
  int32_t WornArmour;
  int32_t WornShield;
  // What they cost, which the listed figures hold: the check penalty of each in the skills that
  // armour hinders, and the land speed without the armour where it slows (0: the listed speed).
  int32_t WornArmourPenalty;
  int32_t WornShieldPenalty;
  int32_t UnarmouredSpeed;
  int32_t NoWeapons;  // not 0: a body that wields no manufactured weapon (column "Waffenlos")
};

// EquipmentSource::EquipType of the kinds that the rules tell apart.
constexpr int32_t EQUIP_WEAPON = 0;
constexpr int32_t EQUIP_ARMOUR = 1;
constexpr int32_t EQUIP_SHIELD = 2;
constexpr int32_t EQUIP_RING = 3;
constexpr int32_t EQUIP_AMULET = 4;
constexpr int32_t EQUIP_CLOAK = 5;
constexpr int32_t EQUIP_GOODS = 10;  // trade goods, which are treasure only
constexpr int32_t EQUIP_AMMUNITION = 11;
constexpr int32_t EQUIP_BRACERS = 12;
constexpr int32_t EQUIP_VEST = 13;  // the last kind of item

struct EquipmentSource {
  String Name;
  int32_t EquipType;
  int32_t Damage1;
  int32_t Damage2;
  int32_t Damage3;  // no column: 0
  int32_t Size;
  int32_t Type;
  int32_t Critical;
  int32_t CriticalM;
  int32_t Critical2;  // no column: 0
  int32_t AttackType;
  int32_t* ClassProb;  // Weapons.txt: the weapon's weight for each class; none without a row
  int32_t* RaceProb;   // and for each counted race
  int32_t Prob;
  int32_t Armor;
  int32_t MaxDex;
  int32_t Malus;
  int32_t SpellF;
  int32_t Metal;
  int32_t SpecialType;  // Weapons.txt: the weapon group
  int32_t MinLevel;
  int32_t Rare;
  int32_t Price;
  CompiledScript Script;
  int32_t ForbidEffects;
  int32_t Amount;
  int32_t Finesse;  // Weapons.txt, column Finesse: not 0 when Weapon Finesse serves the weapon
};

// Attack styles, from 0 (no weapon) to 5 (natural weapons): the values a profile's AttackType
// may take.
constexpr int32_t ATTACK_STYLE_COUNT = 6;

// A profile's name and lists, as long as they may grow.
constexpr int32_t PROFILE_NAME_SIZE = 256;  // with its NUL
constexpr int32_t MAX_PROFILE_CLASSES = 32;
constexpr int32_t MAX_PROFILE_WEAPONS = 32;
constexpr int32_t MAX_PROFILE_FEATS = 128;
constexpr int32_t MAX_PROFILE_SKILLS = 64;
constexpr int32_t MAX_PROFILE_SPELLS = 256;
constexpr int32_t MAX_PROFILE_EFFECTS = 256;
constexpr int32_t MAX_PROFILE_SPECIALS = 128;

// A prepared character build, one section of Build/Profiles.txt. Plain data without a count
// word or constructors; made by the profile reader.
struct ProfileSource {
  char Name[PROFILE_NAME_SIZE];
  int32_t Classes[MAX_PROFILE_CLASSES][2];  // class index, levels (-1: all remaining)
  int32_t ClassCount;
  int32_t Weapons[MAX_PROFILE_WEAPONS];  // equipment indexes
  int32_t WeaponCount;
  int32_t Feats[MAX_PROFILE_FEATS];
  int32_t FeatCount;
  int32_t Skills[MAX_PROFILE_SKILLS][3];  // skill index, ranks, a second number
  int32_t SkillCount;
  int32_t Spells[MAX_PROFILE_SPELLS][2];  // spell index, how many
  int32_t SpellCount;
  int32_t Effects[MAX_PROFILE_EFFECTS];
  int32_t EffectCount;
  int32_t Specials[MAX_PROFILE_SPECIALS];
  int32_t SpecialCount;
  int32_t Armor;   // equipment index ("None": no armour)
  int32_t Shield;  // equipment index ("None": no shield)
  int32_t ArmorNumber;
  int32_t ShieldNumbers[2];
  int32_t AttackType[2];  // attack styles, primary and secondary
  int32_t Race;
  int32_t PreferedSchool;
  int32_t Attributes[ATTRIBUTE_COUNT];  // weights, St to Ch
  int32_t MinLevel;
};

// One loaded monster description, alive only while the descriptions are attached.
struct MonsterDescNode;

// Every record type of the lists; the dump's layout check takes their sizes from here.
#define ZUV_RECORD_TYPES(X)                                                                \
  X(DomainSource) X(RegionSource) X(SchoolSource) X(SizeSource) X(MonsterTypeSource)         \
  X(AbbilitySource) X(TemplateSource) X(SpezialSource) X(BonusSource) X(PowerSource)         \
  X(CharSource) X(FeatSource) X(SkillSource) X(RaceSource) X(SpellSource) X(EffectSource)    \
  X(SpecificSource) X(MonsterSource) X(EquipmentSource) X(ProfileSource)

// The build's traces and look-ups read a record's Name through its first field.
#define ZUV_NAME_FIRST(type) \
  static_assert(offsetof(type, Name) == 0, #type " must begin with Name");
ZUV_RECORD_TYPES(ZUV_NAME_FIRST)
#undef ZUV_NAME_FIRST

// Every field of every record type, in declaration order. The dump's layout fingerprint takes
// each field's offset and size from these lists, and ruledb/record_layout.h proves at compile
// time that each list names every field of its record: a field added, dropped or moved without
// its list fails the build instead of mapping another build's dump.
#define ZUV_FIELDS_DomainSource(F) F(Name)
#define ZUV_FIELDS_RegionSource(F) F(Name)
#define ZUV_FIELDS_SchoolSource(F) F(Name)
#define ZUV_FIELDS_SizeSource(F) F(Name) F(St) F(Ge) F(Ko) F(AC) F(SizeMod)
#define ZUV_FIELDS_MonsterTypeSource(F) F(Name) F(GA) F(RWRef) F(RWWil) F(RWZaeh) F(Mixed)        \
  F(MixedEq) F(Skills) F(Feats) F(HDPerCR)
#define ZUV_FIELDS_AbbilitySource(F) F(Name) F(Text) F(Script)
#define ZUV_FIELDS_TemplateSource(F) F(Name) F(CRScript) F(Mixed) F(ForceType) F(ForbitType)      \
  F(Script) F(AttrMod) F(NewType) F(description)
#define ZUV_FIELDS_SpezialSource(F) F(Name) F(Type) F(SpellLevel) F(Script)
#define ZUV_FIELDS_BonusSource(F) F(Name) F(Stack)
#define ZUV_FIELDS_PowerSource(F) F(Name) F(Psion) F(PsychicW) F(Attribute)
#define ZUV_FIELDS_CharSource(F) F(Name) F(TW) F(Priorities) F(Probability) F(GAType) F(Ref)      \
  F(Wil) F(Zaeh) F(Attack) F(ForceAttack) F(Skills) F(Prest) F(MaxLvl) F(EffectScript)            \
  F(GiveFeats) F(SpellType) F(SpellType2) F(IncreaseSpellType) F(SpontanCast) F(SpontanConvert)   \
  F(Domains) F(Specialize) F(PowerType) F(Req) F(SkillReq) F(FeatReq) F(BonusFeatType)            \
  F(BonusFeats) F(EpicFeats) F(SpellFailure) F(Effects) F(AttachClass) F(NoEq) F(PsiDisc)         \
  F(PsiCrys) F(ForceWeaponType) F(NaturalEnhence) F(NPC) F(SpellAttr) F(BonusClassSkills)         \
  F(ForceWeapon) F(NoMetal)
#define ZUV_FIELDS_FeatSource(F) F(Name) F(Probability) F(Multi) F(Epic) F(Req) F(DepFeat)        \
  F(SkillReq) F(Dep) F(EffectScript) F(AttackDep) F(FeatType) F(Text) F(Inborn) F(Rel)            \
  F(RelCount) F(Standard) F(Exclusive)
#define ZUV_FIELDS_SkillSource(F) F(Name) F(Prob) F(Attr) F(Synergy) F(Untrained) F(ArmorMalus)
#define ZUV_FIELDS_RaceSource(F) F(Name) F(Prob) F(Size) F(AttackType) F(EffectScript)            \
  F(RaceMod) F(Range) F(SubRace) F(HGMod) F(GiveFeats)
#define ZUV_FIELDS_SpellSource(F) F(Name) F(Probability) F(ClassLevels) F(DomainCount)            \
  F(DomaeneL) F(Domaene) F(Schule) F(Convert)
#define ZUV_FIELDS_EffectSource(F) F(Name) F(Weapon) F(Armor) F(Shield) F(Helmet) F(Gloves)       \
  F(Boots) F(Belt) F(Cloak) F(Ring) F(Amulet) F(Westment) F(Bracers) F(Fight) F(Mage) F(Shadow)   \
  F(Cleric) F(Multi) F(Cost) F(Cost2) F(EffectScript) F(SkillBoost) F(Variable) F(Ranged)
#define ZUV_FIELDS_SpecificSource(F) F(Name) F(On) F(Price) F(Script) F(SkillBoost) F(Fight)      \
  F(Mage) F(Shadow) F(Divine)
#define ZUV_FIELDS_MonsterSource(F) F(Name) F(description) F(CR) F(Type) F(Size) F(Epic) F(HD)    \
  F(HDT) F(TP) F(Ref) F(Wil) F(Zaeh) F(Attributes) F(AC) F(HDMin) F(HDMax) F(HDInc) F(HDInc2)     \
  F(Init) F(Speed) F(OrgMin) F(OrgMax) F(Mixed) F(Treasur) F(Attack) F(Number) F(AttRed) F(DmgA)  \
  F(DmgB) F(DmgC) F(AttackName) F(AttackKind) F(AttackCount) F(Feat) F(FeatCount) F(Skill)        \
  F(SkillRanks) F(SkillCount) F(SpellChar) F(ClericSpells) F(Familiar) F(Abbilities)              \
  F(SpellResistance) F(WornArmour) F(WornShield) F(WornArmourPenalty) F(WornShieldPenalty)        \
  F(UnarmouredSpeed) F(NoWeapons)
#define ZUV_FIELDS_EquipmentSource(F) F(Name) F(EquipType) F(Damage1) F(Damage2) F(Damage3)       \
  F(Size) F(Type) F(Critical) F(CriticalM) F(Critical2) F(AttackType) F(ClassProb) F(RaceProb)    \
  F(Prob) F(Armor) F(MaxDex) F(Malus) F(SpellF) F(Metal) F(SpecialType) F(MinLevel) F(Rare)       \
  F(Price) F(Script) F(ForbidEffects) F(Amount) F(Finesse)
#define ZUV_FIELDS_ProfileSource(F) F(Name) F(Classes) F(ClassCount) F(Weapons) F(WeaponCount)    \
  F(Feats) F(FeatCount) F(Skills) F(SkillCount) F(Spells) F(SpellCount) F(Effects)                \
  F(EffectCount) F(Specials) F(SpecialCount) F(Armor) F(Shield) F(ArmorNumber) F(ShieldNumbers)   \
  F(AttackType) F(Race) F(PreferedSchool) F(Attributes) F(MinLevel)
