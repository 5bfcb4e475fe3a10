// The built-ins run on a character: text, feats, questions, skills, draws, items, save DCs and
// typed bonuses, and the calls that end the program.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "base/cp1252_literal.h"
#include "script/builtins.h"
#include "tests/script/character_script.h"

namespace {

using namespace ZUV_RT;

using Entry = std::pair<int32_t, int32_t>;

// Pairs each of the first FeatCount feats with its parameter, in the character's order.
std::vector<Entry> Entries(const Character* c) {
  std::vector<Entry> entries;
  for (int32_t i = 0; i < c->FeatCount; i++) entries.push_back({c->Feats[i], c->FeatParams[i]});
  return entries;
}

class BuiltinsTest : public CharacterScript {};

// appendtext_a writes its arguments with nothing between them, and appendtext_b writes its
// arguments and then a newline, so a bare call adds only "\n".
TEST_F(BuiltinsTest, TextGoesToTheCurrentTarget) {
  EXPECT_EQ(Run("func_appendtext_a(12, 'x'); func_appendtext_b(); func_appendtext_b('a', 3);"),
            "12x\na3\n");
  StringEx sub;
  // func_subtext sends writes to this text until func_maintext switches them back.
  subText = &sub;
  EXPECT_EQ(Run("func_appendtext_a('m'); func_subtext(); func_appendtext_a('s', 1); "
                "func_maintext(); func_appendtext_a('M');"),
            "mM");
  EXPECT_STREQ(sub.Text(), "s1");
  // Without a second text the switch leaves the text nowhere.
  subText = nullptr;
  // Between the switches, "s" reaches neither text.
  EXPECT_EQ(Run("func_subtext(); func_appendtext_a('s'); func_maintext(); func_appendtext_a('M');"),
            "M");
}

// Each case runs on a fresh character. A parametered feat with no parameter adds nothing. Each
// further argument adds one entry: a name is looked up in the parameter's list, and a number is
// used as it stands. addfeat_b takes a feat without a parameter, by name or by number. After -1
// (PARAM_ALL), a further entry of the same feat is not added.
TEST_F(BuiltinsTest, FeatsAreAddedWithTheirParameters) {
  struct Case {
    const char* script;
    std::vector<Entry> entries;
  } cases[] = {
      {"func_addfeat_a('Wachsamkeit');", {}},
      {"func_addfeat_a('Wachsamkeit', 3, 5);", {{ALERTNESS, 3}, {ALERTNESS, 5}}},
      {"func_addfeat_a('Waffenfokus', 'Langschwert', 0);",
       {{WEAPON_FOCUS, LONGSWORD}, {WEAPON_FOCUS, DAGGER}}},
      {"func_addfeat_c('Zauberfokus', 'Illusion');", {{SPELL_FOCUS, ILLUSION}}},
      {"func_addfeat_a('Fertigkeitsfokus', 'Springen');", {{SKILL_FOCUS, JUMP}}},
      {"func_addfeat_b('HeftigerAngriff'); func_addfeat_b(5);",
       {{POWER_ATTACK, PARAM_NONE}, {EMPOWER, PARAM_NONE}}},
      {"func_addfeat_a('Wachsamkeit', -1); func_addfeat_a('Wachsamkeit', 4);",
       {{ALERTNESS, PARAM_ALL}}},
  };
  for (const Case& k : cases) {
    ResetCharacter(c);
    Run(k.script);
    EXPECT_EQ(Entries(c), k.entries) << k.script;
  }
}

// While a class script runs, its own counter counts the feats it gives.
TEST_F(BuiltinsTest, FeatsOfAClassScriptAreCountedByItsCounter) {
  // While FeatCountOverride is set, each feat the script adds raises the counter as well as
  // FeatCount, so both end at 2.
  int32_t counter = 0;
  c->FeatCountOverride = &counter;
  Run("func_addfeat_b('Wachsamkeit'); func_addfeat_a('Waffenfokus', 1);");
  EXPECT_EQ(counter, 2);
  EXPECT_EQ(c->FeatCount, 2);
  c->FeatCountOverride = nullptr;
}

// addfeat_d adds Waffenfokus once for each parameter of a Wachsamkeit entry and ignores the other
// feats. The compiled script runs twice, and the second run adds nothing, so an entry already
// present is not added again.
TEST_F(BuiltinsTest, AddFeatDGivesAFeatForEveryEntryOfAnother) {
  GiveFeats({{ALERTNESS, 3}, {POWER_ATTACK, PARAM_NONE}, {ALERTNESS, 7}});
  std::string compiled = CompileWithRules("func_addfeat_d('Waffenfokus', 'Wachsamkeit');");
  RunCompiled(compiled);
  RunCompiled(compiled);
  EXPECT_EQ(Entries(c), (std::vector<Entry>{{ALERTNESS, 3},
                                            {POWER_ATTACK, PARAM_NONE},
                                            {ALERTNESS, 7},
                                            {WEAPON_FOCUS, 3},
                                            {WEAPON_FOCUS, 7}}));
}

// The expected text reads as: Wachsamkeit 1, Machtvoll 0, Elf 1, Zwerg 0, Magier 1, Barbar 0, then
// Springen 5 and Klettern 0, then armour type 2. The 2 is the Type of the first chain shirt, not
// the second's 1, and the shield's Type 3 never shows.
TEST_F(BuiltinsTest, QuestionsAboutTheCharacter) {
  GiveFeats({{ALERTNESS, 4}});
  c->Race = ELF;
  GiveClass(FIGHTER, 1);
  GiveClass(WIZARD, 2);
  BoostSkill(c, JUMP, 5, 1, PLAIN_BONUS, "");
  GiveItem(TOWER_SHIELD, 2)->Type = 3;
  GiveItem(CHAIN_SHIRT, 1)->Type = 2;
  GiveItem(CHAIN_SHIRT, 1)->Type = 1;
  const char script[] =
      "func_appendtext_a(func_featpresent('Wachsamkeit'), func_featpresent('Machtvoll'), "
      "func_israce('Elf'), func_israce('Zwerg'), func_isclass('Magier'), func_isclass('Barbar'), "
      "' ', func_getskilllevel('Springen'), func_getskilllevel('Klettern'), ' ', "
      "func_getarmortype());";
  EXPECT_EQ(Run(script), "101010 50 2");
  // A shield is no armour.
  c->Equipment[1].EquipType = c->Equipment[2].EquipType = 0;
  // With both shirts unequipped only the shield is left, and -1 means no armour.
  EXPECT_EQ(Run("func_appendtext_a(func_getarmortype());"), "-1");
}

// With featIndex 1, the _b, _c and _d forms take their skill from that entry's parameter, Swim.
// Skills fill slots in the order of their first boost. Jump ends at 3, not 5, because the two
// morale boosts do not add up.
TEST_F(BuiltinsTest, SkillsAreBoostedByArgumentsOrByTheFeatsParameter) {
  GiveFeats({{ALERTNESS, PARAM_NONE}, {SKILL_FOCUS, SWIM}});
  featIndex = 1;
  Run("func_boostskill_a('Klettern', 2); func_boostskill_e('Springen', 3, 'Moral'); "
      "func_boostskill_e('Springen', 2, 'Moral'); func_boostskill_b(3); func_boostskill_c(2); "
      "func_boostskill_d(1, 'Ausweichen'); func_boostskill_d(1, 'Ausweichen');");
  struct Slot {
    int32_t skill, ranks, boost;
  } expected[] = {{CLIMB, 0, 2}, {JUMP, 0, 3}, {SWIM, 2, 5}};
  ASSERT_EQ(c->SkillCount, 3);
  for (int32_t slot = 0; slot < 3; slot++) {
    EXPECT_EQ(c->Skills[slot], expected[slot].skill);
    EXPECT_EQ(c->SkillRanks[slot], expected[slot].ranks);
    EXPECT_EQ(c->SkillBoost[slot], expected[slot].boost);
  }
  // The typed boosts are bonuses with the script's owner as their source.
  int32_t n = 0;
  // Each node's source is "Test", the owner name RunCompiled passes, and the four nodes come from
  // the four typed calls.
  for (const BonusNode* node = c->Bonuses; node; node = node->Next, n++)
    EXPECT_STREQ(node->Source.Text(), "Test");
  EXPECT_EQ(n, 4);
}

// Fifty runs check that both bounds of func_random are inclusive, so (3, 3) always gives 3, and
// that func_enhence(4) stays within 0 to 6.
TEST_F(BuiltinsTest, DrawsStayInTheirRange) {
  for (int i = 0; i < 50; i++) {
    Run("a = func_random(3, 3); b = func_random(1, 6); c = func_enhence(4);");
    EXPECT_EQ(Register('a'), 3);
    EXPECT_GE(Register('b'), 1);
    EXPECT_LE(Register('b'), 6);
    EXPECT_GE(Register('c'), 0);
    EXPECT_LE(Register('c'), 6);
  }
}

// With an index, each name is quoted; 6 and -2 give empty text. Without an argument, 200 draws
// yield exactly the five names other than Gift.
TEST_F(BuiltinsTest, ElementNamesAreQuotedAndADrawnOneIsNeverPoison) {
  EXPECT_EQ(Run("func_appendtext_a(func_getelement(1), func_getelement(5), func_getelement(0), "
                "'|', func_getelement(6), '|', func_getelement(-2));"),
            "\"Kälte\"\"Gift\"\"Feuer\"||"_cp);
  EXPECT_STREQ(ElementName(&generator, 4, 0), "Säure"_cp);
  std::set<std::string> drawn;
  std::string compiled = CompileWithRules("func_appendtext_a(func_getelement());");
  for (int i = 0; i < 200; i++) drawn.insert(RunCompiled(compiled));
  EXPECT_EQ(drawn, (std::set<std::string>{"\"Feuer\"", "\"Kälte\""_cp, "\"Blitz\"", "\"Schall\"",
                                          "\"Säure\""_cp}));
}

// func_setequip makes the first item matching the feat's parameter current, so Equipment[1] and
// not [2]. The write of 4 made before the call reaches no item at all.
TEST_F(BuiltinsTest, SetEquipMakesTheItemOfTheFeatCurrent) {
  GiveFeats({{WEAPON_FOCUS, LONGSWORD}});
  featIndex = 0;
  GiveItem(DAGGER, 0);
  GiveItem(LONGSWORD, 0);
  GiveItem(LONGSWORD, 0);
  Run("Damage1 = 4; func_setequip(); Damage1 = 9; eAttackBonus += 1;");
  EXPECT_EQ(c->Equipment[0].Damage1, 0);
  EXPECT_EQ(c->Equipment[1].Damage1, 9);
  EXPECT_EQ(c->Equipment[1].eAttackBonus, 1);
  EXPECT_EQ(c->Equipment[2].Damage1, 0);

  // Without such an item the writes land in the empty item.
  c->FeatParams[0] = TOWER_SHIELD;
  // The item is written and read back with 5, while the three real items keep their values.
  Run("func_setequip(); Damage1 = 5; a = Damage1;");
  EXPECT_EQ(Register('a'), 5);
  for (int32_t i = 0; i < 3; i++) EXPECT_EQ(c->Equipment[i].Damage1, i == 1 ? 9 : 0);
}

// func_spelldc_a takes a school by name or by number; 8 is accepted here, while 9 and -1 end the
// program in the death test below.
TEST_F(BuiltinsTest, SaveDCsRiseForASchoolOrADiscipline) {
  Run("func_spelldc_a('Hervorrufung', 2); func_spelldc_a('Illusion', -1); func_spelldc_a(8, 1);");
  EXPECT_EQ(c->SchoolDC[EVOCATION], 2);
  EXPECT_EQ(c->SchoolDC[ILLUSION], -1);
  EXPECT_EQ(c->SchoolDC[8], 1);

  // In a feat script of a school feat, that feat's school.
  GiveFeats({{SPELL_FOCUS, ILLUSION}, {PSI_FOCUS, 3}});
  featIndex = 0;
  Run("func_spelldc_b(1);");
  // Illusion goes from -1 to 0, the 1 being added to the school of the Spell Focus entry.
  EXPECT_EQ(c->SchoolDC[ILLUSION], 0);
  // Without a feat, the specialist's school.
  featIndex = -1;
  c->Specialist = 1;
  c->School = ABJURATION;
  Run("func_spelldc_b(1);");
  EXPECT_EQ(c->SchoolDC[ABJURATION], 1);

  featIndex = 1;
  // The discipline comes from the PSI_FOCUS entry's parameter, 3, and PsiDC itself stays 0.
  Run("func_psidc(2);");
  EXPECT_EQ(c->DisciplineDC[3], 2);
  EXPECT_EQ(c->PsiDC, 0);
}

TEST_F(BuiltinsTest, AddBonusGivesATypedBonusToACharacterVariable) {
  // Two morale bonuses give AC 4, not 6, since the higher one wins, while the two dodge bonuses
  // add up to a BAB of 2. The source defaults to the script's owner; a fourth argument replaces
  // it, and the number 5 becomes the text "5".
  Run("func_addbonus(AC, 2, 'Moral'); func_addbonus(AC, 4, 'Moral', 'Heldenmut'); "
      "func_addbonus(GA, 1, 'Ausweichen', 5); func_addbonus(GA, 1, 'Ausweichen');");
  EXPECT_EQ(c->AC, 4);
  EXPECT_EQ(c->BAB, 2);
  std::vector<std::string> sources;
  for (const BonusNode* node = c->Bonuses; node; node = node->Next)
    sources.push_back(node->Source.Text());
  EXPECT_EQ(sources, (std::vector<std::string>{"Test", "Heldenmut", "5", "Test"}));
  // The first node is the first bonus given, and its target is stored as the offset of AC within
  // the character.
  EXPECT_EQ(c->Bonuses->Target, FieldOffset(c, &c->AC));
}

class BuiltinsDeathTest : public CharacterScript {};

// Built-ins that a script calls in a way they cannot serve end the program, naming the script.
TEST_F(BuiltinsDeathTest, MisusedBuiltInsEndWithAScriptingError) {
  // Entry 0, Wachsamkeit without a parameter, and entry 1, Skill Focus with PARAM_ALL, give no
  // usable parameter; featIndex -1 means no feat at all.
  GiveFeats({{ALERTNESS, PARAM_NONE}, {SKILL_FOCUS, PARAM_ALL}});
  struct Case {
    const char* script;
    int32_t featIndex;
    const char* message;
  } cases[] = {
      {"func_boostskill_b(1);", -1, "No feat for its parameter in Test\n"},
      {"func_boostskill_c(1);", -1, "No feat for its parameter in Test\n"},
      {"func_boostskill_d(1, 'Moral');", -1, "No feat for its parameter in Test\n"},
      {"func_setequip();", -1, "No feat for its parameter in Test\n"},
      {"func_boostskill_b(1);", 0, "Feat parameter out of range in Test\n"},
      {"func_boostskill_c(1);", 1, "Feat parameter out of range in Test\n"},
      {"func_setequip();", 1, "Feat parameter out of range in Test\n"},
      {"func_spelldc_b(1);", 0, "Feat parameter out of range in Test\n"},
      {"func_psidc(1);", 1, "Feat parameter out of range in Test\n"},
      {"func_spelldc_a(9, 1);", -1, "Index out of range in Test\n"},
      {"func_spelldc_a(-1, 1);", -1, "Index out of range in Test\n"},
      {"func_boostskill_a(3, 1);", -1, "Index out of range in Test\n"},
      {"func_boostskill_e(0, 1, 3);", -1, "Unknown bonus type in Test\n"},
      {"func_addfeat_b(7);", -1, "Index out of range in Test\n"},
      {"func_addfeat_a('Wachsamkeit', 'Langschwert');", -1,
       "Feat doesnt match for dependancy: Wachsamkeit\n"},
      {"func_addbonus(a, 1, 'Moral');", -1, "Invalid Bonus Target in Test\n"},
      {"func_addbonus(Damage1, 1, 'Moral');", -1, "Invalid Bonus Target in Test\n"},
      {"func_addbonus(Range, 1, 'Moral');", -1, "Invalid Bonus Target in Test\n"},
      {"func_addbonus(AC, 1, 3);", -1, "Index out of range in Test\n"},
  };
  for (const Case& k : cases) {
    featIndex = k.featIndex;
    // Each case must print the scripting error, then its message, then the quitting line, and
    // nothing else.
    EXPECT_EQ(FatalOutput(k.script), std::string(SCRIPTING_ERROR) + k.message + QUITTING)
        << k.script << " with feat " << k.featIndex;
  }
}

// Unlike the other refusals, these two end with a line naming the built-in instead of the quitting
// line.
TEST_F(BuiltinsDeathTest, SaveDCsWithoutTheirSchoolOrDisciplineBreakTheRun) {
  EXPECT_EQ(FatalOutput("func_spelldc_b(1);"),
            std::string(SCRIPTING_ERROR) +
                "No feat for its parameter in Test\nFatal error in SpellDC_b\n");
  EXPECT_EQ(
      FatalOutput("func_psidc(1);"),
      std::string(SCRIPTING_ERROR) + "No feat for its parameter in Test\nFatal error in PsiDC\n");
}

// Calls the grammar cannot write, made by hand: an address among a feat's parameters, and the
// draws without their arguments.
TEST_F(BuiltinsDeathTest, HandMadeCallsWithoutTheirArgumentsAreRefused) {
  // The calls are built as trees by hand, so the run meets arguments the grammar never produces:
  // an address where a feat parameter is expected, draws missing their bounds, and addbonus with
  // only a target.
  std::string alertness = Node("val", {Number(ALERTNESS)});
  std::string address = Node("variablepointer", {Node("identifier", {"a"})});
  struct Case {
    std::string script;
    const char* message;
  } cases[] = {
      {Node("func_addfeat_a", {alertness, address}), "Invalid Argument for Feat: Wachsamkeit\n"},
      {Node("func_enhence", {}), "func_enhence needs a level: Test\n"},
      {Node("func_random", {Node("val", {Number(1)})}), "func_random needs two bounds: Test\n"},
      {Node("func_addbonus", {Node("variablepointer", {Node("identifier", {"AC"})})}),
       "Invalid Bonus Target in Test\n"},
  };
  for (const Case& k : cases)
    EXPECT_EQ(FatalCompiledOutput(k.script), std::string(SCRIPTING_ERROR) + k.message + QUITTING)
        << k.message;
}

// An unknown parameter name is reported without the scripting-error line, only "Not found" and the
// quitting line.
TEST_F(BuiltinsDeathTest, AParameterNameThatIsNotInItsListEndsTheProgram) {
  EXPECT_EQ(FatalOutput("func_addfeat_a('Waffenfokus', 'Keule');"),
            std::string("Not found: Keule\n") + QUITTING);
}

}  // namespace
