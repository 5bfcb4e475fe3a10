// The random probes of every runtime, compiled once per runtime namespace: one fixed sequence
// of draws through all front ends, and the fatal exit with saving on.
#pragma once
#include <cstdint>

#include "base/runtime_dispatch.h"
#include "random/record_types.h"

// Draws written by one probe run.
constexpr int PROBE_DRAWS = 4000;

#define ZUV_DECLARE_PROBE(space)                               \
  namespace space {                                            \
  void RandomProbe(uint32_t* out);                             \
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
