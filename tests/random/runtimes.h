// The random probes of every runtime, compiled once per runtime namespace: one fixed sequence
// of draws through all front ends, one weighted draw taken each way, and the fatal exit with
// saving on.
#pragma once
#include <cstdint>

#include "base/runtime_dispatch.h"
#include "random/record_types.h"

// Draws written by one probe run.
constexpr int PROBE_DRAWS = 4000;

// The ways in and out of one weighted draw: drawn on the ISAAC path, the heaviest option of
// the maximum mode, no weight at all, typed by the user, the user's step back, a choice of one
// option, and through multirand.
enum ProbeWay {
  WAY_DRAWN,
  WAY_HEAVIEST,
  WAY_NO_WEIGHT,
  WAY_TYPED,
  WAY_STEP_BACK,
  WAY_ONE_OPTION,
  WAY_MULTIRAND
};
// What ProbeOneDraw gives for a step back.
constexpr int32_t STEPPED_BACK = -3;

#define ZUV_DECLARE_PROBE(space)                               \
  namespace space {                                            \
  void RandomProbe(uint32_t* out);                             \
  int32_t ProbeOneDraw(ProbeWay way);                          \
  [[noreturn]] void ProbeFatalQuitRep(CreationRecord* record); \
  }

ZUV_DECLARE_PROBE(debugspace)
ZUV_DECLARE_PROBE(sse3space)
ZUV_DECLARE_PROBE(sse2space)
ZUV_DECLARE_PROBE(sse3fastspace)
ZUV_DECLARE_PROBE(genericspace)

#undef ZUV_DECLARE_PROBE

typedef void (*RandomProbeFunction)(uint32_t* out);

const RandomProbeFunction RANDOM_PROBES[RUNTIME_COUNT] = {
    debugspace::RandomProbe, sse3space::RandomProbe, sse2space::RandomProbe,
    sse3fastspace::RandomProbe, genericspace::RandomProbe};

typedef int32_t (*OneDrawProbeFunction)(ProbeWay way);

const OneDrawProbeFunction ONE_DRAW_PROBES[RUNTIME_COUNT] = {
    debugspace::ProbeOneDraw, sse3space::ProbeOneDraw, sse2space::ProbeOneDraw,
    sse3fastspace::ProbeOneDraw, genericspace::ProbeOneDraw};
