// The check of a loaded creation record against the rule database and the generator.
#include "generator/record_check.h"

#include "base/numbers.h"
#include "generator/generator.h"
#include "ruledb/source.h"

namespace ZUV_RT {

namespace {

// A record's Kind that makes a character, never a monster.
constexpr int32_t KIND_CHARACTER = 0;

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
// a character can take (0 lets the creation choose), or hit dice beyond where '+' stops. A
// '+' that took effect raised the hit dice by one and is never refused, and a '-' lowered them
// by at most one, so the '+' orders outnumber the '-' orders by no more than MostHitDice.
// Records of characters are left alone: their '+' orders change nothing.
const char* BadOrderArgument(const CreationRecord& record, int32_t mostHitDice) {
  int32_t raised = 0;
  for (uint32_t k = 0; k < record.OrderCount; k++) {
    const ConsoleOrder& o = record.Orders[k];
    if (o.Order == ORDER_ADD_LEVELS && (o.Argument < 0 || o.Argument > MAX_CHARACTER_LEVEL))
      return "Orders";
    if (o.Order != ORDER_CHANGE_HD || record.Kind == KIND_CHARACTER) continue;
    raised += o.Argument == '+' ? 1 : o.Argument == '-' ? -1 : 0;
    if (raised > mostHitDice) return "Orders";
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
  int32_t mostHitDice = MostHitDice();
  if (record.PresetHD < 0 || record.PresetHD > mostHitDice) return "PresetHD";
  return BadOrderArgument(record, mostHitDice);
}

}  // namespace ZUV_RT
