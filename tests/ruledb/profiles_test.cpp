// The profiles of Build/Profiles.txt: every key, the limits of the lists, and the values that
// end the build.
#include "ruledb/profiles.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "base/cp1252_literal.h"
#include "ruledb/source.h"
#include "tests/base/log_probe.h"
#include "tests/ruledb/ruledb_test_support.h"

namespace {

using namespace debugspace;

// Copies n words from a pointer into a vector, so a whole row compares at once and prints on
// failure. Given the address of a two-dimensional array's first element, it reads straight across
// the rows, since they lie one after another.
std::vector<int32_t> Values(const int32_t* values, int32_t n) {
  return std::vector<int32_t>(values, values + n);
}

// A key left out of a profile.
const char* const ABSENT = nullptr;

// Lists of the test's own for every look-up a profile makes.
class ProfileTest : public RuleFolder {
 protected:
  // Each list's indexes follow the order written here: Kämpfer is class 0, Kurzbogen equipment 2,
  // Kettenhemd 3, Turmschild 4, Elf race 1 and Hervorrufung school 1. The numbers a profile
  // resolves to can therefore be checked without the rule tables.
  void SetUp() override {
    RuleFolder::SetUp();
    MakeDeathTestBlocks();
    // Taken before any list is made, so LeftSince(firstId) in TearDown counts only the blocks this
    // test allocated, the lists and the profiles alike.
    firstId = AllocNextId();
    ForgetSource();
    Source& s = TheSource;
    SetList(&s.Chars, &s.CharsCount, {"Kämpfer"_cp, "Kleriker", "Magier"});
    SetList(&s.Equipment, &s.EquipmentCount,
            {"None", "Langschwert", "Kurzbogen", "Kettenhemd", "Turmschild"});
    SetList(&s.Feats, &s.FeatsCount, {"Heftiger_Angriff", "Doppelschlag", "Waffenfokus"});
    SetList(&s.Skills, &s.SkillsCount, {"Klettern", "Springen"});
    SetList(&s.Spells, &s.SpellsCount, {"Magisches_Geschoss", "Schild"});
    SetList(&s.Effects, &s.EffectsCount, {"Flammend", "Scharf"});
    SetList(&s.Specials, &s.SpecialsCount, {"Arkanes_Geschoss", "Wissen"});
    s.Specials[1].Type = 1;
    SetList(&s.Races, &s.RacesCount, {"Mensch", "Elf"});
    SetList(&s.Schools, &s.SchoolsCount, {"Allgemein", "Hervorrufung"});
  }
  // The profiles are freed and their pointer and count cleared before the lists go. Only then is
  // the allocation count checked, so a profile or list left behind by any test fails here.
  void TearDown() override {
    Source& s = TheSource;
    FreeProfiles();
    s.Profiles = nullptr;
    s.ProfilesCount = 0;
    Unset(&s.Chars, &s.CharsCount);
    Unset(&s.Equipment, &s.EquipmentCount);
    Unset(&s.Feats, &s.FeatsCount);
    Unset(&s.Skills, &s.SkillsCount);
    Unset(&s.Spells, &s.SpellsCount);
    Unset(&s.Effects, &s.EffectsCount);
    Unset(&s.Specials, &s.SpecialsCount);
    Unset(&s.Races, &s.RacesCount);
    Unset(&s.Schools, &s.SchoolsCount);
    EXPECT_EQ(LeftSince(firstId), 0);
    RuleFolder::TearDown();
  }
  // Writes one profile of the given name: the keys every profile needs, changed (or left out)
  // and added to as given.
  static void WriteProfile(const std::vector<std::pair<std::string, const char*>>& changes,
                           const std::string& name = "P") {
    std::vector<std::pair<std::string, const char*>> keys = {{"AttackType", "10"},
                                                             {"Armor", "None:0"},
                                                             {"Shield", "None:0:0"},
                                                             {"Race", "Mensch"},
                                                             {"PreferedSchool", "Allgemein"},
                                                             {"Attributes", "1:1:1:1:1:1"}};
    for (const auto& change : changes) {
      bool found = false;
      for (auto& key : keys)
        if (key.first == change.first) {
          key.second = change.second;
          found = true;
        }
      if (!found) keys.push_back(change);
    }
    std::string text = "[" + name + "]\n";
    for (const auto& key : keys)
      if (key.second) text += key.first + "=" + key.second + "\n";
    WriteWholeFile("Build/Profiles.txt", text);
  }
  // Runs ProfileSourceInit under FatalOutputOf and returns what it printed on the way out. Each
  // failing case in these tests expects that text to end in "Quitting due to error".
  static std::string BuildFails() {
    return FatalOutputOf([] { ProfileSourceInit(); });
  }
  int32_t firstId = 0;
};

TEST_F(ProfileTest, ReadsEveryKey) {
  WriteWholeFile("Build/Profiles.txt", ReadWholeFile(ZUV_RULEDB_FIXTURES "/profiles/Profiles.txt"));
  ASSERT_EQ(ProfileSourceInit(), 0);
  ASSERT_EQ(TheSource.ProfilesCount, 2);
  const ProfileSource& archer = TheSource.Profiles[0];
  EXPECT_STREQ(archer.Name, "Bogenschütze"_cp);
  // Values reads the count times the entry width. Classes and Spells take two words per entry and
  // Skills three, hence 4, 4 and 6 words for counts of 2.
  ASSERT_EQ(archer.ClassCount, 2);
  EXPECT_EQ(Values(&archer.Classes[0][0], 4), std::vector<int32_t>({0, 4, 2, -1}));
  EXPECT_EQ(Values(archer.AttackType, 2), std::vector<int32_t>({4, 3}));
  ASSERT_EQ(archer.WeaponCount, 2);
  EXPECT_EQ(Values(archer.Weapons, 2), std::vector<int32_t>({2, 1}));
  ASSERT_EQ(archer.FeatCount, 2);
  EXPECT_EQ(Values(archer.Feats, 2), std::vector<int32_t>({2, 1}));
  ASSERT_EQ(archer.SpellCount, 2);
  EXPECT_EQ(Values(&archer.Spells[0][0], 4), std::vector<int32_t>({0, 2, 1, 1}));
  ASSERT_EQ(archer.SkillCount, 2);
  EXPECT_EQ(Values(&archer.Skills[0][0], 6), std::vector<int32_t>({0, 4, 1, 1, 2, 0}));
  ASSERT_EQ(archer.EffectCount, 2);
  EXPECT_EQ(Values(archer.Effects, 2), std::vector<int32_t>({0, 1}));
  ASSERT_EQ(archer.SpecialCount, 2);
  EXPECT_EQ(Values(archer.Specials, 2), std::vector<int32_t>({1, 0}));
  // By SetUp's lists, Armor 3 is Kettenhemd, Shield 0 is None, Race 1 is Elf and PreferedSchool 1
  // is Hervorrufung.
  EXPECT_EQ(std::vector<int32_t>({archer.Armor, archer.ArmorNumber, archer.Shield,
                                  archer.ShieldNumbers[0], archer.ShieldNumbers[1], archer.Race,
                                  archer.PreferedSchool, archer.MinLevel}),
            std::vector<int32_t>({3, 1, 0, 0, 0, 1, 1, 3}));
  EXPECT_EQ(Values(archer.Attributes, 6), std::vector<int32_t>({2, 5, 3, 1, 1, 1}));

  // Without Classes and MinLevel; the attribute weights separated by ','.
  const ProfileSource& bearer = TheSource.Profiles[1];
  EXPECT_STREQ(bearer.Name, "Lichtträger"_cp);
  EXPECT_EQ(std::vector<int32_t>({bearer.ClassCount, bearer.WeaponCount, bearer.FeatCount,
                                  bearer.SpellCount, bearer.SkillCount, bearer.EffectCount,
                                  bearer.SpecialCount, bearer.MinLevel}),
            std::vector<int32_t>(8, 0));
  EXPECT_EQ(Values(bearer.AttackType, 2), std::vector<int32_t>({1, 0}));
  // Here Shield 4 is Turmschild and Race 0 is Mensch.
  EXPECT_EQ(std::vector<int32_t>({bearer.Armor, bearer.ArmorNumber, bearer.Shield,
                                  bearer.ShieldNumbers[0], bearer.ShieldNumbers[1], bearer.Race,
                                  bearer.PreferedSchool}),
            std::vector<int32_t>({0, 0, 4, 1, 0, 0, 0}));
  EXPECT_EQ(Values(bearer.Attributes, 6), std::vector<int32_t>({1, 1, 1, 1, 5, 2}));
}

// A file without sections, an empty one and a missing one give no profiles; the build goes on,
// and says so when the file is lost or emptied.
TEST_F(ProfileTest, AFileWithoutSectionsGivesNoProfilesAndALostOneSaysSo) {
  struct Case {
    const char* text;  // null: no file
    const char* message;
  } cases[] = {
      {"; nichts\nKlasse=Magier:1\n", ""},
      {"", "Empty Build/Profiles.txt: building without Profiles\n"},
      {nullptr, "Could not open Build/Profiles.txt: building without Profiles\n"},
  };
  for (const Case& c : cases) {
    // A null text deletes the file to reach the could-not-open message. The first case, a comment
    // and a key before any section, prints nothing at all.
    if (c.text)
      WriteWholeFile("Build/Profiles.txt", c.text);
    else
      remove("Build/Profiles.txt");
    testing::internal::CaptureStdout();
    ASSERT_EQ(ProfileSourceInit(), 0);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), c.message);
    EXPECT_EQ(TheSource.ProfilesCount, 0);
    // Even with no profiles an array is left in Profiles, with a count of 0, so each case frees it
    // before the next init.
    EXPECT_NE(TheSource.Profiles, nullptr);
    FreeProfiles();
  }
  // The loop has already freed the last array; clearing the pointer keeps TearDown's FreeProfiles
  // from meeting it again.
  TheSource.Profiles = nullptr;
}

