// The build step that the generator's HG rule brings: the rule database calls it, the generator
// (monster choice) defines it.
#pragma once

namespace ZUV_RT {

// Fills the MonsterCR table from the monsters and templates by the generator's HG rule; its
// block is part of the database and of its dump.
void BuildMonsterCR();

}  // namespace ZUV_RT
