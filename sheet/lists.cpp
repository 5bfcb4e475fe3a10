// The lists of the sheet's lower half: feats, skills, attack styles, natural attacks, items,
// money, spells, powers, domain spells and the text blocks. Every list writes its export lines
// where it writes its sheet lines, so that the block follows the sheet.
#include "sheet/lists.h"

#include <cstring>

#include "base/cp1252_literal.h"
#include "base/format.h"
#include "generator/generator.h"
#include "generator/rule_names.h"
#include "ruledb/looked_up_names.h"
#include "ruledb/lookup.h"
#include "ruledb/source.h"
#include "sheet/export.h"

namespace ZUV_RT {

namespace {

constexpr uint8_t COLOUR_TREASURE = 14;  // "Gold" of an item kept as treasure
constexpr uint8_t COLOUR_NO_SHIELD = 6;  // a weapon that cannot be used with the shield carried

// Feats, skills and attack styles: two entries a line, name and figures in their own panes.
constexpr int32_t LIST_BORDER_COLUMNS[] = {34, 59, 94};
constexpr Borders LIST_BORDERS = BordersAt(LIST_BORDER_COLUMNS);
constexpr int32_t PAIR_NAME[2] = {2, 62};
constexpr int32_t PAIR_PARAMETER[2] = {35, 95};
constexpr int32_t SKILL_NAME[2] = {1, 61};
constexpr int32_t SKILL_FIGURES[2] = {35, 95};
constexpr int32_t SKILL_HEADER[2] = {36, 96};

// Spells and powers: the level column, three entries a line, and the spells per day.
constexpr int32_t LEVEL_BORDER[] = {9};
constexpr int32_t PER_DAY_BORDER[] = {64};
constexpr int32_t LEVEL_PER_DAY_BORDERS[] = {9, 64};
constexpr int32_t ENTRY_BORDER_COLUMNS[] = {9, 44, 79};
constexpr int32_t ENTRY_RULE_BORDERS[] = {44, 79};
constexpr Borders ENTRY_BORDERS = BordersAt(ENTRY_BORDER_COLUMNS);
constexpr int32_t ENTRY_COLUMNS[] = {10, 45, 80};
constexpr int32_t ENTRIES_PER_LINE = 3;
constexpr int32_t LEVEL_TEXT = 10;
constexpr int32_t PER_DAY_TEXT = 65;
// A spell's DC starts from 10; a power's has no base.
constexpr int32_t SPELL_DC_BASE = 10;
// SpellType2 of a divine caster, whose spells take DivineDC instead of ArcaneDC.
constexpr int32_t DIVINE_CASTER = 2;

// Natural attacks: four kinds, and the count from which equal bonuses are written as a product.
constexpr int32_t NATURAL_KINDS = 4;
const char* const NATURAL_LABELS[NATURAL_KINDS] = {"Primär  : "_cp, "Sekundär: "_cp,
                                                   "Tertiär : "_cp, "Quartär : "_cp};
constexpr int32_t LISTED_ATTACKS_BELOW = 11;

// Items: their line starts at 1, the name takes columns 1 to 22; the wondrous item's text is
// filled to this width so that its value and "Gold" end at the right border.
constexpr int32_t ITEM_TEXT = 1;
constexpr int32_t ITEM_NAME_END = 22;
constexpr int32_t WONDROUS_TEXT_WIDTH = 106;
constexpr int32_t GOLD_LENGTH = 4;
// A wondrous item's "Eff:" follows a blank, its name and a blank.
constexpr int32_t WONDROUS_LABEL = ITEM_NAME_END + 2;
constexpr int32_t WONDROUS_LABEL_LENGTH = 4;
const char* const ITEM_LABELS[] = {"Dmg:", "Kritisch:", "Verz.:",  "Effeckte:", "Angriff:",
                                   "RK:",  "RK :",      "MaxDex:", "Malus:",    "Zauberpatzer:"};
constexpr int32_t TREASURE_DASHES = 53;
constexpr int32_t DESCRIPTION_TEXT = 34;
// The effects of a weapon, armour, shield or ammunition: the first line's piece from column
// 20, every further piece on a line of its own from column 34.
constexpr int32_t EFFECTS_FIRST_TEXT = 20;
constexpr int32_t EFFECTS_FIRST_WIDTH = 75;
constexpr int32_t EFFECTS_NEXT_TEXT = 34;
constexpr int32_t EFFECTS_NEXT_WIDTH = 61;
const char EFFECTS_CAPTION[] = "    Effeckte:";

constexpr int32_t DOUBLE_WEAPON = 2;  // eAttackType of a weapon with two ends
constexpr int32_t TWO_WEAPONS = 2;    // the attack style that uses the second weapon's text

// Text blocks: the paragraph dash, the text's columns and the dash of a broken line.
constexpr int32_t PARAGRAPH_DASH = 2;
constexpr int32_t BLOCK_TEXT = 5;
constexpr int32_t BLOCK_WIDTH = 106;
constexpr int32_t BREAK_DASH = BLOCK_TEXT + BLOCK_WIDTH;

// Items of this equipment record are empty slots and not shown.
RuleName NONE_ITEM = {names::None};

int32_t Character::*const MODIFIERS[ATTRIBUTE_COUNT] = {&Character::MST, &Character::MGE,
                                                        &Character::MKO, &Character::MIN,
                                                        &Character::MWE, &Character::MCH};

// The name of a record, or the empty text for an index outside the list.
template <typename R>
const char* NameOf(const R* records, int32_t count, int32_t index) {
  return index >= 0 && index < count ? records[index].Name.Text() : "";
}

void Separator(SheetPage* page, Borders above, Borders below) {
  Rule(page, 0, above, below);
  EmitLine(page);
}

void CaptionLine(SheetPage* page, int32_t column, const char* caption) {
  TextLine(page, NO_BORDERS);
  Place(page, column, COLOUR_LABEL, "%s", caption);
  EmitLine(page);
}

// --- Feats and skills ---

// The feat's parameter as the sheet shows it: ":Alle", nothing, or ':' and the name that the
// feat's Dep kind selects. A Dep kind without a list of names shows nothing.
void FeatParameter(const Character* c, int32_t slot, char* text, size_t size) {
  int32_t parameter = c->FeatParams[slot];
  const Source& s = TheSource;
  const char* name = nullptr;
  if (parameter == PARAM_ALL) {
    FormatText(text, size, ":Alle");
    return;
  }
  switch (s.Feats[c->Feats[slot]].Dep) {
    case DEP_WEAPON:
      name = NameOf(s.Equipment, s.EquipmentCount, parameter);
      break;
    case DEP_SCHOOL:
      name = NameOf(s.Schools, s.SchoolsCount, parameter);
      break;
    case DEP_SKILL:
      name = NameOf(s.Skills, s.SkillsCount, parameter);
      break;
    case DEP_DISCIPLINE:
      name =
          parameter >= 0 && parameter < ATTRIBUTE_COUNT ? s.AttributeNames[parameter].Text() : "";
      break;
  }
  if (!name || !*name)
    text[0] = 0;
  else
    FormatText(text, size, ":%s", name);
}

void FeatLines(SheetPage* page, const Character* c) {
  Separator(page, NO_BORDERS, LIST_BORDERS);
  int32_t placed = 0;
  for (int32_t mark = 0; mark <= 1; mark++) {
    uint8_t colour = mark ? COLOUR_VALUE : COLOUR_CELL;
    for (int32_t slot = 0; slot < c->FeatCount; slot++) {
      if (c->FeatMarks[slot] != mark) continue;
      const char* name = TheSource.Feats[c->Feats[slot]].Name.Text();
      char parameter[SHEET_LINE_SIZE];
      FeatParameter(c, slot, parameter, sizeof(parameter));
      int32_t side = placed++ % 2;
      if (side == 0) TextLine(page, LIST_BORDERS);
      Place(page, PAIR_NAME[side], colour, "%s%s", mark ? "! " : "  ", name);
      Place(page, PAIR_PARAMETER[side], colour, "%s", parameter);
      if (side == 1) EmitLine(page);
      ExportText(page->exportFile, "FEAT=%d,%d,%s,%s\n", slot, mark, name, parameter);
    }
  }
  if (placed % 2) EmitLine(page);
  Separator(page, LIST_BORDERS, NO_BORDERS);
}

void SkillLines(SheetPage* page, const Character* c) {
  Separator(page, NO_BORDERS, LIST_BORDERS);
  TextLine(page, LIST_BORDERS);
  for (int32_t column : SKILL_HEADER)
    Place(page, column, COLOUR_LABEL, "%s = %s +%2s +%2s -%2s", "Lvl", "Rnk", "B", "A", "M");
  EmitLine(page);
  for (int32_t slot = 0; slot < c->SkillCount; slot++) {
    const SkillSource& skill = TheSource.Skills[c->Skills[slot]];
    int32_t modifier = AttributeModifier(c, skill.Attr);
    int32_t side = slot % 2;
    if (side == 0) TextLine(page, LIST_BORDERS);
    Place(page, SKILL_NAME[side], COLOUR_VALUE, "%30s:", skill.Name.Text());
    Place(page, SKILL_FIGURES[side], COLOUR_VALUE, " %3d =%2d.%d +%2d +%2d -%2d",
          c->SkillTotal[slot], c->SkillRanks[slot], c->SkillHalf[slot], c->SkillSynergy[slot],
          modifier, -c->SkillMalus[slot]);
    if (side == 1 || slot == c->SkillCount - 1) EmitLine(page);
    ExportText(page->exportFile, "SKILL=%d,%s,%d,%d.%d,%d,%d,%d\n", slot, skill.Name.Text(),
               c->SkillTotal[slot], c->SkillRanks[slot], c->SkillHalf[slot], c->SkillSynergy[slot],
               modifier, -c->SkillMalus[slot]);
  }
  Separator(page, LIST_BORDERS, LIST_BORDERS);
}

void AttackStyleLine(SheetPage* page, const Character* c) {
  TextLine(page, LIST_BORDERS);
  Place(page, 1, COLOUR_LABEL, "%s", "Primärer Angriff:"_cp);
  char name[ATTACK_STYLE_NAME_SIZE];
  Place(page, 35, COLOUR_VALUE, "%s", AttackStyleName(c->AttackStyle, name));
  Place(page, 60, COLOUR_LABEL, "%s", "Sekundärer Angriff:"_cp);
  Place(page, 95, COLOUR_VALUE, "%s", AttackStyleName(c->AttackStyle2, name));
  EmitLine(page);
  Separator(page, LIST_BORDERS, NO_BORDERS);
  ExportText(page->exportFile, "ATTACKTYPES=%d,%d\n", c->AttackStyle, c->AttackStyle2);
}

// --- Natural attacks ---

// Many equal bonuses are written as their count times the bonus.
bool AttacksAsProduct(const Character* c, int32_t k) {
  return c->NatNumber[k] >= LISTED_ATTACKS_BELOW && c->NatAttRed[k] == 0;
}

// The attack's bonuses joined by the separator, each after the prefix, cut at the buffer's end.
void NaturalBonuses(const Character* c, int32_t k, const char* prefix, const char* separator,
                    char* text, size_t size) {
  if (AttacksAsProduct(c, k)) {
    FormatText(text, size, "%s%d * %d", prefix, c->NatNumber[k], c->NatAttack[k]);
    return;
  }
  size_t used = 0;
  text[0] = 0;
  for (int32_t n = 0; n < c->NatNumber[k] && used < size; n++) {
    int written = FormatText(text + used, size - used, "%s%s%d", n ? separator : "", prefix,
                           c->NatAttack[k] - n * c->NatAttRed[k]);
    used += size_t(written);
  }
}

void NaturalAttackLine(SheetPage* page, const Character* c, int32_t k) {
  const char* label = NATURAL_LABELS[c->NatKind[k]];
  TextLine(page, NO_BORDERS);
  int32_t at = Place(page, 2, COLOUR_LABEL, "%s", label);
  at = Place(page, at, COLOUR_VALUE, "%20s      ", c->NatName[k].Text());
  at = Place(page, at, COLOUR_LABEL, "Schaden:");
  at = Place(page, at, COLOUR_VALUE, " %2dW%2d + %2d ", c->NatDice[k], c->NatDie[k],
             c->NatDmgBonus[k]);
  at = Place(page, at, COLOUR_LABEL, "Angriffsbonus:");
  char bonuses[SHEET_LINE_SIZE];
  NaturalBonuses(c, k, "", "/", bonuses, sizeof(bonuses));
  Place(page, at, COLOUR_VALUE, " %s", bonuses);
  EmitLine(page);
  if (!page->exportFile) return;
  ExportText(page->exportFile, "MONSTERATTACK=%d,%s,\"%s\",%d,%d,%d", k, label,
             c->NatName[k].Text(), c->NatDice[k], c->NatDie[k], c->NatDmgBonus[k]);
  // Every bonus in the export, however many: one at a time.
  if (AttacksAsProduct(c, k)) {
    ExportText(page->exportFile, ",%d * %d", c->NatNumber[k], c->NatAttack[k]);
  } else {
    for (int32_t n = 0; n < c->NatNumber[k]; n++)
      ExportText(page->exportFile, "%s,%d", n ? ":" : "", c->NatAttack[k] - n * c->NatAttRed[k]);
  }
  ExportText(page->exportFile, "\n");
}

void NaturalAttacks(SheetPage* page, const Character* c) {
  for (int32_t kind = 0; kind < NATURAL_KINDS; kind++)
    for (int32_t k = 0; k < c->NatCount; k++)
      if (c->NatKind[k] == kind) NaturalAttackLine(page, c, k);
}

// --- Items ---

char Marker(const EquipSlot* item) {
  if (item->Adamantine == 1) return 'A';
  if (item->Mithril == 1) return 'M';
  if (item->Mercury == 1) return 'Q';
  if (item->Masterwork == 1) return '!';
  return ' ';
}

int32_t ThreatStart(const EquipSlot* item) {
  return (item->Critical - 21) * item->Critical2 - item->CriticalBonus + 21;
}

bool CarriesArmsLikeThis(int32_t type) {
  return type == EQUIP_WEAPON || type == EQUIP_ARMOUR || type == EQUIP_SHIELD ||
         type == EQUIP_AMMUNITION;
}

// A weapon that cannot be used together with the shield the character carries.
bool UnusableWithShield(const Character* c, const EquipSlot* item) {
  return item->EquipType == EQUIP_WEAPON && !item->WithShield && c->ACShield >= 1;
}

const char* EffectName(const EquipSlot* item, int32_t k) {
  return NameOf(TheSource.Effects, TheSource.EffectsCount, item->Effects[k]);
}

// Appends " name" and "(parameter)" of every effect.
template <typename Text>
void AppendEffects(Text* text, const EquipSlot* item) {
  for (int32_t k = 0; k < item->EffectCount; k++) {
    text->Append(" ");
    text->Append(EffectName(item, k));
    if (!item->EffectParam[k].Length()) continue;
    text->Append("(");
    text->Append(item->EffectParam[k].Text());
    text->Append(")");
  }
}

// A wondrous item's line, built in place and copied into its text once. It is cut at its
// buffer's end, which lies well past the sheet's width: nothing cut would ever show.
struct ItemLine {
  char text[SHEET_LINE_SIZE * 2];
  int32_t length;

