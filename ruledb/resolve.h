// The resolution of the tables' references: once every list is read, the texts that name
// records of other lists become codes (see ruledb/codes.h) and indexes.
#pragma once

namespace ZUV_RT {

// Resolves, in this order: each feat's Req (and DepFeat) and SkillReq; each class's Req,
// SkillReq, FeatReq, AttachClass and ForceWeapon; the effects' and the specific items'
// SkillBoost; the skills' Synergy; the counted races' SubRace; the monsters' Abbilities; then
// the proficiency feats. A name not found, an unknown requirement or an item without its
// number ends the program. Returns 0.
int ResolveSource();

}  // namespace ZUV_RT
