// The five builds of the generator and the table that binds them to the numbers 0 to 4.
#pragma once
#include "base/runtime_dispatch.h"

class Character;
struct CreationRecord;

#define ZUV_DECLARE_RUNTIME(space)                                  \
  namespace space {                                                 \
  int zuvmain(int argc, char** argv);                               \
  double FloatCheckValue(double x);                                 \
  void ProfilingRun(Character* character, CreationRecord* record); \
  }

ZUV_DECLARE_RUNTIME(debugspace)
ZUV_DECLARE_RUNTIME(sse3space)
ZUV_DECLARE_RUNTIME(sse2space)
ZUV_DECLARE_RUNTIME(sse3fastspace)
ZUV_DECLARE_RUNTIME(genericspace)

#undef ZUV_DECLARE_RUNTIME

extern const RuntimeBinding RUNTIME_TABLE[RUNTIME_COUNT];
