// Characters of the standard classes of the shipped data, a thousand per HG band, made and then
// given 1 to 4 levels as key C gives them: they hold no NPC class, every prestige class was
// entered with its base attack, class levels, race, ranks and feats, the feats a class gives
// keep their attribute prerequisites unless a profile forced the class, and every class shows
// at least the figures its effect script gives at its level.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "script/interpreter.h"
#include "script/variables.h"
#include "tests/generator/shipped_characters.h"

using namespace debugspace;

namespace {

using PrestigeInvariants = shipped::ShippedCharacters;

constexpr int32_t MOST_LEVELS_ADDED = 4;

// Requirement codes, the two letters with the first in the low byte.
constexpr int32_t Code(char a, char b) { return int32_t(uint8_t(a)) | int32_t(uint8_t(b)) << 8; }
constexpr int32_t GA = Code('G', 'A'), LV = Code('L', 'V'), CL = Code('C', 'L'),
                  RA = Code('R', 'A');
constexpr int32_t SCORE_CODES[ATTRIBUTE_COUNT] = {Code('S', 'T'), Code('G', 'E'), Code('K', 'O'),
                                                  Code('I', 'N'), Code('W', 'E'), Code('C', 'H')};

// The number of argument words that follow a requirement code word at `at`.
int32_t ArgumentWords(const int32_t* code, int32_t at) {
  int32_t word = code[at];
  if (word == CL) return 1 + 2 * code[at + 1];
  if (word == RA) return 1 + code[at + 1];
  if (word == Code('S', 'N') || word == Code('D', 'V') || word == Code('S', 'S')) return 0;
  return 1;
}

// Calls visit(word, arguments) for every item of a requirement code.
template <typename Visit>
void ForEachItem(const int32_t* code, Visit visit) {
  if (!code) return;
  for (int32_t at = 1; at <= code[0]; at += 1 + ArgumentWords(code, at)) visit(code[at], code + at + 1);
}

// What the slots before a prestige class's slot gave: the state the class was entered in.
struct Entry {
  int32_t attack = 0;
  int32_t levels = 0;
};

Entry EntryOf(const Character* c, int32_t slot) {
  Entry e;
  for (int32_t k = 0; k < slot; k++) {
    if (c->CasterOnly[k]) continue;
    e.attack += CalcBAB(c->PreEpicLevels[k], TheSource.Chars[c->Classes[k]].GAType);
    e.levels += c->ClassLevels[k];
  }
  return e;
}

bool HasClassBefore(const Character* c, int32_t cls, int32_t level, int32_t slot) {
  for (int32_t k = 0; k < slot; k++)
    if (c->Classes[k] == cls && c->ClassLevels[k] >= level) return true;
  return false;
}

// The class choice tests a prestige class's base attack, class levels, race and level on the
// slots before it. Its ranks and feats the character holds: at creation the skill and feat
// stages that follow gave them, when levels are added to a finished character it held them.
void ExpectEnteredLegally(const Character* c, int32_t slot, const std::string& at) {
  const CharSource& cls = TheSource.Chars[c->Classes[slot]];
  std::string where = at + " " + cls.Name.Text();
  Entry e = EntryOf(c, slot);
  ForEachItem(cls.Req.Get(), [&](int32_t word, const int32_t* args) {
    if (word == GA) {
      EXPECT_GE(e.attack, args[0]) << where << " base attack";
    }
    if (word == LV) {
      EXPECT_GE(e.levels, args[0]) << where << " levels";
    }
    if (word == CL) {
      bool met = false;
      for (int32_t p = 0; p < args[0]; p++)
        met = met || HasClassBefore(c, args[1 + 2 * p], args[2 + 2 * p], slot);
      EXPECT_TRUE(met) << where << " class levels";
    }
    if (word == RA) {
      bool met = false;
      for (int32_t r = 0; r < args[0]; r++) met = met || c->Race == args[1 + r];
      EXPECT_TRUE(met) << where << " race";
    }
  });
  const int32_t* ranks = cls.SkillReq.Get();
  for (int32_t k = 1; ranks && k + 1 <= ranks[0]; k += 2) {
    EXPECT_GE(GetSkillRanks(c, ranks[k]), ranks[k + 1])
        << where << " ranks of " << TheSource.Skills[ranks[k]].Name.Text();
  }
  const int32_t* feats = cls.FeatReq.Get();
  for (int32_t k = 1; feats && k <= feats[0]; k++) {
    if (feats[k] >= 0) {
      EXPECT_TRUE(HasFeat(c, feats[k], c->FeatCount, PARAM_NONE))
          << where << " feat " << TheSource.Feats[feats[k]].Name.Text();
      continue;
    }
    int32_t held = 0;
    for (int32_t i = 0; i < c->FeatCount; i++) held += TheSource.Feats[c->Feats[i]].FeatType == -feats[k];
    EXPECT_GE(held, feats[k + 1]) << where << " feats of type " << -feats[k];
    k++;
  }
}

// The feats a class gives are given without their own requirements: the class's requirement
// carries their attribute prerequisites, and a character of no profile met it.
void ExpectClassFeatsWithinTheirScores(const Character* c, int32_t slot, const std::string& at) {
  const int32_t scores[ATTRIBUTE_COUNT] = {c->ST, c->GE, c->KO, c->IN, c->WE, c->CH};
  const int32_t* feats = TheSource.Chars[c->Classes[slot]].FeatReq.Get();
  for (int32_t k = 1; feats && k <= feats[0]; k++) {
    if (feats[k] < 0) {
      k++;
      continue;
    }
    const FeatSource& feat = TheSource.Feats[feats[k]];
    ForEachItem(feat.Req.Get(), [&](int32_t word, const int32_t* args) {
      for (int32_t a = 0; a < ATTRIBUTE_COUNT; a++) {
        if (word == SCORE_CODES[a]) {
          EXPECT_GE(scores[a], args[0]) << at << " " << feat.Name.Text() << " attribute " << a;
        }
      }
    });
  }
}

// The armour and shields the character wears, as the scripts read them (a monk's armour bonus
// and a barbarian's fast movement go with the armour).
void WearTheSameArmour(const Character* c, Character* plain) {
  for (int32_t s = 0; s < OwnSlots(c); s++) {
    const EquipSlot& worn = c->Equipment[s];
    if (worn.EquipType != EQUIP_ARMOUR && worn.EquipType != EQUIP_SHIELD) continue;
    EquipSlot& slot = plain->Equipment[plain->EquipCount++];
    slot.Item = worn.Item;
    slot.EquipType = worn.EquipType;
    slot.Type = worn.Type;
    slot.EqAC = worn.EqAC;
    slot.EqMaxDex = worn.EqMaxDex;
    slot.Enhencement = worn.Enhencement;
  }
}

// The figures the class's effect script gives at the slot's level on a character of plain
// scores who wears the same armour and nothing else, by script variable.
std::vector<int32_t> PlainFigures(const Character* c, Character* plain, int32_t slot) {
  const CharSource& cls = TheSource.Chars[c->Classes[slot]];
  int32_t count = CharacterVariableCount();
  ResetCharacter(plain);
  plain->ST = plain->GE = plain->KO = plain->IN = plain->WE = plain->CH = 10;
  plain->Race = c->Race;
  WearTheSameArmour(c, plain);
  std::vector<int32_t> figures(size_t(count), 0);
  for (int32_t i = 0; i < count; i++) figures[size_t(i)] = -*CharacterVariableAt(plain, i);
  plain->ClassLevel = c->ClassLevels[slot];
  run_script(plain, nullptr, &plain->Notes, cls.EffectScript, cls.Name.Text(), -1, nullptr);
  plain->ClassLevel = 0;
  for (int32_t i = 0; i < count; i++) figures[size_t(i)] += *CharacterVariableAt(plain, i);
  return figures;
}

// Every figure that one class's script alone raises, the character holds at least as the
// script gives it at the class's level. (Where two classes' scripts give the same figure, the
// later may set it anew, as the paladin's and the blackguard's smite.)
void ExpectScriptFigures(Character* c, Character* plain, const std::string& at) {
  std::vector<std::vector<int32_t>> figures;
  for (int32_t slot = 0; slot < c->ClassCount; slot++) figures.push_back(PlainFigures(c, plain, slot));
  for (int32_t slot = 0; slot < c->ClassCount; slot++) {
    for (size_t i = 0; i < figures[size_t(slot)].size(); i++) {
      int32_t figure = figures[size_t(slot)][i];
      bool shared = false;
      for (int32_t other = 0; other < c->ClassCount; other++)
        shared = shared || (other != slot && figures[size_t(other)][i] > 0);
      if (figure <= 0 || shared) continue;
      EXPECT_GE(*CharacterVariableAt(c, int32_t(i)), figure)
          << at << " " << TheSource.Chars[c->Classes[slot]].Name.Text() << " level "
          << c->ClassLevels[slot] << " variable " << i;
    }
  }
}

// The sheet's feature texts (sneak attack, evasion, smite...) say what the figures hold now.
void ExpectFeatureTextsOfTheFigures(Character* c, const std::string& at) {
  StringEx texts;
  KeepFeatureTexts(c, &texts);
  EXPECT_NE(c->Notes.Contains(texts.Text()), nullptr) << at << "\n" << texts.Text() << "\nnot in\n"
                                                      << c->Notes.Text();
}

// Checks every slot; returns the number of prestige classes among them from firstSlot on.
int32_t ExpectClassRules(Character* c, Character* plain, int32_t firstSlot, const std::string& at) {
  int32_t prestige = 0;
  for (int32_t slot = 0; slot < c->ClassCount; slot++) {
    const CharSource& cls = TheSource.Chars[c->Classes[slot]];
    EXPECT_EQ(cls.NPC, 0) << at << " " << cls.Name.Text();
    if (cls.Prest) {
      ExpectEnteredLegally(c, slot, at);
      if (slot >= firstSlot) prestige++;
    }
    if (!c->UseProfile) ExpectClassFeatsWithinTheirScores(c, slot, at);
  }
  ExpectScriptFigures(c, plain, at);
  ExpectFeatureTextsOfTheFigures(c, at);
  return prestige;
}

TEST_F(PrestigeInvariants, ClassesKeepTheirRulesAtCreationAndAfterAddedLevels) {
  // The character the scripts' plain figures are found on: the thread's context without the
  // arrays that a reset clears, which belong to the characters made.
  std::unique_ptr<Character, void (*)(Character*)> owned(new Character, DeleteCharacter);
  Character* plain = owned.get();
  plain->Context = CharContexts[0];
  plain->Context.EffectDone = nullptr;
  int32_t prestigeMade = 0, prestigeAdded = 0;
  for (const shipped::Band& band : shipped::HG_BANDS) {
    for (int32_t i = 0; i < shipped::CHARACTERS_PER_BAND; i++) {
      int32_t hg = band.low + i % (band.high - band.low + 1);
      Character* c = Create(shipped::CLASSES, hg, i);
      std::string at = Where(shipped::CLASSES, hg, i);
      prestigeMade += ExpectClassRules(c, plain, 0, at);
      int32_t count = 1 + i % MOST_LEVELS_ADDED;
      int32_t classCount = c->ClassCount;
      AddLevels(c, count, 0);
      CalculateFinalValues(c, 0);
      prestigeAdded += ExpectClassRules(c, plain, classCount, at + " +" + std::to_string(count));
      if (HasFailure()) return;
    }
  }
  EXPECT_GT(prestigeMade, 0);
  EXPECT_GT(prestigeAdded, 0);
}

}  // namespace
