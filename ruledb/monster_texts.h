// The descriptions of monsters and templates: one plain text file per creature in
// Build/MonsterText/, named like the creature. File names match creature names without regard
// to the case of ASCII letters (umlauts must match exactly), as on the file system the files
// were written for; this one is case-sensitive, so the folder is listed and compared.
#pragma once

namespace ZUV_RT {

// Ends the program with "Monster Description not found" naming the creature and the path when
// the folder holds no readable file for it.
void CheckMonsterDescription(const char* name);

// Loads every file of the folder (but those whose names begin with '.'), gives every monster
// its description, spell resistance and worn armour and shield and every template its
// description, and drops the loaded files again. A creature without a file, a file that cannot
// be read and a broken include end the program.
void InitMonsterDesc();

// Frees the build's index of the folder, made by the first look-up of a file name (a build that
// ends early leaves it behind; InitMonsterDesc frees it itself).
void FreeMonsterTextIndex();

}  // namespace ZUV_RT
