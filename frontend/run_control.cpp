// Run control: one run of the generator from its data initialisation to the freed run, the
// run's storage, the party set-up, and the two list modes with their closing prompt.
#include "frontend/run_control.h"

#include <cstring>

#include "base/allocator.h"
#include "base/cp1252_literal.h"
#include "base/fatal.h"
#include "base/numbers.h"
#include "base/owned_ptr.h"
#include "base/print.h"
#include "base/process.h"
#include "base/run_state.h"
#include "base/screens.h"
#include "frontend/result_menu.h"
#include "frontend/threads.h"
#include "generator/generator.h"
#include "generator/record_check.h"
#include "platform/input.h"
#include "random/creation_record.h"
#include "random/front_ends.h"
#include "random/rep_file.h"
#include "random/shared_records.h"
#include "ruledb/run_init.h"
#include "ruledb/source.h"
#include "script/symbols.h"

namespace ZUV_RT {

namespace {

// worktypes of the HG list and the spell list.
constexpr int32_t WORK_HG_LIST = 1;
constexpr int32_t WORK_SPELL_LIST = 2;

// The HG list shows the empty template and the first ten: those the monster choice tries.
constexpr int32_t HG_LIST_TEMPLATES = 11;
// A range whose lowest HG is above this is an impossible variant.
constexpr int32_t HG_LIST_MOST = 60;

// Creature types of the settings.
constexpr int32_t CREATURE_RANDOM = -1;
constexpr int32_t CREATURE_MONSTER = 1;
constexpr int32_t CREATURE_MIXED = 2;
constexpr int32_t CREATURE_TREASURE = 3;
constexpr int32_t CREATURE_NPC = 4;

// reposused while no party question has been answered: a step back goes to the menu line.
constexpr int32_t NO_ANSWER_YET = -1;

// A run whose HG maximum is above this allows epic monsters.
constexpr int32_t LARGE_CR = 20;
constexpr int32_t HIGHEST_HG = 50;

// The spell levels of the class lists, and the levels a domain lists.
constexpr int32_t CLASS_SPELL_LEVELS = 10;
constexpr int32_t DOMAIN_SPELL_LEVELS = 11;
constexpr int32_t NO_SPELLS = -1;  // SpellType of a class that casts nothing

const char* const ListDonePrompt = "[N] Zurück ins Hauptmenü\n[Q] Beenden\n"_cp;

// After the test script or a list: N goes back to the menu line, Q (and the end of input)
// ends the program.
int ClosingPrompt(int32_t testScript) {
  Print("%s", ListDonePrompt);
  DrainKeyboard();
  for (;;) {
    int key = ReadKey();
    if (key == KEY_END_OF_INPUT || key == 'q' || key == 'Q') return 0;
    if (key == 'n' || key == 'N') {
      RestartRequested = 1;
      if (testScript) ClearConsole(-1);
      return 0;
    }
  }
}

// The spells of the class at the level, school by school for a specialising class; returns how
// many were listed.
int32_t ListClassLevel(int32_t cls, int32_t level) {
  const CharSource& c = TheSource.Chars[cls];
  int32_t schools = c.Specialize ? TheSource.SchoolsCount : 1;
  int32_t count = 0;
  for (int32_t school = 0; school < schools; school++)
    for (int32_t i = 0; i < TheSource.SpellsCount; i++) {
      const SpellSource& spell = TheSource.Spells[i];
      if (spell.ClassLevels[cls] != level || (c.Specialize && spell.Schule != school)) continue;
      Print("%s(%d): %s       (%s)\n", c.Name.Text(), level, spell.Name.Text(),
            TheSource.Schools[spell.Schule].Name.Text());
      count++;
    }
  if (count) Print("%s: %d Spells in Level %d\n\n", c.Name.Text(), count, level);
  return count;
}

bool OnDomainList(const SpellSource& spell, int32_t domain, int32_t level) {
  if (spell.DomaeneL != level) return false;
  for (int32_t k = 0; k < spell.DomainCount; k++)
    if (spell.Domaene[k] == domain) return true;
  return false;
}

void ListDomain(int32_t domain) {
  const char* name = TheSource.Domains[domain].Name.Text();
  for (int32_t level = 0; level < DOMAIN_SPELL_LEVELS; level++)
    for (int32_t i = 0; i < TheSource.SpellsCount; i++)
      if (OnDomainList(TheSource.Spells[i], domain, level))
        Print("%s(%d): %s\n", name, level, TheSource.Spells[i].Name.Text());
  Print("\n");
}

void ShowSpellList() {
  for (int32_t cls = 0; cls < TheSource.CharsCount; cls++) {
    if (TheSource.Chars[cls].SpellType == NO_SPELLS) continue;
    int32_t listed = 0;
    for (int32_t level = 0; level < CLASS_SPELL_LEVELS; level++)
      listed += ListClassLevel(cls, level);
    if (!listed) continue;
    Print("Press a key to view next char!\n");
    DrainKeyboard();
    DiscardInput();
    ReadChar();
  }
  for (int32_t domain = 0; domain < TheSource.DomainsCount; domain++) ListDomain(domain);
}

// A monster type (only types that have monsters weigh), then a monster of it.
int32_t AskListedMonster(IsaacState* generator, int32_t* weights) {
  int32_t types = TheSource.MonsterTypesCount, monsters = TheSource.MonstersCount;
  for (int32_t t = 0; t < types; t++) weights[t] = 0;
  for (int32_t m = 0; m < monsters; m++) weights[TheSource.Monsters[m].Type] = 1;
  int32_t type = AdvancedRand(generator, types, weights, sizeof(int32_t),
                              &TheSource.MonsterTypes[0].Name.text, sizeof(MonsterTypeSource),
                              "Typ wählen!"_cp, 1, 1, CallSite(), 0);
  if (type < 0) return -1;
  for (int32_t m = 0; m < monsters; m++) weights[m] = TheSource.Monsters[m].Type == type;
  return AdvancedRand(generator, monsters, weights, sizeof(int32_t),
                      &TheSource.Monsters[0].Name.text, sizeof(MonsterSource),
                      "Monster wählen!"_cp, 1, 1, CallSite(), 0);
}

// A step back at the monster asks for the type again; one at the type asks it again, as at a
// creation's first question, since nothing of the list comes before it. The answers taken
// since are dropped from the stack.
int32_t ChooseListedMonster(IsaacState* generator) {
  OwnedPtr<int32_t> weights(static_cast<int32_t*>(mallocloga(
      sizeof(int32_t) * size_t(Max(1, Max(TheSource.MonsterTypesCount, TheSource.MonstersCount))),
      "run-mprob")));
  uint32_t stackStart = *CurrentStackCount;
  for (;;) {
    try {
      return AskListedMonster(generator, weights.Get());
    } catch (const xRestartChar&) {
      *CurrentStackCount = stackStart;
    }
  }
}

// The HG ranges of every template and hit-dice step of one monster.
void ShowHGList() {
  int32_t monster = ChooseListedMonster(CharContexts[0].Isaac);
  if (monster < 0) return;
  Print("\n\n\n%s:\n\n", TheSource.Monsters[monster].Name.Text());
  int32_t templates = Min(HG_LIST_TEMPLATES, TheSource.TemplatesCount);
  for (int32_t t = 0; t < templates; t++) {
    Print("Template: %s\n", TheSource.Templates[t].Name.Text());
    for (int32_t step = 0; step < MONSTER_CR_STEPS; step++) {
      int32_t high;
      int32_t low = DetermineCR(monster, step, t, &high, 0, 0);
      if (low <= HG_LIST_MOST)
        Print("\tHD Inc: %2d - Possible CRs: %2d - %2d\n", step, low, high);
    }
    Print("\n");
  }
}

// -1 when a list was shown instead of a run.
int run_special() {
  if (worktype == WORK_HG_LIST) {
    ShowHGList();
    return -1;
  }
  if (worktype != WORK_SPELL_LIST) return 0;
  ShowSpellList();
  return -1;
}

int32_t KindOf(int32_t creatureType) {
  switch (creatureType) {
    case CREATURE_RANDOM: return -1;
    case CREATURE_MONSTER:
    case CREATURE_MIXED:
    case CREATURE_TREASURE: return 1;
  }
  return 0;
}

bool InHGRange(int32_t hg) { return hg >= 0 && hg <= HIGHEST_HG; }

// The pairs (i, n - 1 - i) deviate in opposite directions. A deviation that would take either
// member outside 0 to 50 is not applied: no record may ask for an HG the tables do not have.
void DeviatePairs(int32_t* hg, int32_t n, IsaacState* generator) {
  for (int32_t i = 0; i < n - 1 - i; i++) {
    int32_t j = n - 1 - i;
    int32_t d = int32_t(RandRange(generator, 0, uint32_t(BaseCR / 5 + 1),
                                  "HG Abweichung bei Gegner", 0));
    if (RandRange(generator, 0, 1, "Abweichung umkehren?", 0) == 1) d = -d;
    int32_t up = hg[i] + d, down = hg[j] - d;
    if (up < BaseCR && down > 0 && InHGRange(up) && InHGRange(down)) {
      hg[i] = up;
      hg[j] = down;
    }
  }
}

// The records of a party of n > 1 around its drawn base HG.
void SetUpParty(int32_t n, IsaacState* generator) {
  BaseCR = int32_t(RandRange(generator, uint32_t(CRMin), uint32_t(CRMax), "HG Eingeben!", 0));
  // A step back at a deviation leaves through here.
  OwnedPtr<int32_t> owned(
      static_cast<int32_t*>(mallocloga(sizeof(int32_t) * size_t(n), "run-SR")));
  int32_t* hg = owned.Get();
  int32_t start = PartyStartHG(BaseCR, n);
  for (int32_t i = 0; i < n; i++) hg[i] = start;
  DeviatePairs(hg, n, generator);
  for (int32_t i = 0; i < n; i++) FillCreationRecord(&CT[i], hg[i], hg[i]);
}

// The party's size, the run storage for it and the members' records.
void DrawParty(IsaacState* generator) {
  int32_t n = int32_t(RandRange(generator, uint32_t(AmountMin), uint32_t(AmountMax),
                                "Anzahl eingeben!", 0));
  CharCount = n;
  LargeCR = CRMax > LARGE_CR ? 1 : 0;
  run_alloc();
  if (n > 1) SetUpParty(n, generator);
  if (n == 1) {
    FillCreationRecord(&CT[0], CRMin, CRMax);
    BaseCR = -1;
  }
}

// After a step back at a party question: the answers before the one answered last are
// replayed from the setup stack, under the modes the set-up began with, and that question is
// asked again.
void ReplayPartyAnswers(uint8_t modes) {
  SetupStackCount = uint32_t(reposused);
  SetupStack[SetupStackCount + 1] = STACK_END_MARKER;
  SetupStackCount = 1;
  ReplayActive = 1;
  ReplayModesKept = 1;
  RestoreModes(modes);
  reposused = NO_ANSWER_YET;
}

// Loop mode on several threads with one character: every thread loops over its own copy.
void DuplicateForThreads() {
  CreationRecord* kept =
      static_cast<CreationRecord*>(mallocloga(sizeof(CreationRecord), "run_setup-record"));
  memcpy(kept, &CT[0], sizeof(CreationRecord));
  run_free(0, 1, 0);
  CharCount = ThreadCount;
  run_alloc();
  for (int32_t i = 0; i < CharCount; i++) memcpy(&CT[i], kept, sizeof(CreationRecord));
  freeloga(kept);
  Duplicated = 1;
}

}  // namespace

int32_t PartyStartHG(int32_t baseCR, int32_t n) {
  int32_t hg = baseCR;
  for (int32_t k = n; k > 1; k /= 2) {
    hg -= 1;
    if (hg > 5) hg -= 1;
    if (hg > 10) hg -= 1;
    if (hg < 0) hg = 0;
  }
  return hg;
}

void FillCreationRecord(CreationRecord* r, int32_t crMin, int32_t crMax) {
  memset(static_cast<void*>(r), 0, sizeof(CreationRecord));
  r->DiceMethod = ChooseClass == 0 || ChooseAll ? -1 : 1;
  if (DrawType == -1) r->DiceMethod = 0;
  r->CRMin = crMin;
  r->CRMax = crMax;
  r->Kind = KindOf(CreatureType);
  r->Monster = -1;
  r->Race = -1;
  r->HitPoints = HIT_POINTS_UNSET;
  r->ReplayFlag = 0;
  r->Mixed = CreatureType == CREATURE_MIXED;
  r->TreasureOnly = CreatureType == CREATURE_TREASURE;
  r->NPCClasses = CreatureType == CREATURE_NPC;
  r->ItemsMin = TreasureItemsMin;
  r->ItemsMax = TreasureItemsMax;
}

int run_batch() {
  CurrentStack = SetupStack;
  CurrentStackCount = &SetupStackCount;
  SetupStackCount = 0;
  ChooseAllSetting = ChooseAll.load();
  int init = run_init();
  if (init == -1) return ClosingPrompt(1);
  if (init != 0) return 1;
  CreateCharContexts();
  if (run_special() == -1) return ClosingPrompt(0);
  GeneratorsSeeded = 0;
  if (ReproduceMode == 2) {
    // A character handed over by another runtime is replayed to show its failure, which ends
    // the program as it would have; only a file's records may fail without that.
    int32_t fromFile = !SharedRecordReplay;
    if (LoadReproduction(run_alloc, BadRuleReference) != 0) {
      run_free(0, 0, 1);
      RestartRequested = 1;
      return 0;
    }
    RunFromFile = fromFile;
  } else {
    // A step back at the party's first question goes back to the menu line.
    if (run_setup() != 0) {
      run_free(0, 0, 1);
      RestartRequested = 1;
      return 0;
    }
    // Without a manual mode, also after "all random" at a party question, the characters take
    // the ISAAC path: its generators are seeded before the first of them.
    if (!ChooseClass && !ChooseAll && !ChooseAllSetting && !Replaying) {
      IsaacPath = 1;
      SeedGenerators();
      GeneratorsSeeded = 1;
    }
  }
  CreateScreenBuffers();
  SavingOn = 1;
  int first = run_main();
  RunFromFile = 0;
  if (!QuitRequested && !RestartRequested && first != -1 && !ConsistencyChild) run_menu(first);
  run_free(1, 1, 1);
  return 0;
}

CreationRecord* run_alloc() {
  int32_t n = CharCount;
  SetNewTag("run_alloc-Characters");
  Characters = new Character[n];
  SetNewTag("run_alloc-CT");
  CT = new CreationRecord[n];
  Screen = static_cast<ConsoleHandle*>(mallocloga(sizeof(ConsoleHandle) * size_t(n + 1), "run-Screen"));
  SetNewTag("run_alloc_TempTables");
  TempTables = new StringEx[n];
  CarriedStates = static_cast<CarriedState*>(
      mallocloga(sizeof(CarriedState) * size_t(n > 0 ? n : 1), "run_alloc-CarriedStates"));
  for (int32_t i = 0; i < n; i++) {
    Characters[i].Record = &CT[i];
    CreateCarriedState(&CarriedStates[i]);
  }
  FirstCharacterCR = n > 0 ? &Characters[0].CR : nullptr;
  return CT;
}

void run_free(int32_t closeBuffers, int32_t freeRun, int32_t freeScripts) {
  if (closeBuffers && Screen) {
    if (!ConsistencyChild) {
      ConsoleSetActive(Screen[0]);
      ClearConsole(0);
    }
    for (int32_t i = 1; i <= CharCount; i++) ConsoleCloseBuffer(Screen[i]);
  }
  if (freeRun && Characters) {
    FirstCharacterCR = nullptr;
    for (int32_t i = 0; i < CharCount; i++) FreeCarriedState(&CarriedStates[i]);
    freeloga(CarriedStates);
    CarriedStates = nullptr;
    DeleteCharacters(Characters);
    delete[] CT;
    delete[] TempTables;
    freeloga(Screen);
    Characters = nullptr;
    CT = nullptr;
    TempTables = nullptr;
    Screen = nullptr;
    // A later run sets the party up afresh; a stale flag would skip its first character.
    Duplicated = 0;
  }
  if (freeScripts) FreeScriptSymbols();
}

int run_setup() {
  IsaacState* generator = CharContexts[0].Isaac;
  uint8_t modes = CurrentModes();
  reposused = NO_ANSWER_YET;
  for (;;) {
    try {
      DrawParty(generator);
      break;
    } catch (const xRestartChar&) {
      run_free(0, 1, 0);
      if (reposused == NO_ANSWER_YET) return 1;
      ReplayPartyAnswers(modes);
    }
  }
  if (LoopMode && ThreadCount > 1 && CharCount == 1) DuplicateForThreads();
  return 0;
}

}  // namespace ZUV_RT
