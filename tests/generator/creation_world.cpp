// The small rule world of the creation and run-control tests.
#include "tests/generator/creation_world.h"

#include <cstring>
#include <filesystem>
#include <fstream>

#include "base/allocator.h"
#include "base/cp1252_literal.h"
#include "base/print.h"
#include "base/process.h"
#include "base/run_state.h"
#include "frontend/run_control.h"
#include "frontend/threads.h"
#include "generator/generator.h"
#include "grammar/grammar.h"
#include "platform/clock.h"
#include "random/creation_record.h"
#include "random/front_ends.h"
#include "random/isaac.h"
#include "random/rep_file.h"
#include "random/simple_rand.h"
#include "random/thread_generators.h"
#include "ruledb/counted_array.h"
#include "ruledb/source.h"
#include "script/symbols.h"
#include "tools/grammar_dev.h"

using namespace debugspace;

namespace {

// Allocates a counted array with one element per given name and assigns each Name in the order
// given, then writes the count, so pointer and count always agree; for example, three region names
// give a three-element array and a count of 3.
template <typename R>
void SetNames(R** list, int32_t* count, std::initializer_list<const char*> names) {
  *list = NewCountedArray<R>(int32_t(names.size()), "CreationWorld-list");
  int32_t i = 0;
  for (const char* name : names) (*list)[i++].Name.Assign(name);
  *count = int32_t(names.size());
}

// Frees a list built by SetNames and clears both the pointer and the count, so the next SetUp
// starts from an empty list.
template <typename R>
void Unset(R** list, int32_t* count) {
  DeleteCountedArray(*list);
  *list = nullptr;
  *count = 0;
}

// The compiled script that runs nothing.
uint8_t EMPTY_SCRIPT[] = {0};

// The code block of an empty requirement list.
int32_t* EmptyCode() {
  // Each call returns a separate one-word block holding zero, so no two requirement fields share a
  // block.
  int32_t* code = static_cast<int32_t*>(mallocloga(sizeof(int32_t), "CreationWorld-code"));
  code[0] = 0;
  return code;
}

// One row of values that SetClasses copies into a CharSource, with one priority per attribute.
struct WorldClass {
  int32_t die, probability, attack, maxLvl, npc;
  int32_t priorities[ATTRIBUTE_COUNT];
};

// The fighter and mage are drawn for characters, the warrior for NPC classes; the others are
// only given. Every class has priorities and empty requirements, as the rule tables give them.
void SetClasses() {
  // Rows line up by index with the class names that SetUp gives. The loop reads classes[i] for
  // each of CharsCount entries, so a new class name needs a new row here.
  const WorldClass classes[] = {
      {10, 10, 1, 0, 0, {6, 4, 5, 2, 2, 1}}, {4, 10, 3, 0, 0, {1, 3, 3, 6, 2, 2}},
      {10, 0, 1, 20, 0, {5, 3, 4, 1, 2, 4}}, {4, 0, 3, 5, 0, {1, 3, 3, 6, 2, 4}},
      {10, 0, 1, 0, 0, {5, 2, 4, 1, 3, 5}},  {8, 10, 1, 0, 1, {6, 4, 5, 1, 2, 1}},
  };
  // Depends on TheSource.Chars and CharsCount being set already, so SetClasses must run after the
  // class names are assigned.
  for (int32_t i = 0; i < TheSource.CharsCount; i++) {
    CharSource& c = TheSource.Chars[i];
    const WorldClass& k = classes[i];
    c.TW = k.die;
    c.Probability = k.probability;
    c.GAType = k.attack;
    c.Ref = c.Wil = c.Zaeh = 2;
    c.MaxLvl = k.maxLvl;
    c.NPC = k.npc;
    c.EpicFeats = 3;
    c.AttachClass = -1;
    // None of them casts spells, as the tables write it.
    c.SpellType = -1;
    c.SpellAttr = -1;
    for (int32_t a = 0; a < ATTRIBUTE_COUNT; a++) c.Priorities[a] = k.priorities[a];
    c.Req.Set(EmptyCode());
    c.SkillReq.Set(EmptyCode());
    c.EffectScript = EMPTY_SCRIPT;
  }
}

// The items that the equipment rules name and an item of every kind that a treasure is made of,
// weighted for treasures only (a creature without items takes some out of its treasure): no
// class weighs a weapon, and the armours ask for a level that no character of the world reaches
// (the world has no armour proficiencies), so a character buys the fallback dagger and clothes
// and may find wondrous items, all for nothing.
void SetEquipment() {
  // Armours get this as their minimum level, so no character of the world ever reaches them.
  constexpr int32_t UNREACHED_LEVEL = 1000;
  struct WorldItem {
    const char* name;
    int32_t equipType;
  } const items[] = {
      {"Dolch", 0},       {"Kurzbogen", 0},       {"Kettenhemd", 1},
      {"Kleidung", 1},    {"Elfenkettenhemd", 1}, {"Magierrobe", 1},
      {"None", 1},        {"Tartsche", 2},        {"GroßerHolzschild"_cp, 2},
      {"GroßerMetallschild"_cp, 2}, {"KleinerHolzschild", 2}, {"KleinerMetallschild", 2},
      {"Ring", 3},        {"Amulett", 4},         {"Umhang", 5},
      {"Stiefel", 6},     {"Gürtel"_cp, 7},       {"Handschuhe", 8},
      {"Helm", 9},        {"Pfeile", 11},         {"Armreif", 12},
      {"Weste", 13},
  };
  // The table's length is used for both the array size and the count, so adding a row needs no
  // other change.
  int32_t count = int32_t(sizeof items / sizeof items[0]);
  TheSource.Equipment = NewCountedArray<EquipmentSource>(count, "CreationWorld-list");
  TheSource.EquipmentCount = count;
  for (int32_t i = 0; i < count; i++) {
    TheSource.Equipment[i].Name.Assign(items[i].name);
    TheSource.Equipment[i].EquipType = items[i].equipType;
    TheSource.Equipment[i].Script = EMPTY_SCRIPT;
    // Every item gets Prob 1 except the one named "None", which gets 0.
    TheSource.Equipment[i].Prob = !TheSource.Equipment[i].Name.Equals("None");
    // Only rows whose type equals EQUIP_ARMOUR get the unreached level; weapons, shields and
    // wondrous items keep the zeroed minimum.
    if (items[i].equipType == EQUIP_ARMOUR) TheSource.Equipment[i].MinLevel = UNREACHED_LEVEL;
  }
  // Touches the class list, so SetEquipment also has to run after the classes exist.
  for (int32_t i = 0; i < TheSource.CharsCount; i++) TheSource.Chars[i].ForceWeapon = -1;
}

// SetUp and TearDown both call this, so a test never sees run-control state left by another. The
// replay stack points back at the setup stack with a count of zero, and the simple generator is
// seeded with 1, so its draws are the same in every test.
void ResetRunState() {
  IsaacPath = ReproduceMode = Reproducible = 0;
  Replaying = ReplayActive = 0;
  GeneratorsSeeded = 1;
  ChooseAll = ChooseAllSetting = 0;
  ChooseClass = 0;
  StackTableCount = 0;
  reposused = 0;
  CurrentStack = SetupStack;
  CurrentStackCount = &SetupStackCount;
  SetupStackCount = 0;
  CreatureType = CRMin = CRMax = AmountMin = AmountMax = 0;
  DrawType = calctype = LargeCR = worktype = 0;
  TreasureItemsMin = TreasureItemsMax = 0;
  FirstMonster = -1;
  DebugOutput = ExtendedDebug = 0;
  LogThreshold = -1;
  // Called after LogThreshold and the debug flags change, so the new log settings take effect.
  UpdateLogLevels();
  LoopMode = 0;
  SheetSuppress = 1;
  RestartRequested = QuitRequested = 0;
  StopAll = FinishedThreads = 0;
  SavingOn = 0;
  CharCount = BaseCR = 0;
  Duplicated = 0;
  FirstCharacterCR = nullptr;
  StartThread = StartSystemThread;
  SeedSimpleRand(1);
}

}  // namespace

