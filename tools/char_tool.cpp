// Creates one character in the debug runtime from a folder's Build/ (Data/ and the grammar of
// bnf.cfg) and prints every field of the Character as key=value, one per line: the state that
// golden tests compare and later work diffs against. The generator is seeded as the benchmark
// mode seeds thread `seed`, so the same arguments always give the same character.
//   zuv_char_tool FOLDER KIND HG SEED
// KIND is a creature type of the menu line (-1 random, 0 classes, 1 monster, 2 mixed,
// 3 treasure, 4 NPC classes), HG 0 to 50. Arrays print whole, the items up to EquipCount, the
// bonus chain in order, companions nested under their field's name. Addresses (Record, Master,
// FeatCountOverride, the Context) and the times measured (CreateTime, ClassPartTime) differ from
// run to run and are left out. Texts print as UTF-8, line breaks as \n.
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "base/print.h"
#include "base/process.h"
#include "base/run_state.h"
#include "frontend/run_control.h"
#include "generator/generator.h"
#include "grammar/grammar.h"
#include "platform/clock.h"
#include "random/creation_record.h"
#include "random/isaac.h"
#include "random/thread_generators.h"
#include "ruledb/source.h"
#include "ruledb/source_build.h"
#include "script/symbols.h"
#include "tools/grammar_dev.h"

using namespace debugspace;

