// The hand-filled characters of the sheet's lists.
#include "tests/sheet/sheet_characters.h"

#include "base/cp1252_literal.h"
#include "generator/generator.h"

// The figures are set directly, not computed, but each total agrees with its parts: melee 6 = BAB
// 3 + 3 + 1 - 1 for size, ranged 4 = 3 + 1 + 1 - 1, initiative 5 = 4 + 1, RWZaeh 8 = 3 + 2 + 2 +
// 1, AC 17 = 10 + 5 + 1 + 1 - 1 + 1. AddClass also raises Level by 3.
void FillFighterFigures(Character* c) {
  AddClass(c, FIGHTER, 3);
  c->CR = 3;
  c->ST = 16, c->MST = 3, c->GE = 12, c->MGE = 1, c->KO = 14, c->MKO = 2;
  c->IN = 10, c->WE = 8, c->MWE = -1, c->CH = 9, c->MCH = -1;
  c->HPTotal = 31, c->BAB = 3, c->BeatMR = 2, c->Range = 9.0f, c->SR = 12, c->AttacksTotal = 1;
  c->AttacksOpportunity = 1, c->ArmorMalusTotal = -5;
  c->Initiative = 5, c->Init = 4, c->InitDex = 1;
  c->MeleeAttack = 6, c->MeleeAttr = 3, c->MeleeOther = 1, c->SizeAttack = -1;
  c->RangedAttack = 4, c->RangedAttr = 1, c->RangedOther = 1;
  c->RWRef = 2, c->RWRefBase = 1, c->RWRefAttr = 1;
  c->RWWil = 0, c->RWWilBase = 1, c->RWWilAttr = -1;
  c->RWZaeh = 8, c->RWZaehBase = 3, c->RWZaehAttr = 2, c->RWZaehMage = 2, c->RWZaehRest = 1;
  c->ACTotal = 17, c->ACArmor = 5, c->ACShield = 1, c->ACDex = 1, c->ACSize = -1, c->AC = 1;
}

// The three parallel arrays share the index FeatCount, which is advanced only after all three are
// written, so parameter and mark stay aligned with their feat.
void AddFeatEntry(Character* c, int32_t feat, int32_t parameter, int32_t mark) {
  c->Feats[c->FeatCount] = feat;
  c->FeatParams[c->FeatCount] = parameter;
  c->FeatMarks[c->FeatCount] = mark;
  c->FeatCount++;
}

void AddSkillEntry(Character* c, int32_t skill, int32_t ranks, int32_t half, int32_t synergy,
                   int32_t malus, int32_t total) {
  // The post-increment yields the old count as the new slot's index and advances SkillCount in one
  // step.
  int32_t k = c->SkillCount++;
  c->Skills[k] = skill;
  c->SkillRanks[k] = ranks;
  c->SkillHalf[k] = half;
  c->SkillSynergy[k] = synergy;
  c->SkillMalus[k] = malus;
  c->SkillTotal[k] = total;
}

// The parameter is assigned even when empty, so every effect slot up to EffectCount has a defined
// text.
void AddEffect(EquipSlot* item, int32_t effect, const char* parameter) {
  item->Effects[item->EffectCount] = effect;
  item->EffectParam[item->EffectCount].Assign(parameter);
  item->EffectCount++;
}

void SetLevel(Character* c, int32_t slot, int32_t level, int32_t known, int32_t perDay,
              const std::vector<int32_t>& chosen) {
  c->SpellsKnown[slot][level] = known;
  c->SpellsPerDay[slot][level] = perDay;
  // The chosen count is taken from the vector's size; entries past it are left as they were.
  // FillCleric overwrites this count afterwards for one level.
  c->SpellsChosenCount[slot][level] = int32_t(chosen.size());
  for (size_t k = 0; k < chosen.size(); k++) c->SpellsChosen[slot][level][k] = chosen[k];
}

// Every attack added here gets 1 die of 6 plus 2 damage; FillMonster overrides the bite and the
// tail afterwards.
void AddNaturalAttack(Character* c, const char* name, int32_t kind, int32_t attack, int32_t number,
                      int32_t reduction) {
  int32_t k = c->NatCount++;
  c->NatName[k].Assign(name);
  c->NatKind[k] = kind;
  c->NatAttack[k] = attack;
  c->NatNumber[k] = number;
  c->NatAttRed[k] = reduction;
  c->NatDice[k] = 1;
  c->NatDie[k] = 6;
  c->NatDmgBonus[k] = 2;
}

