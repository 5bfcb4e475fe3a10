// The random front ends and the interactive random path.
#include "random/front_ends.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <type_traits>

#include <emmintrin.h>

#include "base/allocator.h"
#include "base/cp1252_literal.h"
#include "base/fatal.h"
#include "base/numbers.h"
#include "base/print.h"
#include "base/run_state.h"
#include "platform/input.h"
#include "random/creation_record.h"
#include "random/fatal_quit_rep.h"
#include "random/isaac.h"
#include "random/simple_rand.h"

// A message about a decision: shown when the user is in charge of it, else a debug trace.
#define DecisionPrint(inCharge, ...) \
  do {                               \
    if (inCharge)                    \
      Print(__VA_ARGS__);            \
    else                             \
      Trace(2, __VA_ARGS__);         \
  } while (0)

#define RULE "-------------------------------------------------------------------------------"
#define RANGE_HEADING                                                                   \
  "\n" RULE "\nManuel Random (%s):\nBitte Zahl zwischen %d und %d eingeben! (-1 = This " \
  "Random, -2 = All Random, -3 = One Step Back)  "
#define CHOICE_HEADING \
  "\n" RULE "\nManuel AdvancedRand (-1 = This Random, -2 = All Random, -3 = One Step Back)\n"

namespace ZUV_RT {

RememberedAnswer StackTable[USE_AGAIN];
int32_t StackTableCount = 0;

namespace {

const int32_t ANSWER_THIS_RANDOM = -1;
const int32_t ANSWER_ALL_RANDOM = -2;
const int32_t ANSWER_STEP_BACK = -3;

// Bytes of a typed answer word, with its NUL.
const size_t ANSWER_SIZE = 256;
// Bytes of one input line, with its line feed and NUL.
const size_t LINE_SIZE = 1024;

// Words a recorded decision needs free: its pair, the unused flag word after it and the end
// marker that closes the stack.
const uint32_t STACK_WORDS_NEEDED = 4;

// Ends the list of pairs that RandYesNo hands to multirand; a weight that low is refused anyway.
const int32_t YES_NO_END = INT32_MIN;

// A front end's temporary array, given back on every way out, the step back's exception
// included. The debug runtime logs a block per call, so that each array shows in its log. The
// release runtimes draw hundreds of times per creation: they reuse a per-thread scratch that
// grows and never shrinks, one array per front end that is entered while the ones before it are
// still in use.
struct TempArray {
  void* block;
  TempArray(size_t size, const char* tag);
  ~TempArray();
  TempArray(const TempArray&) = delete;
  TempArray& operator=(const TempArray&) = delete;
};

#if ZUV_DEBUG_RUNTIME
TempArray::TempArray(size_t size, const char* tag) : block(mallocloga(size, tag)) {}
TempArray::~TempArray() { freeloga(block); }
#else
// Arrays in use at once on one thread: multirand's two, and room for a front end called while
// the user answers.
constexpr int32_t SCRATCH_ARRAYS = 8;

struct ScratchArrays {
  void* blocks[SCRATCH_ARRAYS];
  size_t sizes[SCRATCH_ARRAYS];
  int32_t inUse;
  ~ScratchArrays() {
    for (void* block : blocks) free(block);
  }
};
thread_local ScratchArrays Scratch;

TempArray::TempArray(size_t size, const char* tag) {
  (void)tag;
  if (Scratch.inUse == SCRATCH_ARRAYS) ThrowError("TempArray");
  int32_t i = Scratch.inUse;
  if (Scratch.sizes[i] < size) {
    Scratch.blocks[i] = xaq_checkmalloc(realloc(Scratch.blocks[i], size));
    Scratch.sizes[i] = size;
  }
  Scratch.inUse++;
  block = Scratch.blocks[i];
}
TempArray::~TempArray() { Scratch.inUse--; }
#endif

// AdvancedRand's cumulative array. The draw finds its option from the weights themselves and
// never reads it; the debug runtime still logs one per weighted draw, so that every draw shows
// in its allocation trace. The release runtimes make none, since it would cost every creation.
#if ZUV_DEBUG_RUNTIME
typedef TempArray CumulativeArray;
#else
struct CumulativeArray {
  CumulativeArray(size_t, const char*) {}
};
#endif

// One decision on the interactive path.
struct Decision {
  CallSite site;
  int32_t inCharge;         // the user takes it
  int32_t record;           // a taken answer is recorded into the current stack
  int32_t internal;         // silent: no trace of the selection
  int32_t reposTraceLevel;  // level of the "reposused" trace
  uint32_t min, max;        // valid answers
  const unsigned char* weights;  // a weighted choice refuses options of own weight 0
  int32_t weightStride;
  int32_t allRandom;  // answered -2: the value is drawn, and so is every later one
  int32_t pairFlags;  // further bits of its recorded flag word
};

// The generator of the innermost scope of sealed draws on this thread, or null.
thread_local constinit IsaacState* SealedGenerator = nullptr;

// The generator a decision draws from in a sealed scope: none for a decision the user takes,
// which is asked and recorded as ever.
IsaacState* SealedFor(int32_t inCharge) { return inCharge ? nullptr : SealedGenerator; }

// The user is in charge of a decision when its normalised ask level is above 0 or ChooseAll
// is set; ask level -1 and an empty prompt never ask.
int32_t InCharge(int32_t ask, int silent) { return silent ? 0 : ask != 0 || ChooseAll; }

int32_t WeightOf(const unsigned char* weights, int32_t stride, int32_t option) {
  int32_t w;
  memcpy(&w, weights + ptrdiff_t(option) * stride, sizeof(w));
  return w;
}

const char* NameOf(const void* names, int32_t stride, int32_t pointers, int32_t option) {
  const unsigned char* at = static_cast<const unsigned char*>(names) + ptrdiff_t(option) * stride;
  if (!pointers) return reinterpret_cast<const char*>(at);
  const char* text;
  memcpy(&text, at, sizeof(text));
  return text;
}

// A full stack takes no more pairs. The creation goes on: the manual modes end with a message,
// since no later answer could be kept, and the rest of it is drawn.
bool StackHasRoom() {
  if (*CurrentStackCount + STACK_WORDS_NEEDED <= REPRODUCE_SAVE) return true;
  if (ChooseAll || ChooseClass) {
    Print("%s",
          "Random Stack voll: der Rest wird ohne Nachfrage gewürfelt und nicht gespeichert\n"_cp);
    ChooseAll = 0;
    ChooseAllSetting = ChooseClass = 0;
    UpdateLogLevels();
  }
  return false;
}

// Appends the pair (flag, value): ChooseAll as the value is taken, and whether the answer was
// -2. The room is checked here, when a pair is written, and not before a decision: a replayed
// decision writes nothing, so a stack recorded up to its limit replays while recording is on.
void RecordDecision(const Decision& d, int32_t value) {
  if (!StackHasRoom()) return;
  uint32_t& count = *CurrentStackCount;
  CurrentStack[count] = (ChooseAll ? 1 : 0) | (d.allRandom ? PAIR_ALL_RANDOM : 0) | d.pairFlags;
  CurrentStack[count + 1] = value;
  count += 2;
}

// The modes after a replayed pair, as its answer left them in the recording: -1 and -2 clear
// ChooseAll, -2 ends the manual modes too.
void TakeRecordedAnswer(int32_t flag) {
  int32_t chooseAll = flag & 1;
  int32_t allRandom = (flag & PAIR_ALL_RANDOM) != 0;
  if (ChooseAll == chooseAll && !allRandom) return;
  ChooseAll = chooseAll;
  if (allRandom) ChooseAllSetting = ChooseClass = 0;
  UpdateLogLevels();
}

// A replay has a pair left at the count: the value word and the next pair's flag word both lie
// inside the stack, and the value is not the end marker.
bool ReplayGoesOn() {
  uint32_t count = *CurrentStackCount;
  return ReplayActive && count >= 1 && count + 1 < REPRODUCE_SAVE &&
         CurrentStack[count] != STACK_END_MARKER;
}

// The value of the next recorded pair while the stack is replayed. At the end marker, or at
// the end of the stack, the replay stops and the count steps back to the pair's flag word, so
// that the decision is taken anew (and recorded from there on).
int ReplayDecision(const Decision& d, int32_t* value) {
  if (!ReplayActive) return 0;
  uint32_t& count = *CurrentStackCount;
  if (ReplayGoesOn()) {
    if (d.inCharge) {
      reposused = int32_t(count) - 1;
      Trace(d.reposTraceLevel, "reposused Set to %d\n", reposused);
    }
    if (ReplayModesKept) {
      *value = CurrentStack[count];
      TakeRecordedAnswer(CurrentStack[count - 1]);
      count += 2;
      return 1;
    }
    if (CurrentStack[count - 1] == 0) ChooseAllSetting = ChooseAll = 0;
    *value = CurrentStack[count++];
    if (CurrentStack[count] == 1) ChooseAllSetting = ChooseAll = 1;
    count++;
    return 1;
  }
  if (count > 0) count--;
  ReplayActive = 0;
  return 0;
}

// The answer a word stands for: a leading '*' marks it for remembering; a word that is no
// number counts as 0, and one beyond 32 bits as the highest (never a valid answer).
int32_t ParseAnswer(const char* word, int32_t* marked) {
  *marked = word[0] == '*';
  const char* end;
  int32_t answer = 0;
  if (ReadDecimal(word + *marked, &end, &answer) == 2) answer = INT32_MAX;
  return answer;
}

int ValidAnswer(const Decision& d, int32_t answer) {
  if (answer < 0 || uint32_t(answer) < d.min || uint32_t(answer) > d.max) return 0;
  return !d.weights || WeightOf(d.weights, d.weightStride, answer) > 0;
}

int IsSpecialAnswer(int32_t answer) {
  return answer == ANSWER_THIS_RANDOM || answer == ANSWER_ALL_RANDOM || answer == ANSWER_STEP_BACK;
}

// -1 draws this decision, -2 every later one, -3 steps back.
void TakeSpecialAnswer(int32_t answer) {
  if (answer == ANSWER_STEP_BACK) throw xRestartChar{};
  ChooseAll = 0;
  if (answer == ANSWER_ALL_RANDOM) ChooseAllSetting = ChooseClass = 0;
  UpdateLogLevels();
}

void Remember(uint32_t key, int32_t answer) {
  if (StackTableCount >= USE_AGAIN) {
    Print("Stack Table Overflow, Increase USE_AGAIN!\n");
    FatalQuit();
  }
  StackTable[StackTableCount++] = {key, answer};
}

// The wanted-th remembered answer of the place, counting from 0.
const RememberedAnswer* FindRemembered(uint32_t key, int32_t wanted) {
  for (int32_t i = 0; i < StackTableCount; i++)
    if (StackTable[i].key == key && wanted-- == 0) return &StackTable[i];
  return nullptr;
}

int AcceptAnswer(const Decision& d, int32_t answer, int32_t* value) {
  if (d.record) RecordDecision(d, answer);
  if (!d.internal) Trace(1, "\nSelected: %d\n\n", answer);
  *value = answer;
  return 1;
}

// -1 or -2 taken for the decision; the pair it is drawn for remembers a -2.
void TakeSpecialAnswerFor(Decision& d, int32_t answer) {
  TakeSpecialAnswer(answer);
  d.allRandom = answer == ANSWER_ALL_RANDOM;
}

// Remembered answers of the place first, then, when the user is in charge, typed ones: 1 and
// a valid answer, or 0 when the value is to be drawn (no answer, or -1 or -2 taken).
int TakeAnswer(Decision& d, int32_t* value) {
  // Hashing the place is left out while no key is needed, as on the ISAAC path.
  uint32_t key = StackTableCount > 0 || d.inCharge ? d.site.Key() : 0;
  const RememberedAnswer* remembered;
  for (int32_t wanted = 0; (remembered = FindRemembered(key, wanted)) != nullptr; wanted++) {
    if (IsSpecialAnswer(remembered->answer)) {
      TakeSpecialAnswerFor(d, remembered->answer);
      return 0;
    }
    if (ValidAnswer(d, remembered->answer)) return AcceptAnswer(d, remembered->answer, value);
  }
  if (!d.inCharge) return 0;
  for (;;) {
    char word[ANSWER_SIZE];
    int32_t marked = 0;
    int32_t answer = ANSWER_ALL_RANDOM;  // the safe end of a manual choice at end of input
    int gotWord;
    while ((gotWord = ReadFirstWord(word, sizeof(word))) != 0 && word[0] == 0) {
    }
    if (gotWord) answer = ParseAnswer(word, &marked);
    if (answer != ANSWER_STEP_BACK) {
      reposused = int32_t(*CurrentStackCount);
      Trace(d.reposTraceLevel, "reposused Set to %d\n", reposused);
    }
    if (IsSpecialAnswer(answer)) {
      // A remembered step back would step back again at every later call from this place.
      if (marked && answer != ANSWER_STEP_BACK) Remember(key, answer);
      TakeSpecialAnswerFor(d, answer);
      return 0;
    }
    if (ValidAnswer(d, answer)) {
      if (marked) Remember(key, answer);
      return AcceptAnswer(d, answer, value);
    }
  }
}

// 32 random bits from the simple generator: each hexadecimal digit is the xor of the four low
// digits of a fresh value.
uint32_t SimpleDraw() {
  uint32_t r = 0;
  for (int i = 0; i < 8; i++) {
    uint32_t v = uint32_t(SimpleRand());
    r = r * 16 + ((v ^ (v >> 4) ^ (v >> 8) ^ (v >> 12)) & 15);
  }
  return r;
}

// A weighted choice's own draw: from the sealed generator when the choice draws from one, else
// as RandRange draws silently.
uint32_t OwnDraw(IsaacState* state, IsaacState* sealed, uint32_t min, uint32_t max) {
  return sealed ? IsaacRange(sealed, min, max) : RandRange(state, min, max, "", 0, 1);
}

// A number from 1 to total; a total beyond 32 bits takes two draws over the full range.
uint64_t DrawUpTo(IsaacState* state, IsaacState* sealed, int64_t total) {
  if (total <= int64_t(UINT32_MAX)) return OwnDraw(state, sealed, 1, uint32_t(total));
  uint64_t high = OwnDraw(state, sealed, 0, UINT32_MAX);
  uint64_t low = OwnDraw(state, sealed, 0, UINT32_MAX);
  return 1 + ((high << 32) | low) % uint64_t(total);
}

// The divisor of the square mode keeps the squares of large weights in range.
int64_t SquareDivisor(int32_t largest) {
  if (largest > 30000) return std::max(1, largest / 16384);
  if (largest > 15000) return std::max(1, largest / 32768);
  return 1;
}

// The weights of a draw as they lie in memory: an int32 array, the common case, or int32 fields
// every stride bytes (0: one weight for all). A draw passes over positions; Option names the
// option at a position, which is the position itself here.
struct Int32Weights {
  const unsigned char* at;
  int32_t operator[](int32_t option) const { return WeightOf(at, sizeof(int32_t), option); }
  int32_t Option(int32_t position) const { return position; }
};
struct StridedWeights {
  const unsigned char* at;
  int32_t stride;
  int32_t operator[](int32_t option) const { return WeightOf(at, stride, option); }
  int32_t Option(int32_t position) const { return position; }
};
// The options a caller lists out of an int32 array, in ascending order: every option of weight
// other than 0 is among them, so that passing over the listed ones alone finds the option that
// a pass over all of them finds.
struct ListedWeights {
  const unsigned char* at;
  const int32_t* listed;
  int32_t operator[](int32_t position) const {
    return WeightOf(at, sizeof(int32_t), listed[position]);
  }
  int32_t Option(int32_t position) const { return listed[position]; }
};

// The weight modes apart from the maximum: an option is drawn with its weight, its root, or the
// square of its weight over the divisor. A weight of 0 draws 0 in every mode.
struct LinearMode {
  int64_t operator()(int32_t w) const { return w; }
};
struct RootMode {
  int64_t operator()(int32_t w) const { return w ? int64_t(std::sqrt(double(w))) : 0; }
};
struct SquareMode {
  int64_t divisor;
  int64_t operator()(int32_t w) const { return (int64_t(w) / divisor) * (int64_t(w) / divisor); }
};

// Calls use(mode) with the drawing mode of calctype; the maximum mode draws linearly when it
// draws at all.
template <typename Use>
auto InMode(int32_t largest, Use use) {
  switch (calctype) {
    case -1:
      return use(RootMode());
    case 1:
      return use(SquareMode{SquareDivisor(largest)});
    default:
      return use(LinearMode());
  }
}

// What one pass over the weights tells: the largest (when asked for, else 0), whether any is
// negative, and their sum, which is the total of the linear mode.
struct WeightSummary {
  int32_t largest;
  int32_t negative;
  int64_t total;
};

// Only the square mode's divisor and the maximum mode read the largest weight.
bool ModeReadsLargest() { return calctype == 1 || calctype == 2; }

template <typename Weights>
WeightSummary Summarise(Weights weights, int32_t count, bool largestToo) {
  int32_t largest = 0, signs = 0;
  int64_t total = 0;
  for (int32_t i = 0; i < count; i++) {
    int32_t w = weights[i];
    largest = w > largest ? w : largest;
    signs |= w;
    total += w;
  }
  return {largestToo ? largest : 0, signs < 0, total};
}

// The same four options at a time: the lists of feats and spells run to thousands of options,
// and the scalar pass waits on its maximum from one option to the next. SSE2 has no signed
// 32-bit maximum, so a compare selects, and its chain is the slowest part of the pass: it is
// left out where the mode needs no largest weight. A negative weight ends the program, so the
// sums may widen the weights with zeros.
template <bool largestToo>
WeightSummary SummariseFours(Int32Weights weights, int32_t count) {
  const __m128i zero = _mm_setzero_si128();
  __m128i largest = zero, signs = zero, total = zero;
  int32_t i = 0;
  for (; i + 4 <= count; i += 4) {
    __m128i w = _mm_loadu_si128(reinterpret_cast<const __m128i*>(weights.at) + i / 4);
    if constexpr (largestToo) {
      __m128i greater = _mm_cmpgt_epi32(w, largest);
      largest = _mm_or_si128(_mm_and_si128(greater, w), _mm_andnot_si128(greater, largest));
    }
    signs = _mm_or_si128(signs, w);
    total = _mm_add_epi64(total, _mm_add_epi64(_mm_unpacklo_epi32(w, zero),
                                               _mm_unpackhi_epi32(w, zero)));
  }
  int32_t lanes[4], laneSigns[4];
  int64_t laneTotals[2];
  _mm_storeu_si128(reinterpret_cast<__m128i*>(lanes), largest);
  _mm_storeu_si128(reinterpret_cast<__m128i*>(laneSigns), signs);
  _mm_storeu_si128(reinterpret_cast<__m128i*>(laneTotals), total);
  Int32Weights rest = {weights.at + sizeof(int32_t) * size_t(i)};
  WeightSummary s = Summarise<Int32Weights>(rest, count - i, largestToo);
  for (int32_t lane = 0; lane < 4; lane++) {
    s.largest = std::max(s.largest, lanes[lane]);
    s.negative |= laneSigns[lane] < 0;
  }
  s.total += laneTotals[0] + laneTotals[1];
  return s;
}

WeightSummary Summarise(Int32Weights weights, int32_t count, bool largestToo) {
  return largestToo ? SummariseFours<true>(weights, count) : SummariseFours<false>(weights, count);
}

// The first option of the largest weight, which is there.
template <typename Weights>
int32_t FirstOfWeight(Weights weights, int32_t largest) {
  int32_t i = 0;
  while (weights[i] != largest) i++;
  return i;
}

template <typename Weights, typename Mode>
int64_t TotalOf(Weights weights, int32_t count, Mode mode) {
  int64_t total = 0;
  for (int32_t i = 0; i < count; i++) total += mode(weights[i]);
  return total;
}

// The first option whose running total of drawing weights reaches the pick (1 to the total),
// so that an option of drawing weight 0 is never taken.
template <typename Weights, typename Mode>
int32_t OptionAt(Weights weights, int32_t count, Mode mode, int64_t pick) {
  int64_t running = 0;
  int32_t i = 0;
  while (i < count - 1 && (running += mode(weights[i])) < pick) i++;
  return i;
}

// The same in the linear mode, passing four options at a time while the pick lies beyond them:
// no weight is negative here, so no running total inside such a block reaches the pick.
int32_t OptionAt(Int32Weights weights, int32_t count, LinearMode mode, int64_t pick) {
  int64_t running = 0;
  int32_t i = 0;
  for (; i + 4 <= count - 1; i += 4) {
    int64_t block =
        (int64_t(weights[i]) + weights[i + 1]) + (int64_t(weights[i + 2]) + weights[i + 3]);
    if (running + block >= pick) break;
    running += block;
  }
  while (i < count - 1 && (running += mode(weights[i])) < pick) i++;
  return i;
}

template <typename Weights>
void ListOptions(Weights weights, int32_t positions, int32_t largest, int64_t total,
                 int32_t inCharge, const void* names, int32_t nameStride,
                 int32_t namesArePointers) {
  InMode(largest, [&](auto mode) {
    for (int32_t i = 0; i < positions; i++) {
      if (weights[i] <= 0) continue;
      int32_t option = weights.Option(i);
      DecisionPrint(inCharge, "%d: (%lld / %lld): %s\n", option, (long long)mode(weights[i]),
                    (long long)total, NameOf(names, nameStride, namesArePointers, option));
    }
  });
}

// AdvancedRand's arguments besides the weights.
struct Choice {
  IsaacState* state;
  int32_t count;
  const unsigned char* weights;
  int32_t weightStride;
  const void* names;
  int32_t nameStride;
  const char* prompt;
  int32_t ask;
  int32_t namesArePointers;
  CallSite site;
  int32_t failIfNoWeight;
};

const char* FirstName(const Choice& c) {
  return NameOf(c.names, c.nameStride, c.namesArePointers, 0);
}

// The weights' positions run from 0 to positions - 1. A list of one option takes it without a
// decision.
template <typename Weights>
int32_t ChooseWeighted(const Choice& c, Weights weights, int32_t positions) {
  if (c.count == 1) return 0;
  [[maybe_unused]] CumulativeArray tempvals(sizeof(int32_t) * size_t(c.count),
                                            "AdvancedRand-tempvals");
  int silent = c.ask == -1 || (!c.prompt[0] && (c.count < 1 || !FirstName(c)[0]));
  int32_t level = silent ? 0 : c.ask;
  int32_t inCharge = InCharge(c.ask, silent);

  // A negative weight is refused before any mode transforms it.
  WeightSummary summary = Summarise(weights, positions, ModeReadsLargest());
  if (summary.negative) {
    Print("Negative Probability...\n");
    FatalQuitRep(1, nullptr);
  }
  // The maximum mode takes the first heaviest option unless someone may choose; an option of
  // weight 0 is never taken this way either.
  if (calctype == 2 && level == 0 && !ChooseAll && summary.largest > 0) {
    int32_t best = weights.Option(FirstOfWeight(weights, summary.largest));
    Trace(2, "\nSelected: %d\n\n", best);
    return best;
  }

  int64_t total = InMode(summary.largest, [&](auto mode) {
    if constexpr (std::is_same_v<decltype(mode), LinearMode>) return summary.total;
    else return TotalOf(weights, positions, mode);
  });
  if (total == 0) {
    if (c.failIfNoWeight) {
      Print("No Probability given\n");
      FatalQuitRep(1, nullptr);
    }
    DecisionPrint(inCharge, "%s", "Rückgabe -1 da keine wahrscheinlichkeit\n"_cp);
    return -1;
  }

  if (inCharge || DebugOutput || LogThreshold >= 1) {
    DecisionPrint(inCharge, CHOICE_HEADING);
    DecisionPrint(inCharge, "(%s:)\n", c.prompt);
    Trace(3, "(Called from %d)\n", int(c.site.Key()));
    ListOptions(weights, positions, summary.largest, total, inCharge, c.names, c.nameStride,
                c.namesArePointers);
  }

  IsaacState* sealed = SealedFor(inCharge);
  Decision d = {c.site, inCharge, ReproduceMode == 1 && !sealed, 0, 2, 0, uint32_t(c.count - 1),
                c.weights, c.weightStride, 0, 0};
  int32_t v;
  if (!sealed && ReplayDecision(d, &v)) {
    if (v < 0 || v >= c.count) InconsistentReproduction();
    Trace(1, "\nSelected: %d\n\n", v);
    return v;
  }
  if (!sealed && TakeAnswer(d, &v)) return v;
  int64_t pick = int64_t(DrawUpTo(c.state, sealed, total));
  int32_t index = weights.Option(InMode(
      summary.largest, [&](auto mode) { return OptionAt(weights, positions, mode, pick); }));
  Trace(2, "Selected: %d\n", index);
  if (d.record) RecordDecision(d, index);
  return index;
}

}  // namespace

uint32_t CallSite::Key() const {
  if (given) return given;
  // FNV-1a over the file name, the line and the column.
  uint32_t h = 2166136261u;
  for (const char* p = file; *p; p++) h = (h ^ uint8_t(*p)) * 16777619u;
  for (uint32_t v : {line, column})
    for (int i = 0; i < 4; i++) h = (h ^ ((v >> (8 * i)) & 0xFF)) * 16777619u;
  return h ? h : 1;
}

int ReadFirstWord(char* word, size_t size) {
  char line[LINE_SIZE];
  DrainKeyboard();
  // ReadLine drops what does not fit, so the next line stays for the next prompt.
  if (!ReadLine(line, sizeof(line))) return 0;
  const char* p = line;
  while (isspace(uint8_t(*p))) p++;
  size_t n = 0;
  while (p[n] && !isspace(uint8_t(p[n])) && n + 1 < size) n++;
  memcpy(word, p, n);
  word[n] = 0;
  return 1;
}

uint32_t RandRange(IsaacState* state, uint32_t min, uint32_t max, const char* prompt,
                   int32_t ask, int32_t internal, CallSite site) {
  if (min == max) return min;
  if (min > max) {
    Print("Min Value Greater than Max Value!\n");
    FatalQuitRep(1, nullptr);
  }
  if (IsaacPath) {
    if (!internal) {
      Trace(2, RANGE_HEADING, prompt, int(min), int(max));
      Trace(3, "\n(Called from %d)   :", int(site.Key()));
    }
    uint32_t r = IsaacRange(state, min, max);
    if (!internal) Trace(1, "\nSelected: %d\n\n", int(r));
    return r;
  }
  int32_t inCharge = InCharge(ask, ask == -1 || !prompt[0]);
  // A weighted choice's own draw follows the choice, which chose its generator.
  IsaacState* sealed = internal ? nullptr : SealedFor(inCharge);
  Decision d = {site, inCharge, ReproduceMode == 1 && !internal && !sealed, internal, 3, min, max,
                nullptr, 0, 0, 0};
  DecisionPrint(d.inCharge, RANGE_HEADING, prompt, int(min), int(max));
  Trace(3, "\n(Called from %d)   :", int(site.Key()));
  int32_t v;
  if (!sealed && ReplayDecision(d, &v)) {
    if (uint32_t(v) < min || uint32_t(v) > max) InconsistentReproduction();
    Trace(1, "\nSelected: %d\n\n", v);
    return uint32_t(v);
  }
  if (!sealed && TakeAnswer(d, &v)) return uint32_t(v);
  uint32_t value = sealed ? IsaacRange(sealed, min, max) : MapIntoRange(SimpleDraw(), min, max);
  if (d.record) RecordDecision(d, int32_t(value));
  if (!internal) Trace(2, "\nSelected: %d\n\n", int(value));
  return value;
}

SealedDraws::SealedDraws(int32_t scope, CallSite site) : sealed_(0) {
  if (IsaacPath || SealedGenerator) return;
  int32_t seal = scope == SCOPE_SILENT || (!ChooseAll && StackTableCount == 0);
  if (scope == SCOPE_ASKED && ReplayGoesOn()) {
    // The recording went its way: a pair without the mark is the scope's first decision, as
    // an older record took them one by one.
    int32_t flag = CurrentStack[*CurrentStackCount - 1];
    if (!(flag & PAIR_SCOPE)) return;
    seal = (flag & PAIR_SEALED) != 0;
  }
  int32_t marks = scope == SCOPE_ASKED ? PAIR_SCOPE | (seal ? PAIR_SEALED : 0) : 0;
  Decision d = {site, 0, ReproduceMode == 1, 0, 3, 0, uint32_t(INT32_MAX), nullptr, 0, 0, marks};
  int32_t seed;
  // Any value but the end marker seeds: the silent scopes of an earlier version drew over the
  // full 32 bits.
  if (!ReplayDecision(d, &seed)) {
    // A seed of 31 bits is never the end marker.
    seed = int32_t(MapIntoRange(SimpleDraw(), 0, uint32_t(INT32_MAX)));
    if (d.record) RecordDecision(d, seed);
  }
  Trace(2, "\nSealed draws (Called from %d): %d, seed %d\n", int(site.Key()), seal, seed);
  if (!seal) return;
  uint32_t words[ISAAC_SEED_WORDS] = {};
  words[ISAAC_SIZE] = uint32_t(seed);
  IsaacRange(&own_, 0, 0, 1, words);
  SealedGenerator = &own_;
  sealed_ = 1;
}

SealedDraws::~SealedDraws() {
  if (sealed_) SealedGenerator = nullptr;
}

int32_t AdvancedRand(IsaacState* state, int32_t count, const void* weights, int32_t weightStride,
                     const void* names, int32_t nameStride, const char* prompt, int32_t ask,
                     int32_t namesArePointers, CallSite site, int32_t failIfNoWeight) {
  const unsigned char* w = static_cast<const unsigned char*>(weights);
  Choice c = {state, count, w, weightStride, names, nameStride, prompt, ask, namesArePointers,
              site, failIfNoWeight};
  if (weightStride == int32_t(sizeof(int32_t))) return ChooseWeighted(c, Int32Weights{w}, count);
  return ChooseWeighted(c, StridedWeights{w, weightStride}, count);
}

int32_t AdvancedRandListed(IsaacState* state, int32_t count, const int32_t* weights,
                           const int32_t* listed, int32_t listedCount, const void* names,
                           int32_t nameStride, const char* prompt, int32_t ask,
                           int32_t namesArePointers, CallSite site, int32_t failIfNoWeight) {
  const unsigned char* w = reinterpret_cast<const unsigned char*>(weights);
  Choice c = {state, count, w, int32_t(sizeof(int32_t)), names, nameStride, prompt, ask,
              namesArePointers, site, failIfNoWeight};
  return ChooseWeighted(c, ListedWeights{w, listed}, listedCount);
}

int32_t multirand(IsaacState* state, const char* prompt, int32_t ask, CallSite site,
                  int32_t terminator, ...) {
  va_list args;
  va_start(args, terminator);
  int32_t count = 0;
  while (va_arg(args, int32_t) != terminator) {
    va_arg(args, const char*);
    count++;
  }
  va_end(args);

  TempArray prob(sizeof(int32_t) * size_t(count), "multirand-prob");
  TempArray texts(sizeof(const char*) * size_t(count), "multirand-texts");
  int32_t* weights = static_cast<int32_t*>(prob.block);
  const char** names = static_cast<const char**>(texts.block);
  va_start(args, terminator);
  for (int32_t i = 0; i < count; i++) {
    weights[i] = va_arg(args, int32_t);
    names[i] = va_arg(args, const char*);
  }
  va_end(args);
  return AdvancedRand(state, count, weights, sizeof(int32_t), names, sizeof(const char*), prompt,
                      ask, 1, site, 1);
}

int32_t RandYesNo(IsaacState* state, const char* prompt, int32_t weightNo, int32_t weightYes,
                  int32_t ask, CallSite site) {
  if (weightNo == 0) return 1;
  if (weightYes == 0) return 0;
  return multirand(state, prompt, ask, site, YES_NO_END, weightNo, "Nein", weightYes, "Ja",
                   YES_NO_END);
}

int32_t RandThreshold(IsaacState* state, const char* prompt, int32_t low, int32_t high,
                      int32_t value, int32_t invert, int32_t ask, CallSite site) {
  if (value >= high) return invert ? 0 : 1;
  if (value <= low) return invert ? 1 : 0;
  if (invert) return RandYesNo(state, prompt, value - low, high - value, ask, site);
  return RandYesNo(state, prompt, high - value, value - low, ask, site);
}

void CalibrateRandCallers() {}

}  // namespace ZUV_RT
