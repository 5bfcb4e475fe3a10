// The profiles: prepared character builds, one section each of the ini file
// Build/Profiles.txt, whose keys name classes, weapons, feats, skills, spells, effects,
// specials, armour, shield, race and school, with attack styles, attribute weights and a least
// level.
#pragma once

namespace ZUV_RT {

// Reads every section of Build/Profiles.txt, in file order, into Profiles and ProfilesCount
// (a missing file gives no profiles); returns 0. Every name is looked up exactly in its list,
// so all other lists come first. A bad value ends the program with a message naming the file,
// the profile and the key.
int ProfileSourceInit();

// Frees the Profiles array.
void FreeProfiles();

}  // namespace ZUV_RT