namespace {

// Each weapon gets the same damage and critical figures and item type 0; callers change only what
// differs, as the dagger's Damage2 4 and Critical2 2.
EquipSlot* AddWeapon(Character* c, int32_t item, int32_t attack, int32_t value) {
  EquipSlot* weapon = AddItem(c, item, 0);
  weapon->Damage1 = 1, weapon->Damage2 = 8, weapon->DamageTotal = 3;
  weapon->Critical = 19, weapon->Critical1 = 2, weapon->Critical2 = 1;
  weapon->AttackTotal = attack;
  weapon->Value = value;
  return weapon;
}

// Two weapons (a longsword used with the shield, a dagger that is not), armour, a shield,
// arrows, and a ring and a double weapon kept as treasure; feats of both marks, skills, texts.
void FillFighter(Character* c) {
  FillFighterFigures(c);
  c->AttackStyle = 1, c->AttackStyle2 = 2;
  AddFeatEntry(c, WEAPON_FOCUS, LONGSWORD, 0);
  AddFeatEntry(c, TOUGHNESS, PARAM_NONE, 1);
  AddFeatEntry(c, SKILL_FOCUS, CLIMB, 0);
  AddFeatEntry(c, ABILITY_FOCUS, 0, 0);
  AddFeatEntry(c, IRON_WILL, 3, 1);
  // A second entry of the same feat with another parameter, so the list holds a duplicate feat.
  AddFeatEntry(c, WEAPON_FOCUS, PARAM_ALL, 0);
  AddSkillEntry(c, CLIMB, 8, 5, 2, -3, 8);
  AddSkillEntry(c, HEAL, 1, 0, 0, 0, 0);
  AddSkillEntry(c, KNOWLEDGE, 2, 0, 0, 0, 2);
  c->SkillPoints = 24;
  EquipSlot* sword = AddWeapon(c, LONGSWORD, 7, 2315);
  sword->WithShield = 1, sword->Masterwork = 1, sword->Enhencement = 1, sword->PointsUsed = 2;
  AddEffect(sword, FLAMING, "");
  AddEffect(sword, RESISTANCE, "Feuer");
  EquipSlot* dagger = AddWeapon(c, DAGGER, 5, 302);
  dagger->Damage2 = 4, dagger->Critical2 = 2, dagger->Mithril = 1, dagger->MaxStr = 2;
  EquipSlot* mail = AddItem(c, CHAIN_MAIL, 1);
  mail->EqAC = 5, mail->EqMaxDex = 2, mail->MalusTotal = -5, mail->eSpellFailure = 30;
  mail->Value = 150;
  mail->Description.Assign("Von Zwergen geschmiedet");
  EquipSlot* shield = AddItem(c, HEAVY_SHIELD, 2);
  shield->EqAC = 2, shield->MalusTotal = -2, shield->eSpellFailure = 15, shield->Value = 20;
  shield->Adamantine = 1;
  EquipSlot* arrows = AddItem(c, ARROWS, 11);
  arrows->Enhencement = 1, arrows->Value = 47;
  // Counting this empty slot, the first six items are the character's own; OwnItemCount is taken
  // here, so the ring and double weapon added next fall beyond it.
  AddItem(c, NONE_ITEM, 5);
  c->OwnItemCount = c->EquipCount;
  EquipSlot* ring = AddItem(c, RING, 7);
  ring->Treasure = 1, ring->Value = 2000;
  ring->Description.Assign("+1");
  AddEffect(ring, PROTECTION, "");
  EquipSlot* twin = AddWeapon(c, DOUBLE_SWORD, 6, 100);
  twin->eAttackType = 2, twin->eAttackBonusA = 4, twin->Treasure = 1, twin->Mercury = 1;
  // Money 4934 is the sum of all item values: 2315 + 302 + 150 + 20 + 47 from the own items plus
  // 2000 + 100 of treasure. SaleValue 2467 is half of it, and the 2100 of treasure uses the whole
  // budget, hence TreasureLeft 0.
  c->Money = 4934, c->MoneyLeft = 12, c->SaleValue = 2467, c->TreasureBudget = 2100;
  c->TreasureLeft = 0;
  // The notes hold an empty line and a line with leading spaces between CR LF breaks.
  c->Notes.Assign("Trinkt gern.\r\n\r\n  Hasst Orks.");
  c->PrimaryText.Assign("Langschwert, mit Schild");
  c->SecondWeaponText.Assign("Dolch in der linken Hand");
}

// A specialist in evocation with three forbidden schools and spells up to level 2.
void FillWizard(Character* c) {
  AddClass(c, WIZARD, 5);
  c->CasterLevels[0] = 5;
  c->Race = HIGH_ELF;
  c->IN = 17, c->MIN = 3;
  c->Specialist = 1, c->School = 4;
  // With School 4 the fixture's spell schools put SHIELD_SPELL (school 0) in a forbidden school,
  // although it is chosen below.
  c->Forbidden[0] = c->Forbidden[1] = c->Forbidden[6] = 1;
  c->SchoolDC[4] = 1, c->ArcaneDC = 1, c->GeneralDC = 0, c->SpellFailureTotal = 10;
  // LIGHT is chosen twice at level 0, and level 2 has one known spell but two per day.
  SetLevel(c, 0, 0, 4, 4, {LIGHT, LIGHT, MISSILE, BURNING_HANDS});
  SetLevel(c, 0, 1, 3, 3, {MISSILE, SHIELD_SPELL, BURNING_HANDS});
  SetLevel(c, 0, 2, 1, 2, {FIREBALL});
  AddFeatEntry(c, SPELL_FOCUS, 4, 0);
  // The dagger's value 2 matches Money 2.
  AddItem(c, DAGGER, 0)->Value = 2;
  c->Money = 2;
}

// A cleric and wizard with two domains: the domain spells show under both classes.
void FillCleric(Character* c) {
  AddClass(c, CLERIC, 3);
  AddClass(c, WIZARD, 1);
  c->CasterLevels[0] = 3, c->CasterLevels[1] = 1;
  c->WE = 15, c->MWE = 2, c->IN = 12, c->MIN = 1;
  // Two of the fixture's three domains, 0 and 2.
  c->DomainCount = 2, c->Domains[0] = 0, c->Domains[1] = 2;
  c->DomainSpellCount = 2, c->DomainSpells[0] = BURNING_HANDS, c->DomainSpells[1] = HASTE;
  c->DivineDC = 1;
  SetLevel(c, 0, 0, 4, 4, {});
  // SetLevel wrote 0 for the empty list; the count is then set to -1 for this level.
  c->SpellsChosenCount[0][0] = -1;
  SetLevel(c, 0, 1, 2, 3, {BLESS, CURE});
  SetLevel(c, 0, 2, 1, 1, {CURE});
  SetLevel(c, 1, 0, 3, 3, {LIGHT});
  SetLevel(c, 1, 1, 1, 2, {MISSILE});
}

// A psion whose known powers stop after level 2.
void FillPsion(Character* c) {
  AddClass(c, PSION, 5);
  c->CasterLevels[0] = 5;
  c->IN = 16, c->MIN = 3, c->KO = 12, c->MKO = 1;
  c->PowerPoints = 25, c->Discipline = 3, c->DisciplineDC[3] = 1, c->PsiDC = 1;
  // No level has spells per day; the psion's figure is PowerPoints 25. Level 2 has one known power
  // and none chosen.
  SetLevel(c, 0, 0, 2, 0, {SKATE, MIND_THRUST});
  SetLevel(c, 0, 1, 4, 0, {MIND_THRUST, FORCE_SCREEN, ENERGY_RAY, SKATE});
  SetLevel(c, 0, 2, 1, 0, {});
}

// Treasure only: items and money, nothing else.
void FillTreasure(Character* c) {
  c->TreasureOnly = 1;
  EquipSlot* ring = AddItem(c, RING, 7);
  ring->Treasure = 1, ring->Value = 4000;
  AddEffect(ring, PROTECTION, "+2");
  // Ring 4000 plus crossbow 350 make Money 4350; SaleValue 2175 is half of it and TreasureLeft 50
  // is 4400 - 4350.
  AddWeapon(c, CROSSBOW, 0, 350)->Treasure = 1;
  c->Money = 4350, c->SaleValue = 2175, c->TreasureBudget = 4400, c->TreasureLeft = 50;
}

// A large red dragon as the monster set-up leaves it: listed totals split into their parts,
// a bite and two claws of its own and a tail of the fourth kind, listed feats and skills.
void FillMonster(Character* c) {
  // With an empty name list NatCount stays 0, so the three attacks below fill slots 0 to 2.
  MakeMonster(c, FIXTURE_RED_DRAGON, {});
  c->CR = 7;
  // No class is added, so Level is set directly to the hit dice.
  c->HD = c->Level = 10;
  c->MonsterTWType = 12;
  c->Size = c->SizeShown = LARGE;
  c->ST = 27, c->MST = 8, c->GE = 10, c->KO = 21, c->MKO = 5;
  c->IN = 14, c->MIN = 2, c->WE = 15, c->MWE = 2, c->CH = 14, c->MCH = 2;
  c->HP = c->HPTotal = 115, c->BAB = 10, c->Range = 12.0f, c->AttacksTotal = 1;
  c->AttacksOpportunity = 1;
  c->Initiative = 0, c->InitDex = 0;
  // Melee 17 = BAB 10 + 8 - 1 for size, ranged 9 = 10 + 0 - 1, AC 22 = 10 + 13 - 1.
  c->MeleeAttack = 17, c->MeleeAttr = 8, c->SizeAttack = -1;
  c->RangedAttack = 9, c->RangedAttr = 0;
  c->RWRef = 7, c->RWRefBase = 7;
  c->RWWil = 9, c->RWWilBase = 7, c->RWWilAttr = 2;
  c->RWZaeh = 12, c->RWZaehBase = 7, c->RWZaehAttr = 5;
  c->ACTotal = 22, c->ACSize = -1, c->AC = 13;
  c->SR = 15, c->MR = 15;
  c->AttackStyle = 5;
  AddNaturalAttack(c, "Biss", 0, 17, 1, 0);
  AddNaturalAttack(c, "Klaue", 1, 12, 2, 5);
  AddNaturalAttack(c, "Schwanz", 3, 12, 1, 5);
  // Slot 0 is the bite (2 dice of 8 plus 8) and slot 2 the tail; the claws in slot 1 keep
  // AddNaturalAttack's defaults.
  c->NatDice[0] = 2, c->NatDie[0] = 8, c->NatDmgBonus[0] = 8;
  c->NatDice[2] = 1, c->NatDie[2] = 8, c->NatDmgBonus[2] = 12;
  AddFeatEntry(c, TOUGHNESS, PARAM_NONE, 1);
  AddFeatEntry(c, IRON_WILL, PARAM_NONE, 1);
  AddSkillEntry(c, CLIMB, 13, 0, 0, 0, 21);
  AddSkillEntry(c, CONCENTRATION, 13, 0, 0, 0, 18);
  // Chained assignments give money and treasure budget the same 3200, with nothing spent.
  c->Money = c->MoneyLeft = 3200, c->TreasureBudget = c->TreasureLeft = 3200;
  c->Notes.Assign("Template: Keins, Bonus TW Level: 0\nOdemwaffe: Feuerkegel 6W10.");
}

// The wizard with a familiar: a goblin raised as a level-5 master's, drawn nested in the
// sheet and exported as a block inside the wizard's.
void FillCompanion(Character* c) {
  FillWizard(c);
  c->Familiar = 5;
  // The familiar is allocated with plain new and reset by the debug runtime's ResetCharacter
  // before any field is set.
  c->FamiliarChar = new Character;
  Character* f = c->FamiliarChar;
  debugspace::ResetCharacter(f);
  f->IsCompanion = 1;
  // MakeMonster sets SizeShown to LARGE, so the goblin's SMALL must be assigned after it.
  MakeMonster(f, FIXTURE_GOBLIN, {});
  f->SizeShown = SMALL;
  f->CR = 1;
  f->HD = f->Level = 1;
  f->MonsterTWType = 8;
  f->ST = 11, f->GE = 13, f->MGE = 1, f->KO = 12, f->MKO = 1, f->IN = 8, f->MIN = -1;
  f->WE = 9, f->MWE = -1, f->CH = 6, f->MCH = -2;
  f->HP = f->HPTotal = 7, f->BAB = 2, f->Range = 9.0f, f->AttacksTotal = 1;
  // Melee 3 = BAB 2 + size 1, ranged 4 = 2 + 1 + 1, AC 18 = 10 + 1 + 1 + 6, Wil save 3 = 4 - 1.
  f->MeleeAttack = 3, f->RangedAttack = 4, f->RangedAttr = 1, f->SizeAttack = 1;
  f->RWRef = 2, f->RWRefBase = 1, f->RWRefAttr = 1, f->RWWil = 3, f->RWWilBase = 4;
  f->RWWilAttr = -1, f->RWZaeh = 3, f->RWZaehBase = 2, f->RWZaehAttr = 1;
  f->ACTotal = 18, f->ACDex = 1, f->ACSize = 1, f->AC = 6;
  f->Evasion = 2, f->ShareSpells = 1, f->EmpathicLink = 1, f->SpeakWithMaster = 1;
  AddNaturalAttack(f, "Biss", 0, 3, 1, 0);
  // The _cp literal keeps the umlaut in code page 1252, the encoding the sheet collects.
  f->Notes.Assign("Kann alle Fertigkeiten des Meisters nutzen wenn diese höher sind\n"_cp);
}

}  // namespace

// Seven entries, matching the declared size; each name pairs with the function that fills that
// character.
const GoldenCharacter GOLDEN_CHARACTERS[7] = {{"fighter", FillFighter},
                                              {"wizard", FillWizard},
                                              {"cleric", FillCleric},
                                              {"psion", FillPsion},
                                              {"treasure", FillTreasure},
                                              {"monster", FillMonster},
                                              {"companion", FillCompanion}};
