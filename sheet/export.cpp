// The export block: KEY=values lines in code page 1252 with CR LF line ends, written while the
// sheet walks a character, and the export file of one character or of the whole run.
#include "sheet/export.h"

#include <locale.h>

#include <cstdarg>
#include <cstring>

#include "base/fatal.h"
#include "base/files.h"
#include "base/run_state.h"
#include "generator/generator.h"
#include "generator/rule_names.h"
#include "platform/files.h"
#include "ruledb/looked_up_names.h"
#include "ruledb/source.h"
#include "sheet/lists.h"
#include "sheet/sheet.h"

namespace ZUV_RT {

namespace {

const char EXPORT_FOLDER[] = "export/";
const char EXPORT_EXTENSION[] = ".exp";
// Room for the folder and a typed name of one input line.
constexpr size_t EXPORT_PATH_SIZE = 1100;
// Most lines fit here; a longer one (a long text) is formatted into a buffer of its size.
constexpr int32_t EXPORT_LINE_SIZE = 512;

// A race's Size counts from Medium: -1 is Small, 1 Large.
RuleName MEDIUM_SIZE = {names::Medium};

int32_t ExactSize(const char* name) { return FindSize(name); }

const char* SizeName(int32_t index) {
  return index >= 0 && index < TheSource.SizesCount ? TheSource.Sizes[index].Name.Text() : "";
}

// The text as a Windows text stream writes it: '\n' becomes CR LF.
void WriteTranslated(FILE* file, const char* text, int32_t length) {
  for (int32_t from = 0; from < length;) {
    const char* end = static_cast<const char*>(memchr(text + from, '\n', size_t(length - from)));
    int32_t to = end ? int32_t(end - text) : length;
    fwrite(text + from, 1, size_t(to - from), file);
    if (end) fwrite("\r\n", 1, 2, file);
    from = to + 1;
  }
}

void ExportIdentity(FILE* file, const Character* c) {
  const Source& s = TheSource;
  if (c->IsMonster) {
    ExportText(file, "TYPE=%s\nMONSTER=%s\nSIZE=%s\n", s.MonsterTypes[c->MonsterType].Name.Text(),
               s.Monsters[c->Monster].Name.Text(), SizeName(c->SizeShown));
  } else {
    int32_t race = c->SubRace >= 0 ? c->SubRace : c->Race;
    int32_t medium = CachedIndex(&MEDIUM_SIZE, s.Sizes, s.SizesCount, ExactSize);
    ExportText(file, "TYPE=Humanoid\nRACE=%s\nSIZE=%s\n", s.Races[race].Name.Text(),
               SizeName(medium < 0 ? -1 : medium + s.Races[race].Size));
  }
  if (c->Template)
    ExportText(file, "TEMPLATE=%s\n", s.Templates[c->Template].Name.Text());
  else
    ExportText(file, "TEMPLATE=Keins\n");
  ExportText(file, "TW=%d\nCR=%d,%d,%d\nSPELLFAILURE=%d\n", c->Level, c->CR + c->ClassCR, c->CR,
             c->ClassCR, c->SpellFailureTotal);
}

// Forbidden schools are numbered among themselves from 0, as the domains are.
void ExportSpecialisation(FILE* file, const Character* c) {
  if (!c->Specialist) return;
  ExportText(file, "SPECIALIZED=%s\n", TheSource.Schools[c->School].Name.Text());
  int32_t schools = TheSource.SchoolsCount < SCHOOL_SLOTS ? TheSource.SchoolsCount : SCHOOL_SLOTS;
  int32_t k = 0;
  for (int32_t school = 0; school < schools; school++)
    if (c->Forbidden[school] == 1)
      ExportText(file, "FORBIDDEN=%d,%s\n", k++, TheSource.Schools[school].Name.Text());
}

void ExportClasses(FILE* file, const Character* c) {
  for (int32_t slot = 0; slot < c->ClassCount; slot++) {
    const CharSource& cls = TheSource.Chars[c->Classes[slot]];
    ExportText(file, "CLASS=%d,%s,%d,%d,%d\n", slot,
               c->CasterOnly[slot] ? "Spellchar" : cls.Name.Text(), c->ClassLevels[slot],
               c->PreEpicLevels[slot], c->CasterLevels[slot]);
    if (cls.Specialize) ExportSpecialisation(file, c);
    if (!cls.Domains) continue;
    for (int32_t k = 0; k < c->DomainCount; k++)
      ExportText(file, "DOMAIN=%d,%s\n", k, TheSource.Domains[c->Domains[k]].Name.Text());
  }
}

void ExportAttributes(FILE* file, const Character* c) {
  const int32_t scores[ATTRIBUTE_COUNT] = {c->ST, c->GE, c->KO, c->IN, c->WE, c->CH};
  for (int32_t a = 0; a < ATTRIBUTE_COUNT; a++) {
    ExportText(file, "ATTRIBUTE=%d,%d,%d\n", a, scores[a], AttributeModifier(c, a));
    if (a == 0)
      ExportText(file, "TP=%d\nGA=%d,%d,%d\n", c->HPTotal, c->BAB, c->EpicAttack, c->SizeAttack);
    if (a == 2) ExportText(file, "BREAKSR=%d\nSPEED=%f\n", c->BeatMR, double(c->Range));
    if (a == 4) ExportText(file, "SR=%d\n", c->SR);
  }
}

struct SaveExport {
  const char* key;
  int32_t total, base, attribute, magic, rest;
};

void ExportFigures(FILE* file, const Character* c) {
  ExportText(file, "ATTACKS=%d,%d\nATTACKSOPP=%d\nARMORMALUS=%d\nINITIATIVE=%d,%d,%d\n",
             c->AttacksTotal, c->Attacks2, c->AttacksOpportunity, c->ArmorMalusTotal, c->Initiative,
             c->Init, c->InitDex);
  if (c->Unarmed1 && c->Unarmed2)
    ExportText(file, "ATTACKSMONK=%d\nMONKDAMAGE=%d,%d\n", c->AttacksTotal + c->MonkAttacks,
               c->Unarmed1, c->Unarmed2);
  ExportText(file, "GAMELEE=%d,%d,%d,%d\nGARANGE=%d,%d,%d,%d\n", c->MeleeAttack, c->MeleeAttr,
             c->SizeAttack, c->MeleeOther, c->RangedAttack, c->RangedAttr, c->SizeAttack,
             c->RangedOther);
  const SaveExport saves[] = {{"RWREF", c->RWRef, c->RWRefBase, c->RWRefAttr, c->RWRefMage,
                               c->RWRefRest},
                              {"RWWIL", c->RWWil, c->RWWilBase, c->RWWilAttr, c->RWWilMage,
                               c->RWWilRest},
                              {"RWFORT", c->RWZaeh, c->RWZaehBase, c->RWZaehAttr, c->RWZaehMage,
                               c->RWZaehRest}};
  for (const SaveExport& save : saves)
    ExportText(file, "%s=%d,%d,%d,%d,%d\n", save.key, save.total, save.base, save.attribute,
               save.magic, save.rest);
  // The epic bonus, a part of every save's total, on a line of its own after the save lines, so
  // that a reader of five values per save line finds them as it expects.
  if (c->EpicSave) ExportText(file, "EPICSAVE=%d\n", c->EpicSave);
  int32_t worn = ArmourBonusOutsideArmour(c);
  ExportText(file, "RK=%d,%d,%d,%d,%d,%d\n", c->ACTotal, c->ACArmor + worn, c->ACShield, c->ACDex,
             c->ACSize, c->AC - worn);
}

}  // namespace

void ExportText(FILE* file, const char* format, ...) {
  if (!file) return;
  char line[EXPORT_LINE_SIZE];
  va_list arguments;
  va_start(arguments, format);
  int32_t length = vsnprintf(line, sizeof(line), format, arguments);
  va_end(arguments);
  if (length < EXPORT_LINE_SIZE) {
    WriteTranslated(file, line, length);
    return;
  }
  char* text = new char[size_t(length) + 1];
  va_start(arguments, format);
  vsnprintf(text, size_t(length) + 1, format, arguments);
  va_end(arguments);
  WriteTranslated(file, text, length);
  delete[] text;
}

void ExportUpperSections(FILE* file, const Character* c) {
  if (!file) return;
  ExportIdentity(file, c);
  ExportClasses(file, c);
  ExportAttributes(file, c);
  ExportFigures(file, c);
}

int32_t ExportCharacters(const char* name, int32_t buffer) {
  char path[EXPORT_PATH_SIZE];
  if (!PathInFolder(path, sizeof(path), EXPORT_FOLDER, name, "", EXPORT_EXTENSION)) {
    NoteFailedFile(name);
    return 0;
  }
  ReplacementFile replacement;
  if (OpenReplacement(&replacement, EXPORT_TEMPORARY_PATTERN) != 0) {
    NoteFailedFile(path);
    return 0;
  }
  FILE* file = replacement.file;
  // SPEED is written with a decimal point, whatever locale the user has.
  locale_t numbers = newlocale(LC_NUMERIC_MASK, "C", locale_t(0));
  locale_t previous = numbers ? uselocale(numbers) : locale_t(0);
  int32_t first = buffer == 0 ? 0 : buffer - 1;
  int32_t end = buffer == 0 ? CharCount : buffer;
  for (int32_t i = first; i < end; i++) ShowCharacter(&Characters[i], i + 1, 1, file, nullptr);
  if (numbers) {
    uselocale(previous);
    freelocale(numbers);
  }
  if (CommitReplacement(&replacement, path, 0) == 0) return 1;
  NoteFailedFile(path);
  return 0;
}

}  // namespace ZUV_RT
