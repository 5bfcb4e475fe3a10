// The skill list, read from Build/Data/Skills.txt.
#pragma once
#include <cstdint>

namespace ZUV_RT {

constexpr char SKILL_TABLE_PATH[] = "Build/Data/Skills.txt";

// Reads the skills, with each skill's Synergy text kept until it is resolved: 0, or 1 when the
// table cannot be read. Needs the classes.
int ReadSkillTable();

// Frees each skill's per-class block.
void FreeSkillBlocks();

}  // namespace ZUV_RT
