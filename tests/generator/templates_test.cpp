// Templates of characters: the HG script on the thread's scratch character through registers
// a and b, the level the template costs (a template dearer than the levels is left out), the
// undead template's missing constitution.
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "base/allocator.h"
#include "base/run_state.h"
#include "generator/generator.h"
#include "grammar/grammar.h"
#include "ruledb/counted_array.h"
#include "ruledb/script_fields.h"
#include "ruledb/source.h"
#include "script/interpreter.h"
#include "script/symbols.h"
#include "tests/generator/creation_world.h"
#include "tools/grammar_dev.h"

using namespace debugspace;

namespace {

constexpr int32_t YES = 1;
constexpr int32_t NO = 0;
constexpr int32_t HALF_DRAGON = 1;
constexpr int32_t SKELETON = 2;
constexpr int32_t ZOMBIE = 3;
constexpr int32_t TEMPLATES = 4;
constexpr int32_t CONSTITUTION = 2;
// The register that the templates' own scripts set.
constexpr int32_t REGISTER_V = 'v' - 'a';

class Templates : public CreationWorld {
 protected:
  void SetUp() override {
    CreationWorld::SetUp();
    ASSERT_EQ(LoadScriptGrammarOnce(), 0);
    TheSource.Templates = NewCountedArray<TemplateSource>(TEMPLATES, "Templates-list");
    TheSource.TemplatesCount = TEMPLATES;
    const char* names[] = {"Keins", "HalbDrache", "Skelleton", "Zombie"};
    for (int32_t t = 0; t < TEMPLATES; t++) {
      TemplateSource& k = TheSource.Templates[t];
      k.Name.Assign(names[t]);
      ASSERT_EQ(CompileScriptField("a = a + 2;", &k.CRScript), 0);
      ASSERT_EQ(CompileScriptField("v = 1;", &k.Script), 0);
    }
  }

  void TearDown() override {
    for (int32_t t = 0; t < TheSource.TemplatesCount; t++) {
      freeloga(TheSource.Templates[t].CRScript);
      freeloga(TheSource.Templates[t].Script);
    }
    DeleteCountedArray(TheSource.Templates);
    TheSource.Templates = nullptr;
    TheSource.TemplatesCount = 0;
    CreationWorld::TearDown();
  }

  // A character of the classes of that HG and level, after the profile question.
  Character* Choose(int32_t cr, int32_t level, std::initializer_list<int32_t> decisions) {
    Character* c = NewCharacter(0, cr, cr);
    ResetCharacter(c);
    c->CR = cr;
    c->Level = level;
    ReplayNow(c->Record, decisions);
    ChooseProfile(c);
    return c;
  }
};

TEST_F(Templates, AnHGScriptRaisingRegisterAByTwoCostsTwoLevelsAndATemplateDearerIsLeftOut) {
  struct Case {
    int32_t cr, level, after, kept;
  } cases[] = {{5, 6, 4, HALF_DRAGON}, {1, 3, 1, HALF_DRAGON}, {1, 2, 2, 0}, {0, 1, 1, 0}};
  for (const Case& k : cases) {
    ScriptRegisters[REGISTER_V] = 0;
    Character* c = Choose(k.cr, k.level, {NO, YES, HALF_DRAGON});
    EXPECT_EQ(c->Template, k.kept) << k.cr << " " << k.level;
    EXPECT_EQ(c->CR, k.cr);
    EXPECT_EQ(c->Level, k.after) << k.cr << " " << k.level;
    // The HG script ran on the thread's scratch character; the template's own script only on a
    // character that keeps it.
    EXPECT_EQ(c->Context.TemplateChar->ST, 10);
    EXPECT_EQ(ScriptRegisters[REGISTER_V], k.kept ? 1 : 0) << k.cr << " " << k.level;
    EXPECT_EQ(c->Absent[CONSTITUTION], 0);
    // No decision beyond the three answered.
    EXPECT_EQ(c->Record->StackCount, 7u) << k.cr << " " << k.level;
  }
}

// Mindless undead keep no classes: a character is never made a skeleton or a zombie.
TEST_F(Templates, TheEmptyTemplateAndTheMindlessUndeadAreNoTemplate) {
  for (int32_t t : {0, SKELETON, ZOMBIE}) {
    ScriptRegisters[REGISTER_V] = 0;
    Character* c = Choose(5, 6, {NO, YES, t});
    EXPECT_EQ(c->Template, 0) << t;
    EXPECT_EQ(c->Level, 6) << t;
    EXPECT_EQ(ScriptRegisters[REGISTER_V], 0) << t;
  }
}

TEST_F(Templates, AnUndeadTemplateTakesConstitutionAway) {
  TheSource.Templates[HALF_DRAGON].NewType.Assign("Undead");
  Character* c = NewCharacter(0, 5, 5);
  ResetCharacter(c);
  c->CR = 5;
  c->Level = 6;
  c->KO = 12;
  ReplayNow(c->Record, {NO, YES, HALF_DRAGON});
  ChooseProfile(c);
  EXPECT_EQ(c->Absent[CONSTITUTION], 1);
  EXPECT_EQ(c->KO, 0);
}

TEST_F(Templates, AProfileSkipsTheTemplateQuestion) {
  // Profile (yes), its weight power, and no profile to choose: the template question never
  // comes.
  Character* c = Choose(5, 6, {YES, 3});
  EXPECT_EQ(c->UseProfile, 0);
  EXPECT_EQ(c->Template, 0);
  EXPECT_EQ(c->Level, 6);
}

}  // namespace