// A list holds its limit of items; one more ends the build.
TEST_F(ProfileTest, ListsHoldUpToTheirLimits) {
  struct Case {
    const char* key;
    std::string item;
    int32_t limit;
    // Points at the ProfileSource member that tallies this list, so one loop can check every
    // list's counter.
    int32_t ProfileSource::*count;
    std::string overflow;
  } cases[] = {
      {"Classes", "Kämpfer:1"_cp, 32, &ProfileSource::ClassCount,
       "Profile Class Overflow, Increase MAX_PROFILE_CLASSES!\n"},
      {"Weapons", "Kurzbogen", 32, &ProfileSource::WeaponCount,
       "Profile Weapons Overflow, Increase MAX_PROFILE_WEAPONS!\n"},
      {"Feats", "Doppelschlag", 128, &ProfileSource::FeatCount,
       "Profile Feat Overflow, Increase MAX_PROFILE_FEATS!\n"},
      {"Spells", "Schild:1", 256, &ProfileSource::SpellCount,
       "Spell Class Overflow, Increase MAX_PROFILE_SPELLS!\n"},
      {"Skills", "Klettern:1:0", 64, &ProfileSource::SkillCount,
       "Profile Skills Overflow, Increase MAX_PROFILE_SKILLS!\n"},
      {"Effects", "Scharf", 256, &ProfileSource::EffectCount,
       "Profile Effect Overflow, Increase MAX_PROFILE_EFFECTS!\n"},
      {"Specials", "Wissen", 128, &ProfileSource::SpecialCount,
       "Profile Special Overflow, Increase MAX_PROFILE_SPECIALS!\n"},
  };
  // Each list is first filled to exactly its limit by repeating one item, e.g. 32 copies of
  // "Kämpfer:1" for Classes. It must load with the count at the limit, which shows that repeats
  // are counted, not merged. One more copy must then end the build with that list's overflow
  // message.
  for (const Case& c : cases) {
    std::string items = c.item;
    for (int32_t i = 1; i < c.limit; i++) items += "," + c.item;
    WriteProfile({{c.key, items.c_str()}});
    ASSERT_EQ(ProfileSourceInit(), 0);
    EXPECT_EQ(TheSource.Profiles[0].*c.count, c.limit) << c.key;
    FreeProfiles();
    items += "," + c.item;
    WriteProfile({{c.key, items.c_str()}});
    EXPECT_EQ(BuildFails(), c.overflow + "Quitting due to error\n");
  }
  // As above, the last array is already freed by the loop.
  TheSource.Profiles = nullptr;
}

