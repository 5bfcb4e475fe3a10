// The records that reproduce a character: the generator state, the run options, the console
// orders and the creation record itself. They are handed between the five runtimes and written
// to .rep files byte for byte, so their layout is fixed here once, outside every runtime.
#pragma once
#include <bit>
#include <cstddef>
#include <cstdint>

static_assert(std::endian::native == std::endian::little, "records are little-endian data");

// ISAAC with RANDSIZL 8: a state of 256 words and blocks of 256 results.
constexpr int ISAAC_SIZE_LOG = 8;
constexpr int ISAAC_SIZE = 1 << ISAAC_SIZE_LOG;

// Recorded decision words per character: 8,191 decisions of two words and the end marker.
constexpr uint32_t REPRODUCE_SAVE = 16384;
// Console orders per character (levels added, hit dice or size changed in the result menu).
constexpr uint32_t CONSOLE_SAVE = 2048;

// The value word that ends a replay.
constexpr int32_t STACK_END_MARKER = -100;

// SeedMarker of a record: the character was made from its generator state, or from its stack.
constexpr int32_t SEED_MARKER_ISAAC = 49;        // '1'
constexpr int32_t SEED_MARKER_INTERACTIVE = 48;  // '0'

// Modes of a record: the manual modes as its creation began, so that a replay starts under the
// modes the recording started under. A record of an earlier version holds 0 there (no
// MODES_KEPT), and its replay guesses the modes from the pairs' flag words as it always did.
constexpr uint8_t MODES_KEPT = 0x80;
constexpr uint8_t MODE_CHOOSE_CLASS = 1;
constexpr uint8_t MODE_CHOOSE_ALL = 2;
constexpr uint8_t MODE_CHOOSE_ALL_SETTING = 4;

// The flag word of a recorded pair: bit 0 is ChooseAll as the value was taken (after an answer
// -1 or -2, which clear it); this bit marks the answer -2, which also ended the manual modes.
constexpr int32_t PAIR_ALL_RANDOM = 2;
// These bits mark the pair that opens a scope of draws that may be asked (a treasure item's
// tries), and whether the recording drew them from its value as a seed or recorded them one by
// one after it. A record made before such scopes opened with a pair has none.
constexpr int32_t PAIR_SEALED = 4;
constexpr int32_t PAIR_SCOPE = 8;

// One ISAAC generator.
struct IsaacState {
  uint32_t Mem[ISAAC_SIZE];  // internal state
  uint32_t Rsl[ISAAC_SIZE];  // results of the last block; the seed during initialisation
  uint32_t A, B, C;          // accumulator, last result, counter
  uint32_t Count;            // 256 after every initialisation; draws ignore it
  uint32_t Cursor;           // next unused word of Rsl, 0 to 256
};
static_assert(sizeof(IsaacState) == 2068);
static_assert(offsetof(IsaacState, Rsl) == 1024);
static_assert(offsetof(IsaacState, A) == 2048);
static_assert(offsetof(IsaacState, Count) == 2060);
static_assert(offsetof(IsaacState, Cursor) == 2064);

// The run settings every decision of a character depends on.
struct RunOptions {
  int32_t DrawType;      // -1, 0, 1
  int32_t calctype;      // weight mode: -1 root, 0 linear, 1 square, 2 maximum
  int32_t LargeCR;       // the run's HG maximum is above 20
  int32_t FirstMonster;  // first monster of the party, -1 while there is none
};
static_assert(sizeof(RunOptions) == 16);

// The most classes a character holds, and so the most a record presets.
constexpr int32_t MAX_CLASSES = 32;

// ConsoleOrder codes.
constexpr int32_t ORDER_ADD_LEVELS = 0;
constexpr int32_t ORDER_CHANGE_HD = 1;

// A change ordered in the result menu, with the mode flags as they stood then.
struct ConsoleOrder {
  uint8_t Order;  // ORDER_ADD_LEVELS, or ORDER_CHANGE_HD for a hit-dice or size change
  uint8_t ChooseAll;
  uint8_t ChooseClass;
  uint8_t IsaacPath;
  int32_t Argument;  // levels to add, or the change code
};
static_assert(sizeof(ConsoleOrder) == 8);

// Everything needed to create one character again, in any runtime.
struct CreationRecord {
  int32_t SeedMarker;  // SEED_MARKER_ISAAC or SEED_MARKER_INTERACTIVE
  int32_t DiceMethod;  // -1 decide at creation, 0, 1, 2
  int32_t CRMin;
  int32_t CRMax;
  // The preset arrays are pointers only in memory, where their owner keeps them beside the
  // record; the record itself holds 0 here, in every run and in every file.
  uint32_t PresetClasses;
  int32_t PresetClassCount;
  uint32_t PresetScores;
  int32_t Kind;     // -1 draw, 0 character, 1 monster
  int32_t Monster;  // -1 choose
  int32_t PresetHD;
  int32_t PresetTemplate;
  int32_t Mixed;
  int32_t TreasureOnly;
  int32_t NPCClasses;
  int32_t Race;  // -1 choose
  int32_t ItemsMin;
  int32_t ItemsMax;
  int32_t HitPoints;  // current hit points; HIT_POINTS_UNSET before the first creation
  uint8_t ReseedRequest;
  uint8_t Modes;  // MODES_KEPT and the MODE_ bits
  uint8_t Padding[2];
  RunOptions Options;
  int32_t ReplayFlag;
  IsaacState Seed;  // the thread's generator at the start of the creation
  int32_t Stack[REPRODUCE_SAVE];
  uint32_t StackCount;
  ConsoleOrder Orders[CONSOLE_SAVE];
  uint32_t OrderCount;
};
static_assert(sizeof(CreationRecord) == 84092);
static_assert(offsetof(CreationRecord, PresetClasses) == 16);
static_assert(offsetof(CreationRecord, PresetScores) == 24);
static_assert(offsetof(CreationRecord, Kind) == 28);
static_assert(offsetof(CreationRecord, HitPoints) == 68);
static_assert(offsetof(CreationRecord, ReseedRequest) == 72);
static_assert(offsetof(CreationRecord, Modes) == 73);
static_assert(offsetof(CreationRecord, Options) == 76);
static_assert(offsetof(CreationRecord, ReplayFlag) == 92);
static_assert(offsetof(CreationRecord, Seed) == 96);
static_assert(offsetof(CreationRecord, Stack) == 2164);
static_assert(offsetof(CreationRecord, StackCount) == 67700);
static_assert(offsetof(CreationRecord, Orders) == 67704);
static_assert(offsetof(CreationRecord, OrderCount) == 84088);

// HitPoints of a record whose character has not been created yet.
constexpr int32_t HIT_POINTS_UNSET = -100;
