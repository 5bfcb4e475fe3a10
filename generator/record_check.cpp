// The check of a loaded creation record against the rule database and the generator.
#include "generator/record_check.h"

#include "base/numbers.h"
#include "generator/generator.h"
#include "ruledb/source.h"

namespace ZUV_RT {

namespace {

// An index into a list of the rule database: -1 (none, or still to be chosen) or one of its
// entries; the creation uses it without a further check.
int IsListIndex(int32_t index, int32_t count) { return index >= -1 && index < count; }

// The name of the first index that the rule database cannot resolve, or null.
const char* BadIndex(const CreationRecord& record) {
  if (!IsListIndex(record.Monster, TheSource.MonstersCount)) return "Monster";
  if (!IsListIndex(record.Options.FirstMonster, TheSource.MonstersCount)) return "FirstMonster";
  if (!IsListIndex(record.Race, TheSource.RacesCount)) return "Race";
  // 0 is what a record holds when no template was preset, with or without templates.
  if (record.PresetTemplate != 0 && !IsListIndex(record.PresetTemplate, TheSource.TemplatesCount))
    return "PresetTemplate";
  return nullptr;
}

// The first console order whose argument the result menu cannot have given: more levels than
// a character can take (0 lets the creation choose). Hit-dice keys are never refused: one that
// the creature cannot take replays as no change, as it does at the keyboard.
const char* BadOrderArgument(const CreationRecord& record) {
  for (uint32_t k = 0; k < record.OrderCount; k++) {
    const ConsoleOrder& o = record.Orders[k];
    if (o.Order == ORDER_ADD_LEVELS && (o.Argument < 0 || o.Argument > MAX_CHARACTER_LEVEL))
      return "Orders";
  }
  return nullptr;
}

}  // namespace

int32_t MostHitDice() {
  int32_t most = 0;
  for (int32_t m = 0; m < TheSource.MonstersCount; m++) {
    const MonsterSource& monster = TheSource.Monsters[m];
    most = Max(most, Max(monster.HDMax, monster.HD + MostCompanionGain()));
  }
  return most;
}

const char* BadRuleReference(const CreationRecord& record) {
  const char* index = BadIndex(record);
  if (index) return index;
  if (record.PresetHD < 0 || record.PresetHD > MostHitDice()) return "PresetHD";
  return BadOrderArgument(record);
}

}  // namespace ZUV_RT
