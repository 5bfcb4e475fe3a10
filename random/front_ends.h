// The five random front ends through which every decision of the generator goes, and the
// interactive path behind them: manual answers, remembered answers, one step back.
//
// Ask level: -1 never asks the user; 0 asks under ChooseAll; 1 or more always asks. A
// decision with an empty prompt never asks. The user's special answers are -1 (draw this one),
// -2 (draw everything from now on) and -3 (one step back: throws xRestartChar).
#pragma once
#include <cstddef>
#include <cstdint>

#include "random/record_types.h"

// Where the compiler offers no column of a call, the library's source location has it.
#if defined(__has_builtin) && __has_builtin(__builtin_COLUMN)
#define ZUV_CALL_COLUMN __builtin_COLUMN()
#else
#include <source_location>
#define ZUV_CALL_COLUMN std::source_location::current().column()
#endif

// Remembered answers at most (entries of StackTable).
constexpr int32_t USE_AGAIN = 8192;

namespace ZUV_RT {

// The place in the code that asked for a decision. Written as 0 (or left to its default), it
// takes the file, line and column of the call itself: default arguments are evaluated where
// the call is written, so the place survives inlining and is the same in every runtime. A
// front end that delegates passes its own CallSite on.
struct CallSite {
  uint32_t given;  // a key given by the caller, 0 for the place
  const char* file;
  uint32_t line;
  uint32_t column;

  CallSite(uint32_t key = 0, const char* file = __builtin_FILE(), uint32_t line = __builtin_LINE(),
           uint32_t column = ZUV_CALL_COLUMN)
      : given(key), file(file), line(line), column(column) {}

  // The 32-bit key that remembered answers are filed under; never 0.
  uint32_t Key() const;
};

// One remembered answer ("*n" typed at a prompt) and the place it belongs to.
struct RememberedAnswer {
  uint32_t key;
  int32_t answer;
};
extern RememberedAnswer StackTable[USE_AGAIN];
extern int32_t StackTableCount;  // the runtime entry empties the table before every run

// A number from min to max (unsigned). internal: a silent draw, never recorded (AdvancedRand's
// own draw).
uint32_t RandRange(IsaacState* state, uint32_t min, uint32_t max, const char* prompt,
                   int32_t ask, int32_t internal = 0, CallSite site = CallSite());

// Draws that a recording keeps as one decision, for as long as the object lives. Off the ISAAC
// path it takes one recorded draw and seeds a generator of its own, from which every decision
// of the scope that the user is not in charge of is drawn, unrecorded; a replay reads the one
// value back and repeats them. A decision the user answers is asked and recorded as ever, and
// on the ISAAC path nothing changes. A scope inside another draws from the outer one.
//
// SCOPE_SILENT: no decision of the scope has a prompt, so it always draws from its seed.
// SCOPE_ASKED: its decisions ask under ChooseAll (at level 0 at most); it draws from its seed
// only while none of them can be answered (ChooseAll clear, no answer remembered), and its
// recorded draw says which way it went (PAIR_SCOPE, PAIR_SEALED), so that a replay goes the
// same way. A record made before holds no such draw, and its replay takes the decisions one by
// one, as they were recorded.
constexpr int32_t SCOPE_SILENT = 0;
constexpr int32_t SCOPE_ASKED = 1;

class SealedDraws {
 public:
  explicit SealedDraws(int32_t scope, CallSite site = CallSite());
  ~SealedDraws();
  SealedDraws(const SealedDraws&) = delete;
  SealedDraws& operator=(const SealedDraws&) = delete;

 private:
  IsaacState own_;
  int32_t sealed_;
};

// An option index chosen by weight, or -1 when every weight is 0 and failIfNoWeight is clear.
// Weights are int32 read every weightStride bytes (0: all options weigh the first weight);
// names are read every nameStride bytes, as text in place or, with namesArePointers, as
// pointers to text.
int32_t AdvancedRand(IsaacState* state, int32_t count, const void* weights, int32_t weightStride,
                     const void* names, int32_t nameStride, const char* prompt, int32_t ask,
                     int32_t namesArePointers, CallSite site, int32_t failIfNoWeight);

// AdvancedRand over int32 weights of which only the listed options (listedCount indices in
// ascending order) may weigh other than 0: the same choice, its draw passing over the listed
// options alone.
int32_t AdvancedRandListed(IsaacState* state, int32_t count, const int32_t* weights,
                           const int32_t* listed, int32_t listedCount, const void* names,
                           int32_t nameStride, const char* prompt, int32_t ask,
                           int32_t namesArePointers, CallSite site, int32_t failIfNoWeight);

// The index of the chosen (int32 weight, text) pair; the pairs follow the terminator and end
// at the first weight equal to it.
int32_t multirand(IsaacState* state, const char* prompt, int32_t ask, CallSite site,
                  int32_t terminator, ...);

// 1 for yes. A weight of no of 0 gives yes, else a weight of yes of 0 gives no, both without a
// decision.
int32_t RandYesNo(IsaacState* state, const char* prompt, int32_t weightNo, int32_t weightYes,
                  int32_t ask, CallSite site = CallSite());

// 1 with a chance rising linearly from 0 at low to 1 at high (the opposite with invert).
int32_t RandThreshold(IsaacState* state, const char* prompt, int32_t low, int32_t high,
                      int32_t value, int32_t invert, int32_t ask, CallSite site = CallSite());

// Reads one line of at most 1,023 characters from standard input and copies its first word
// (at most size - 1 bytes; it may be empty) into word; the rest of a longer line is dropped, so
// that it cannot answer the next prompt. 0 at end of input.
int ReadFirstWord(char* word, size_t size);

// Called by the runtime entry for every run. The call-site keys come from the calls' own
// places, so there is nothing left to measure.
void CalibrateRandCallers();

}  // namespace ZUV_RT