// Each test works in a fresh temporary folder with a save subfolder, and TearDown removes that
// folder. The earlier working folder is kept so TearDown can return to it.
void CreationWorld::SetUp() {
  previous_ = std::filesystem::current_path();
  char pattern[] = "/tmp/zuv_creation_XXXXXX";
  // mkdtemp replaces the six X characters in place, so afterwards pattern holds the name of the
  // folder it created.
  ASSERT_TRUE(mkdtemp(pattern));
  folder_ = pattern;
  std::filesystem::current_path(folder_);
  std::filesystem::create_directory("save");

  // Zeroes the whole rule source first, so every field that is not set below is zero and every
  // list is null.
  memset(static_cast<void*>(&TheSource), 0, sizeof(Source));
  SetNames(&TheSource.Regions, &TheSource.RegionsCount,
           {"Mittelreich", "Nordmark", "Küstenlande"_cp});
  SetNames(&TheSource.Chars, &TheSource.CharsCount,
           {"Kämpfer"_cp, "Magier", "Ritter", "Erzmagier", "Paladin", "Krieger"});
  SetClasses();
  const char* const attributes[ATTRIBUTE_COUNT] = {"Stärke"_cp, "Geschicklichkeit", "Konstitution",
                                                   "Intelligenz", "Weisheit", "Charisma"};
  for (int32_t a = 0; a < ATTRIBUTE_COUNT; a++) {
    TheSource.AttributeNames[a].Clear();
    TheSource.AttributeNames[a].Assign(attributes[a]);
  }
  // The counted race and the pseudo-race of monsters after it, which the sheet names.
  SetNames(&TheSource.Races, &TheSource.RacesCount, {"Mensch", "Monster"});
  // Both entries are filled even though the count is then lowered to 1, so the Monster entry after
  // the counted race is still valid.
  for (int32_t r = 0; r < 2; r++) {
    TheSource.Races[r].Prob = 1;
    TheSource.Races[r].SubRace = -1;
    TheSource.Races[r].EffectScript = EMPTY_SCRIPT;
  }
  TheSource.RacesCount = 1;
  // The feat that the base values ask about, and one that every character may take any number
  // of times, so that the feat choice always finds one.
  SetNames(&TheSource.Feats, &TheSource.FeatsCount, {"ZenArchery", "Abhärtung"_cp});
  for (int32_t f = 0; f < TheSource.FeatsCount; f++) {
    FeatSource& feat = TheSource.Feats[f];
    feat.Probability = static_cast<int32_t*>(
        mallocloga(size_t(TheSource.CharsCount) * sizeof(int32_t), "CreationWorld-probability"));
    for (int32_t k = 0; k < TheSource.CharsCount; k++) feat.Probability[k] = 1;
    feat.Req.Set(EmptyCode());
    feat.SkillReq.Set(EmptyCode());
    feat.EffectScript = EMPTY_SCRIPT;
    feat.DepFeat = -1;
  }
  TheSource.Feats[1].Multi = 2;
  // The types that protection items and bracers add their armour class by.
  SetNames(&TheSource.Bonuses, &TheSource.BonusesCount,
           {"Rüstung"_cp, "Ablenkung", "NatürlicheRüstung"_cp});
  // Entry hg holds 1000 times hg, so entry 0 is 0 and entry 3 is 3000.
  for (int32_t hg = 0; hg < MONEY_TABLE_SIZE; hg++) TheSource.Treasure[hg] = 1000 * hg;
  SetEquipment();

  ResetRunState();
  PerfFrequency = PERF_COUNTER_FREQUENCY;
  ThreadCount = THREADS;
  for (int32_t t = 0; t < THREADS; t++) {
    uint32_t seed[ISAAC_SEED_WORDS];
    // Seed word i of thread t is (t+2)*i. Thread 0 gets 0, 2, 4 and so on, and thread 1 gets 0, 3,
    // 6 and so on, so each thread's generator differs from the others but is the same on every
    // run.
    for (int32_t i = 0; i < ISAAC_SEED_WORDS; i++) seed[i] = uint32_t((t + 2) * i);
    IsaacRange(&generators_[t], 0, 0, 1, seed);
    pointers_[t] = &generators_[t];
  }
  // The global points into the fixture's own array, which stays valid until TearDown clears the
  // global.
  IsaacSeedPointers = pointers_;
  CreateCharContexts();
  // Starts stdin as an empty file, so any read from it meets end of file instead of waiting on the
  // terminal.
  Input("");
}

