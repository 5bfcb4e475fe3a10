// The Source object, root of the rule database, and the state of its build. One instance
// serves the whole process: every runtime reads the same lists, and a dump maps the object
// back byte for byte, so its layout depends on nothing but this header.
#pragma once
#include <cstdint>

#include "base/string.h"
#include "ruledb/records.h"

// Starting money and treasure money for HG 0 to 50.
constexpr int32_t MONEY_TABLE_SIZE = 51;

// The MonsterCR table: a pair (lowest HG, highest HG) per monster, template and hit-dice step
// (the listed hit dice and three steps of advancement), pair (monster x templates + template) x
// MONSTER_CR_STEPS + step.
constexpr int32_t MONSTER_CR_STEPS = 4;
constexpr int64_t MONSTER_CR_PAIR_BYTES = 2 * sizeof(int32_t);

// Proficiency feats by kind (0 weapons, 1 armour, 2 shields) and grade (0 to 2).
constexpr int32_t PROFICIENCY_KINDS = 3;
constexpr int32_t PROFICIENCY_GRADES = 3;

struct Source {
  CharSource* Chars;
  int32_t CharsCount;
  FeatSource* Feats;
  int32_t FeatsCount;
  EquipmentSource* Equipment;
  int32_t EquipmentCount;
  SkillSource* Skills;
  int32_t SkillsCount;
  RaceSource* Races;  // RacesCount records, then the pseudo-race "Monster"
  int32_t RacesCount;
  SpellSource* Spells;
  int32_t SpellsCount;
  PowerSource* Powers;
  int32_t PowersCount;
  EffectSource* Effects;
  int32_t EffectsCount;
  SpecificSource* Specific;
  int32_t SpecificCount;
  MonsterSource* Monsters;
  int32_t MonstersCount;
  int32_t* MonsterCR;
  ProfileSource* Profiles;
  int32_t ProfilesCount;
  SchoolSource* Schools;
  int32_t SchoolsCount;
  SizeSource* Sizes;
  int32_t SizesCount;
  MonsterTypeSource* MonsterTypes;
  int32_t MonsterTypesCount;
  DomainSource* Domains;
  int32_t DomainsCount;
  TemplateSource* Templates;
  int32_t TemplatesCount;
  RegionSource* Regions;
  int32_t RegionsCount;
  AbbilitySource* Abbilities;
  int32_t AbbilitiesCount;
  SpezialSource* Specials;
  int32_t SpecialsCount;
  BonusSource* Bonuses;
  int32_t BonusesCount;
  StringEx AttributeNames[ATTRIBUTE_COUNT];
  int32_t StartMoney[MONEY_TABLE_SIZE];
  int32_t Treasure[MONEY_TABLE_SIZE];
  int32_t ProficiencyFeats[PROFICIENCY_KINDS][PROFICIENCY_GRADES];
  char* SymbolNames;  // the grammar's symbol-name block, in which compiled scripts name symbols
};

// Every record list of the Source as its (array, count) fields, so that walks over the whole
// database (the dump's checks) hold for each list however its records grow.
#define ZUV_SOURCE_LISTS(X)                                                                   \
  X(Chars, CharsCount) X(Feats, FeatsCount) X(Equipment, EquipmentCount) X(Skills, SkillsCount) \
  X(Races, RacesCount) X(Spells, SpellsCount) X(Powers, PowersCount) X(Effects, EffectsCount)   \
  X(Specific, SpecificCount) X(Monsters, MonstersCount) X(Profiles, ProfilesCount)              \
  X(Schools, SchoolsCount) X(Sizes, SizesCount) X(MonsterTypes, MonsterTypesCount)              \
  X(Domains, DomainsCount) X(Templates, TemplatesCount) X(Regions, RegionsCount)                \
  X(Abbilities, AbbilitiesCount) X(Specials, SpecialsCount) X(Bonuses, BonusesCount)

extern Source TheSource;

// Set at the end of a build, cleared by FreeSource.
extern uint8_t SourceBuilt;

// The tables' references to records of later lists, one text (or text record) per record,
// alive only while a build runs; and the monster descriptions while they are attached.
struct MonsterTextIndex;
struct SourceTextArrays {
  CharSourceText* Chars;
  FeatSourceText* Feats;
  String* Effects;
  String* Skills;
  String* Specific;
  String* Races;
  String* Monsters;
  MonsterDescNode* Descriptions;
  MonsterTextIndex* TextIndex;  // the monster-description folder's file names
};
extern SourceTextArrays SourceText;

// While a build runs: per class, the column of that class in the table being read (-1 none);
// per counted race, its column in Weapons.txt.
extern int32_t* ClassPositions;
extern int32_t* RacePositions;
