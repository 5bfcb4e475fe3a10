// The layouts of the code blocks that the resolution builds from the tables' reference texts
// and the generator reads without touching a name again. Word 0 of every block counts the words
// that follow; an empty list gives a block of the one word 0.
//
// Req (feats, classes): per item its code word, then its argument words:
//   PR, PG feat index; SP spell index; NC class index;
//   HS, KR, GA, ST, GE, KO, IN, WE, CH, LV, SF, SW, SR, PF, MF a number;
//   CL the count of pieces, then per piece class index and level;
//   RA the count of races, then one race index each;
//   SN, DV, SS nothing.
// SkillReq (feats, classes): per item skill index and ranks.
// SkillBoost (effects, specific items): per item skill index, bonus type index (-1 none) and
//   amount.
// Synergy (skills): per item a skill index. Abbilities (monsters): per item an ability index.
// FeatReq (classes): per item a feat index, or a feat group (below) followed by its minimum.
#pragma once
#include <cstdint>

// The code word of a requirement: its two letters as a 16-bit number, the first in the low
// byte.
constexpr int32_t RequirementCode(char first, char second) {
  return int32_t(uint8_t(first)) | int32_t(uint8_t(second)) << 8;
}

// Feat groups in a FeatReq code; a reader tells them from feat indexes by their sign.
constexpr int32_t FEAT_GROUP_METAMAGIC = -1;
constexpr int32_t FEAT_GROUP_FIGHTER = -2;
constexpr int32_t FEAT_GROUP_METAPSIONIC = -3;
constexpr int32_t FEAT_GROUP_DIVINE = -4;
