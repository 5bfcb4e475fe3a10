// Every name of a rule record that the program's rules look up by name, in one list: the list
// it is looked up in, the name the code knows it by, and the record's name. The code takes its
// names from here and nowhere else, and the rule-data check reads this list, so that a record
// renamed in the data is reported there instead of switching its rule off without a word.
#pragma once
#include "base/cp1252_literal.h"

// Sizes and monster types are found by a part of their name; MONSTER_BEGINNING is the first
// letters of monster names, EQUIPMENT_PART a part of equipment names.
#define ZUV_LOOKED_UP_NAMES(X) \
  X(FEAT, EinfacheWaffen, "EinfacheWaffen") \
  X(FEAT, KriegsWaffen, "KriegsWaffen") \
  X(FEAT, ExotischeWaffen, "ExotischeWaffen") \
  X(FEAT, LeichteRuestung, "LeichteRüstung"_cp) \
  X(FEAT, MittelschwereRuestung, "MittelschwereRüstung"_cp) \
  X(FEAT, SchwereRuestung, "SchwereRüstung"_cp) \
  X(FEAT, Schilde, "Schilde") \
  X(FEAT, Waffenfinesse, "Waffenfinesse") \
  X(FEAT, ZenArchery, "ZenArchery") \
  X(FEAT, FamiliarSpell, "FamiliarSpell") \
  X(FEAT, ImprovedAlignmentBaseCasting, "ImprovedAlignmentBaseCasting") \
  X(FEAT, ImprovedArrowOfDeath, "ImprovedArrowOfDeath") \
  X(FEAT, ImprovedSpellCasting, "ImprovedSpellCasting") \
  X(FEAT, InstantReload, "InstantReload") \
  X(FEAT, SpellKnowledge, "SpellKnowledge") \
  X(FEAT, Abhaertung, "Abhärtung"_cp) \
  X(FEAT, Cosmopolitan, "Cosmopolitan") \
  X(FEAT, ImprovedFamiliar, "ImprovedFamiliar") \
  X(FEAT, PsionicBody, "PsionicBody") \
  X(FEAT, MindOverBody, "MindOverBody") \
  X(FEAT, Waffenfokus, "Waffenfokus") \
  X(FEAT, Zauberfokus, "Zauberfokus") \
  X(FEAT, VerbesserteInitiative, "VerbesserteInitiative") \
  X(FEAT, ImprovisedWeaponProficiency, "ImprovisedWeaponProficiency") \
  X(FEAT, ImprovedSneakAttack, "ImprovedSneakAttack") \
  X(CLASS, Barbar, "Barbar") \
  X(CLASS, Schurke, "Schurke") \
  X(CLASS, Assasin, "Assasin") \
  X(CLASS, OrderOfTheBow, "OrderOfTheBow") \
  X(CLASS, Barde, "Barde") \
  X(CLASS, Kaempfer, "Kämpfer"_cp) \
  X(CLASS, Kleriker, "Kleriker") \
  X(CLASS, Hexenmeister, "Hexenmeister") \
  X(CLASS, Paladin, "Paladin") \
  X(RACE, Mensch, "Mensch") \
  X(RACE, Zwerg, "Zwerg") \
  X(RACE, Halbork, "Halbork") \
  X(RACE, Elf, "Elf") \
  X(RACE, Halbelf, "Halbelf") \
  X(DOMAIN, Gutes, "Gutes") \
  X(DOMAIN, Boeses, "Böses"_cp) \
  X(DOMAIN, Chaos, "Chaos") \
  X(DOMAIN, Ordnung, "Ordnung") \
  X(DOMAIN, Krieg, "Krieg") \
  X(SCHOOL, Allgemein, "Allgemein") \
  X(SCHOOL, Beschwoerung, "Beschwörung"_cp) \
  X(SCHOOL, Erkenntnis, "Erkenntnis") \
  X(SKILL, Lauschen, "Lauschen") \
  X(SKILL, Entdecken, "Entdecken") \
  X(SKILL, Suchen, "Suchen") \
  X(SKILL, Bluffen, "Bluffen") \
  X(SKILL, Konzentration, "Konzentration") \
  X(SKILL, Diplomatie, "Diplomatie") \
  X(SKILL, Entfesselungskuenstler, "Entfesselungskünstler"_cp) \
  X(SKILL, WissenArkanes, "WissenArkanes") \
  X(SIZE, Medium, "Medium") \
  X(SIZE, Colo, "Colo") \
  X(MONSTER_TYPE, Animal, "Animal") \
  X(MONSTER_TYPE, MagicalBeast, "MagicalBeast") \
  X(MONSTER_TYPE, Dragon, "Dragon") \
  X(MONSTER_TYPE, Undead, "Undead") \
  X(MONSTER_TYPE, Beast, "Beast") \
  X(MONSTER_TYPE, Menschenartig, "Menschenartig") \
  X(TEMPLATE, Keins, "Keins") \
  X(TEMPLATE, Skelleton, "Skelleton") \
  X(TEMPLATE, Celestial, "Celestial") \
  X(TEMPLATE, Fiendish, "Fiendish") \
  X(SPECIAL, Fertigkeitsmeisterschaft, "Fertigkeitsmeisterschaft") \
  X(SPECIAL, SecretHealth, "SecretHealth") \
  X(EQUIPMENT, Kurzbogen, "Kurzbogen") \
  X(EQUIPMENT, Dolch, "Dolch") \
  X(EQUIPMENT, Armreif, "Armreif") \
  X(EQUIPMENT, Elfenkettenhemd, "Elfenkettenhemd") \
  X(EQUIPMENT, Magierrobe, "Magierrobe") \
  X(EQUIPMENT, None, "None") \
  X(EQUIPMENT, Kettenhemd, "Kettenhemd") \
  X(EQUIPMENT, Kleidung, "Kleidung") \
  X(EQUIPMENT, Tartsche, "Tartsche") \
  X(EQUIPMENT, GrosserHolzschild, "GroßerHolzschild"_cp) \
  X(EQUIPMENT, GrosserMetallschild, "GroßerMetallschild"_cp) \
  X(EQUIPMENT, KleinerHolzschild, "KleinerHolzschild") \
  X(EQUIPMENT, KleinerMetallschild, "KleinerMetallschild") \
  X(EQUIPMENT, Pfeile, "Pfeile") \
  X(EQUIPMENT, Armbrustbolzen, "Armbrustbolzen") \
  X(EQUIPMENT, Schleudergeschosse, "Schleudergeschosse") \
  X(EQUIPMENT, Ring, "Ring") \
  X(EQUIPMENT, Amulett, "Amulett") \
  X(EQUIPMENT, Umhang, "Umhang") \
  X(EQUIPMENT, Stiefel, "Stiefel") \
  X(EQUIPMENT, Guertel, "Gürtel"_cp) \
  X(EQUIPMENT, Handschuhe, "Handschuhe") \
  X(EQUIPMENT, Helm, "Helm") \
  X(EQUIPMENT, Schaetze, "Schätze"_cp) \
  X(EQUIPMENT, Weste, "Weste") \
  X(EFFECT, ZusatzZauber, "ZusatzZauber") \
  X(EFFECT, FertigkeitsBon, "FertigkeitsBon") \
  X(EFFECT, Ruestungsbonus, "Rüstungsbonus"_cp) \
  X(EFFECT, NatuerlicheRuestungEffekt, "NatürlicheRüstung"_cp) \
  X(BONUS, Ruestung, "Rüstung"_cp) \
  X(BONUS, Ablenkung, "Ablenkung") \
  X(BONUS, NatuerlicheRuestung, "NatürlicheRüstung"_cp) \
  X(EFFECT, LeichteBefestigung, "LeichteBefestigung") \
  X(EFFECT, MittlereBefestigung, "MittlereBefestigung") \
  X(EFFECT, SchwereBefestigung, "SchwereBefestigung") \
  X(EFFECT, Schattenhaft, "Schattenhaft") \
  X(EFFECT, VerbesserteSchattenhaftigkeit, "VerbesserteSchattenhaftigkeit") \
  X(EFFECT, MaechtigeSchattenhaftigkeit, "MächtigeSchattenhaftigkeit"_cp) \
  X(EFFECT, Glitschig, "Glitschig") \
  X(EFFECT, VerbesserteGlitschigkeit, "VerbesserteGlitschigkeit") \
  X(EFFECT, MaechtigeGlitschigkeit, "MächtigeGlitschigkeit"_cp) \
  X(EFFECT, Lautlos, "Lautlos") \
  X(EFFECT, VerbesserteLautlosigkeit, "VerbesserteLautlosigkeit") \
  X(EFFECT, MaechtigeLautlosigkeit, "MächtigeLautlosigkeit"_cp) \
  X(EFFECT, Energiewiderstand, "Energiewiderstand") \
  X(EFFECT, VerbesserterEnergiewiderstand, "VerbesserterEnergiewiderstand") \
  X(EFFECT, MaechtigerEnergiewiderstand, "MächtigerEnergiewiderstand"_cp) \
  X(EFFECT, Zauberresistenz13, "Zauberresistenz13") \
  X(EFFECT, Zauberresistenz15, "Zauberresistenz15") \
  X(EFFECT, Zauberresistenz17, "Zauberresistenz17") \
  X(EFFECT, Zauberresistenz19, "Zauberresistenz19") \
  X(SPECIFIC, KalteisenLangschwert, "KalteisenLangschwert") \
  X(SPECIFIC, SilberDolch, "SilberDolch") \
  X(SPECIFIC, AdamantDolch, "AdamantDolch") \
  X(SPECIFIC, AdamantStreitaxt, "AdamantStreitaxt") \
  X(TEMPLATE, Zombie, "Zombie") \
  X(TEMPLATE, HalbDrache, "HalbDrache") \
  X(TEMPLATE, HalbUnhold, "HalbUnhold") \
  X(TEMPLATE, HalbHimmlisch, "HalbHimmlisch") \
  X(EQUIPMENT, Klaue, "Klaue") \
  X(FEAT, KampfMitZweiWaffen, "KampfMitZweiWaffen") \
  X(FEAT, Mehrfachangriff, "Mehrfachangriff") \
  X(FEAT, SchnellesNachladen, "SchnellesNachladen") \
  X(MONSTER_BEGINNING, Hydra, "Hydra") \
  X(EQUIPMENT_PART, Komposit, "Komposit") \
  X(EQUIPMENT_PART, MaechtigerKomposit, "MächtigerKomposit"_cp) \
  X(EQUIPMENT_PART, Wurf, "Wurf")

