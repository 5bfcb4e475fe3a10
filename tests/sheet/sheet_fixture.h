// What the sheet tests share: a small rule database of names, characters filled by hand, a run
// of screen buffers, and the sheet's bytes read back from the collector or from a buffer.
#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "generator/character.h"
#include "platform/console.h"
#include "sheet/sheet.h"

// Indexes into the fixture's lists.
enum FixtureClass { FIGHTER, ROGUE, WIZARD, CLERIC, PSION };
enum FixtureRace { HUMAN, ELF, HIGH_ELF, AE_RACE };
enum FixtureSize { SMALL, MEDIUM, LARGE };
enum FixtureEquipment {
  NONE_ITEM,
  LONGSWORD,
  CHAIN_MAIL,
  DAGGER,
  HEAVY_SHIELD,
  ARROWS,
  RING,
  DOUBLE_SWORD,
  CROSSBOW
};
enum FixtureFeat { WEAPON_FOCUS, SPELL_FOCUS, SKILL_FOCUS, TOUGHNESS, IRON_WILL, ABILITY_FOCUS };
enum FixtureSkill { CLIMB, CONCENTRATION, KNOWLEDGE, HEAL };
enum FixtureSpell { MISSILE, SHIELD_SPELL, FIREBALL, LIGHT, BLESS, BURNING_HANDS, CURE, HASTE };
enum FixturePower { MIND_THRUST, FORCE_SCREEN, ENERGY_RAY, SKATE };
enum FixtureEffect { FLAMING, PROTECTION, RESISTANCE, KEEN };
constexpr int32_t FIXTURE_DRAGON_TYPE = 0;
constexpr int32_t FIXTURE_GOBLIN = 0;
constexpr int32_t FIXTURE_RED_DRAGON = 1;
constexpr int32_t FIXTURE_HALF_CELESTIAL = 1;
constexpr int32_t FIXTURE_DOMAINS = 3;  // Feuer, Krieg, Sonne

struct CharacterDeleter {
  void operator()(Character* c) const;
};
typedef std::unique_ptr<Character, CharacterDeleter> CharacterPtr;

// A character reset for creation, without a record or context, as a human of HG 1 with all
// figures zero.
CharacterPtr NewCharacter();
// Adds a class slot.
void AddClass(Character* c, int32_t cls, int32_t levels);
// Adds an item slot of the equipment record and type.
EquipSlot* AddItem(Character* c, int32_t item, int32_t type);
// Makes c a monster with the fixture's natural attacks named.
void MakeMonster(Character* c, int32_t monster, const std::vector<std::string>& attacks);

// The sheet's lines as the consistency check collects them (code page 1252, frame bytes as
// they are), each without its CR LF.
std::vector<std::string> SplitLines(const std::string& collected);

// The byte of a frame character drawn as ASCII: vertical lines '|', horizontal ones '-',
// corners, tees and crosses '+'; every other byte as it is.
std::string Readable(const std::string& line);

// A run of characters in the debug runtime: the standard buffer and one buffer per character,
// TempTables, the rule names; sheets drawn (not suppressed).
class SheetTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite();
  static void TearDownTestSuite();
  void SetUp() override;
  void TearDown() override;

  // The run has n characters, reset (Characters, CT), their buffers 1 to n cleared with their
  // headers, and TempTables.
  void StartRun(int32_t n);
  // ShowCharacter into the buffer as the consistency check's child; returns the collected lines.
  std::vector<std::string> Collect(Character* c, int32_t buffer = 1, int32_t noHeader = 1);
  // The bytes of a buffer's row (all 120 sheet columns), and the attribute of a cell.
  std::string RowBytes(int32_t buffer, int32_t row);
  uint8_t Attribute(int32_t buffer, int32_t column, int32_t row);

  std::vector<ConsoleHandle> handles;
};
