// The sheets and export blocks of the hand-filled characters against their stored bytes, and
// the keys every export block holds. ZUV_UPDATE_GOLDEN=1 writes the files instead.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "generator/generator.h"
#include "platform/codepage.h"
#include "tests/sheet/sheet_characters.h"

namespace {

using namespace debugspace;

std::string GoldenPath(const std::string& name) {
  // Golden files sit in the folder the build names, one per character and kind, with a name ending
  // in ".sheet" or ".exp".
  return std::string(ZUV_SHEET_GOLDEN) + "/" + name;
}

std::string ReadFile(const std::string& path) {
  // A missing golden file reads as empty, so every line of the new bytes shows as a difference.
  std::ifstream in(path, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// A sheet line as the console shows it (frame and letters in the OEM code page), or an export
// line from code page 1252, in UTF-8.
std::string Decoded(std::string line, bool sheet) {
  // Sheet bytes are first converted to the OEM code page as the console shows them, then each byte
  // is mapped through the CP850 table. Export bytes go through the CP1252 table. Four bytes hold
  // any UTF-8 code point, and EncodeUtf8's result is the count appended.
  if (sheet) ConvertToOem(line.data(), line.size());
  std::string text;
  for (char c : line) {
    uint8_t byte = uint8_t(c);
    char utf8[4];
    text.append(utf8, EncodeUtf8(sheet ? Cp850ToUnicode(byte) : Cp1252ToUnicode(byte), utf8));
  }
  return text;
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::stringstream in(text);
  // getline splits at LF only, so each line of a CR LF text keeps its CR, and a final LF adds no
  // empty line.
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// Compares the bytes with the golden file; a difference is shown line by line in UTF-8.
void ExpectGolden(const std::string& name, const std::string& bytes, bool sheet) {
  const std::string path = GoldenPath(name);
  // In update mode the bytes are written and nothing is compared, so the test passes.
  if (getenv("ZUV_UPDATE_GOLDEN")) {
    std::ofstream(path, std::ios::binary) << bytes;
    return;
  }
  const std::string golden = ReadFile(path);
  if (golden == bytes) return;
  std::vector<std::string> want = Lines(golden), got = Lines(bytes);
  std::string difference;
  // Lines are paired by position, so one inserted line makes every later line differ. A line that
  // one side lacks shows as empty.
  for (size_t k = 0; k < std::max(want.size(), got.size()); k++) {
    std::string a = k < want.size() ? want[k] : "", b = k < got.size() ? got[k] : "";
    if (a == b) continue;
    difference += "line " + std::to_string(k + 1) + "\n- " + Decoded(a, sheet) + "\n+ " +
                  Decoded(b, sheet) + "\n";
  }
  ADD_FAILURE() << name << " differs from its golden file:\n" << difference;
}

class GoldenTest : public SheetTest {
 protected:
  std::string Sheet(Character* c) {
    std::string text;
    // Every line gets CR LF, the last one too.
    for (const std::string& line : Collect(c)) text += line + "\r\n";
    return text;
  }
  std::string Export(Character* c) {
    FILE* file = tmpfile();
    EXPECT_NE(file, nullptr);
    // The export block is written to an unnamed temporary file and read back whole, its length
    // taken from ftell before rewinding.
    ShowCharacter(c, 1, 1, file, nullptr);
    std::string bytes(size_t(ftell(file)), '\0');
    rewind(file);
    EXPECT_EQ(fread(bytes.data(), 1, bytes.size(), file), bytes.size());
    fclose(file);
    return bytes;
  }
};

TEST_F(GoldenTest, SheetsAndExportBlocksMatchTheirStoredBytes) {
  for (const GoldenCharacter& golden : GOLDEN_CHARACTERS) {
    // Failures inside this pass name the character.
    SCOPED_TRACE(golden.name);
    CharacterPtr c = NewCharacter();
    // Each character starts fresh and is filled by its own function.
    golden.fill(c.get());
    const std::string sheet = Sheet(c.get()), block = Export(c.get());
    ExpectGolden(std::string(golden.name) + ".sheet", sheet, true);
    ExpectGolden(std::string(golden.name) + ".exp", block, false);
    EXPECT_EQ(block.substr(0, 16), "STARTCHARACTER\r\n");
    // "STARTCHARACTER" is 14 letters, so its CR sits at 14 and the first LF at 15.
    EXPECT_EQ(block.find("\n", 0), 15u);
    // The search starts at 1, so at-1 is never before the block. The first LF without a CR stops
    // the whole test.
    for (size_t at = 0; (at = block.find('\n', at + 1)) != std::string::npos;)
      ASSERT_EQ(block[at - 1], '\r') << "every line ends in CR LF";
    if (c->FamiliarChar) {
      // A familiar's block sits inside its owner's, wrapped by its own start and end keys.
      EXPECT_NE(block.find("STARTFAMILIAR\r\nSTARTCHARACTER\r\n"), std::string::npos);
      EXPECT_NE(block.find("ENDCHARACTER\r\nENDFAMILIAR\r\n"), std::string::npos);
    }
    // The frame is not checked for a character that is only treasure.
    if (c->TreasureOnly) continue;
    std::string frame = "\xE2\x94\x8C";  // the corners, lines and tees of the frame
    // 118 pieces between the two corners make 120 columns, with tees at columns 39 and 79.
    for (int k = 1; k < 119; k++) frame += k == 39 || k == 79 ? "\xE2\x94\xAC" : "\xE2\x94\x80";
    frame += "\xE2\x94\x90";
    // Only the first 120 bytes of the first line are compared with the frame.
    EXPECT_EQ(Decoded(Lines(sheet)[0].substr(0, 120), true), frame);
  }
}

// The keys of a block: its lines of capital letters up to an equals sign or the line end.
std::set<std::string> Keys(const std::string& block) {
  std::set<std::string> keys;
  for (std::string line : Lines(block)) {
    // The CR that getline leaves is dropped before the test.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    size_t end = line.find('=');
    // A key is a line whose first character that is not a capital is its '=', or that has no such
    // character. So "SPEED=9.000000" gives SPEED and "STARTCHARACTER" gives itself. A line like
    // "AB2=1" is skipped, since the digit comes before '='.
    bool key = !line.empty() && line.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZ", 0) ==
                                    (end == std::string::npos ? std::string::npos : end);
    if (key) keys.insert(line.substr(0, end));
  }
  return keys;
}

TEST_F(GoldenTest, EveryKeyAppearsForACharacterWithItsFeature) {
  // The keys of all golden characters and of the monster below are gathered into one set.
  std::set<std::string> keys;
  for (const GoldenCharacter& golden : GOLDEN_CHARACTERS) {
    CharacterPtr c = NewCharacter();
    golden.fill(c.get());
    std::set<std::string> some = Keys(Export(c.get()));
    keys.insert(some.begin(), some.end());
  }
  // A monk-like monster with natural attacks, an epic save bonus and every kind of companion.
  CharacterPtr monster = NewCharacter();
  MakeMonster(monster.get(), FIXTURE_RED_DRAGON, {});
  AddNaturalAttack(monster.get(), "Biss", 0, 5, 1, 0);
  monster->Unarmed1 = 1, monster->Unarmed2 = 6;
  monster->EpicSave = 2;
  monster->FamiliarChar = NewCharacter().release();
  monster->MountChar = NewCharacter().release();
  monster->ServantChar = NewCharacter().release();
  // The count matches the one-element array allocated next, and that entry is reset before the
  // export.
  monster->CompanionCount = 1;
  monster->Companions = new Character[1];
  ResetCharacter(&monster->Companions[0]);
  std::set<std::string> some = Keys(Export(monster.get()));
  keys.insert(some.begin(), some.end());
  const std::set<std::string> all = {"STARTCHARACTER",
                                     "TYPE",
                                     "MONSTER",
                                     "SIZE",
                                     "RACE",
                                     "TEMPLATE",
                                     "TW",
                                     "CR",
                                     "SPELLFAILURE",
                                     "CLASS",
                                     "SPECIALIZED",
                                     "FORBIDDEN",
                                     "DOMAIN",
                                     "ATTRIBUTE",
                                     "TP",
                                     "GA",
                                     "BREAKSR",
                                     "SPEED",
                                     "SR",
                                     "ATTACKS",
                                     "ATTACKSOPP",
                                     "ARMORMALUS",
                                     "INITIATIVE",
                                     "ATTACKSMONK",
                                     "MONKDAMAGE",
                                     "GAMELEE",
                                     "GARANGE",
                                     "RWREF",
                                     "RWWIL",
                                     "RWFORT",
                                     "EPICSAVE",
                                     "RK",
                                     "FEATCOUNT",
                                     "FEAT",
                                     "SKILLS",
                                     "SKILLPOINTS",
                                     "SKILL",
                                     "ATTACKTYPES",
                                     "MONSTERATTACK",
                                     "EQUIPSTART",
                                     "TREASURESTART",
                                     "EQUIPEFFECT",
                                     "EQUIPMATERIAL",
                                     "EQUIPMENT",
                                     "EQUIPWEAPON",
                                     "ATTACKSECOND",
                                     "MAXSTR",
                                     "EQUIPARMOR",
                                     "EQUIPARROWS",
                                     "EQUIPSHIELD",
                                     "NOSHIELD",
                                     "EQUIPDESC",
                                     "EQUIPEND",
                                     "MONEY",
                                     "PSIPOINTS",
                                     "PSIDISCIPLE",
                                     "PSIKNOWN",
                                     "PSI",
                                     "SPELLSKNOWN",
                                     "SPELL",
                                     "STARTCHARTEXT",
                                     "CHARTEXTEND",
                                     "STARTFAMILIAR",
                                     "ENDFAMILIAR",
                                     "STARTMOUNT",
                                     "ENDMOUNT",
                                     "STARTSERVANT",
                                     "ENDSERVANT",
                                     "STARTCOMPANION",
                                     "ENDCOMPANION",
                                     "ENDCHARACTER"};
  // The keys are checked both ways. Each listed key must appear for some character, and a key the
  // export writes but this list lacks fails as unknown, so a new key must be added here.
  for (const std::string& key : all) EXPECT_TRUE(keys.count(key)) << key;
  for (const std::string& key : keys) EXPECT_TRUE(all.count(key)) << "unknown key " << key;
}

}  // namespace
