// The profiles of Build/Profiles.txt, read through the ini reader. A value holds no blank; ','
// separates its items, ':' a name from its numbers ("Kleriker:5,Kämpfer:-1").
#include "ruledb/profiles.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <new>

#include "base/allocator.h"
#include "base/fatal.h"
#include "base/print.h"
#include "base/text.h"
#include "platform/files.h"
#include "platform/ini.h"
#include "random/fatal_quit_rep.h"
#include "ruledb/field_readers.h"
#include "ruledb/lookup.h"
#include "ruledb/records.h"
#include "ruledb/source.h"
#include "ruledb/table_reader.h"

namespace ZUV_RT {

#if ZUV_DEBUG_RUNTIME

namespace {

// Read from the working folder, like the tables beside it.
const char PROFILE_FILE[] = "Build/Profiles.txt";

// The ini reader hands out a value, and the list of section names, in at most this many bytes
// with the NUL.
constexpr uint32_t PROFILE_TEXT_SIZE = 65535;

// The shared profile value buffer: the value of the key read last, prepared, with room for
// the NUL that ends its items.
char ProfileValue[PROFILE_TEXT_SIZE + 1];
char SectionNames[PROFILE_TEXT_SIZE];

// The line of the key being read is the position of every error met in its value.
[[noreturn]] void ProfileError(const char* problem, const char* profile, const char* key) {
  Print("%s in %s (%s, %s)\n", problem, PROFILE_FILE, profile, key);
  PrintTablePosition(nullptr);
  FatalQuit();
}

// Reads the key of the profile's section into ProfileValue and prepares it for the walk over
// its items: each ',' ends an item, each ':' becomes a blank, and one more NUL ends the items.
// An absent key gives no item. Returns the value's length.
int32_t ReadProfileKey(int32_t profile, const char* key) {
  const char* name = TheSource.Profiles[profile].Name;
  int32_t length =
      int32_t(IniReadString(name, key, "", ProfileValue, PROFILE_TEXT_SIZE, PROFILE_FILE));
  SetLineOrigin(PROFILE_FILE, int32_t(IniKeyLine(name, key, PROFILE_FILE)));
  ProfileValue[length + 1] = 0;
  if (memchr(ProfileValue, ' ', size_t(length))) {
    Print("Error in Profile Database\n");
    PrintTablePosition(nullptr);
    FatalQuitRep(1, nullptr);
  }
  ReplaceChar(',', 0, ProfileValue, length);
  ReplaceChar(':', ' ', ProfileValue, length);
  return length;
}

// Reads count numbers that follow the item's first word and ends that word in place (with
// none to read, the whole item is the name); the name. A missing number ends the program.
const char* ReadNamedItem(char* item, int32_t* numbers, int32_t count, int32_t profile,
                          const char* key) {
  if (count == 0) return item;
  char* blank = strchr(item, ' ');
  const char* rest = blank;
  for (int32_t i = 0; i < count; i++) {
    if (rest) rest = ReadLeadingNumber(rest, &numbers[i]);
    if (!rest) ProfileError("Missing Number", TheSource.Profiles[profile].Name, key);
  }
  *blank = 0;
  return item;
}

// A key that lists names, each with the same count of numbers after it, into one array of
// entries (an index, then the numbers) and its count.
struct ProfileList {
  const char* key;
  int32_t (*find)(const char* name);
  int32_t numbers;
  int32_t limit;
  const char* overflow;
  size_t entries;  // offsets in ProfileSource
  size_t count;
};

int32_t FindSpecialOfAnyType(const char* name) { return FindSpecial(name, -1); }

#define LIST(key, find, numbers, limit, overflow, entries, count)          \
  {                                                                        \
    key, find, numbers, limit, overflow, offsetof(ProfileSource, entries), \
        offsetof(ProfileSource, count)                                     \
  }

const ProfileList CLASS_LIST =
    LIST("Classes", FindChar, 1, MAX_PROFILE_CLASSES,
         "Profile Class Overflow, Increase MAX_PROFILE_CLASSES!\n", Classes, ClassCount);

// The lists read after the attack styles, in this order.
const ProfileList LATER_LISTS[] = {
    LIST("Weapons", FindEquipment, 0, MAX_PROFILE_WEAPONS,
         "Profile Weapons Overflow, Increase MAX_PROFILE_WEAPONS!\n", Weapons, WeaponCount),
    LIST("Feats", FindFeatExactly, 0, MAX_PROFILE_FEATS,
         "Profile Feat Overflow, Increase MAX_PROFILE_FEATS!\n", Feats, FeatCount),
    LIST("Spells", FindSpell, 1, MAX_PROFILE_SPELLS,
         "Spell Class Overflow, Increase MAX_PROFILE_SPELLS!\n", Spells, SpellCount),
    LIST("Skills", FindSkillExactly, 2, MAX_PROFILE_SKILLS,
         "Profile Skills Overflow, Increase MAX_PROFILE_SKILLS!\n", Skills, SkillCount),
    LIST("Effects", FindEffect, 0, MAX_PROFILE_EFFECTS,
         "Profile Effect Overflow, Increase MAX_PROFILE_EFFECTS!\n", Effects, EffectCount),
    LIST("Specials", FindSpecialOfAnyType, 0, MAX_PROFILE_SPECIALS,
         "Profile Special Overflow, Increase MAX_PROFILE_SPECIALS!\n", Specials, SpecialCount),
};

#undef LIST

void ReadProfileList(int32_t p, const ProfileList& list) {
  char* profile = reinterpret_cast<char*>(&TheSource.Profiles[p]);
  int32_t* entries = reinterpret_cast<int32_t*>(profile + list.entries);
  int32_t* count = reinterpret_cast<int32_t*>(profile + list.count);
  ReadProfileKey(p, list.key);
  for (char* item = ProfileValue; *item;) {
    char* next = item + strlen(item) + 1;
    // Tested before the item is stored: a list holds at most its limit.
    if (*count == list.limit) {
      Print("%s", list.overflow);
      FatalQuit();
    }
    int32_t* entry = entries + *count * (1 + list.numbers);
    entry[0] = list.find(ReadNamedItem(item, entry + 1, list.numbers, p, list.key));
    ++*count;
    item = next;
  }
}

// Two digits, the primary and the secondary attack style; a missing one reads as the NUL
// after the value and is out of range.
void ReadAttackType(int32_t p) {
  ReadProfileKey(p, "AttackType");
  for (int32_t i = 0; i < 2; i++) {
    int32_t style = ProfileValue[i] - '0';
    if (style < 0 || style >= ATTACK_STYLE_COUNT)
      ProfileError("AttackType out of Range", TheSource.Profiles[p].Name, "AttackType");
    TheSource.Profiles[p].AttackType[i] = style;
  }
}

// The six attribute weights, in order, separated by ':' or ',' alike.
void ReadAttributes(int32_t p) {
  int32_t length = ReadProfileKey(p, "Attributes");
  ReplaceChar(0, ' ', ProfileValue, length);
  const char* rest = ProfileValue;
  for (int32_t i = 0; i < ATTRIBUTE_COUNT; i++) {
    rest = ReadLeadingNumber(rest, &TheSource.Profiles[p].Attributes[i]);
    if (!rest) ProfileError("Missing Number", TheSource.Profiles[p].Name, "Attributes");
  }
}

// The first item of the key: an equipment name and count numbers.
int32_t ReadEquipmentItem(int32_t p, const char* key, int32_t* numbers, int32_t count) {
  ReadProfileKey(p, key);
  return FindEquipment(ReadNamedItem(ProfileValue, numbers, count, p, key));
}

void ReadProfile(int32_t p, const char* name) {
  ProfileSource& profile = TheSource.Profiles[p];
  SetLineOrigin(PROFILE_FILE, int32_t(IniKeyLine(name, "", PROFILE_FILE)));
  if (strlen(name) >= size_t(PROFILE_NAME_SIZE)) ProfileError("Name too long", name, "Name");
  strcpy(profile.Name, name);
  ReadProfileList(p, CLASS_LIST);
  ReadAttackType(p);
  for (const ProfileList& list : LATER_LISTS) ReadProfileList(p, list);
  profile.Armor = ReadEquipmentItem(p, "Armor", &profile.ArmorNumber, 1);
  ReadProfileKey(p, "Race");
  profile.Race = FindRace(ProfileValue);
  ReadProfileKey(p, "MinLevel");
  profile.MinLevel = ReadNumber(ProfileValue);
  profile.Shield = ReadEquipmentItem(p, "Shield", profile.ShieldNumbers, 2);
  ReadProfileKey(p, "PreferedSchool");
  profile.PreferedSchool = FindSchool(ProfileValue);
  ReadAttributes(p);
}

// The build goes on without profiles, but a lost or emptied file says so: it would otherwise
// only show as characters that never follow one. A file that holds no section on purpose (its
// remarks say so) goes without a word.
void ReportLostProfiles() {
  FILE* file = OpenPlainFile(PROFILE_FILE);
  int64_t size = file ? OpenFileSize(file) : -1;
  if (file) fclose(file);
  if (size < 0)
    Print("Could not open %s: building without Profiles\n", PROFILE_FILE);
  else if (size == 0)
    Print("Empty %s: building without Profiles\n", PROFILE_FILE);
}

}  // namespace

int ProfileSourceInit() {
  Source& s = TheSource;
  uint32_t namesLength = IniReadSectionNames(SectionNames, PROFILE_TEXT_SIZE, PROFILE_FILE);
  int32_t count = 0;
  Trace(2, "Profiles: ");
  const char* name = SectionNames;
  for (; *name; name += strlen(name) + 1, count++) Trace(2, " %s ", name);
  Trace(2, "\n");
  // A "[]" line gives an empty name, which would end the list and drop every profile after it.
  if (uint32_t(name - SectionNames) < namesLength) {
    Print("Empty Profile Name in %s\n", PROFILE_FILE);
    SetLineOrigin(PROFILE_FILE, int32_t(IniKeyLine("", "", PROFILE_FILE)));
    PrintTablePosition(nullptr);
    FatalQuit();
  }
  if (count == 0) ReportLostProfiles();
  SetNewTag("ProfileSourceInit-Profiles");
  void* block = ::operator new(sizeof(ProfileSource) * size_t(count));
  // Plain data without constructors, cleared so that the entries after each list's count read
  // 0, as they do in the fresh pages of the fixed region.
  memset(block, 0, sizeof(ProfileSource) * size_t(count));
  s.Profiles = static_cast<ProfileSource*>(block);
  s.ProfilesCount = count;
  int32_t p = 0;
  for (name = SectionNames; *name; name += strlen(name) + 1) ReadProfile(p++, name);
  ClearRecordOrigin();
  return 0;
}

void FreeProfiles() { ::operator delete(TheSource.Profiles); }

#endif  // ZUV_DEBUG_RUNTIME

}  // namespace ZUV_RT
