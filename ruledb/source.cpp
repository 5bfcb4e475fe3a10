// The build order of the rule database, freeing it, and walking its scripts.
#include "ruledb/source.h"

#include <cstring>

#include "base/allocator.h"
#include "base/cp1252_literal.h"
#include "base/print.h"
#include "grammar/grammar.h"
#include "ruledb/build_seams.h"
#include "ruledb/classes.h"
#include "ruledb/counted_array.h"
#include "ruledb/effects.h"
#include "ruledb/equipment.h"
#include "ruledb/feats.h"
#include "ruledb/looked_up_names.h"
#include "ruledb/lookup.h"
#include "ruledb/money_tables.h"
#include "ruledb/monster_texts.h"
#include "ruledb/monsters.h"
#include "ruledb/name_lists.h"
#include "ruledb/profiles.h"
#include "ruledb/races.h"
#include "ruledb/resolve.h"
#include "ruledb/skills.h"
#include "ruledb/source_build.h"
#include "ruledb/specific.h"
#include "ruledb/spells.h"
#include "ruledb/table_reader.h"
#include "script/compiler.h"

namespace ZUV_RT {

#if ZUV_DEBUG_RUNTIME

namespace {

const char* const ATTRIBUTE_NAMES[ATTRIBUTE_COUNT] = {
    "Stärke"_cp, "Geschicklichkeit", "Konstitution", "Intelligenz", "Weisheit", "Charisma"};

const char* const PROFICIENCY_FEAT_NAMES[PROFICIENCY_KINDS][PROFICIENCY_GRADES] = {
    {names::EinfacheWaffen, names::KriegsWaffen, names::ExotischeWaffen},
    {names::LeichteRuestung, names::MittelschwereRuestung, names::SchwereRuestung},
    {names::Schilde, nullptr, nullptr},
};

// A table without records of its own for the text array.
struct NoText {};

// Reads one table whose records have no text array.
template <typename R>
int ReadPlainTable(const char* path, R** records, int32_t* count, FieldHandler handler) {
  return SourceInit<R, NoText>(path, records, nullptr, count, handler, 0, 0);
}

// Characters keep a forbidden flag and a DC per school in arrays of SCHOOL_SLOTS entries.
int CheckSchoolCount() {
  if (TheSource.SchoolsCount <= SCHOOL_SLOTS) return 0;
  Print("Too many schools in Build/Data/Schools.txt (limit is %d)\n", SCHOOL_SLOTS);
  return 1;
}

// The name lists and small records; those whose records carry scripts are named again when
// their scripts are walked.
const char DOMAIN_TABLE_PATH[] = "Build/Data/Domains.txt";
const char MONSTER_TYPE_TABLE_PATH[] = "Build/Data/MonsterTypes.txt";
const char REGION_TABLE_PATH[] = "Build/Data/Regions.txt";
const char SCHOOL_TABLE_PATH[] = "Build/Data/Schools.txt";
const char SIZE_TABLE_PATH[] = "Build/Data/Size.txt";
const char ABBILITY_TABLE_PATH[] = "Build/Data/Abbilities.txt";
const char TEMPLATE_TABLE_PATH[] = "Build/Data/Templates.txt";
const char SPECIAL_TABLE_PATH[] = "Build/Data/Specials.txt";
const char BONUS_TABLE_PATH[] = "Build/Data/Boni.txt";

// The lists that later tables look names up in, read first.
int ReadNameLists() {
  Source& s = TheSource;
  return ReadPlainTable(DOMAIN_TABLE_PATH, &s.Domains, &s.DomainsCount, SetDomainSource) ||
         ReadPlainTable(MONSTER_TYPE_TABLE_PATH, &s.MonsterTypes, &s.MonsterTypesCount,
                        SetMonsterTypeSource) ||
         ReadPlainTable(REGION_TABLE_PATH, &s.Regions, &s.RegionsCount, SetRegionSource) ||
         ReadPlainTable(SCHOOL_TABLE_PATH, &s.Schools, &s.SchoolsCount, SetSchoolSource) ||
         CheckSchoolCount() ||
         ReadPlainTable(SIZE_TABLE_PATH, &s.Sizes, &s.SizesCount, SetSizeSource) ||
         ReadPlainTable(ABBILITY_TABLE_PATH, &s.Abbilities, &s.AbbilitiesCount,
                        SetAbbilitySource) ||
         ReadPlainTable(TEMPLATE_TABLE_PATH, &s.Templates, &s.TemplatesCount,
                        SetTemplateSource) ||
         ReadPlainTable(SPECIAL_TABLE_PATH, &s.Specials, &s.SpecialsCount,
                        SetSpezialSource) ||
         ReadPlainTable(BONUS_TABLE_PATH, &s.Bonuses, &s.BonusesCount, SetBonusSource);
}

void SetAttributeNames() {
  for (int32_t i = 0; i < ATTRIBUTE_COUNT; i++)
    TheSource.AttributeNames[i].Assign(ATTRIBUTE_NAMES[i]);
}

void FreeAttributeNames() {
  for (int32_t i = 0; i < ATTRIBUTE_COUNT; i++) TheSource.AttributeNames[i].Free();
}

int32_t* NewPositions(int32_t count, const char* tag) {
  return static_cast<int32_t*>(mallocloga(size_t(count) * sizeof(int32_t), tag));
}

void FreeBlock(void* block) {
  if (block) freeloga(block);
}

void FreeTextArrays() {
  DeleteCountedArray(SourceText.Chars);
  DeleteCountedArray(SourceText.Feats);
  DeleteCountedArray(SourceText.Skills);
  DeleteCountedArray(SourceText.Races);
  DeleteCountedArray(SourceText.Effects);
  DeleteCountedArray(SourceText.Specific);
  DeleteCountedArray(SourceText.Monsters);
  FreeMonsterTextIndex();
  SourceText = {};
}

void FreePositions() {
  FreeBlock(ClassPositions);
  FreeBlock(RacePositions);
  ClassPositions = nullptr;
  RacePositions = nullptr;
}

// Frees every list; with announce set, each list's word is printed just before it goes.
void FreeLists(int announce) {
  Source& s = TheSource;
  auto say = [announce](const char* word) {
    if (announce) Print("%s", word);
  };
  say("Chars, ");
  for (int32_t i = 0; i < s.CharsCount; i++) {
    FreeBlock(s.Chars[i].EffectScript);
    FreeBlock(s.Chars[i].GiveFeats);
  }
  DeleteCountedArray(s.Chars);
  say("Races, ");
  FreeRaceBlocks();
  DeleteCountedArray(s.Races);
  say("Feats, ");
  FreeFeatBlocks();
  DeleteCountedArray(s.Feats);
  say("Equipment, ");
  FreeEquipmentBlocks();
  DeleteCountedArray(s.Equipment);
  say("Skills, ");
  FreeSkillBlocks();
  DeleteCountedArray(s.Skills);
  say("Spells, ");
  FreeSpellBlocks();
  DeleteCountedArray(s.Spells);
  say("Powers, ");
  DeleteCountedArray(s.Powers);
  say("Effects, ");
  FreeEffectBlocks();
  DeleteCountedArray(s.Effects);
  say("Monsters, ");
  FreeMonsterBlocks();
  DeleteCountedArray(s.Monsters);
  if (s.MonsterCR) freeloga(s.MonsterCR);
  s.MonsterCR = nullptr;
  say("Specific, ");
  FreeSpecificBlocks();
  DeleteCountedArray(s.Specific);
  say("Domains, ");
  DeleteCountedArray(s.Domains);
  say("MonsterTypes, ");
  DeleteCountedArray(s.MonsterTypes);
  say("Regions, ");
  DeleteCountedArray(s.Regions);
  say("Schools, ");
  DeleteCountedArray(s.Schools);
  say("Size, ");
  DeleteCountedArray(s.Sizes);
  say("Abbilities, ");
  for (int32_t i = 0; i < s.AbbilitiesCount; i++) FreeBlock(s.Abbilities[i].Script);
  DeleteCountedArray(s.Abbilities);
  say("Specials, ");
  for (int32_t i = 0; i < s.SpecialsCount; i++) FreeBlock(s.Specials[i].Script);
  DeleteCountedArray(s.Specials);
  say("Templates, ");
  for (int32_t i = 0; i < s.TemplatesCount; i++) {
    FreeBlock(s.Templates[i].CRScript);
    FreeBlock(s.Templates[i].Script);
  }
  DeleteCountedArray(s.Templates);
  say("Bonuses, ");
  DeleteCountedArray(s.Bonuses);
  say("Profiles\n");
  FreeProfiles();
}

// A build that cannot go on leaves nothing behind: what was read is freed and the object is
// empty again.
int AbandonBuild() {
  FreeLists(0);
  FreeAttributeNames();
  FreeTextArrays();
  FreePositions();
  memset(static_cast<void*>(&TheSource), 0, sizeof(Source));
  return 1;
}

int ReadMoneyTables() {
  return FillArrayFromBFile("Build/Data/StartMoney.txt", TheSource.StartMoney, MONEY_TABLE_SIZE) ||
         FillArrayFromBFile("Build/Data/Treasure.txt", TheSource.Treasure, MONEY_TABLE_SIZE);
}

// The tables without which no creature of any kind can be made. Every creation draws a region
// first; the generator looks the empty template Keins, the proficiency feats and the bonus
// types of the scripts up by name; and the others are named by the tables read after them
// (spells name domains and schools, monsters types, sizes, feats, skills and abilities, class
// scripts and profiles specials, classes, races and effects, the weapon and item tables
// equipment), so that the build could not end without them. The lists left out may be empty:
// the powers, the monsters, the specific items and the two patch tables.
const char* const REQUIRED_TABLES[] = {
    DOMAIN_TABLE_PATH, MONSTER_TYPE_TABLE_PATH, REGION_TABLE_PATH, SCHOOL_TABLE_PATH,
    SIZE_TABLE_PATH,   ABBILITY_TABLE_PATH,     TEMPLATE_TABLE_PATH, SPECIAL_TABLE_PATH,
    BONUS_TABLE_PATH,  CLASS_TABLE_PATH,        RACE_TABLE_PATH,   FEAT_TABLE_PATH,
    SKILL_TABLE_PATH,  SPELL_TABLE_PATH,        EFFECT_TABLE_PATH, EQUIPMENT_TABLE_PATH,
    nullptr,
};

// The tables without which nothing can be made must hold a record while the build reads them.
struct RecordsRequiredWhileBuilding {
  RecordsRequiredWhileBuilding() { RequiredTables = REQUIRED_TABLES; }
  ~RecordsRequiredWhileBuilding() { RequiredTables = nullptr; }
};

}  // namespace

int SourceInit() {
  if (SourceBuilt) return 0;
  RecordsRequiredWhileBuilding required;
  Source& s = TheSource;
  // The attribute names own nothing here: the last FreeSource destroyed them.
  memset(static_cast<void*>(&s), 0, sizeof(Source));
  s.SymbolNames = TheGrammar.pGrammarSymbolNames;
  if (ReadNameLists() != 0) return AbandonBuild();
  SetAttributeNames();
  if (SourceInit(CLASS_TABLE_PATH, &s.Chars, &SourceText.Chars, &s.CharsCount, SetCharSource, 0,
                 0) != 0)
    return AbandonBuild();
  ClassPositions = NewPositions(s.CharsCount, "SourceInit-ClassPositions");
  if (ReadRaceTable() != 0) return AbandonBuild();
  RacePositions = NewPositions(s.RacesCount, "SourceInit-RacePositions");
  if (ReadFeatTable() != 0 || ReadSkillTable() != 0 || ReadSpellTables() != 0)
    return AbandonBuild();
  CopySpellLevels();
  if (ReadPlainTable("Build/Data/Powers.txt", &s.Powers, &s.PowersCount, SetPowerSource) != 0 ||
      ReadEffectTable() != 0 || ReadMonsterTable() != 0)
    return AbandonBuild();
  BuildMonsterCR();
  if (ReadEquipmentTables() != 0 || ReadSpecificTable() != 0 || ProfileSourceInit() != 0)
    return AbandonBuild();
  FillPseudoRace();
  if (ReadMoneyTables() != 0) return AbandonBuild();
  InitMonsterDesc();
  if (ResolveSource() != 0) return AbandonBuild();
  FreeTextArrays();
  OptimizeScript2(s.SymbolNames, OptimizeSourceScripts, nullptr);
  FreePositions();
  SourceBuilt = 1;
  return 0;
}

void FreeSource() {
  if (SourceBuilt) {
    Print("Freeing Source Data:");
    FreeLists(1);
  }
  FreeAttributeNames();
  SourceBuilt = 0;
}

// Each list's visitor names the record whose scripts it hands on, for the messages of faults
// met in them.
void ForEachSourceScript(ScriptVisitor visit) {
  Source& s = TheSource;
  for (int32_t i = 0; i < s.CharsCount; i++) {
    SetRecordOrigin(CLASS_TABLE_PATH, i);
    visit(&s.Chars[i].EffectScript);
    visit(&s.Chars[i].GiveFeats);
  }
  VisitEffectScripts(visit);
  VisitEquipmentScripts(visit);
  VisitFeatScripts(visit);
  VisitMonsterScripts(visit);
  VisitRaceScripts(visit);
  for (int32_t i = 0; i < s.SpecialsCount; i++) {
    SetRecordOrigin(SPECIAL_TABLE_PATH, i);
    visit(&s.Specials[i].Script);
  }
  VisitSpecificScripts(visit);
  for (int32_t i = 0; i < s.TemplatesCount; i++) {
    SetRecordOrigin(TEMPLATE_TABLE_PATH, i);
    visit(&s.Templates[i].CRScript);
    visit(&s.Templates[i].Script);
  }
  ClearRecordOrigin();
}

void OptimizeSourceScripts() { ForEachSourceScript(OptimizeScript2B); }

const char* ProficiencyFeatName(int32_t kind, int32_t grade) {
  return PROFICIENCY_FEAT_NAMES[kind][grade];
}

void ResolveProficiencyFeats() {
  for (int32_t kind = 0; kind < PROFICIENCY_KINDS; kind++)
    for (int32_t grade = 0; grade < PROFICIENCY_GRADES; grade++)
      if (ProficiencyFeatName(kind, grade))
        TheSource.ProficiencyFeats[kind][grade] = FindFeat(ProficiencyFeatName(kind, grade), 0);
}

#endif  // ZUV_DEBUG_RUNTIME

}  // namespace ZUV_RT
