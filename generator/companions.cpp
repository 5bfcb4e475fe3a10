// Companions: familiars, animal companions, mounts and servants, each a monster made as a whole
// creature of its own and raised by its master's level; and their figures kept at least at
// their master's.
#include <cstdint>
#include <cstring>
#include <initializer_list>

#include "base/allocator.h"
#include "base/cp1252_literal.h"
#include "base/numbers.h"
#include "base/owned_ptr.h"
#include "generator/generator.h"
#include "generator/rule_names.h"
#include "random/front_ends.h"
#include "random/record_types.h"
#include "ruledb/looked_up_names.h"
#include "ruledb/lookup.h"
#include "ruledb/source.h"
#include "script/interpreter.h"

namespace ZUV_RT {

namespace {

// The price of a familiar.
constexpr int32_t FAMILIAR_PRICE = 100;

// Specials of these types are animal tricks, mounts and servants.
constexpr int32_t TRICK_SPECIAL = 5;
constexpr int32_t MOUNT_SPECIAL = 6;
constexpr int32_t SERVANT_SPECIAL = 7;
constexpr int32_t TRICKS = 6;
// An animal of this Intelligence learns tricks, and weighs twice as a companion.
constexpr int32_t TRICK_INTELLIGENCE = 2;
// An animal companion has up to one hit die more than its master's effective druid level.
constexpr int32_t COMPANION_HD_OVER_LEVEL = 1;
// Every this many effective druid levels the companion gains natural armour, Strength and
// Dexterity.
constexpr int32_t COMPANION_GAIN_LEVELS = 3;
constexpr int32_t COMPANION_ARMOUR_PER_GAIN = 2;
constexpr int32_t EVASION = 1;
constexpr int32_t IMPROVED_EVASION = 2;
// From this effective druid level an animal companion of three natural attacks or more has
// Multiattack: its secondary attacks are 2 below the primary ones instead of 5.
constexpr int32_t MULTIATTACK_LEVEL = 9;
constexpr int32_t MULTIATTACK_ATTACKS = 3;
constexpr int32_t MULTIATTACK_RAISE = 3;

// The abilities of the druid-level table, from the effective druid level given.
struct CompanionAbility {
  int32_t level;
  int32_t evasion;  // 0 when the ability is no kind of evasion
  const char* note;
};
const CompanionAbility COMPANION_ABILITIES[] = {
    {3, EVASION, "Entrinnen: kein Schaden bei gelungenem Reflexwurf für halben Schaden\n"_cp},
    {6, 0, "Ergebenheit: +4 Moralbonus auf Willenswürfe gegen Verzauberungen\n"_cp},
    {MULTIATTACK_LEVEL, 0,
     "Mehrfachangriff: mit drei natürlichen Angriffen das Talent, sonst ein zweiter Angriff "
     "mit -5\n"_cp},
    {15, IMPROVED_EVASION,
     "Verbessertes Entrinnen: nur halber Schaden bei misslungenem Reflexwurf\n"},
};

// A mount offered from the paladin's first level is the usual one.
constexpr int32_t FIRST_MOUNT_LEVEL = 1;
constexpr int32_t FIRST_LEVEL_MOUNT_WEIGHT = 500;
constexpr int32_t DRAGON_MOUNT_WEIGHT = 1;
constexpr int32_t OTHER_MOUNT_WEIGHT = 10;

RuleName ImprovedFamiliar = {names::ImprovedFamiliar};
RuleName Multiattack = {names::Mehrfachangriff};
RuleName Spot = {names::Entdecken};
RuleName Listen = {names::Lauschen};

bool Asked(Character* c, const char* prompt) {
  return RandRange(Generator(c), 0, 1, prompt, 0) == 1;
}

// Whether the monster's Familiar column holds a script: the empty one compiles to one zero.
bool HasFamiliarScript(const MonsterSource& m) { return m.Familiar && m.Familiar[0] != 0; }

// Makes the companion as a monster of its own record: the master's options without a first
// monster, the monster given with its HG and, when given, its hit dice and template. The
// master's per-record context arrays are kept across it, since its creation goes on after.
void CreateCompanion(Character* master, Character* companion, int32_t monster, int32_t hd,
                     int32_t tmpl) {
  SetNewTag("DoCompanions-record");
  CreationRecord* r = new CreationRecord();
  r->Options = master->Record->Options;
  r->Options.FirstMonster = -1;
  r->Kind = 1;
  r->Monster = monster;
  r->CRMin = r->CRMax = TheSource.Monsters[monster].CR;
  r->PresetHD = hd;
  r->PresetTemplate = tmpl;
  companion->CompanionRecord = r;
  companion->Record = r;
  ShareContext(&companion->Context, master->Context);
  companion->IsCompanion = 1;
  SaveContextArrays(&master->Context);
  CreateCharacter(companion, 1);
  RestoreContextArrays(&master->Context);
}

// A step back inside the companion's creation unwinds through it: the companion, which nobody
// owns yet, goes with it.
Character* NewCompanion(Character* master, int32_t monster, int32_t hd, int32_t tmpl) {
  SetNewTag("DoCompanions-companion");
  Character* companion = new Character;
  try {
    CreateCompanion(master, companion, monster, hd, tmpl);
  } catch (...) {
    DeleteCharacter(companion);
    throw;
  }
  return companion;
}

// A monster chosen by the weights; the prompt's choice must find one.
int32_t ChooseMonster(Character* c, const int32_t* weights, const char* prompt, int32_t fail) {
  if (fail) RequireMonsters(c);
  return AdvancedRand(Generator(c), TheSource.MonstersCount, weights, sizeof(int32_t),
                      &TheSource.Monsters[0].Name.text, sizeof(MonsterSource), prompt, 0, 1,
                      CallSite(), fail);
}

// Whether a gain of the level comes with the levels above `from` up to `to`.
bool Reached(int32_t level, int32_t from, int32_t to) { return from < level && level <= to; }

// Intelligence at least the value, armour class up by the bonus.
void RaiseMind(Character* c, int32_t intelligence, int32_t ac) {
  c->IN = Max(c->IN, intelligence);
  CalcModifiers(c);
  c->AC += ac;
  c->ACTotal += ac;
}

// The companion was finished before its master raised its resistance: the shown SR follows MR.
void RaiseSpellResistance(Character* companion, int32_t resistance) {
  companion->MR = Max(companion->MR, resistance);
  companion->SR = Max(companion->SR, companion->MR);
}

// What a familiar gains from its master's level `from` (0 when it is new) to level `to`.
void RaiseFamiliar(Character* familiar, int32_t from, int32_t to) {
  bool made = from == 0;
  if (made) familiar->MonsterType = FindMonsterType(names::MagicalBeast);
  RaiseMind(familiar, (to + 1) / 2 + 5, (to + 1) / 2 - (from + 1) / 2);
  if (made) {
    familiar->Evasion = 2;
    BoostSkill(familiar, NamedSkill(&Spot), 2, 0, PLAIN_BONUS, nullptr);
    BoostSkill(familiar, NamedSkill(&Listen), 2, 0, PLAIN_BONUS, nullptr);
    familiar->Notes.Append(
        "Kann alle Fertigkeiten des Meisters nutzen wenn diese höher sind\n"_cp);
    familiar->ShareSpells = 1;
    familiar->EmpathicLink = 1;
  }
  if (Reached(3, from, to))
    familiar->Notes.Append(
        "Der Meister kann den Vertauten den Berührungsangriff eines Zaubers durchführen lassen, "
        "Der Vertraute muss den Meister berühren wenn der Zauber gewirkt wird\n"_cp);
  if (to >= 5) familiar->SpeakWithMaster = 1;
  if (Reached(7, from, to)) familiar->Notes.Append("Kann mit Tieren seiner Art sprechen\n");
  if (to >= 11) RaiseSpellResistance(familiar, to + 5);
  if (Reached(13, from, to))
    familiar->Notes.Append(
        "Der Meister kann einmal pro Tag den Vertrauten ohne Foku etc ausspäben\n"_cp);
}

void DoFamiliar(Character* c) {
  int32_t f = c->Familiar;
  if (f == 0 || c->MoneyLeft < FAMILIAR_PRICE || !Asked(c, "Vertrauter?")) return;
  c->MoneyLeft -= FAMILIAR_PRICE;
  int32_t* weights = c->Context.MonsterWeights;
  int32_t animal = FindMonsterType(names::Animal);
  // The feat is looked up when a familiar other than an animal asks for it.
  int32_t improved = -1;
  for (int32_t m = 0; m < TheSource.MonstersCount; m++) {
    const MonsterSource& monster = TheSource.Monsters[m];
    weights[m] = HasFamiliarScript(monster);
    if (!weights[m] || monster.Type == animal) continue;
    if (improved < 0) improved = HasFeat(c, NamedFeat(&ImprovedFamiliar), c->FeatCount, PARAM_NONE);
    weights[m] = improved;
  }
  int32_t m = ChooseMonster(c, weights, "Vertrauten wählen!"_cp, 1);
  c->FamiliarChar = NewCompanion(c, m, 0, 0);
  const MonsterSource& monster = TheSource.Monsters[m];
  run_script(c, nullptr, &c->FamiliarChar->Notes, monster.Familiar, monster.Name.Text(), -1,
             nullptr);
  RaiseFamiliar(c->FamiliarChar, 0, f);
}

// A creature of the familiars' list is a familiar, whichever class of its master grants it:
// never an animal companion.
bool FitsAsCompanion(const MonsterSource& monster, int32_t animal, int32_t hd) {
  int32_t most = monster.HDMax > 0 ? monster.HDMax : monster.HD;
  return monster.Type == animal && !HasFamiliarScript(monster) && monster.HD <= hd && most >= hd;
}

// The most hit dice up to the budget that some animal can have; 0 when none can.
int32_t LargestFittingHD(int32_t budget) {
  int32_t animal = FindMonsterType(names::Animal);
  for (int32_t hd = budget; hd > 0; hd--)
    for (int32_t m = 0; m < TheSource.MonstersCount; m++)
      if (FitsAsCompanion(TheSource.Monsters[m], animal, hd)) return hd;
  return 0;
}

// The animal of these hit dice; some animal must have them.
int32_t ChooseAnimal(Character* c, int32_t hd) {
  int32_t* weights = c->Context.MonsterWeights;
  int32_t animal = FindMonsterType(names::Animal);
  for (int32_t m = 0; m < TheSource.MonstersCount; m++) {
    const MonsterSource& monster = TheSource.Monsters[m];
    bool fits = FitsAsCompanion(monster, animal, hd);
    weights[m] = !fits ? 0 : monster.Attributes[3] >= TRICK_INTELLIGENCE ? 2 : 1;
  }
  return ChooseMonster(c, weights, "Tiergefährten wählen!"_cp, 1);
}

// The weights are held while the user is asked: a step back or a failed replay unwinds through
// the choice, and the block goes with it.
void TeachTricks(Character* companion) {
  int32_t specials = TheSource.SpecialsCount;
  OwnedPtr<int32_t> held(static_cast<int32_t*>(
      mallocloga(sizeof(int32_t) * size_t(Max(1, specials)), "DoAnimalCompanion-prob3")));
  int32_t* weights = held.Get();
  for (int32_t s = 0; s < specials; s++) weights[s] = TheSource.Specials[s].Type == TRICK_SPECIAL;
  companion->Notes.Append("Gelernte Tricks:\n");
  for (int32_t k = 0; k < TRICKS; k++) {
    int32_t s = AdvancedRand(Generator(companion), specials, weights, sizeof(int32_t),
                             &TheSource.Specials[0].Name.text, sizeof(SpezialSource),
                             "Trick wählen!"_cp, 0, 1, CallSite(), 1);
    const SpezialSource& trick = TheSource.Specials[s];
    companion->Notes.Append(trick.Name);
    companion->Notes.Append(": ");
    run_script(companion, nullptr, &companion->Notes, trick.Script, trick.Name.Text(), -1,
               nullptr);
    weights[s] = 0;
  }
}

// Dexterity up by n, and with it every figure its modifier is a part of.
void RaiseDexterity(Character* c, int32_t n) {
  int32_t change = (c->GE + n) / 2 - c->GE / 2;
  c->GE += n;
  CalcModifiers(c);
  for (int32_t* figure : {&c->ACTotal, &c->ACDex, &c->RWRef, &c->RWRefAttr, &c->RangedAttack,
                          &c->RangedAttr, &c->Initiative, &c->InitDex})
    *figure += change;
}

// The companion takes the feat unless it has it, and its secondary attacks rise to the feat's.
void GrantMultiattack(Character* companion) {
  int32_t attacks = 0;
  for (int32_t k = 0; k < companion->NatCount; k++) attacks += companion->NatNumber[k];
  if (attacks < MULTIATTACK_ATTACKS) return;
  int32_t feat = NamedFeat(&Multiattack);
  if (HasFeat(companion, feat, companion->FeatCount, PARAM_NONE)) return;
  CheckFeatRoom(companion);
  companion->Feats[companion->FeatCount] = feat;
  companion->FeatParams[companion->FeatCount] = PARAM_NONE;
  companion->FeatMarks[companion->FeatCount] = 1;
  companion->FeatCount++;
  for (int32_t k = 0; k < companion->NatCount; k++)
    if (companion->NatKind[k] == SECONDARY_KIND || companion->NatStrength[k] == HALF_STRENGTH)
      companion->NatAttack[k] += MULTIATTACK_RAISE;
}

// The gains of the druid-level table from effective druid level `from` (0 when the companion
// is new) to level `to`.
void RaiseAnimalCompanion(Character* companion, int32_t from, int32_t to) {
  int32_t gains = to / COMPANION_GAIN_LEVELS - from / COMPANION_GAIN_LEVELS;
  companion->AC += COMPANION_ARMOUR_PER_GAIN * gains;
  companion->ACTotal += COMPANION_ARMOUR_PER_GAIN * gains;
  RaiseStrength(companion, gains);
  RaiseDexterity(companion, gains);
  companion->ShareSpells = 1;
  companion->EmpathicLink = 1;
  for (const CompanionAbility& ability : COMPANION_ABILITIES) {
    if (!Reached(ability.level, from, to)) continue;
    if (ability.evasion) companion->Evasion = ability.evasion;
    if (ability.level == MULTIATTACK_LEVEL) GrantMultiattack(companion);
    companion->Notes.Append(ability.note);
  }
}

// One animal companion: the hit dice drawn, or, when no animal has that many, the most that one
// has.
void DoAnimalCompanion(Character* c) {
  int32_t level = c->AnimalCompanion;
  if (level == 0 || !Asked(c, "Tiergefährte?"_cp)) return;
  int32_t budget = int32_t(RandRange(Generator(c), 1, uint32_t(level + COMPANION_HD_OVER_LEVEL),
                                     "HD Für Tiergefährte"_cp, 0));
  int32_t hd = LargestFittingHD(budget);
  if (hd == 0) return;
  int32_t m = ChooseAnimal(c, hd);
  SetNewTag("DoAnimalCompanion-companions");
  c->Companions = new Character[1];
  c->CompanionCount = 1;
  Character* companion = &c->Companions[0];
  CreateCompanion(c, companion, m, hd, 0);
  companion->CR = TheSource.Monsters[m].CR;
  RaiseAnimalCompanion(companion, 0, level);
  if (companion->IN >= TRICK_INTELLIGENCE) TeachTricks(companion);
}

// The bonus of a mount whose special is offered from level s, to a paladin of level p.
int32_t MountBonus(int32_t p, int32_t s) { return p <= 11 ? (p - s) / 3 : (p - s - 6) / 4 + 2; }

// The bonus of a servant to a master of level sv: below level 10 none yet, never a malus.
int32_t ServantBonus(int32_t sv) { return Max(0, (sv - 10) / 3); }

// The hit dice a mount or servant gains over its monster's by its bonus b.
int32_t HDGain(int32_t b) { return 2 * b + 2; }

int32_t RaisedHD(int32_t monster, int32_t b) { return TheSource.Monsters[monster].HD + HDGain(b); }

// The monster that a mount or servant special names.
int32_t SpecialMonster(const SpezialSource& s) { return FindMonster(s.Name.Text()); }

// The rider's size relative to Medium: a character's is its race's; a mixed creature, which
// takes its classes later, rides as large as it is.
int32_t RiderSize(const Character* c, int32_t medium) {
  return c->IsMonster ? c->Size - medium : TheSource.Races[c->Race].Size;
}

// The level from which the mount's special offers it.
int32_t MountSpecialLevel(int32_t monster) {
  return TheSource.Specials[FindSpecial(TheSource.Monsters[monster].Name.Text(), MOUNT_SPECIAL)]
      .SpellLevel;
}

// What a mount gains from its paladin's level `from` (-1 when it is new) to level `to`.
void RaiseMount(Character* mount, int32_t from, int32_t to) {
  bool made = from < 0;
  int32_t s = MountSpecialLevel(mount->Monster);
  int32_t b = MountBonus(to, s), b0 = made ? 0 : MountBonus(from, s);
  RaiseMind(mount, b + 6, made ? 2 * b + 4 : 2 * (b - b0));
  RaiseStrength(mount, made ? b + 1 : b - b0);
  if (made) {
    mount->ShareSpells = 1;
    mount->EmpathicLink = 1;
    mount->Evasion = 2;
  }
  if (b >= 2 && (made || b0 < 2))
    mount->Notes.Append(
        "Command: at will, the mount may command other creatures of its kind\n"
        "with fewer hit dice than it has, once per day for every two levels\n"
        "of its paladin. This works like the spell command; the creatures\n"
        "resist with a Will save. Used while ridden in combat, the rider\n"
        "needs a Concentration check of DC 21 to keep the mount in hand.\n");
  if (b >= 3) RaiseSpellResistance(mount, to + 5);
}

// What a servant gains from its master's level `from` (0 when it is new) to level `to`.
void RaiseServant(Character* servant, int32_t from, int32_t to) {
  bool made = from == 0;
  int32_t b = ServantBonus(to), b0 = ServantBonus(from);
  RaiseMind(servant, b + 6, made ? 2 * b + 1 : 2 * (b - b0));
  RaiseStrength(servant, made ? b + 1 : b - b0);
  if (made) {
    servant->Evasion = 2;
    servant->ShareSpells = 1;
    servant->EmpathicLink = 1;
  }
  if (to >= 13) servant->SpeakWithMaster = 1;
  if (Reached(16, from, to))
    servant->Notes.Append(
        "+2 auf Angriff, Fertigkeiten und RW wenn der Fiendish Servant einen "
        "Bedrohten/Verwundeten meister Schützt\n"_cp);
  if (to >= 19) RaiseSpellResistance(servant, to + 5);
}

// A rider too large for every mount of the list goes without one.
void DoMount(Character* c) {
  int32_t p = c->Mount;
  if (p == 0 || !Asked(c, "Paladin Mount?")) return;
  int32_t* weights = c->Context.MonsterWeights;
  for (int32_t m = 0; m < TheSource.MonstersCount; m++) weights[m] = 0;
  int32_t medium = FindSize(names::Medium), dragon = FindMonsterType(names::Dragon);
  int32_t rider = RiderSize(c, medium);
  for (int32_t s = 0; s < TheSource.SpecialsCount; s++) {
    const SpezialSource& special = TheSource.Specials[s];
    if (special.Type != MOUNT_SPECIAL || special.SpellLevel > p) continue;
    int32_t m = SpecialMonster(special);
    const MonsterSource& monster = TheSource.Monsters[m];
    if (m == 0 || monster.Size - medium != rider + 1) continue;
    weights[m] = special.SpellLevel == FIRST_MOUNT_LEVEL ? FIRST_LEVEL_MOUNT_WEIGHT
                 : monster.Type == dragon               ? DRAGON_MOUNT_WEIGHT
                                                        : OTHER_MOUNT_WEIGHT;
  }
  int32_t m = ChooseMonster(c, weights, "Paladin Mount wählen!"_cp, 0);
  if (m < 0) return;
  int32_t s = MountSpecialLevel(m);
  c->MountChar = NewCompanion(c, m, RaisedHD(m, MountBonus(p, s)), 0);
  RaiseMount(c->MountChar, -1, p);
}

void DoServant(Character* c) {
  int32_t sv = c->Servant;
  if (sv == 0 || !Asked(c, "Servant")) return;
  int32_t* weights = c->Context.MonsterWeights;
  for (int32_t m = 0; m < TheSource.MonstersCount; m++) weights[m] = 0;
  for (int32_t s = 0; s < TheSource.SpecialsCount; s++)
    if (TheSource.Specials[s].Type == SERVANT_SPECIAL)
      weights[SpecialMonster(TheSource.Specials[s])] = 1;
  int32_t m = ChooseMonster(c, weights, "Fiendish Servant wählen!"_cp, 1);
  c->ServantChar = NewCompanion(c, m, RaisedHD(m, ServantBonus(sv)), FindTemplate(names::Fiendish));
  RaiseServant(c->ServantChar, 0, sv);
}

// Raises the value to the master's; returns the rise.
int32_t RaiseTo(int32_t* value, int32_t master) {
  if (*value >= master) return 0;
  int32_t rise = master - *value;
  *value = master;
  return rise;
}

}  // namespace

int32_t MostCompanionGain() {
  return HDGain(Max(MountBonus(MAX_CHARACTER_LEVEL, FIRST_MOUNT_LEVEL),
                    ServantBonus(MAX_CHARACTER_LEVEL)));
}

void DoCompanions(Character* c) {
  DoFamiliar(c);
  DoAnimalCompanion(c);
  DoMount(c);
  DoServant(c);
}

void KeepCompanionGrants(const Character* c, CompanionGrants* grants) {
  *grants = {c->Familiar, c->AnimalCompanion, c->Mount, c->Servant};
}

void DoAddedCompanions(Character* c, const CompanionGrants& before) {
  if (c->FamiliarChar && c->Familiar > before.familiar)
    RaiseFamiliar(c->FamiliarChar, before.familiar, c->Familiar);
  else if (before.familiar == 0 && !c->FamiliarChar)
    DoFamiliar(c);
  if (c->Companions && c->AnimalCompanion > before.animalCompanion)
    for (int32_t k = 0; k < c->CompanionCount; k++)
      RaiseAnimalCompanion(&c->Companions[k], before.animalCompanion, c->AnimalCompanion);
  else if (before.animalCompanion == 0 && !c->Companions)
    DoAnimalCompanion(c);
  if (c->MountChar && c->Mount > before.mount)
    RaiseMount(c->MountChar, before.mount, c->Mount);
  else if (before.mount == 0 && !c->MountChar)
    DoMount(c);
  if (c->ServantChar && c->Servant > before.servant)
    RaiseServant(c->ServantChar, before.servant, c->Servant);
  else if (before.servant == 0 && !c->ServantChar)
    DoServant(c);
}

void RaiseStrength(Character* c, int32_t n) {
  int32_t change = (c->ST + n) / 2 - c->ST / 2;
  for (int32_t k = 0; k < c->NatCount; k++) c->NatAttack[k] += change;
  int32_t old = c->MST;
  c->ST += n;
  CalcModifiers(c);
  MoveNaturalDamage(c, old, c->MST);
}

void SyncSaves(const Character* master, Character* companion) {
  companion->RWRef += RaiseTo(&companion->RWRefBase, master->RWRefBase);
  companion->RWWil += RaiseTo(&companion->RWWilBase, master->RWWilBase);
  companion->RWZaeh += RaiseTo(&companion->RWZaehBase, master->RWZaehBase);
  int32_t epic = RaiseTo(&companion->EpicSave, master->EpicSave);
  companion->RWRef += epic;
  companion->RWWil += epic;
  companion->RWZaeh += epic;
}

void SyncCompanions(Character* c) {
  if (Character* familiar = c->FamiliarChar) {
    SyncSaves(c, familiar);
    familiar->HP = Max(familiar->HP, c->HP / 2);
    familiar->HPTotal = Max(familiar->HPTotal, c->HPTotal / 2);
    int32_t e = RaiseTo(&familiar->BAB, c->BAB) + RaiseTo(&familiar->EpicAttack, c->EpicAttack);
    familiar->MeleeAttack += e;
    familiar->RangedAttack += e;
    for (int32_t k = 0; k < familiar->NatCount; k++) familiar->NatAttack[k] += e;
  }
  if (c->MountChar) SyncSaves(c, c->MountChar);
  if (c->ServantChar) SyncSaves(c, c->ServantChar);
}

}  // namespace ZUV_RT
