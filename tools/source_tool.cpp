// Builds the rule database from a folder's Build/ (Data/ and the grammar of bnf.cfg) and prints
// it: every list with its count, one list's names, or one record in full. Texts print as UTF-8.
//   zuv_source_tool FOLDER
//   zuv_source_tool FOLDER Templates
//   zuv_source_tool FOLDER Chars Kleriker
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "base/print.h"
#include "grammar/grammar.h"
#include "platform/codepage.h"
#include "ruledb/build_seams.h"
#include "ruledb/source.h"
#include "ruledb/source_build.h"
#include "script/symbols.h"
#include "tools/grammar_dev.h"

namespace {

const Source& S = TheSource;

// Command-line names are UTF-8, record names code page 1252.
std::string ToCp1252(const char* utf8) {
  std::string out;
  for (size_t i = 0; utf8[i];) {
    uint32_t c = uint8_t(utf8[i]);
    size_t extra = c < 0x80 ? 0 : c < 0xE0 ? 1 : c < 0xF0 ? 2 : 3;
    if (extra) c &= 0x3Fu >> extra;
    for (size_t k = 1; k <= extra && utf8[i + k]; k++) c = (c << 6) | (uint8_t(utf8[i + k]) & 0x3F);
    i += extra + 1;
    int byte = UnicodeToCp1252(c);
    out += char(byte < 0 ? '?' : byte);
  }
  return out;
}

void Number(const char* label, int32_t value) { Print("%s: %d\n", label, value); }
void Text(const char* label, const String& text) { Print("%s: %s\n", label, text.Text()); }

// A stored list: its items up to the first empty one.
void List(const char* label, const String& list) {
  Print("%s:", label);
  for (const char* item = list.Text(); *item; item += strlen(item) + 1) Print(" [%s]", item);
  Print("\n");
}

void Numbers(const char* label, const int32_t* values, int32_t n) {
  Print("%s:", label);
  for (int32_t i = 0; i < n; i++) Print(" %d", values[i]);
  Print("\n");
}

// The length of a compiled script: its one root element.
int32_t ScriptLength(const uint8_t* script) {
  if (script[0] != 1) return 0;
  int32_t depth = 0, i = 0;
  do {
    if (script[i] == 1) {
      depth++;
      i += 5;
    } else if (script[i] == 0) {
      depth--;
      i++;
    } else if (script[i] == 2) {
      i += 5;
    } else {
      i++;
    }
  } while (depth > 0);
  return i;
}

void Script(const char* label, const uint8_t* script) {
  if (!script) {
    Print("%s: none\n", label);
    return;
  }
  std::string tree = DescribeTree(*debugspace::ProgramGrammar(), script, ScriptLength(script));
  Print("%s:\n%s", label, tree.c_str());
}

void Record(const DomainSource& r) { Text("Name", r.Name); }
void Record(const RegionSource& r) { Text("Name", r.Name); }
void Record(const SchoolSource& r) { Text("Name", r.Name); }

void Record(const SizeSource& r) {
  Text("Name", r.Name);
  const int32_t values[] = {r.St, r.Ge, r.Ko, r.AC, r.SizeMod};
  Numbers("St Ge Ko AC SizeMod", values, 5);
}

void Record(const MonsterTypeSource& r) {
  Text("Name", r.Name);
  const int32_t values[] = {r.GA,    r.RWRef,   r.RWWil,  r.RWZaeh,
                            r.Mixed, r.MixedEq, r.Skills, r.Feats};
  Numbers("GA RWRef RWWil RWZaeh Mixed MixedEq Skills Feats", values, 8);
}

void Record(const AbbilitySource& r) {
  Text("Name", r.Name);
  Text("Text", r.Text);
  Script("Script", r.Script);
}

void Record(const TemplateSource& r) {
  Text("Name", r.Name);
  Number("Mixed", r.Mixed);
  List("ForceType", r.ForceType);
  List("ForbitType", r.ForbitType);
  Numbers("AttrMod", r.AttrMod, ATTRIBUTE_COUNT);
  Text("NewType", r.NewType);
  Text("description", r.description);
  Script("CRScript", r.CRScript);
  Script("Script", r.Script);
}

void Record(const SpezialSource& r) {
  Text("Name", r.Name);
  Number("Type", r.Type);
  Number("SpellLevel", r.SpellLevel);
  Script("Script", r.Script);
}

void Record(const BonusSource& r) {
  Text("Name", r.Name);
  Number("Stack", r.Stack);
}

void Record(const PowerSource& r) {
  Text("Name", r.Name);
  const int32_t values[] = {r.Psion, r.PsychicW, r.Attribute};
  Numbers("Psion PsychicW Attribute", values, 3);
}

void Record(const CharSource& r) {
  Text("Name", r.Name);
  Number("TW", r.TW);
  Numbers("St Ge Ko In We Ch", r.Priorities, ATTRIBUTE_COUNT);
  const int32_t values[] = {r.Probability, r.GAType,      r.Ref,    r.Wil,   r.Zaeh,
                            r.Attack,      r.ForceAttack, r.Skills, r.Prest, r.MaxLvl};
  Numbers("Probability GAType Ref Wil Zaeh Attack ForceAttack Skills Prest MaxLvl", values, 10);
  const int32_t spells[] = {r.SpellType,   r.SpellType2,     r.IncreaseSpellType,
                            r.SpontanCast, r.SpontanConvert, r.Domains,
                            r.Specialize,  r.PowerType,      r.SpellAttr};
  Numbers(
      "SpellType SpellType2 IncreaseSpellType SpontanCast SpontanConvert Domains Specialize "
      "PowerType SpellAttr",
      spells, 9);
  List("BonusFeatType", r.BonusFeatType);
  List("BonusFeats", r.BonusFeats);
  const int32_t rest[] = {r.EpicFeats,      r.SpellFailure, r.Effects,          r.AttachClass,
                          r.NoEq,           r.PsiDisc,      r.PsiCrys,          r.ForceWeaponType,
                          r.NaturalEnhence, r.NPC,          r.BonusClassSkills, r.ForceWeapon,
                          r.NoMetal};
  Numbers(
      "EpicFeats SpellFailure Effects AttachClass NoEq PsiDisc PsiCrys ForceWeaponType "
      "NaturalEnhence NPC BonusClassSkills ForceWeapon NoMetal",
      rest, 13);
  Script("EffectScript", r.EffectScript);
  Script("GiveFeats", r.GiveFeats);
}

// The lists this tool can show, with their counts; records only for the lists built so far.
struct ListView {
  const char* name;
  int32_t count;
  void (*names)(const char* wanted);
};

template <typename R>
void ShowList(const R* records, int32_t count, const char* wanted) {
  std::string name = wanted ? ToCp1252(wanted) : "";
  int found = 0;
  for (int32_t i = 0; i < count; i++) {
    if (!wanted) {
      Print("%d: %s\n", i, records[i].Name.Text());
    } else if (name == records[i].Name.Text()) {
      Print("[%d]\n", i);
      Record(records[i]);
      found = 1;
    }
  }
  if (wanted && !found) Print("No record %s\n", name.c_str());
}

void ShowMoney(const char* label, const int32_t* table) { Numbers(label, table, MONEY_TABLE_SIZE); }

int Usage(const char* program) {
  fprintf(stderr, "usage: %s <folder with Build/> [list [record name]]\n", program);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2 || argc > 4) return Usage(argv[0]);
  if (chdir(argv[1]) != 0) {
    fprintf(stderr, "%s: cannot enter\n", argv[1]);
    return 1;
  }
  if (LoadGrammarFrom("Build/bnf.cfg", debugspace::ProgramGrammar()) != 0) return 1;
  if (debugspace::InitScriptSymbols(debugspace::ProgramGrammar()) != 0) return 1;
  if (debugspace::SourceInit() != 0) return 1;