namespace {

// Every field of a Character in record order, but the addresses and the times. F prints a
// field by its type; S prints it with the routine named, which takes the count it needs from
// the character.
#define CHARACTER_FIELDS(F, S)                                                                   \
  F(Bonuses) F(VariantCount) F(VariantHDStep) F(VariantTemplate) F(VariantCR)         \
  F(UseProfile) F(ProfileBoost) F(Profile) F(IsMixed) F(ClassCR) F(Template) F(Region)            \
  F(NPCClasses) F(SheetTime) F(CR) F(ST) F(GE) F(KO) F(IN) F(WE) F(CH) F(MST) F(MGE) F(MKO)       \
  F(MIN) F(MWE) F(MCH) F(Absent) F(ClassCount) F(Classes) F(CasterOnly) F(ClericList) F(Level)    \
  F(HD) F(ClassLevels) F(PreEpicLevels) F(CasterLevels) F(HP) F(HPBonus) F(HPShown) F(BAB)        \
  F(SizeAttack) F(MeleeAttack) F(RangedAttack) F(MeleeAttr) F(RangedAttr) F(MeleeOther)           \
  F(RangedOther) F(EpicAttack) F(EpicSave) F(RWRef) F(RWWil) F(RWZaeh) F(RWRefBase) F(RWWilBase)  \
  F(RWZaehBase) F(RWRefAttr) F(RWWilAttr) F(RWZaehAttr) F(RWRefMage) F(RWWilMage) F(RWZaehMage)   \
  F(RWRefRest) F(RWWilRest) F(RWZaehRest) F(FeatCount) F(Feats) F(FeatParams) F(FeatMarks)        \
  F(FeatTypeMin) F(AllProficiencies) F(Inborn) F(BonusFeatsUsed) F(BonusFeats) F(AttackStyle)     \
  F(AttackStyle2) F(Attacks) F(Attacks2) F(BonusAttacks) F(AttacksOpportunity) F(MonkAttacks)     \
  F(EquipCount) S(Equipment, PutEquipment) F(SoldCount) F(OwnItemCount) F(RingMax) F(Thrown)      \
  F(Skills) F(SkillRanks) F(SkillHalf) F(SkillBoost) F(SkillSynergy) F(SkillMalus) F(SkillTotal)  \
  F(SkillCount) F(SkillPoints) F(RequiredRanks) F(BonusSkillPoints) F(BonusSkillPointsUsed)       \
  F(Race) F(SubRace) F(SpellsKnown) F(SpellsChosen) F(SpellsPerDay) F(SpellsChosenCount)          \
  F(ExtraSpells) F(MaxSpellLevel) F(SpellFailure) F(MainCaster) F(Domains) F(DomainCount)         \
  F(DomainSpells) F(DomainSpellCount) F(Specialist) F(School) F(Forbidden) F(SchoolDC)            \
  F(ArcaneDC) F(DivineDC) F(GeneralDC) F(Notes) F(PrimaryText) F(SecondaryText)                   \
  F(SecondWeaponText) F(ACTotal) F(ACArmor) F(ACShield) F(ACDex) F(ACSize) F(AC) F(MaxDex)        \
  F(ArmorMalus) F(Range) F(MR) F(MRBonus) F(BeatMR) F(SpecialAbilities) F(Lores) F(Arcanas)       \
  F(HierophantAbilities) F(Initiative) F(Init) F(InitDex) F(AttackMod) F(DmgMod) F(Money)         \
  F(MoneyLeft) F(TreasureBudget) F(TreasureLeft) F(SaleValue) F(Unarmed1) F(Unarmed2)             \
  F(PowerPoints) F(Discipline) F(DisciplineDC) F(PsiDC) F(Crystals) F(CombatModes) F(IsMonster)   \
  F(Monster) F(MonsterType) F(NatAttack) F(NatNumber) F(NatAttRed) F(NatDice) F(NatDie)           \
  F(NatDmgBonus) F(NatKind) F(NatCount) F(Size) F(MonsterTWType) F(SizeShown) F(NatName)          \
  F(Sneak) F(Evasion) F(Smite) F(Dex2AC) F(UncannyDodge) F(LowLightVision) F(DarkVision)          \
  F(ShareSpells) F(EmpathicLink) F(SpeakWithMaster) F(Concealment) F(LayOnHands)                  \
  F(SacretDefense) F(PoisonUse) F(SurpremeCleave) F(TouchReach) F(SpellFailureTotal)              \
  F(ArmorMalusTotal) F(HPTotal) F(SR) F(AttacksTotal) F(ProtectionTaken) F(ProtectionDeclined)    \
  F(ClassLevel) F(NoExecute) F(IsSubChar) F(IsCompanion) F(Familiar)                              \
  F(FamiliarChar) F(AnimalCompanion) F(CompanionCount) S(Companions, PutCompanions) F(Mount)      \
  F(MountChar) F(Servant) F(ServantChar) F(TreasureOnly)

// Every field of an item in record order.
#define EQUIP_FIELDS(F)                                                                           \
  F(Item) F(EquipType) F(Enhencement) F(Effects) F(EffectMult) F(EffectParam) F(EffectCount)      \
  F(PointsUsed) F(FreePoints) F(Damage1) F(Damage2) F(Damage3) F(Size) F(Type) F(Critical)         \
  F(Critical1) F(Critical2) F(CriticalBonus) F(eAttackType) F(EqAC) F(EqMaxDex) F(eMalus)         \
  F(eSpellFailure) F(Metal) F(eAttackBonus) F(eAttackBonusA) F(eTwoWeapon) F(eTwoWeaponSecond)    \
  F(TwoHanded) F(MaxStr) F(Primary) F(Secondary) F(Value) F(PricePaid) F(Adamantine) F(Mithril)   \
  F(Mercury) F(Masterwork) F(WithShield) F(Treasure) F(KeptEnh) F(Description) F(Specific)        \
  F(AttackTotal) F(MalusTotal) F(DamageTotal)

void Put(const std::string& key, int32_t value) { Print("%s=%d\n", key.c_str(), value); }
void Put(const std::string& key, uint8_t value) { Put(key, int32_t(value)); }
void Put(const std::string& key, float value) { Print("%s=%.9g\n", key.c_str(), double(value)); }

void Put(const std::string& key, const String& text) {
  std::string escaped;
  for (const char* p = text.Text(); *p; p++) {
    if (*p == '\n')
      escaped += "\\n";
    else if (*p == '\\')
      escaped += "\\\\";
    else
      escaped += *p;
  }
  Print("%s=%s\n", key.c_str(), escaped.c_str());
}

// A row of numbers on one line; a deeper array one line per row, numbered.
template <size_t N>
void Put(const std::string& key, const int32_t (&values)[N]) {
  std::string line = key + "=";
  for (size_t i = 0; i < N; i++) {
    if (i) line += ' ';
    line += std::to_string(values[i]);
  }
  Print("%s\n", line.c_str());
}

template <typename T, size_t N>
void Put(const std::string& key, const T (&rows)[N]) {
  for (size_t i = 0; i < N; i++) Put(key + "[" + std::to_string(i) + "]", rows[i]);
}

void PutCharacter(const std::string& prefix, const Character& c);

// A companion, nested under its field's name.
void Put(const std::string& key, Character* const& companion) {
  if (companion) PutCharacter(key + ".", *companion);
}

// The bonus chain in order.
void Put(const std::string& key, BonusNode* const& first) {
  int32_t i = 0;
  for (const BonusNode* node = first; node; node = node->Next, i++) {
    std::string at = key + "[" + std::to_string(i) + "].";
    Put(at + "Target", node->Target);
    Put(at + "Amount", node->Amount);
    Put(at + "BonusType", node->BonusType);
    Put(at + "Source", node->Source);
  }
}

void PutEquipment(const std::string& key, const Character& c) {
  for (int32_t i = 0; i < c.EquipCount; i++) {
    const EquipSlot& slot = c.Equipment[i];
    std::string at = key + "[" + std::to_string(i) + "].";
#define PUT_EQUIP_FIELD(name) Put(at + #name, slot.name);
    EQUIP_FIELDS(PUT_EQUIP_FIELD)
#undef PUT_EQUIP_FIELD
  }
}

void PutCompanions(const std::string& key, const Character& c) {
  for (int32_t i = 0; i < c.CompanionCount; i++)
    PutCharacter(key + "[" + std::to_string(i) + "].", c.Companions[i]);
}

void PutCharacter(const std::string& prefix, const Character& c) {
#define PUT_FIELD(name) Put(prefix + #name, c.name);
#define PUT_WITH(name, routine) routine(prefix + #name, c);
  CHARACTER_FIELDS(PUT_FIELD, PUT_WITH)
#undef PUT_WITH
#undef PUT_FIELD
}

int ReadArgument(const char* text, int32_t low, int32_t high, int32_t* value) {
  char* end;
  errno = 0;
  long v = strtol(text, &end, 10);
  if (end == text || *end || errno == ERANGE || v < low || v > high) return 1;
  *value = int32_t(v);
  return 0;
}

int Usage(const char* program) {
  fprintf(stderr, "usage: %s <folder with Build/> <kind -1..4> <HG 0..50> <seed>\n", program);
  return 2;
}

// Thread `seed`'s generator as the benchmark mode seeds it.
void SeedAsBenchmark(IsaacState* generator, int32_t seed) {
  uint32_t words[ISAAC_SEED_WORDS];
  for (int32_t i = 0; i < ISAAC_SEED_WORDS; i++) words[i] = uint32_t(seed + 2) * uint32_t(i);
  IsaacRange(generator, 0, 0, 1, words);
}

}  // namespace