void CreationWorld::TearDown() {
  for (Character* c : characters_) DeleteCharacter(c);
  // ThreadCount goes back to THREADS before the contexts are freed, the value it had when
  // CreateCharContexts ran, because a test may change it.
  ThreadCount = THREADS;
  FreeCharContexts();
  IsaacSeedPointers = nullptr;
  Unset(&TheSource.Regions, &TheSource.RegionsCount);
  Unset(&TheSource.Equipment, &TheSource.EquipmentCount);
  Unset(&TheSource.Chars, &TheSource.CharsCount);
  TheSource.RacesCount = 2;
  Unset(&TheSource.Races, &TheSource.RacesCount);
  // The per-class probability arrays are separate allocations, so they are freed before the feat
  // list that points to them.
  for (int32_t f = 0; f < TheSource.FeatsCount; f++) freeloga(TheSource.Feats[f].Probability);
  Unset(&TheSource.Feats, &TheSource.FeatsCount);
  Unset(&TheSource.Bonuses, &TheSource.BonusesCount);
  for (StringEx& name : TheSource.AttributeNames) name.Clear();
  ResetRunState();
  // Leaves the temporary folder before deleting it, so the process is not left in a removed
  // directory.
  std::filesystem::current_path(previous_);
  std::filesystem::remove_all(folder_);
}