// Every list a name can be looked up in. The entry macro pastes each entry's first argument after
// LookedUpList::, so each list named in ZUV_LOOKED_UP_NAMES must be an enumerator here, or
// LOOKED_UP_NAMES fails to compile.
enum class LookedUpList {
  FEAT, CLASS, RACE, DOMAIN, SCHOOL, SKILL, SIZE, MONSTER_TYPE, TEMPLATE, SPECIAL, EQUIPMENT,
  EFFECT, MONSTER, BONUS, SPECIFIC, MONSTER_BEGINNING, EQUIPMENT_PART
};

namespace names {
// Turns an entry into names::id, a constant pointer to the record's name, and drops the list. An
// id must therefore be unique across all lists, even where two lists share a record name:
// NatuerlicheRuestungEffekt under EFFECT and NatuerlicheRuestung under BONUS both hold
// "NatürlicheRüstung"_cp, and one id for both would define the same constant twice and not
// compile.
#define ZUV_NAME_CONSTANT(list, id, name) inline constexpr const char* id = name;
// Expands every entry into such a constant. Because each is inline, it is one object however many
// translation units include this header, and because it is constexpr it can be used where a
// constant expression is needed.
ZUV_LOOKED_UP_NAMES(ZUV_NAME_CONSTANT)
#undef ZUV_NAME_CONSTANT
}  // namespace names

// One row that the rule-data check reads: the list to search and the record name expected in it.
// The code's id is not kept in a row.
struct LookedUpName {
  LookedUpList list;
  const char* name;
};

// Turns an entry into a brace initializer followed by a comma, so that the whole expansion is the
// array's initializer list. The comma after the last row is allowed in an aggregate initializer.
#define ZUV_NAME_ENTRY(list, id, name) {LookedUpList::list, name},
// One row per entry, in the order of ZUV_LOOKED_UP_NAMES, so its length always equals the number
// of entries. Adding an X line adds both the names:: constant the code uses and the row the check
// reads, which keeps the two from drifting apart. One record name may appear in several rows when
// their lists differ, as "NatürlicheRüstung" does under EFFECT and BONUS. One list may also appear
// in separate runs of entries, as TEMPLATE does.
inline constexpr LookedUpName LOOKED_UP_NAMES[] = {ZUV_LOOKED_UP_NAMES(ZUV_NAME_ENTRY)};
#undef ZUV_NAME_ENTRY
