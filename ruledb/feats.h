// The feat list, read from Build/Data/Feats.txt.
#pragma once
#include <cstdint>

#include "ruledb/source_build.h"

namespace ZUV_RT {

constexpr char FEAT_TABLE_PATH[] = "Build/Data/Feats.txt";

// Reads the feats, with a FeatSourceText per feat that keeps its requirement texts until they
// are resolved: 0, or 1 when the table cannot be read. Needs the classes and the regions.
int ReadFeatTable();

// Frees the blocks of the feats that their records do not own: scripts, weights, regions.
void FreeFeatBlocks();

void VisitFeatScripts(ScriptVisitor visit);

}  // namespace ZUV_RT
