// The sheet tests' rule names, characters and buffers.
#include "tests/sheet/sheet_fixture.h"

#include <cstring>
#include <initializer_list>

#include "base/cp1252_literal.h"
#include "base/process.h"
#include "base/run_state.h"
#include "base/screens.h"
#include "base/string.h"
#include "generator/generator.h"
#include "ruledb/counted_array.h"
#include "ruledb/source.h"

using namespace debugspace;

namespace {

// Allocates a counted array of the names' size and assigns each Name in list order, so an index
// equals the position in the initializer list; the Fixture enums depend on that order (WIZARD 2 is
// "Magier"). The array is returned so callers can set further fields by index.
template <typename R>
R* SetList(R** list, int32_t* count, std::initializer_list<const char*> names) {
  *list = NewCountedArray<R>(int32_t(names.size()), nullptr);
  int32_t i = 0;
  for (const char* name : names) (*list)[i++].Name.Assign(name);
  *count = int32_t(names.size());
  return *list;
}

template <typename R>
void Unset(R** list, int32_t* count) {
  // Frees the list and zeroes pointer and count, so a later SetList starts from nothing.
  DeleteCountedArray(*list);
  *list = nullptr;
  *count = 0;
}

}  // namespace

// Frees through DeleteCharacter rather than plain delete.
void CharacterDeleter::operator()(Character* c) const { DeleteCharacter(c); }

CharacterPtr NewCharacter() {
  // ResetCharacter runs first; HUMAN and CR 1 are then set over its values.
  CharacterPtr c(new Character());
  ResetCharacter(c.get());
  c->Race = HUMAN;
  c->CR = 1;
  return c;
}

void AddClass(Character* c, int32_t cls, int32_t levels) {
  c->Classes[c->ClassCount] = cls;
  c->ClassLevels[c->ClassCount] = levels;
  c->ClassCount++;
  // Level accumulates, so classes of 4 and 3 levels add 7 to whatever Level held.
  c->Level += levels;
}

EquipSlot* AddItem(Character* c, int32_t item, int32_t type) {
  // The returned pointer points into the character's Equipment array, and EquipCount is advanced
  // at once.
  EquipSlot* slot = &c->Equipment[c->EquipCount++];
  slot->Item = item;
  slot->EquipType = type;
  return slot;
}

void MakeMonster(Character* c, int32_t monster, const std::vector<std::string>& attacks) {
  c->IsMonster = 1;
  c->Monster = monster;
  c->MonsterType = FIXTURE_DRAGON_TYPE;
  c->SizeShown = LARGE;
  // Names are appended from the current NatCount; SizeShown is forced to LARGE, so callers wanting
  // another size set it afterwards.
  for (const std::string& name : attacks) c->NatName[c->NatCount++].Assign(name.c_str());
}

std::vector<std::string> SplitLines(const std::string& collected) {
  std::vector<std::string> lines;
  size_t at = 0;
  // Each line must end in CR LF: "a\r\nb\r\n" gives {"a", "b"} with at ending at 6, the size; for
  // "a\r\nb" the trailing "b" is dropped, at stays 3 against a size of 4, and the expectation
  // fails.
  for (size_t end; (end = collected.find("\r\n", at)) != std::string::npos; at = end + 2)
    lines.push_back(collected.substr(at, end - at));
  EXPECT_EQ(at, collected.size()) << "a line without its CR LF";
  return lines;
}

std::string Readable(const std::string& line) {
  // Works on a copy byte by byte; each frame byte maps to one ASCII byte, so length and columns
  // are kept.
  std::string shown = line;
  for (char& c : shown) {
    switch (uint8_t(c)) {
      case 0xB3:
        c = '|';
        break;
      case 0xC4:
        c = '-';
        break;
      case 0xDA:
      case 0xBF:
      case 0xC0:
      case 0xD9:
      case 0xC3:
      case 0xB4:
      case 0xC2:
      case 0xC1:
      case 0xC5:
        c = '+';
        break;
    }
  }
  return shown;
}

