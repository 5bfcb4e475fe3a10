// Record look-up by name: exact and contained matching, list order, the misses.
#include "ruledb/lookup.h"

#include <gtest/gtest.h>

#include "base/cp1252_literal.h"
#include "ruledb/counted_array.h"
#include "ruledb/source.h"
#include "script/compiler.h"
#include "tests/base/log_probe.h"
#include "tests/ruledb/ruledb_test_support.h"

namespace {

using namespace debugspace;

// Puts the names A, B, B into the list and checks that its look-up finds the first of each.
template <typename R>
void ExpectFirstExactName(R** list, int32_t* count, int32_t (*find)(const char*)) {
  // The list holds "B" twice, at 1 and 2, so the answer 1 shows that the search stops at its first
  // equal name. Unset runs before returning, so the next list starts from an empty source.
  SetList(list, count, {"A", "B", "B"});
  EXPECT_EQ(find("B"), 1);
  EXPECT_EQ(find("A"), 0);
  Unset(list, count);
}

// Each of the sixteen record lists goes through the same check. Feats and skills use their Exactly
// variants because FindFeat and FindSkill take a second argument and can match contained names.
TEST(LookupTest, EveryListFindsTheFirstExactName) {
  Source& s = TheSource;
  ExpectFirstExactName(&s.Chars, &s.CharsCount, FindChar);
  ExpectFirstExactName(&s.Domains, &s.DomainsCount, FindDomain);
  ExpectFirstExactName(&s.Effects, &s.EffectsCount, FindEffect);
  ExpectFirstExactName(&s.Equipment, &s.EquipmentCount, FindEquipment);
  ExpectFirstExactName(&s.Feats, &s.FeatsCount, FindFeatExactly);
  ExpectFirstExactName(&s.Monsters, &s.MonstersCount, FindMonster);
  ExpectFirstExactName(&s.MonsterTypes, &s.MonsterTypesCount, FindMonsterType);
  ExpectFirstExactName(&s.Races, &s.RacesCount, FindRace);
  ExpectFirstExactName(&s.Regions, &s.RegionsCount, FindRegion);
  ExpectFirstExactName(&s.Schools, &s.SchoolsCount, FindSchool);
  ExpectFirstExactName(&s.Sizes, &s.SizesCount, FindSize);
  ExpectFirstExactName(&s.Skills, &s.SkillsCount, FindSkillExactly);
  ExpectFirstExactName(&s.Spells, &s.SpellsCount, FindSpell);
  ExpectFirstExactName(&s.Templates, &s.TemplatesCount, FindTemplate);
  ExpectFirstExactName(&s.Bonuses, &s.BonusesCount, FindBonus);
  ExpectFirstExactName(&s.Abbilities, &s.AbbilitiesCount, FindAbbility);
}

// The script compiler turns the names in built-in arguments into indexes with these look-ups:
// exact ones, so that a record that only contains the name never answers.
TEST(LookupTest, TheScriptCompilerLooksNamesUpExactly) {
  Source& s = TheSource;
  // Each ScriptNameLookups entry has the same one-argument signature as the Find functions,
  // indexed by a LIST_ constant.
  ExpectFirstExactName(&s.Feats, &s.FeatsCount, ScriptNameLookups[LIST_FEATS]);
  ExpectFirstExactName(&s.Skills, &s.SkillsCount, ScriptNameLookups[LIST_SKILLS]);
  ExpectFirstExactName(&s.Schools, &s.SchoolsCount, ScriptNameLookups[LIST_SCHOOLS]);
  ExpectFirstExactName(&s.Bonuses, &s.BonusesCount, ScriptNameLookups[LIST_BONUS_TYPES]);
  ExpectFirstExactName(&s.Races, &s.RacesCount, ScriptNameLookups[LIST_RACES]);
  ExpectFirstExactName(&s.Chars, &s.CharsCount, ScriptNameLookups[LIST_CLASSES]);
  // The record that only contains "Waffenfokus" comes first. An exact look-up must skip it and
  // answer 1.
  SetList(&s.Feats, &s.FeatsCount, {"Waffenfokus (Langschwert)", "Waffenfokus"});
  EXPECT_EQ(ScriptNameLookups[LIST_FEATS]("Waffenfokus"), 1);
  Unset(&s.Feats, &s.FeatsCount);
  SetList(&s.Skills, &s.SkillsCount, {"Wissen (Religion)", "Wissen"});
  EXPECT_EQ(ScriptNameLookups[LIST_SKILLS]("Wissen"), 1);
  Unset(&s.Skills, &s.SkillsCount);
}

TEST(LookupTest, AContainingRecordWinsOverALaterEqualOne) {
  Source& s = TheSource;
  SetList(&s.Feats, &s.FeatsCount, {"Waffenfokus (Langschwert)", "Waffenfokus"});
  // With second argument 1, record 0 answers because its name contains "Waffenfokus". With 0, only
  // the equal record 1 does.
  EXPECT_EQ(FindFeat("Waffenfokus", 1), 0);
  EXPECT_EQ(FindFeat("Waffenfokus", 0), 1);
  Unset(&s.Feats, &s.FeatsCount);
  SetList(&s.Skills, &s.SkillsCount, {"Wissen (Religion)", "Wissen"});
  EXPECT_EQ(FindSkill("Wissen", 1), 0);
  EXPECT_EQ(FindSkill("Wissen", 0), 1);
  Unset(&s.Skills, &s.SkillsCount);
  // FindMonsterType matches contained names: "Humanoid" sits inside record 0's name, so record 0
  // answers before the equal record 1. An empty name is contained in every name, so it also gets
  // the first record.
  SetList(&s.MonsterTypes, &s.MonsterTypesCount, {"Monströser Humanoid"_cp, "Humanoid"});
  EXPECT_EQ(FindMonsterType("Humanoid"), 0);
  EXPECT_EQ(FindMonsterType(""), 0);
  Unset(&s.MonsterTypes, &s.MonsterTypesCount);
  SetList(&s.Sizes, &s.SizesCount, {"Mittelgroß"_cp, "Groß"_cp});
  // Containment is case-sensitive: lowercase "groß" occurs only inside "Mittelgroß", giving 0.
  // Capital "Groß" is not inside "Mittelgroß", so only record 1 matches.
  EXPECT_EQ(FindSize("groß"_cp), 0);
  EXPECT_EQ(FindSize("Groß"_cp), 1);
  EXPECT_EQ(FindSize(""), 0);
  Unset(&s.Sizes, &s.SizesCount);
}

TEST(LookupTest, FindSpecialTellsTypesApart) {
  Source& s = TheSource;
  SetList(&s.Specials, &s.SpecialsCount, {"Wissen", "Wissen"});
  // Both records share a name and differ only in Type, which SetList leaves for the test to set.
  s.Specials[0].Type = 1;
  s.Specials[1].Type = 2;
  // Type -1 accepts either record, so the first one answers. A positive type picks only the record
  // with that Type.
  EXPECT_EQ(FindSpecial("Wissen", -1), 0);
  EXPECT_EQ(FindSpecial("Wissen", 1), 0);
  EXPECT_EQ(FindSpecial("Wissen", 2), 1);
  Unset(&s.Specials, &s.SpecialsCount);
}

TEST(LookupDeathTest, AMissEndsTheProgram) {
  Source& s = TheSource;
  SetList(&s.Chars, &s.CharsCount, {"Kämpfer"_cp});
  // The look-up compares case, so a lowercase name misses. A miss prints the asked name and ends
  // the program instead of returning an index.
  EXPECT_EQ(FatalOutputOf([] { FindChar("kämpfer"_cp); }),
            "Not found: kämpfer\nQuitting due to error\n");
  Unset(&s.Chars, &s.CharsCount);
  SetList(&s.Specials, &s.SpecialsCount, {"Wissen"});
  s.Specials[0].Type = 1;
  // The name exists, but no record has Type 2, so FindSpecial misses with its own message.
  EXPECT_EQ(FatalOutputOf([] { FindSpecial("Wissen", 2); }),
            "Special not found(Wissen)\nQuitting due to error\n");
  Unset(&s.Specials, &s.SpecialsCount);
}

// The pseudo-race follows the counted races and is never found by name.
TEST(LookupDeathTest, FindRaceSkipsThePseudoRace) {
  Source& s = TheSource;
  SetList(&s.Races, &s.RacesCount, {"Mensch", "Elf", "Monster"});
  // With the count lowered to 2, the third record lies past the searched range, so "Monster" is
  // not found.
  s.RacesCount = 2;
  EXPECT_EQ(FatalOutputOf([] { FindRace("Monster"); }),
            "Not found: Monster\nQuitting due to error\n");
  // The count goes back to the three records SetList made before Unset is handed the list.
  s.RacesCount = 3;
  Unset(&s.Races, &s.RacesCount);
}

TEST(RecordLifetimeTest, DestroyingAnArrayFreesWhatTheRecordsOwn) {
  // Ids handed out from firstId on mark allocations made by this test. LiveSince must reach 0 once
  // the arrays are deleted.
  int32_t firstId = AllocNextId();
  CharSource* chars = NewCountedArray<CharSource>(2, "SourceInit-Source");
  // The array keeps its own length, and new records start zeroed: no Req block and TW 0.
  EXPECT_EQ(CountedArrayLength(chars), 2);
  EXPECT_EQ(chars[1].Req.Get(), nullptr);
  EXPECT_EQ(chars[1].TW, 0);
  chars[0].Name.Assign("Kleriker");
  chars[0].BonusFeats.Assign("1;");
  // Besides its strings, a record can own a Req block from mallocloga. DeleteCountedArray must
  // free it along with Name, BonusFeats, AttackName and description.
  chars[1].Req.Set(static_cast<int32_t*>(mallocloga(8, "ResolveSourceReq-ReqCode")));
  MonsterSource* monsters = NewCountedArray<MonsterSource>(1, nullptr);
  monsters[0].AttackName[5].Assign("Biss");
  monsters[0].description.Assign("Ein Tier");
  DeleteCountedArray(chars);
  DeleteCountedArray(monsters);
  EXPECT_EQ(LiveSince(firstId), 0);
}

}  // namespace