  void Append(const char* more) {
    size_t n = strnlen(more, sizeof(text) - 1 - size_t(length));
    memcpy(text + length, more, n);
    length += int32_t(n);
    text[length] = 0;
  }
  void PadTo(int32_t width) {
    int32_t end = width < int32_t(sizeof(text)) - 1 ? width : int32_t(sizeof(text)) - 1;
    if (length >= end) return;
    memset(text + length, ' ', size_t(end - length));
    length = end;
    text[length] = 0;
  }
};

// The item line's text by its type, from the marker to "Gold".
void ItemText(const EquipSlot* item, String* text) {
  char line[SHEET_LINE_SIZE * 2];
  const char* name = NameOf(TheSource.Equipment, TheSource.EquipmentCount, item->Item);
  char marker = Marker(item);
  switch (item->EquipType) {
    case EQUIP_WEAPON: {
      char tail[SHEET_LINE_SIZE];
      if (item->eAttackType == DOUBLE_WEAPON)
        FormatText(tail, sizeof(tail), " / %3d   ", item->AttackTotal - item->eAttackBonusA);
      else if (item->MaxStr)
        FormatText(tail, sizeof(tail), " (Str: %d)", item->MaxStr);
      else
        FormatText(tail, sizeof(tail), "%9s", "");
      FormatText(line, sizeof(line),
               "%c%21s Dmg:%2dW%2d + %2d Kritisch: %2d-20 / %dx Verz.: +%2d Effeckte: %d(%d) "
               "Angriff: %3d%s%7d Gold",
               marker, name, item->Damage1, item->Damage2, item->DamageTotal, ThreatStart(item),
               item->Critical1, item->Enhencement, item->EffectCount, item->PointsUsed,
               item->AttackTotal, tail, item->Value);
      break;
    }
    case EQUIP_ARMOUR:
      FormatText(line, sizeof(line),
               "%c %20s RK:  %2d   MaxDex: %4d  Malus: %d    Verz.: +%2d Effeckte: %d(%d) "
               "Zauberpatzer: %3d     %6d Gold",
               marker, name, item->EqAC, item->EqMaxDex, item->MalusTotal, item->Enhencement,
               item->EffectCount, item->PointsUsed, item->eSpellFailure, item->Value);
      break;
    case EQUIP_SHIELD:
      FormatText(line, sizeof(line),
               "%c %20s RK :%2d                  Malus: %d    Verz.: +%2d Effeckte: %d(%d) "
               "Zauberpatzer: %3d     %6d Gold",
               marker, name, item->EqAC, item->MalusTotal, item->Enhencement, item->EffectCount,
               item->PointsUsed, item->eSpellFailure, item->Value);
      break;
    case EQUIP_AMMUNITION:
      FormatText(line, sizeof(line),
               " %21s                                     Verz.: +%2d Effeckte: %d(%d)        "
               "               %6d Gold",
               name, item->Enhencement, item->EffectCount, item->PointsUsed, item->Value);
      break;
    default: {
      ItemLine wondrous;
      FormatText(wondrous.text, sizeof(wondrous.text), " %21s Eff: %d   ", name, item->EffectCount);
      wondrous.length = int32_t(strlen(wondrous.text));
      wondrous.Append(item->Description.Text());
      AppendEffects(&wondrous, item);
      wondrous.PadTo(WONDROUS_TEXT_WIDTH);
      FormatText(line, sizeof(line), " %6d Gold", item->Value);
      wondrous.Append(line);
      text->Assign(wondrous.text);
      return;
    }
  }
  text->Assign(line);
}

// Labels 12, figures 9, the name in its colour, "Gold" by whether the item is kept as treasure.
void ColourItemLine(SheetPage* page, const Character* c, const EquipSlot* item, int32_t length) {
  int32_t end = ITEM_TEXT + length < SHEET_WIDTH - 1 ? ITEM_TEXT + length : SHEET_WIDTH - 1;
  if (end <= WONDROUS_LABEL + WONDROUS_LABEL_LENGTH) return;  // a line cut short: no figures
  memset(page->colours + ITEM_NAME_END + 1, COLOUR_CELL, size_t(end - ITEM_NAME_END - 1));
  uint8_t name = UnusableWithShield(c, item) ? COLOUR_NO_SHIELD : COLOUR_CELL;
  memset(page->colours + ITEM_TEXT, name, size_t(ITEM_NAME_END + 1 - ITEM_TEXT));
  if (!CarriesArmsLikeThis(item->EquipType)) {
    // The wondrous item's text after its label may hold any word.
    memset(page->colours + WONDROUS_LABEL, COLOUR_LABEL, WONDROUS_LABEL_LENGTH);
  } else {
    for (const char* label : ITEM_LABELS) {
      size_t n = strlen(label);
      // The first letter sorts out nearly every column before the whole label is compared.
      for (int32_t k = ITEM_NAME_END + 1; k + int32_t(n) <= end; k++)
        if (page->line[k] == label[0] && memcmp(page->line + k, label, n) == 0)
          memset(page->colours + k, COLOUR_LABEL, n);
    }
  }
  int32_t gold = ITEM_TEXT + length - GOLD_LENGTH;
  for (int32_t k = gold; k < gold + GOLD_LENGTH && k <= LAST_TEXT_COLUMN; k++)
    page->colours[k] = item->Treasure ? COLOUR_TREASURE : COLOUR_LABEL;
}

// Dashes in the label colour; returns the column after them.
int32_t Dashes(SheetPage* page, int32_t column, int32_t count) {
  memset(page->line + column, '-', size_t(count));
  memset(page->colours + column, COLOUR_LABEL, size_t(count));
  return column + count;
}

void TreasureDivider(SheetPage* page) {
  TextLine(page, NO_BORDERS);
  int32_t at = Place(page, Dashes(page, 2, TREASURE_DASHES) + 1, COLOUR_LABEL, "Treasure");
  Dashes(page, at + 1, TREASURE_DASHES);
  EmitLine(page);
}

// The effects text cut into the first line's piece and the further lines' pieces.
void EffectLines(SheetPage* page, const EquipSlot* item) {
  String text(EFFECTS_CAPTION);
  AppendEffects(&text, item);
  int32_t caption = int32_t(strlen(EFFECTS_CAPTION));
  for (int32_t from = 0; from < text.Length();) {
    int32_t column = from ? EFFECTS_NEXT_TEXT : EFFECTS_FIRST_TEXT;
    int32_t width = from ? EFFECTS_NEXT_WIDTH : EFFECTS_FIRST_WIDTH;
    if (width > text.Length() - from) width = text.Length() - from;
    TextLine(page, NO_BORDERS);
    for (int32_t k = 0; k < width; k++) {
      int32_t index = from + k;
      uint8_t colour =
          index < caption ? (text.Text()[index] == ' ' ? COLOUR_FRAME : COLOUR_LABEL) : COLOUR_CELL;
      PlaceChar(page, column + k, colour, text.Text()[index]);
    }
    EmitLine(page);
    from += width;
  }
}

void ExportItem(FILE* file, const Character* c, const EquipSlot* item, int32_t slot) {
  ExportText(file, "%s=%d\n", slot < c->OwnItemCount ? "EQUIPSTART" : "TREASURESTART", slot);
  for (int32_t k = 0; k < item->EffectCount; k++)
    ExportText(file, "EQUIPEFFECT=%d,%d,%s,%s\n", slot, k, EffectName(item, k),
               item->EffectParam[k].Text());
  ExportText(file, "EQUIPMATERIAL=%d\n",
             item->Masterwork + 2 * item->Mithril + 4 * item->Adamantine + 8 * item->Mercury);
  ExportText(file, "EQUIPMENT=%d,%s,%d,%d\n", item->EquipType,
             NameOf(TheSource.Equipment, TheSource.EquipmentCount, item->Item), item->Value,
             item->Treasure);
  switch (item->EquipType) {
    case EQUIP_WEAPON:
      ExportText(file, "EQUIPWEAPON=%d,%d,%d,%d,%d,%d,%d,%d,%d\n", item->Damage1, item->Damage2,
                 item->DamageTotal, ThreatStart(item), item->Critical1, item->Enhencement,
                 item->EffectCount, item->PointsUsed, item->AttackTotal);
      if (item->eAttackType == DOUBLE_WEAPON)
        ExportText(file, "ATTACKSECOND=%d\n", item->AttackTotal - item->eAttackBonusA);
      else if (item->MaxStr)
        ExportText(file, "MAXSTR=%d\n", item->MaxStr);
      if (SingleWeaponAttack(c, item) != NO_SINGLE_ATTACK)
        ExportText(file, "ATTACKALONE=%d\n", SingleWeaponAttack(c, item));
      break;
    case EQUIP_ARMOUR:
      ExportText(file, "EQUIPARMOR=%d,%d,%d,%d,%d,%d,%d\n", item->EqAC, item->EqMaxDex,
                 item->MalusTotal, item->Enhencement, item->EffectCount, item->PointsUsed,
                 item->eSpellFailure);
      break;
    case EQUIP_AMMUNITION:
      ExportText(file, "EQUIPARROWS=%d,%d,%d\n", item->Enhencement, item->EffectCount,
                 item->PointsUsed);
      break;
    case EQUIP_SHIELD:
      ExportText(file, "EQUIPSHIELD=%d,%d,%d,%d,%d,%d\n", item->EqAC, item->MalusTotal,
                 item->Enhencement, item->EffectCount, item->PointsUsed, item->eSpellFailure);
      break;
  }
  if (UnusableWithShield(c, item)) ExportText(file, "NOSHIELD=1\n");
  if (item->Description.Length()) ExportText(file, "EQUIPDESC=%s\n", item->Description.Text());
  ExportText(file, "EQUIPEND\n");
}

void ItemLines(SheetPage* page, const Character* c, const EquipSlot* item) {
  String text;
  ItemText(item, &text);
  TextLine(page, NO_BORDERS);
  Place(page, ITEM_TEXT, COLOUR_CELL, "%s", text.Text());
  ColourItemLine(page, c, item, text.Length());
  EmitLine(page);
  if (!CarriesArmsLikeThis(item->EquipType)) return;
  int32_t alone = SingleWeaponAttack(c, item);
  if (alone != NO_SINGLE_ATTACK) {
    TextLine(page, NO_BORDERS);
    Labelled(page, DESCRIPTION_TEXT, "Allein geführt: Angriff"_cp, COLOUR_CELL, "%d", alone);
    EmitLine(page);
  }
  if (item->EffectCount > 0) EffectLines(page, item);
  if (!item->Description.Length()) return;
  TextLine(page, NO_BORDERS);
  Place(page, DESCRIPTION_TEXT, COLOUR_CELL, "%s", item->Description.Text());
  EmitLine(page);
}

// --- Spells and powers ---

bool ListsSpells(const Character* c, int32_t slot) {
  for (int32_t level = 0; level <= 1; level++)
    if (c->SpellsKnown[slot][level] > 0 || c->SpellsPerDay[slot][level] > 0) return true;
  return false;
}

// Chosen entries of a level, never more than a level holds.
int32_t ChosenCount(const Character* c, int32_t slot, int32_t level) {
  int32_t n = c->SpellsChosenCount[slot][level];
  return n < 0 ? 0 : n > MAX_CHOSEN_SPELLS ? MAX_CHOSEN_SPELLS : n;
}

// Starts an entry line when the entry is the first of one, and writes the line when the entry
// is its last or the last of all.
void EntryStart(SheetPage* page, int32_t k) {
  if (k % ENTRIES_PER_LINE == 0) TextLine(page, ENTRY_BORDERS);
}
void EntryEnd(SheetPage* page, int32_t k, int32_t count) {
  if (k % ENTRIES_PER_LINE == ENTRIES_PER_LINE - 1 || k == count - 1) EmitLine(page);
}

// The level line's rule: a vertical line at 0, blanks up to the level column, then a rule.
void LevelRule(SheetPage* page, Borders above) {
  TextLine(page, NO_BORDERS);
  Rule(page, LEVEL_BORDER[0], above, BordersAt(ENTRY_RULE_BORDERS));
  EmitLine(page);
}

// A caption and its number, the caption in the label colour.
void Caption(SheetPage* page, int32_t column, const char* caption, int32_t number,
             uint8_t numberColour) {
  int32_t at = Place(page, column, COLOUR_LABEL, "%s ", caption);
  Place(page, at, numberColour, "%d", number);
}

// A level's line: its borders, "Lvl" and the known entries.
void LevelLine(SheetPage* page, Borders borders, int32_t level, const char* known, int32_t count) {
  TextLine(page, borders);
  Caption(page, 1, "Lvl", level, COLOUR_CELL);
  Caption(page, LEVEL_TEXT, known, count, COLOUR_CELL);
}

int32_t PowerDC(const Character* c, int32_t attribute, int32_t level) {
  int32_t discipline = attribute >= 0 && attribute < DISCIPLINES ? c->DisciplineDC[attribute] : 0;
  return AttributeModifier(c, attribute) + level + c->GeneralDC + c->PsiDC + discipline;
}

void PowerLevels(SheetPage* page, const Character* c, int32_t slot) {
  for (int32_t level = 0; level < SPELL_LEVELS; level++) {
    LevelLine(page, BordersAt(LEVEL_BORDER), level,
              "Bekannte Powers:", c->SpellsKnown[slot][level]);
    EmitLine(page);
    LevelRule(page, NO_BORDERS);
    int32_t count = ChosenCount(c, slot, level);
    ExportText(page->exportFile, "PSIKNOWN=%d,%d,%d\n", slot, level,
               c->SpellsChosenCount[slot][level]);
    for (int32_t k = 0; k < count; k++) {
      const PowerSource& power = TheSource.Powers[c->SpellsChosen[slot][level][k]];
      int32_t dc = PowerDC(c, power.Attribute, level);
      EntryStart(page, k);
      Place(page, ENTRY_COLUMNS[k % ENTRIES_PER_LINE], COLOUR_VALUE, " %s (%s / %d)",
            power.Name.Text(), AttributeShortName(power.Attribute), dc);
      EntryEnd(page, k, count);
      ExportText(page->exportFile, "PSI=%d,%d,%d,%d,%d,%s\n", slot, k, level, dc, power.Attribute,
                 power.Name.Text());
    }
    if (level + 1 >= SPELL_LEVELS || c->SpellsKnown[slot][level + 1] < 1) return;
    Separator(page, ENTRY_BORDERS, BordersAt(LEVEL_BORDER));
  }
}

bool LevelHasSpells(const Character* c, int32_t slot, int32_t level) {
  return level < SPELL_LEVELS &&
         (c->SpellsKnown[slot][level] > 0 || c->SpellsPerDay[slot][level] > 0);
}

void SpellLevels(SheetPage* page, const Character* c, int32_t slot) {
  const CharSource& cls = TheSource.Chars[c->Classes[slot]];
  int32_t schoolOffset = cls.SpellType2 == DIVINE_CASTER ? c->DivineDC : c->ArcaneDC;
  int32_t base = SPELL_DC_BASE + AttributeModifier(c, cls.SpellAttr) + c->GeneralDC + schoolOffset;
  for (int32_t level = 0; level < SPELL_LEVELS; level++) {
    if (level == 0 && c->SpellsChosenCount[slot][0] == -1) continue;
    if (!LevelHasSpells(c, slot, level)) return;
    LevelLine(page, BordersAt(LEVEL_PER_DAY_BORDERS), level,
              "Bekannte Zauber:", c->SpellsKnown[slot][level]);
    Caption(page, PER_DAY_TEXT, "Zauber pro Tag:", c->SpellsPerDay[slot][level],
            cls.SpontanCast ? COLOUR_VALUE : COLOUR_CELL);
    EmitLine(page);
    LevelRule(page, BordersAt(PER_DAY_BORDER));
    ExportText(page->exportFile, "SPELLSKNOWN=%d,%d,%d,%d\n", slot, level,
               c->SpellsKnown[slot][level], c->SpellsPerDay[slot][level]);
    int32_t count = ChosenCount(c, slot, level);
    for (int32_t k = 0; k < count; k++) {
      const SpellSource& spell = TheSource.Spells[c->SpellsChosen[slot][level][k]];
      int32_t school =
          spell.Schule >= 0 && spell.Schule < SCHOOL_SLOTS ? c->SchoolDC[spell.Schule] : 0;
      int32_t dc = base + level + school;
      EntryStart(page, k);
      Place(page, ENTRY_COLUMNS[k % ENTRIES_PER_LINE], COLOUR_VALUE, " %s (%d)", spell.Name.Text(),
            dc);
      EntryEnd(page, k, count);
      ExportText(page->exportFile, "SPELL=%d,%d,%d,%s,%d\n", slot, k, level, spell.Name.Text(), dc);
    }
    if (LevelHasSpells(c, slot, level + 1))
      Separator(page, ENTRY_BORDERS, BordersAt(LEVEL_PER_DAY_BORDERS));
  }
}

void DomainSpellLines(SheetPage* page, const Character* c, int32_t slot) {
  int32_t count = c->DomainSpellCount < SPELL_LEVELS ? c->DomainSpellCount : SPELL_LEVELS;
  Separator(page, ENTRY_BORDERS, ENTRY_BORDERS);
  for (int32_t k = 0; k < count; k++) {
    const char* name = NameOf(TheSource.Spells, TheSource.SpellsCount, c->DomainSpells[k]);
    EntryStart(page, k);
    if (k == 0) Place(page, 1, COLOUR_LABEL, "%s", "Domänen:"_cp);
    int32_t at = Place(page, ENTRY_COLUMNS[k % ENTRIES_PER_LINE], COLOUR_VALUE, " %s", name);
    Place(page, at, COLOUR_CELL, " (%d)", k + 1);
    EntryEnd(page, k, count);
    ExportText(page->exportFile, "SPELL=%d,%d,-1,%s,%d\n", slot, k, name, k + 1);
  }
}

void ClassSpellHeader(SheetPage* page, const Character* c, int32_t slot) {
  const CharSource& cls = TheSource.Chars[c->Classes[slot]];
  TextLine(page, NO_BORDERS);
  int32_t at = Place(page, 1, COLOUR_VALUE, "%s (%d)", cls.Name.Text(), c->CasterLevels[slot]);
  if (cls.SpellFailure)
    at = Place(page, at, COLOUR_CELL, " (Zauberpatzer: %3d)", c->SpellFailureTotal);
  if (cls.PowerType) {
    at = Place(page, at, COLOUR_CELL, "   PowerPoints: %3d", c->PowerPoints);
    ExportText(page->exportFile, "PSIPOINTS=%d\n", c->PowerPoints);
  }
  if (cls.PowerType && cls.PsiDisc) {
    Place(page, at, COLOUR_CELL, "   MainDisciple: %s", AttributeShortName(c->Discipline));
    ExportText(page->exportFile, "PSIDISCIPLE=%d\n", c->Discipline);
  }
  EmitLine(page);
  if (cls.PowerType)
    Separator(page, NO_BORDERS, BordersAt(LEVEL_BORDER));
  else
    Separator(page, NO_BORDERS, BordersAt(LEVEL_PER_DAY_BORDERS));
}

void SpellLines(SheetPage* page, const Character* c) {
  Separator(page, NO_BORDERS, NO_BORDERS);
  CaptionLine(page, 1, "Zauber / Powers:");
  Separator(page, NO_BORDERS, NO_BORDERS);
  for (int32_t slot = 0; slot < c->ClassCount; slot++) {
    if (!ListsSpells(c, slot)) continue;
    ClassSpellHeader(page, c, slot);
    if (TheSource.Chars[c->Classes[slot]].PowerType)
      PowerLevels(page, c, slot);
    else
      SpellLevels(page, c, slot);
    if (c->DomainSpellCount > 0) DomainSpellLines(page, c, slot);
    Separator(page, ENTRY_BORDERS, NO_BORDERS);
  }
}

// --- Text blocks ---

struct TextBlock {
  StringEx Character::*text;
  const char* caption;
};
const TextBlock TEXT_BLOCKS[] = {
    {&Character::Notes, "Anmerkungen:"},
    {&Character::PrimaryText, "Primäre Waffe:"_cp},
    {&Character::SecondaryText, "Sekundäre Waffe:"_cp},
    {&Character::SecondWeaponText, "2. Waffe:"},
};
constexpr int32_t NOTES_BLOCK = 0;
constexpr int32_t SECOND_WEAPON_BLOCK = 3;

bool ShowsBlock(const Character* c, int32_t block) {
  if (block == NOTES_BLOCK) return true;
  if (!(c->*TEXT_BLOCKS[block].text).Length()) return false;
  return block != SECOND_WEAPON_BLOCK || c->AttackStyle == TWO_WEAPONS ||
         c->AttackStyle2 == TWO_WEAPONS;
}

bool IsLineEnd(char ch) { return ch == '\n' || ch == '\r'; }

// A text line of the block; a paragraph's first line has its dash.
void BlockLine(SheetPage* page, bool paragraph) {
  TextLine(page, NO_BORDERS);
  if (paragraph) Place(page, PARAGRAPH_DASH, COLOUR_LABEL, "-");
}

// The text wrapped at the block's width: a full line breaks with a dash, a line end starts a
// paragraph after the line ends and blanks that follow it.
void WrappedText(SheetPage* page, const char* text) {
  BlockLine(page, true);
  int32_t used = 0;
  for (const char* p = text; *p; p++) {
    if (IsLineEnd(*p)) {
      EmitLine(page);
      while (IsLineEnd(p[1]) || p[1] == ' ') p++;
      BlockLine(page, true);
      used = 0;
      continue;
    }
    if (used == BLOCK_WIDTH) {
      Place(page, BREAK_DASH, COLOUR_LABEL, "-");
      EmitLine(page);
      BlockLine(page, false);
      used = 0;
    }
    PlaceChar(page, BLOCK_TEXT + used++, COLOUR_VALUE, *p);
  }
  if (used)
    EmitLine(page);
  else
    // The paragraph begun after the last line end is never written; nor may its dash's colour
    // reach the line that follows the block.
    memset(page->colours, COLOUR_FRAME, SHEET_COLOURS);
}

void TextBlocks(SheetPage* page, const Character* c) {
  bool first = true;
  for (int32_t block = 0; block < int32_t(sizeof(TEXT_BLOCKS) / sizeof(TextBlock)); block++) {
    if (!ShowsBlock(c, block)) continue;
    if (!first) Separator(page, NO_BORDERS, NO_BORDERS);
    first = false;
    const char* text = (c->*TEXT_BLOCKS[block].text).Text();
    CaptionLine(page, 2, TEXT_BLOCKS[block].caption);
    Separator(page, NO_BORDERS, NO_BORDERS);
    WrappedText(page, text);
    ExportText(page->exportFile, "STARTCHARTEXT=%d\n%s\nCHARTEXTEND\n", block, text);
  }
}

}  // namespace

int32_t AttributeModifier(const Character* c, int32_t attribute) {
  return attribute >= 0 && attribute < ATTRIBUTE_COUNT ? c->*MODIFIERS[attribute] : 0;
}

void FeatsToNaturalAttacks(SheetPage* page, const Character* c) {
  FILE* file = page->exportFile;
  TextLine(page, NO_BORDERS);
  Place(page, 1, COLOUR_LABEL, "Talente: %d", c->FeatCount);
  EmitLine(page);
  ExportText(file, "FEATCOUNT=%d\n", c->FeatCount);
  FeatLines(page, c);
  TextLine(page, NO_BORDERS);
  Place(page, 1, COLOUR_LABEL, "Fertigkeiten: %2d   Fertigkeitspunkte: %3d", c->SkillCount,
        c->SkillPoints);
  EmitLine(page);
  ExportText(file, "SKILLS=%d\nSKILLPOINTS=%d\n", c->SkillCount, c->SkillPoints);
  SkillLines(page, c);
  AttackStyleLine(page, c);
  CaptionLine(page, 1, "Ausrüstung:"_cp);
  Separator(page, NO_BORDERS, NO_BORDERS);
  NaturalAttacks(page, c);
}

void ItemsAndMoney(SheetPage* page, const Character* c) {
  bool dividerDrawn = false;
  for (int32_t slot = 0; slot < c->EquipCount; slot++) {
    const EquipSlot* item = &c->Equipment[slot];
    if (item->Item == NamedEquipment(&NONE_ITEM)) continue;
    // The divider goes before the first treasure shown, wherever the first treasure slot is.
    if (slot >= c->OwnItemCount && !dividerDrawn) {
      TreasureDivider(page);
      dividerDrawn = true;
    }
    ItemLines(page, c, item);
    ExportItem(page->exportFile, c, item, slot);
  }
  TextLine(page, NO_BORDERS);
  Place(page, 1, COLOUR_FRAME,
        "Wert: %8d, davon Geld: %8d, Endwert bei Verkauf: %8d, Treasure: %d (%d Geld)", c->Money,
        c->MoneyLeft, c->SaleValue, c->TreasureBudget, c->TreasureLeft);
  EmitLine(page);
  ExportText(page->exportFile, "MONEY=%d,%d,%d,%d,%d\n", c->Money, c->MoneyLeft, c->SaleValue,
             c->TreasureBudget, c->TreasureLeft);
}

void SpellsAndTexts(SheetPage* page, const Character* c) {
  SpellLines(page, c);
  TextBlocks(page, c);
}

}  // namespace ZUV_RT
