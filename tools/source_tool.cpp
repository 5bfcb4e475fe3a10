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
#include "grammar/parse_tree.h"
#include "platform/codepage.h"
#include "ruledb/source.h"
#include "ruledb/source_build.h"
#include "script/interpreter.h"
#include "script/symbols.h"
#include "tools/grammar_dev.h"

namespace {

// A read-only alias of the global database at namespace scope, so the captureless lambdas below
// can use it and still convert to plain function pointers.
const Source& S = TheSource;

// Command-line names are UTF-8, record names code page 1252.
std::string ToCp1252(const char* utf8) {
  // Decodes one code point per lead byte and maps it at once, so the result has one byte per
  // character.
  std::string out;
  for (size_t i = 0; utf8[i];) {
    uint32_t c = uint8_t(utf8[i]);
    // The lead byte sets how many continuation bytes follow: below 0x80 none, below 0xE0 one,
    // below 0xF0 two, otherwise three.
    size_t extra = c < 0x80 ? 0 : c < 0xE0 ? 1 : c < 0xF0 ? 2 : 3;
    // Keeps only the lead byte's payload bits: 0x3F >> 1 = 0x1F for a two-byte lead, 0x0F for
    // three bytes, 0x07 for four.
    if (extra) c &= 0x3Fu >> extra;
    // Each continuation byte adds six bits, and the loop stops at the terminator; for example C3
    // A9 gives (0x03 << 6) | 0x29 = 0xE9.
    for (size_t k = 1; k <= extra && utf8[i + k]; k++) c = (c << 6) | (uint8_t(utf8[i + k]) & 0x3F);
    i += extra + 1;
    int byte = UnicodeToCp1252(c);
    // A negative result from UnicodeToCp1252 becomes '?', so a name with such a character matches
    // no record and is reported as missing.
    out += char(byte < 0 ? '?' : byte);
  }
  return out;
}

void Number(const char* label, int32_t value) { Print("%s: %d\n", label, value); }
void Text(const char* label, const String& text) { Print("%s: %s\n", label, text.Text()); }

// A stored list: its items up to the first empty one.
void List(const char* label, const String& list) {
  Print("%s:", label);
  // Items are NUL-separated; each step moves past an item's terminator, and the walk ends at the
  // first empty item, so an empty list prints only the label.
  for (const char* item = list.Text(); *item; item += strlen(item) + 1) Print(" [%s]", item);
  Print("\n");
}

void Numbers(const char* label, const int32_t* values, int32_t n) {
  Print("%s:", label);
  for (int32_t i = 0; i < n; i++) Print(" %d", values[i]);
  Print("\n");
}

void Script(const char* label, const uint8_t* script) {
  if (!script) {
    Print("%s: none\n", label);
    return;
  }
  // The length comes from SkipScript only when the script opens with a tree node; otherwise
  // DescribeTree gets length 0.
  std::string tree = DescribeTree(TheGrammar, script,
                                  script[0] == TREE_OPEN ? debugspace::SkipScript(script, 0) : 0);
  Print("%s:\n%s", label, tree.c_str());
}

// These records hold nothing but a name.
void Record(const DomainSource& r) { Text("Name", r.Name); }
void Record(const RegionSource& r) { Text("Name", r.Name); }
void Record(const SchoolSource& r) { Text("Name", r.Name); }

void Record(const SizeSource& r) {
  Text("Name", r.Name);
  // The fields are copied into a local array so that Numbers prints them in the label's word
  // order; the count passed must equal the array length.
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
  // One modifier per attribute, ATTRIBUTE_COUNT values in all.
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
  // Priorities holds one value per attribute, in the label's order.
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
  // Both feat fields are NUL-separated lists printed like any stored list.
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

// Words 1 to N of a code block (word 0 counts them).
void Code(const char* label, const CodeBlock& code) {
  // A null block prints as none rather than being read.
  if (!code.Get()) {
    Print("%s: none\n", label);
    return;
  }
  // Word 0 is the count, so a block {3, 7, 8, 9} prints " 7 8 9".
  Numbers(label, code.Get() + 1, code.Get()[0]);
}

// Entries of an index and width - 1 numbers each: the index printed as the record's name.
void Entries(const char* label, const int32_t* entries, int32_t count, int32_t width,
             char* (*name)(int32_t index)) {
  // The entries lie flat, count * width ints. Word 0 of each entry is turned into a name by the
  // callback, and the rest print as numbers; with width 2, {4, 1, 9, 3} and count 2 print "
  // [name(4) 1] [name(9) 3]".
  Print("%s:", label);
  for (int32_t i = 0; i < count; i++) {
    const int32_t* entry = entries + i * width;
    Print(" [%s", name(entry[0]));
    for (int32_t k = 1; k < width; k++) Print(" %d", entry[k]);
    Print("]");
  }
  Print("\n");
}

void Record(const MonsterSource& r) {
  Text("Name", r.Name);
  // Type and Size are indices into the monster-type and size lists, shown by those records' names.
  Print("Type: %s\nSize: %s\n", S.MonsterTypes[r.Type].Name.Text(), S.Sizes[r.Size].Name.Text());
  const int32_t values[] = {r.CR, r.Epic, r.HD, r.HDT, r.TP, r.Ref, r.Wil, r.Zaeh, r.AC};
  Numbers("CR Epic HD HDT TP Ref Wil Zaeh AC", values, 9);
  Numbers("St Ge Ko In We Ch", r.Attributes, ATTRIBUTE_COUNT);
  const int32_t more[] = {r.HDMin, r.HDMax,  r.HDInc,  r.HDInc2, r.Init,
                          r.Speed, r.OrgMin, r.OrgMax, r.Mixed,  r.Treasur};
  Numbers("HDMin HDMax HDInc HDInc2 Init Speed OrgMin OrgMax Mixed Treasur", more, 10);
  // Only the first AttackCount slots print. The damage prints as dice, with %+d always giving a
  // sign: DmgA 2, DmgB 6 and DmgC 3 print "2W6+3", and DmgC 0 prints "2W6+0".
  for (int32_t i = 0; i < r.AttackCount; i++)
    Print("Attack %d: %s %d x%d -%d %dW%d%+d kind %d\n", i + 1, r.AttackName[i].Text(), r.Attack[i],
          r.Number[i], r.AttRed[i], r.DmgA[i], r.DmgB[i], r.DmgC[i], r.AttackKind[i]);
  Print("Feats:");
  // Feat and Skill hold indices into the database's feat and skill lists; each skill also prints
  // its ranks.
  for (int32_t i = 0; i < r.FeatCount; i++) Print(" [%s]", S.Feats[r.Feat[i]].Name.Text());
  Print("\nSkills:");
  for (int32_t i = 0; i < r.SkillCount; i++)
    Print(" [%s %d]", S.Skills[r.Skill[i]].Name.Text(), r.SkillRanks[i]);
  Print("\nSpellChar:");
  // A SpellChar starting with '0' means none; otherwise it is walked as a NUL-separated list, as
  // List does.
  if (r.SpellChar[0] == '0')
    Print(" none");
  else
    for (const char* item = r.SpellChar; *item; item += strlen(item) + 1) Print(" [%s]", item);
  Print("\n");
  Number("ClericSpells", r.ClericSpells);
  // Abbilities is a counted code block, printed from word 1 on.
  Code("Abbilities", r.Abbilities);
  Number("SpellResistance", r.SpellResistance);
  Number("WornArmour", r.WornArmour);
  Number("WornShield", r.WornShield);
  Number("WornArmourPenalty", r.WornArmourPenalty);
  Number("WornShieldPenalty", r.WornShieldPenalty);
  Number("UnarmouredSpeed", r.UnarmouredSpeed);
  Print("description: %s\n", r.description.Text());
  Script("Familiar", r.Familiar);
}

void Record(const ProfileSource& r) {
  // A profile's name is a plain character string, not a String, so it prints directly; NameOf
  // below has a matching overload.
  Print("Name: %s\n", r.Name);
  // The two-dimensional arrays are passed by their first element and walked flat. Classes entries
  // are a class index and one number, Spells a spell index and one number, and Skills a skill
  // index and two numbers.
  Entries("Classes", &r.Classes[0][0], r.ClassCount, 2,
          [](int32_t i) { return S.Chars[i].Name.Text(); });
  Numbers("AttackType", r.AttackType, 2);
  Entries("Weapons", r.Weapons, r.WeaponCount, 1,
          [](int32_t i) { return S.Equipment[i].Name.Text(); });
  Entries("Feats", r.Feats, r.FeatCount, 1, [](int32_t i) { return S.Feats[i].Name.Text(); });
  Entries("Spells", &r.Spells[0][0], r.SpellCount, 2,
          [](int32_t i) { return S.Spells[i].Name.Text(); });
  Entries("Skills", &r.Skills[0][0], r.SkillCount, 3,
          [](int32_t i) { return S.Skills[i].Name.Text(); });
  Entries("Effects", r.Effects, r.EffectCount, 1,
          [](int32_t i) { return S.Effects[i].Name.Text(); });
  Entries("Specials", r.Specials, r.SpecialCount, 1,
          [](int32_t i) { return S.Specials[i].Name.Text(); });
  // Armor and Shield are indices into the equipment list.
  Print("Armor: %s %d\n", S.Equipment[r.Armor].Name.Text(), r.ArmorNumber);
  Print("Shield: %s %d %d\n", S.Equipment[r.Shield].Name.Text(), r.ShieldNumbers[0],
        r.ShieldNumbers[1]);
  Print("Race: %s\nPreferedSchool: %s\n", S.Races[r.Race].Name.Text(),
        S.Schools[r.PreferedSchool].Name.Text());
  Numbers("Attributes", r.Attributes, ATTRIBUTE_COUNT);
  Number("MinLevel", r.MinLevel);
}

// This non-template overload is an exact match for profiles and wins over the template, which
// needs a String name with Text().
const char* NameOf(const ProfileSource& r) { return r.Name; }
template <typename R>
const char* NameOf(const R& r) {
  return r.Name.Text();
}

// Per-class tables hold one value per class, so their length is the class count.
void PerClass(const char* label, const int32_t* block) { Numbers(label, block, S.CharsCount); }

void Record(const FeatSource& r) {
  Text("Name", r.Name);
  PerClass("Probability", r.Probability);
  const int32_t values[] = {r.Multi,    r.Epic,   r.DepFeat,  r.Dep,      r.AttackDep,
                            r.FeatType, r.Inborn, r.Standard, r.Exclusive};
  Numbers("Multi Epic DepFeat Dep AttackDep FeatType Inborn Standard Exclusive", values, 9);
  Code("Req", r.Req);
  Code("SkillReq", r.SkillReq);
  // Rel has RelCount entries; Domaene below likewise has DomainCount entries.
  Numbers("Rel", r.Rel, r.RelCount);
  Text("Text", r.Text);
  Script("EffectScript", r.EffectScript);
}

void Record(const SkillSource& r) {
  Text("Name", r.Name);
  PerClass("Prob", r.Prob);
  const int32_t values[] = {r.Attr, r.Untrained, r.ArmorMalus};
  Numbers("Attr Untrained ArmorMalus", values, 3);
  Code("Synergy", r.Synergy);
}

void Record(const RaceSource& r) {
  Text("Name", r.Name);
  const int32_t values[] = {r.Prob, r.Size, r.AttackType, r.Range, r.SubRace, r.HGMod};
  Numbers("Prob Size AttackType Range SubRace HGMod", values, 6);
  Numbers("RaceMod", r.RaceMod, ATTRIBUTE_COUNT);
  Script("EffectScript", r.EffectScript);
  Script("GiveFeats", r.GiveFeats);
}

void Record(const SpellSource& r) {
  Text("Name", r.Name);
  PerClass("ClassLevels", r.ClassLevels);
  const int32_t values[] = {r.Probability, r.DomaeneL, r.Schule, r.Convert};
  Numbers("Probability DomaeneL Schule Convert", values, 4);
  Numbers("Domaene", r.Domaene, r.DomainCount);
}

void Record(const EffectSource& r) {
  Text("Name", r.Name);
  const int32_t kinds[] = {r.Weapon, r.Armor, r.Shield, r.Helmet, r.Gloves,   r.Boots,
                           r.Belt,   r.Cloak, r.Ring,   r.Amulet, r.Westment, r.Bracers};
  Numbers("Weapon Armor Shield Helmet Gloves Boots Belt Cloak Ring Amulet Westment Bracers", kinds,
          12);
  const int32_t values[] = {r.Fight, r.Mage, r.Shadow, r.Cleric,
                            r.Multi, r.Cost, r.Cost2,  r.Ranged};
  Numbers("Fight Mage Shadow Cleric Multi Cost Cost2 Ranged", values, 8);
  Code("SkillBoost", r.SkillBoost);
  Script("EffectScript", r.EffectScript);
  Script("Variable", r.Variable);
}

void Record(const SpecificSource& r) {
  Text("Name", r.Name);
  const int32_t values[] = {r.On, r.Price, r.Fight, r.Mage, r.Shadow, r.Divine};
  Numbers("On Price Fight Mage Shadow Divine", values, 6);
  Code("SkillBoost", r.SkillBoost);
  Script("Script", r.Script);
}

void Record(const EquipmentSource& r) {
  Text("Name", r.Name);
  const int32_t values[] = {r.EquipType,     r.Damage1,     r.Damage2,   r.Damage3,   r.Size,
                            r.Type,          r.Critical,    r.CriticalM, r.Critical2, r.AttackType,
                            r.Prob,          r.Armor,       r.MaxDex,    r.Malus,     r.SpellF,
                            r.Metal,         r.SpecialType, r.MinLevel,  r.Rare,      r.Price,
                            r.ForbidEffects, r.Amount};
  Numbers(
      "EquipType Damage1 Damage2 Damage3 Size Type Critical CriticalM Critical2 AttackType Prob "
      "Armor MaxDex Malus SpellF Metal SpecialType MinLevel Rare Price ForbidEffects Amount",
      values, 22);
  // Only weapons with a Weapons.txt row have weights.
  if (r.ClassProb) PerClass("ClassProb", r.ClassProb);
  // RaceProb, when present, has one weight per counted race.
  if (r.RaceProb) Numbers("RaceProb", r.RaceProb, S.RacesCount);
  Script("Script", r.Script);
}

// The lists this tool can show, with their counts.
struct ListView {
  // The list name that the second argument is compared with.
  const char* name;
  // The record count shown in the summary.
  int32_t count;
  // Prints the list's index and names for null, or the records with the given name.
  void (*names)(const char* wanted);
};

// With no name, each record prints as "index: name". With a name, every record whose name matches
// exactly prints in full under its index, so duplicates all appear.
template <typename R>
void ShowList(const R* records, int32_t count, const char* wanted) {
  // Converted once before the loop, since record names are stored in code page 1252 and compared
  // byte for byte.
  std::string name = wanted ? ToCp1252(wanted) : "";
  int found = 0;
  for (int32_t i = 0; i < count; i++) {
    if (!wanted) {
      Print("%d: %s\n", i, NameOf(records[i]));
    } else if (name == NameOf(records[i])) {
      Print("[%d]\n", i);
      Record(records[i]);
      found = 1;
    }
  }
  // The name is echoed in its converted bytes.
  if (wanted && !found) Print("No record %s\n", name.c_str());
}

// Each money table has MONEY_TABLE_SIZE values.
void ShowMoney(const char* label, const int32_t* table) { Numbers(label, table, MONEY_TABLE_SIZE); }

int Usage(const char* program) {
  fprintf(stderr, "usage: %s <folder with Build/> [list [record name]]\n", program);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  // The arguments are the folder, then an optional list name, then an optional record name.
  if (argc < 2 || argc > 4) return Usage(argv[0]);
  // The tool enters the folder first, so that "Build/bnf.cfg" and the grammar file it names
  // resolve against it.
  if (chdir(argv[1]) != 0) {
    fprintf(stderr, "%s: cannot enter\n", argv[1]);
    return 1;
  }
  // The grammar, the script symbols and the database are set up in this order; a nonzero return
  // from any of them ends the tool with status 1.
  if (LoadGrammarFrom("Build/bnf.cfg", &TheGrammar) != 0) return 1;
  if (debugspace::InitScriptSymbols(&TheGrammar) != 0) return 1;
  if (debugspace::SourceInit() != 0) return 1;

  // Each entry pairs a list with a captureless lambda, which converts to the function pointer
  // ListView stores.
  const ListView views[] = {
      {"Chars", S.CharsCount, [](const char* w) { ShowList(S.Chars, S.CharsCount, w); }},
      {"Feats", S.FeatsCount, [](const char* w) { ShowList(S.Feats, S.FeatsCount, w); }},
      {"Equipment", S.EquipmentCount,
       [](const char* w) { ShowList(S.Equipment, S.EquipmentCount, w); }},
      {"Skills", S.SkillsCount, [](const char* w) { ShowList(S.Skills, S.SkillsCount, w); }},
      // With the pseudo-race after the counted races.
      {"Races", S.RacesCount, [](const char* w) { ShowList(S.Races, S.RacesCount + 1, w); }},
      {"Spells", S.SpellsCount, [](const char* w) { ShowList(S.Spells, S.SpellsCount, w); }},
      {"Powers", S.PowersCount, [](const char* w) { ShowList(S.Powers, S.PowersCount, w); }},
      {"Effects", S.EffectsCount, [](const char* w) { ShowList(S.Effects, S.EffectsCount, w); }},
      {"Specific", S.SpecificCount,
       [](const char* w) { ShowList(S.Specific, S.SpecificCount, w); }},
      {"Monsters", S.MonstersCount,
       [](const char* w) { ShowList(S.Monsters, S.MonstersCount, w); }},
      {"Profiles", S.ProfilesCount,
       [](const char* w) { ShowList(S.Profiles, S.ProfilesCount, w); }},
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
    // Without a list name, the tool prints each list's count, then both money tables and the
    // attribute names.
    for (const ListView& v : views) Print("%s %d\n", v.name, v.count);
    ShowMoney("StartMoney", S.StartMoney);
    ShowMoney("Treasure", S.Treasure);
    Print("Attributes:");
    for (const StringEx& name : S.AttributeNames) Print(" %s", name.Text());
    Print("\n");
    return 0;
  }
  for (const ListView& v : views) {
    // List names must match exactly, including case.
    if (strcmp(v.name, argv[2]) != 0) continue;
    // A record name is passed only when a fourth argument is given; otherwise null asks for the
    // whole list.
    v.names(argc == 4 ? argv[3] : nullptr);
    return 0;
  }
  // A name that matches no view ends with status 1.
  fprintf(stderr, "%s: no such list\n", argv[2]);
  return 1;
}
