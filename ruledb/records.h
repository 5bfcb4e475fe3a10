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

// The lists below are read by later build steps; their records hold, so far, what they own.
struct FeatSource {
  String Name;
  CodeBlock Req;
  CodeBlock SkillReq;
  String Text;
};

struct FeatSourceText {
  String Req;
  String SkillReq;
};

struct SkillSource {
  String Name;
  CodeBlock Synergy;
};

struct RaceSource {
  String Name;
};

struct SpellSource {
  String Name;
};

struct EffectSource {
  String Name;
  CodeBlock SkillBoost;
};

struct SpecificSource {
  String Name;
  CodeBlock SkillBoost;
};

constexpr int32_t MAX_MONSTER_ATTACKS = 6;

struct MonsterSource {
  String Name;
  String description;
  String AttackName[MAX_MONSTER_ATTACKS];
  CodeBlock Abbilities;
};

struct EquipmentSource {
  String Name;
};

// Plain data without a count word or constructors; made by the profile reader.
struct ProfileSource;

// One loaded monster description, alive only while the descriptions are attached.
struct MonsterDescNode;

// The build's traces and look-ups read a record's Name through its first field.
#define ZUV_NAME_FIRST(type) static_assert(offsetof(type, Name) == 0, #type " must begin with Name")
ZUV_NAME_FIRST(DomainSource);
ZUV_NAME_FIRST(RegionSource);
ZUV_NAME_FIRST(SchoolSource);
ZUV_NAME_FIRST(SizeSource);
ZUV_NAME_FIRST(MonsterTypeSource);
ZUV_NAME_FIRST(AbbilitySource);
ZUV_NAME_FIRST(TemplateSource);
ZUV_NAME_FIRST(SpezialSource);
ZUV_NAME_FIRST(BonusSource);
ZUV_NAME_FIRST(PowerSource);
ZUV_NAME_FIRST(CharSource);
ZUV_NAME_FIRST(FeatSource);
ZUV_NAME_FIRST(SkillSource);
ZUV_NAME_FIRST(RaceSource);
ZUV_NAME_FIRST(SpellSource);
ZUV_NAME_FIRST(EffectSource);
ZUV_NAME_FIRST(SpecificSource);
ZUV_NAME_FIRST(MonsterSource);
ZUV_NAME_FIRST(EquipmentSource);
#undef ZUV_NAME_FIRST