int main(int argc, char** argv) {
  int32_t kind, hg, seed;
  if (argc != 5 || ReadArgument(argv[2], -1, 4, &kind) || ReadArgument(argv[3], 0, 50, &hg) ||
      ReadArgument(argv[4], 0, INT32_MAX - 2, &seed))
    return Usage(argv[0]);
  if (chdir(argv[1]) != 0) {
    fprintf(stderr, "%s: cannot enter\n", argv[1]);
    return 1;
  }
  if (LoadGrammarFrom("Build/bnf.cfg", &TheGrammar) != 0) return 1;
  if (InitScriptSymbols(&TheGrammar) != 0) return 1;
  if (SourceInit() != 0) return 1;

  PerfFrequency = PERF_COUNTER_FREQUENCY;
  ThreadCount = 1;
  static IsaacState generator;
  IsaacState* generators[1] = {&generator};
  IsaacSeedPointers = generators;
  SeedAsBenchmark(&generator, seed);
  GeneratorsSeeded = 1;
  CreatureType = kind;

  static CreationRecord record;
  FillCreationRecord(&record, hg, hg);
  CreateCharContexts();
  Character* c = new Character;
  c->Record = &record;
  c->Context = CharContexts[0];
  CreateCharacter(c, 0);
  PutCharacter("", *c);
  // The character, the database and the grammar go with the process.
  return 0;
}
