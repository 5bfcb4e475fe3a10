// The class list.
#include "ruledb/classes.h"

#include <cstddef>

#include "base/cp1252_literal.h"
#include "base/fatal.h"
#include "base/print.h"
#include "ruledb/field_readers.h"
#include "ruledb/records.h"
#include "ruledb/table_reader.h"

namespace ZUV_RT {

#if ZUV_DEBUG_RUNTIME

namespace {

// COLUMN entries point into the CharSource record and TEXT_COLUMN entries into the CharSourceText
// one. RANGED entries also carry a named range: PROBABILITY, SCORE or HIT_DICE.
#define COLUMN(name, field, kind) ZUV_COLUMN(name, CharSource, field, kind)
#define TEXT_COLUMN(name, field, kind) ZUV_TEXT_COLUMN(name, CharSourceText, field, kind)
#define RANGED(name, field, range) ZUV_RANGED_COLUMN(name, CharSource, field, range)
// Has no header name and passes i in the name's place. It points at Priorities[i] of the record
// and is read as a number in the SCORE range; i = 2 gives offsetof(CharSource, Priorities) + 8.
#define ATTRIBUTE_COLUMN(i)                                                                   \
  {                                                                                           \
    nullptr, i, FIELD_NUMBER, IN_RECORD,                                                      \
        uint16_t(offsetof(CharSource, Priorities) + (i) * sizeof(int32_t)), nullptr, SCORE \
  }

// In the order the header is searched; Name comes before the scripts, whose message names it,
// and EffectScript before GiveFeats, which is not compiled when EffectScript fails.
const ColumnSpec CLASS_COLUMNS[] = {
    RANGED("Probability", Probability, PROBABILITY),
    COLUMN("GAType", GAType, FIELD_NUMBER),
    COLUMN("Ref", Ref, FIELD_NUMBER),
    COLUMN("Wil", Wil, FIELD_NUMBER),
    COLUMN("Zäh"_cp, Zaeh, FIELD_NUMBER),
    COLUMN("Attack", Attack, FIELD_NUMBER),
    RANGED("Skills", Skills, SCORE),
    COLUMN("Prest", Prest, FIELD_NUMBER),
    RANGED("MaxLvl", MaxLvl, HIT_DICE),
    COLUMN("Name", Name, FIELD_TEXT),
    COLUMN("TW", TW, FIELD_DIE),
    COLUMN("EffectScript", EffectScript, FIELD_SCRIPT),
    COLUMN("SpellType", SpellType, FIELD_NUMBER),
    COLUMN("SpellType2", SpellType2, FIELD_NUMBER),
    COLUMN("IncreaseSpellType", IncreaseSpellType, FIELD_NUMBER),
    COLUMN("SpontanCast", SpontanCast, FIELD_NUMBER),
    COLUMN("Domains", Domains, FIELD_NUMBER),
    COLUMN("Specialize", Specialize, FIELD_NUMBER),
    COLUMN("PowerType", PowerType, FIELD_NUMBER),
    TEXT_COLUMN("Req", Req, FIELD_COMMA_PAIRS),
    TEXT_COLUMN("SkillReq", SkillReq, FIELD_COMMA_PAIRS),
    COLUMN("GiveFeats", GiveFeats, FIELD_SCRIPT),
    TEXT_COLUMN("FeatReq", FeatReq, FIELD_LIST),
    COLUMN("BonusFeatType", BonusFeatType, FIELD_LIST),
    COLUMN("BonusFeats", BonusFeats, FIELD_COLON_PAIRS),
    RANGED("EpicFeats", EpicFeats, HIT_DICE),
    COLUMN("SpellFailure", SpellFailure, FIELD_NUMBER),
    COLUMN("Effects", Effects, FIELD_NUMBER),
    TEXT_COLUMN("AttachClass", AttachClass, FIELD_TEXT),
    COLUMN("NoEq", NoEq, FIELD_NUMBER),
    COLUMN("PsiDisc", PsiDisc, FIELD_NUMBER),
    COLUMN("PsiCrys", PsiCrys, FIELD_NUMBER),
    COLUMN("ForceAttack", ForceAttack, FIELD_NUMBER),
    COLUMN("ForceWeaponType", ForceWeaponType, FIELD_NUMBER),
    COLUMN("NaturalEnhence", NaturalEnhence, FIELD_NUMBER),
    TEXT_COLUMN("Derrive", Derrive, FIELD_TEXT),
    TEXT_COLUMN("CopySpells", CopySpells, FIELD_TEXT),
    COLUMN("NPC", NPC, FIELD_NUMBER),
    COLUMN("SpellAttr", SpellAttr, FIELD_NUMBER),
    COLUMN("BonusClassSkills", BonusClassSkills, FIELD_NUMBER),
    TEXT_COLUMN("ForceWeapon", ForceWeapon, FIELD_TEXT),
    COLUMN("NoMetal", NoMetal, FIELD_NUMBER),
    ATTRIBUTE_COLUMN(0),
    ATTRIBUTE_COLUMN(1),
    ATTRIBUTE_COLUMN(2),
    ATTRIBUTE_COLUMN(3),
    ATTRIBUTE_COLUMN(4),
    ATTRIBUTE_COLUMN(5),
};

#undef COLUMN
#undef TEXT_COLUMN
#undef RANGED
#undef ATTRIBUTE_COLUMN

// This table's column state, reached only through the pointer in CLASS_TABLE.
TableColumns ClassColumns;

// The generator divides by a class's priority sum (its share of each attribute) and by its
// EpicFeats (levels per epic feat); a class that makes either 0 is refused here, by name.
void RefuseUndividable(const CharSource* c) {
  // A plain sum, so priorities that cancel, such as 3 and -3 with the rest 0, are refused just
  // like all zeros.
  int32_t priorities = 0;
  for (int32_t a = 0; a < ATTRIBUTE_COUNT; a++) priorities += c->Priorities[a];
  const char* message = nullptr;
  if (priorities == 0) message = "No Attribute Priorities for Class %s\n";
  // Set after the priority message, so a class with both faults is reported for its EpicFeats
  // alone.
  if (c->EpicFeats == 0) message = "EpicFeats of 0 for Class %s\n";
  if (!message) return;
  Print(message, c->Name.Text());
  // The row's position follows the class name, then FatalQuit is called; the record is never
  // handed back as read.
  PrintTablePosition(nullptr);
  FatalQuit();
}

// Ties the columns and their state to the table name and its two messages: one for a wrong field
// count, one for a failed script.
const TableSpec CLASS_TABLE = {
    "CharSource",
    "Invalid Number of Arguments in CharSource Database (%s)\n",
    "Error in Character Script %s\n",
    CLASS_COLUMNS,
    ColumnCount(CLASS_COLUMNS),
    &ClassColumns,
};

}  // namespace

// When header is set, HandleTableFields only takes the header line, and no record is split or
// checked. Otherwise both records are filled before the steps below.
void SetCharSource(char** fields, void* record, void* textRecord, int32_t fieldCount, int header) {
  HandleTableFields(CLASS_TABLE, fields, record, textRecord, fieldCount, header);
  if (header) return;
  // The SpontanCast column holds two flags: bit 0 spontaneous casting, the rest conversion.
  CharSource* c = static_cast<CharSource*>(record);
  // The split runs on the filled value. For example, 5 gives SpontanConvert 2 and SpontanCast 1,
  // and 4 gives 2 and 0.
  c->SpontanConvert = c->SpontanCast / 2;
  c->SpontanCast &= 1;
  // Runs after the split and after every column was read, so the sums see this row's own
  // priorities and EpicFeats.
  RefuseUndividable(c);
}

#endif  // ZUV_DEBUG_RUNTIME

}  // namespace ZUV_RT