void SheetTest::SetUpTestSuite() {
  // Fills the global rule source once for the suite; the order of each name list fixes the indexes
  // the Fixture enums name, and names with umlauts use _cp literals.
  Source& s = TheSource;
  const char* attributes[ATTRIBUTE_COUNT] = {"Stärke"_cp,   "Geschicklichkeit", "Konstitution",
                                             "Intelligenz", "Weisheit",         "Charisma"};
  for (int i = 0; i < ATTRIBUTE_COUNT; i++) s.AttributeNames[i].Assign(attributes[i]);
  CharSource* classes =
      SetList(&s.Chars, &s.CharsCount, {"Kämpfer"_cp, "Schurke", "Magier", "Kleriker", "Psion"});
  classes[WIZARD].Specialize = 1;
  classes[WIZARD].SpellFailure = 1;
  classes[WIZARD].SpellAttr = 3;
  classes[CLERIC].Domains = 1;
  classes[CLERIC].SpellAttr = 4;
  classes[CLERIC].SpellType2 = 2;
  classes[CLERIC].SpontanCast = 1;
  classes[PSION].PowerType = 1;
  classes[PSION].PsiDisc = 1;
  RaceSource* races =
      SetList(&s.Races, &s.RacesCount, {"Mensch", "Elf", "Hochelf", "Äquatorianer"_cp});
  races[HIGH_ELF].SubRace = ELF;
  races[ELF].Size = -1;
  FeatSource* feats = SetList(&s.Feats, &s.FeatsCount,
                              {"Waffenfokus", "Zauberfokus", "Fertigkeitsfokus", "Abhärtung"_cp,
                               "Eiserner Wille", "Attributsfokus"});
  // One value per feat, in list order; the array must have as many entries as the feat list.
  const int32_t featDeps[] = {1, 2, 3, 0, 0, 4};
  for (int i = 0; i < s.FeatsCount; i++) feats[i].Dep = featDeps[i];
  SkillSource* skills = SetList(&s.Skills, &s.SkillsCount,
                                {"Klettern", "Konzentration", "Wissen (Arkanes)", "Heilkunde"});
  const int32_t skillAttributes[] = {0, 2, 3, 4};
  for (int i = 0; i < s.SkillsCount; i++) skills[i].Attr = skillAttributes[i];
  SpellSource* spells = SetList(&s.Spells, &s.SpellsCount,
                                {"Magisches Geschoss", "Schild", "Feuerball", "Licht", "Segnen",
                                 "Brennende Hände"_cp, "Leichte Wunden heilen", "Hast"});
  // Indexes into the school list set up below; FillWizard's specialist school 4 is the school of
  // most of these spells.
  const int32_t spellSchools[] = {4, 0, 4, 4, 3, 4, 1, 7};
  for (int i = 0; i < s.SpellsCount; i++) spells[i].Schule = spellSchools[i];
  PowerSource* powers = SetList(&s.Powers, &s.PowersCount,
                                {"Gedankenstoß"_cp, "Kraftschirm", "Energiestrahl", "Gleiten"});
  const int32_t powerAttributes[] = {3, 2, 3, 1};
  for (int i = 0; i < s.PowersCount; i++) powers[i].Attribute = powerAttributes[i];
  SetList(&s.Effects, &s.EffectsCount, {"Flammend", "Schutz", "Resistenz", "Scharf"});
  SetList(&s.Schools, &s.SchoolsCount,
          {"Bannmagie", "Beschwörung"_cp, "Erkenntnis", "Verzauberung", "Hervorrufung", "Illusion",
           "Nekromantie", "Verwandlung", "Universal"});
  SetList(&s.Domains, &s.DomainsCount, {"Feuer", "Krieg", "Sonne"});
  SetList(&s.Sizes, &s.SizesCount, {"Klein", "Medium", "Groß"_cp});
  SetList(&s.MonsterTypes, &s.MonsterTypesCount, {"Drache"});
  MonsterSource* monsters = SetList(&s.Monsters, &s.MonstersCount, {"Goblin", "Roter Drache"});
  monsters[FIXTURE_GOBLIN].CR = 1;
  monsters[FIXTURE_RED_DRAGON].CR = 5;
  SetList(&s.Templates, &s.TemplatesCount, {"Keins", "Halbcelestisch"});
  SetList(&s.Equipment, &s.EquipmentCount,
          {"None", "Langschwert", "Kettenhemd", "Dolch", "Schwerer Schild", "Pfeile",
           "Ring des Schutzes", "Doppelklinge", "Armbrust"});
}

