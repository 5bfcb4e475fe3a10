// The sheet probes of every runtime, compiled once per runtime namespace: a character's sheet
// collected as the consistency check's child, and sheet lines collected against a reference.
#pragma once
#include <string>
#include <vector>

#include "base/runtime_dispatch.h"
#include "generator/character.h"

class String;

#define ZUV_DECLARE_SHEET_PROBE(space)                                                      \
  namespace space {                                                                         \
  std::string CollectSheet(Character* character);                                           \
  std::string CollectLines(const std::vector<std::string>& lines, const String* reference); \
  }

ZUV_DECLARE_SHEET_PROBE(debugspace)
ZUV_DECLARE_SHEET_PROBE(sse3space)
ZUV_DECLARE_SHEET_PROBE(sse2space)
ZUV_DECLARE_SHEET_PROBE(sse3fastspace)
ZUV_DECLARE_SHEET_PROBE(genericspace)

#undef ZUV_DECLARE_SHEET_PROBE

typedef std::string (*CollectSheetFunction)(Character* character);

const CollectSheetFunction SHEET_PROBES[RUNTIME_COUNT] = {
    debugspace::CollectSheet, sse3space::CollectSheet, sse2space::CollectSheet,
    sse3fastspace::CollectSheet, genericspace::CollectSheet};