  const ListView views[] = {
      {"Chars", S.CharsCount, [](const char* w) { ShowList(S.Chars, S.CharsCount, w); }},
      {"Feats", S.FeatsCount, nullptr},
      {"Equipment", S.EquipmentCount, nullptr},
      {"Skills", S.SkillsCount, nullptr},
      {"Races", S.RacesCount, nullptr},
      {"Spells", S.SpellsCount, nullptr},
      {"Powers", S.PowersCount, [](const char* w) { ShowList(S.Powers, S.PowersCount, w); }},
      {"Effects", S.EffectsCount, nullptr},
      {"Specific", S.SpecificCount, nullptr},
      {"Monsters", S.MonstersCount, nullptr},
      {"Profiles", S.ProfilesCount, nullptr},
      {"Schools", S.SchoolsCount, [](const char* w) { ShowList(S.Schools, S.SchoolsCount, w); }},
      {"Sizes", S.SizesCount, [](const char* w) { ShowList(S.Sizes, S.SizesCount, w); }},
      {"MonsterTypes", S.MonsterTypesCount,
       [](const char* w) { ShowList(S.MonsterTypes, S.MonsterTypesCount, w); }},
      {"Domains", S.DomainsCount, [](const char* w) { ShowList(S.Domains, S.DomainsCount, w); }},
      {"Templates", S.TemplatesCount,
       [](const char* w) { ShowList(S.Templates, S.TemplatesCount, w); }},
      {"Regions", S.RegionsCount, [](const char* w) { ShowList(S.Regions, S.RegionsCount, w); }},
      {"Abbilities", S.AbbilitiesCount,
       [](const char* w) { ShowList(S.Abbilities, S.AbbilitiesCount, w); }},
      {"Specials", S.SpecialsCount,
       [](const char* w) { ShowList(S.Specials, S.SpecialsCount, w); }},
      {"Bonuses", S.BonusesCount, [](const char* w) { ShowList(S.Bonuses, S.BonusesCount, w); }},
  };

  // The database and the grammar go with the process: freeing them would only print.
  if (argc == 2) {
    for (const ListView& v : views) Print("%s %d\n", v.name, v.count);
    ShowMoney("StartMoney", S.StartMoney);
    ShowMoney("Treasure", S.Treasure);
    Print("Attributes:");
    for (const StringEx& name : S.AttributeNames) Print(" %s", name.Text());
    Print("\n");
    return 0;
  }
  for (const ListView& v : views) {
    if (strcmp(v.name, argv[2]) != 0) continue;
    if (!v.names) {
      fprintf(stderr, "%s: its records are not built yet\n", argv[2]);
      return 1;
    }
    v.names(argc == 4 ? argv[3] : nullptr);
    return 0;
  }
  fprintf(stderr, "%s: no such list\n", argv[2]);
  return 1;
}