// Two digits, each an attack style from 0 to 5.
TEST_F(ProfileTest, AttackTypeIsTwoStylesInRange) {
  // Each digit is one style: "21" gives 2 then 1, and "50" gives 5 then 0.
  for (auto [value, first, second] : {std::tuple("21", 2, 1), std::tuple("50", 5, 0)}) {
    WriteProfile({{"AttackType", value}});
    ASSERT_EQ(ProfileSourceInit(), 0);
    EXPECT_EQ(Values(TheSource.Profiles[0].AttackType, 2), std::vector<int32_t>({first, second}));
    FreeProfiles();
  }
  TheSource.Profiles = nullptr;
  // The error names the key's line, or the profile's for a key that is absent.
  for (const char* value : {"3", ABSENT, "61", "2x", "-1"}) {
    WriteProfile({{"AttackType", value}});
    EXPECT_EQ(BuildFails(),
              "AttackType out of Range in Build/Profiles.txt (P, AttackType)\n"
              "Build/Profiles.txt:" +
                  std::string(value ? "2" : "1") + "\nQuitting due to error\n")
        << (value ? value : "absent");
  }
}

// Each error names the line of its key, or the profile's line for a key that is absent.
TEST_F(ProfileTest, ABadValueEndsTheBuild) {
  struct Case {
    const char* key;
    const char* value;
    std::string output;
  } cases[] = {
      {"Classes", "Kämpfer: 4"_cp, "Error in Profile Database\nBuild/Profiles.txt:8\n"},
      {"Classes", "Barde:1", "Not found: Barde\nBuild/Profiles.txt:8\n"},
      {"Weapons", "Kurzbogen:2", "Not found: Kurzbogen 2\nBuild/Profiles.txt:8\n"},
      {"Specials", "Zauber", "Special not found(Zauber)\nBuild/Profiles.txt:8\n"},
      {"Race", ABSENT, "Not found: \nBuild/Profiles.txt:1\n"},
      {"PreferedSchool", "Nekromantie", "Not found: Nekromantie\nBuild/Profiles.txt:6\n"},
      {"Classes", "Kämpfer"_cp,
       "Missing Number in Build/Profiles.txt (P, Classes)\nBuild/Profiles.txt:8\n"},
      {"Classes", "Kleriker:",
       "Missing Number in Build/Profiles.txt (P, Classes)\nBuild/Profiles.txt:8\n"},
      {"Spells", "Schild:x",
       "Missing Number in Build/Profiles.txt (P, Spells)\nBuild/Profiles.txt:8\n"},
      {"Skills", "Klettern:4",
       "Missing Number in Build/Profiles.txt (P, Skills)\nBuild/Profiles.txt:8\n"},
      {"Armor", ABSENT, "Missing Number in Build/Profiles.txt (P, Armor)\nBuild/Profiles.txt:1\n"},
      {"Shield", "Turmschild:1",
       "Missing Number in Build/Profiles.txt (P, Shield)\nBuild/Profiles.txt:4\n"},
      {"Attributes", "1:2:3:4:5",
       "Missing Number in Build/Profiles.txt (P, Attributes)\nBuild/Profiles.txt:7\n"},
      {"Attributes", ABSENT,
       "Missing Number in Build/Profiles.txt (P, Attributes)\nBuild/Profiles.txt:1\n"},
  };
  for (const Case& c : cases) {
    WriteProfile({{c.key, c.value}});
    EXPECT_EQ(BuildFails(), c.output + "Quitting due to error\n") << c.key;
  }
}

// An empty section name would end the list of names and drop the profiles after it unseen.
TEST_F(ProfileTest, AnEmptySectionNameEndsTheBuild) {
  for (auto [before, line] : {std::pair("", "1"), std::pair("[A]\nRace=Mensch\n", "3")}) {
    WriteWholeFile("Build/Profiles.txt", std::string(before) + "[]\nRace=Elf\n[B]\nRace=Elf\n");
    EXPECT_EQ(BuildFails(), "Empty Profile Name in Build/Profiles.txt\nBuild/Profiles.txt:" +
                                std::string(line) + "\nQuitting due to error\n")
        << before;
  }
}

// The name has 255 characters and its NUL.
TEST_F(ProfileTest, ANameLongerThanItsFieldEndsTheBuild) {
  WriteProfile({}, std::string(255, 'N'));
  ASSERT_EQ(ProfileSourceInit(), 0);
  EXPECT_EQ(std::string(TheSource.Profiles[0].Name), std::string(255, 'N'));
  WriteProfile({}, std::string(256, 'N'));
  EXPECT_EQ(BuildFails(), "Name too long in Build/Profiles.txt (" + std::string(256, 'N') +
                              ", Name)\nBuild/Profiles.txt:1\nQuitting due to error\n");
}

}  // namespace