void SheetTest::TearDownTestSuite() {
  Source& s = TheSource;
  // Every list SetUpTestSuite set is released here, and the attribute names are cleared.
  for (StringEx& name : s.AttributeNames) name.Clear();
  Unset(&s.Chars, &s.CharsCount);
  Unset(&s.Races, &s.RacesCount);
  Unset(&s.Schools, &s.SchoolsCount);
  Unset(&s.Domains, &s.DomainsCount);
  Unset(&s.Sizes, &s.SizesCount);
  Unset(&s.MonsterTypes, &s.MonsterTypesCount);
  Unset(&s.Monsters, &s.MonstersCount);
  Unset(&s.Templates, &s.TemplatesCount);
  Unset(&s.Equipment, &s.EquipmentCount);
  Unset(&s.Feats, &s.FeatsCount);
  Unset(&s.Skills, &s.SkillsCount);
  Unset(&s.Spells, &s.SpellsCount);
  Unset(&s.Powers, &s.PowersCount);
  Unset(&s.Effects, &s.EffectsCount);
}

// Sheets are drawn during each test; TearDown sets SheetSuppress back to 1.
void SheetTest::SetUp() { SheetSuppress = 0; }

void SheetTest::TearDown() {
  // Starts at 1 because handle 0 is the standard buffer, which is not closed here.
  for (size_t i = 1; i < handles.size(); i++) ConsoleCloseBuffer(handles[i]);
  handles.clear();
  // The run's globals go back to empty, so the next test starts with no characters, tables or
  // screen.
  if (Characters) DeleteCharacters(Characters);
  delete[] TempTables;
  Characters = nullptr;
  TempTables = nullptr;
  Screen = nullptr;
  CharCount = 0;
  ConsistencyChild = 0;
  SheetSuppress = 1;
}

void SheetTest::StartRun(int32_t n) {
  CharCount = n;
  Characters = new Character[size_t(n)];
  for (int32_t i = 0; i < n; i++) {
    ResetCharacter(&Characters[i]);
    Characters[i].Race = HUMAN;
    Characters[i].CR = 1;
  }
  TempTables = new StringEx[size_t(n)];
  // Buffer 0 plus one per character gives n + 1 handles; Screen points into the vector's storage,
  // so the vector must not be resized while the run lasts.
  handles.assign(size_t(n) + 1, nullptr);
  Screen = handles.data();
  // The output of CreateScreenBuffers is captured and thrown away; only its return code is
  // checked.
  testing::internal::CaptureStdout();
  EXPECT_EQ(CreateScreenBuffers(), 0);
  testing::internal::GetCapturedStdout();
}

std::vector<std::string> SheetTest::Collect(Character* c, int32_t buffer, int32_t noHeader) {
  // ShowCharacter appends to strConsistenceCheck while ConsistencyChild is set; the collector is
  // created fresh here and deleted afterwards, so every call starts empty.
  ConsistencyChild = 1;
  strConsistenceCheck = new String();
  ShowCharacter(c, buffer, noHeader, nullptr, nullptr);
  std::string collected(strConsistenceCheck->Text(), size_t(strConsistenceCheck->Length()));
  delete strConsistenceCheck;
  strConsistenceCheck = nullptr;
  ConsistencyChild = 0;
  return SplitLines(collected);
}

std::string SheetTest::RowBytes(int32_t buffer, int32_t row) {
  std::string bytes;
  // Reads SHEET_WIDTH cells from column 0 of the given row, one byte per cell.
  for (int32_t x = 0; x < SHEET_WIDTH; x++) bytes += ConsoleReadCell(Screen[buffer], x, row).byte;
  return bytes;
}

uint8_t SheetTest::Attribute(int32_t buffer, int32_t column, int32_t row) {
  return ConsoleReadCell(Screen[buffer], column, row).attribute;
}