// Each call replaces the file's content and reopens stdin on it; for example, after Input("1\n")
// the next read from stdin gets "1".
void CreationWorld::Input(const std::string& text) {
  std::string path = folder_ + "/stdin.txt";
  std::ofstream(path, std::ios::binary) << text;
  ASSERT_TRUE(freopen(path.c_str(), "r", stdin));
}

// The record and the character are kept in records_ and characters_ and released in TearDown. The
// global CreatureType is set before the record is filled, and every character uses the first
// context.
Character* CreationWorld::NewCharacter(int32_t creatureType, int32_t crMin, int32_t crMax) {
  records_.push_back(std::make_unique<CreationRecord>());
  CreationRecord* record = records_.back().get();
  CreatureType = creatureType;
  FillCreationRecord(record, crMin, crMax);
  SetNewTag("CreationWorld-character");
  Character* c = new Character;
  characters_.push_back(c);
  c->Record = record;
  c->Context = CharContexts[0];
  return c;
}

// Stores each value as a pair of words, zero and then the value, and ends with a zero followed by
// STACK_END_MARKER; for example, {5, 7} gives 0, 5, 0, 7, 0, marker.
void CreationWorld::WriteStack(CreationRecord* r, const std::vector<int32_t>& values) {
  uint32_t word = 0;
  for (int32_t value : values) {
    r->Stack[word++] = 0;
    r->Stack[word++] = value;
  }
  r->Stack[word] = 0;
  r->Stack[word + 1] = STACK_END_MARKER;
}

void CreationWorld::ReplayOnCreation(CreationRecord* r, std::initializer_list<int32_t> values) {
  ReplayOnCreation(r, std::vector<int32_t>(values));
}

// Only marks the record to be replayed when it is created; unlike ReplayNow, it leaves the global
// stack pointers untouched.
void CreationWorld::ReplayOnCreation(CreationRecord* r, const std::vector<int32_t>& values) {
  WriteStack(r, values);
  r->SeedMarker = SEED_MARKER_INTERACTIVE;
  r->ReplayFlag = 1;
  r->Options.FirstMonster = -1;
}

void CreationWorld::ReplayNow(CreationRecord* r, std::initializer_list<int32_t> values) {
  ReplayNow(r, std::vector<int32_t>(values));
}

// Switches the global current stack to the record right away, with its count starting at 1 and
// replay active.
void CreationWorld::ReplayNow(CreationRecord* r, const std::vector<int32_t>& values) {
  WriteStack(r, values);
  CurrentStack = r->Stack;
  CurrentStackCount = &r->StackCount;
  r->StackCount = 1;
  ReplayActive = 1;
  IsaacPath = 0;
}

// The static local is set by the lambda on the first call only, and later calls return the same
// result. The lambda changes into the build folder because the grammar path is relative, hides the
// loader's output, and returns 1 if either folder change fails.
int LoadScriptGrammarOnce() {
  static const int loaded = [] {
    char here[4096];
    if (!getcwd(here, sizeof here) || chdir(ZUV_BUILD_FOLDER) != 0) return 1;
    testing::internal::CaptureStdout();
    int result = LoadGrammarFrom("Build/bnf.cfg", &TheGrammar);
    if (result == 0) result = InitScriptSymbols(&TheGrammar);
    testing::internal::GetCapturedStdout();
    return chdir(here) == 0 ? result : 1;
  }();
  return loaded;
}

// Copies the raw bytes of the whole Character so that two characters can be compared byte for
// byte.
std::string BytesOf(const Character& c) {
  return std::string(reinterpret_cast<const char*>(&c), sizeof(Character));
}
