// Helpers of the data checks: the converted rule tables of the build folder (code page 1252)
// read as the program's table reader reads them, the small field helpers the checks share, and
// the script grammar with the names a script may use.
#pragma once
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "grammar/grammar.h"
#include "platform/codepage.h"
#include "tools/grammar_dev.h"

// A failed grammar load waits for a key: the checks never wait for one.
inline const bool STDIN_CLOSED = freopen("/dev/null", "r", stdin) != nullptr;

inline const std::string BUILD_FOLDER = std::string(ZUV_BUILD_FOLDER) + "/Build/";
inline const std::string DATA_FOLDER = BUILD_FOLDER + "Data/";

inline std::string ReadWhole(const std::string& path, bool* found = nullptr) {
  std::ifstream in(path, std::ios::binary);
  if (found) *found = bool(in);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Splits one line into fields as the rule-table reader does. A run of blanks and tabs separates
// fields; a line beginning with one has an empty first field, and separators at the end make no
// field. A double quote as the first character or right after a separator opens a quoted text
// in which blanks and tabs are ordinary; the next double quote closes it and what follows it up
// to the next separator is dropped, so "" after a separator is an empty field. An unclosed
// quote runs to the end of the line; any other double quote is an ordinary character. The
// reader ends a field at a CR or LF and the line at a NUL (it cuts the line into C strings).
inline std::vector<std::string> SplitLine(const std::string& text) {
  const std::string line = text.substr(0, text.find('\0'));
  std::vector<std::string> fields(1);
  bool quoted = false, separated = false, ended = false;
  size_t i = 0;
  if (!line.empty() && line[0] == '"') {
    quoted = true;
    i = 1;
  }
  for (; i < line.size(); i++) {
    char c = line[i];
    if (c == '\n' || c == '\r') {
      ended = true;
    } else if (!quoted && (c == ' ' || c == '\t')) {
      ended = separated = true;
      if (i + 1 < line.size() && line[i + 1] == '"') {
        quoted = true;
        i++;
      }
    } else if (separated) {
      fields.emplace_back();
      separated = false;
      ended = c == '"' && quoted;
      if (ended)
        quoted = false;
      else
        fields.back() += c;
    } else if (c == '"' && quoted) {
      quoted = false;
      ended = true;
    } else if (!ended) {
      fields.back() += c;
    }
  }
  return fields;
}

// How a look-up compares a name: equal, or (the monsters' look-ups) equal to or contained in
// the entry, so that the first such entry wins.
enum class NameMatch { Exact, Contained };

inline bool Matches(const std::string& entry, const std::string& name, NameMatch match) {
  return entry == name || (match == NameMatch::Contained && entry.find(name) != std::string::npos);
}

// The index of the first entry that equals or contains the name, or -1.
inline int FindContained(const std::vector<std::string>& list, const std::string& name) {
  for (size_t i = 0; i < list.size(); i++)
    if (Matches(list[i], name, NameMatch::Contained)) return int(i);
  return -1;
}

struct Table {
  bool present = false;
  std::vector<std::string> header;
  std::vector<std::vector<std::string>> rows;

  // The column whose header equals the name but for the case of ASCII letters, or -1.
  int Column(const std::string& name) const {
    for (size_t i = 0; i < header.size(); i++)
      if (EqualsIgnoringAsciiCase(header[i].c_str(), name.c_str())) return int(i);
    return -1;
  }
  // The record's field in the named column; empty where there is none.
  const std::string& At(size_t row, const std::string& name) const {
    static const std::string none;
    int c = Column(name);
    return c < 0 || size_t(c) >= rows[row].size() ? none : rows[row][size_t(c)];
  }
  // The Name column, empty where a record has none.
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    int c = Column("Name");
    for (const auto& r : rows) names.push_back(c >= 0 && size_t(c) < r.size() ? r[size_t(c)] : "");
    return names;
  }
  // The first record whose field in the column matches the name, or -1.
  int Find(const std::string& name, const std::string& column = "Name",
           NameMatch match = NameMatch::Exact) const {
    int c = Column(column);
    for (size_t r = 0; c >= 0 && r < rows.size(); r++)
      if (size_t(c) < rows[r].size() && Matches(rows[r][size_t(c)], name, match)) return int(r);
    return -1;
  }
  int Find(const std::string& name, NameMatch match) const { return Find(name, "Name", match); }
};

// The header is the first line that does not begin with a line end; the second line is
// skipped, and the records are the lines from the third on that do not begin with one (a
// header further down is read again as a record, as the reader does).
inline Table ReadTable(const std::string& name) {
  Table t;
  bool found = false;
  std::string bytes = ReadWhole(DATA_FOLDER + name, &found);
  if (!found) return t;
  t.present = true;
  std::vector<std::string> lines;
  std::stringstream in(bytes);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  auto lineEnd = [](const std::string& line) { return line.empty() || line[0] == '\r'; };
  size_t first = 0;
  while (first < lines.size() && lineEnd(lines[first])) first++;
  if (first < lines.size()) t.header = SplitLine(lines[first]);
  for (size_t i = 2; i < lines.size(); i++)
    if (!lineEnd(lines[i])) t.rows.push_back(SplitLine(lines[i]));
  return t;
}

// The table of that file name, read once.
inline const Table& Data(const std::string& name) {
  static std::map<std::string, Table> tables;
  auto it = tables.find(name);
  if (it == tables.end()) it = tables.emplace(name, ReadTable(name)).first;
  return it->second;
}

inline int Num(const std::string& text) { return atoi(text.c_str()); }

// The items of a list field, each ended by ';', up to the first empty item (";" is the empty
// list).
inline std::vector<std::string> Items(const std::string& text) {
  std::vector<std::string> items;
  std::string item;
  for (char c : text) {
    if (c != ';') {
      item += c;
      continue;
    }
    if (item.empty()) break;
    items.push_back(item);
    item.clear();
  }
  return items;
}

inline std::vector<std::string> Split(const std::string& text, char separator) {
  std::vector<std::string> parts(1);
  for (char c : text) {
    if (c == separator)
      parts.emplace_back();
    else
      parts.back() += c;
  }
  return parts;
}

inline bool Has(const std::vector<std::string>& list, const std::string& name) {
  for (const auto& entry : list)
    if (entry == name) return true;
  return false;
}

// The names files are UTF-8, the tables code page 1252; '?' stands for what it cannot hold.
inline std::string Utf8ToCp1252(const std::string& utf8) {
  std::string out;
  for (size_t i = 0; i < utf8.size();) {
    uint32_t c = uint8_t(utf8[i]);
    size_t extra = c < 0x80 ? 0 : c < 0xE0 ? 1 : c < 0xF0 ? 2 : 3;
    if (extra) c &= 0x3Fu >> extra;
    for (size_t k = 1; k <= extra && i + k < utf8.size(); k++)
      c = (c << 6) | (uint8_t(utf8[i + k]) & 0x3F);
    i += extra + 1;
    int byte = UnicodeToCp1252(c);
    out += byte < 0 ? '?' : char(byte);
  }
  return out;
}

// A code page 1252 text as UTF-8, for messages.
inline std::string Shown(const std::string& cp1252) {
  std::string out;
  for (char c : cp1252) {
    char buffer[4];
    out.append(buffer, EncodeUtf8(Cp1252ToUnicode(uint8_t(c)), buffer));
  }
  return out;
}

// ------------------------------------------------------------------------------------ scripts

// The program's script grammar, loaded once from the build folder; null when it cannot be.
inline Grammar* ScriptGrammar() {
  static Grammar grammar = {};
  static bool loaded = [] {
    if (chdir(ZUV_BUILD_FOLDER) != 0) return false;
    return LoadGrammarFrom("Build/bnf.cfg", &grammar) == 0;
  }();
  return loaded ? &grammar : nullptr;
}

// The character variables a script may name.
inline const std::set<std::string> SCRIPT_VARIABLES = {
    "ST", "GE", "KO", "IN", "WE", "CH", "MST", "MGE", "MKO", "MIN", "MWE", "MCH", "Level",
    "ClassLevel", "RWRefRest", "RWWilRest", "RWZaehRest", "RWRefMage", "RWWilMage", "RWZaehMage",
    "Attacks", "Attacks2", "BonusAttacks", "MonkAttacks", "AttacksOpportunity", "Init", "AC",
    "BeatMR", "MR", "MRBonus", "PowerPoints", "Crystals", "Range", "Evasion", "Sneak", "Smite",
    "Unarmed1", "Unarmed2", "UncannyDodge", "Dex2AC", "CombatModes", "LowLightVision",
    "DarkVision", "AttackMod", "DmgMod", "RingMax", "MonsterTWType", "SpecialAbilities", "Lores",
    "SpellFailure", "TouchReach", "BonusFeats", "BonusSkillPoints", "Arcanas", "Familiar",
    "AnimalCompanion", "Mount", "Servant", "GeneralDC", "ArcaneDC", "DivineDC", "Concealment",
    "LayOnHands", "SacretDefense", "HierophantAbilities", "PoisonUse", "SurpremeCleave", "GA", "TP",
    "Damage1", "Damage2", "Damage3", "Critical1", "Critical2", "CriticalBonus", "Primary",
    "Secondary", "eAttackBonus", "eAttackBonusA", "eAttackType", "eTwoWeapon", "eTwoWeaponSecond",
    "EquipType", "EqAC", "EqMaxDex", "eSpellFailure", "eMalus", "Enhencement", "eFinesse", "Size"};

inline const std::set<std::string> SCRIPT_KEYWORDS = {"if", "else", "while", "for", "alleq"};

// A name that neither a register (one lower-case letter), a built-in, a keyword nor the
// variable table knows ends the program.
inline bool IsKnownScriptName(const std::string& name) {
  bool register_ = name.size() == 1 && name[0] >= 'a' && name[0] <= 'z';
  return register_ || name.rfind("func_", 0) == 0 || SCRIPT_KEYWORDS.count(name) != 0 ||
         SCRIPT_VARIABLES.count(name) != 0;
}

inline bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
inline bool IsNameChar(char c) { return IsLetter(c) || (c >= '0' && c <= '9') || c == '_'; }

// Calls visit(name, end) for every name of a script outside its quoted texts ('...' or "..."),
// end being the index after the name.
template <typename Visit>
void ForEachScriptName(const std::string& script, Visit visit) {
  for (size_t i = 0; i < script.size();) {
    char c = script[i];
    if (c == '\'' || c == '"') {
      size_t close = script.find(c, i + 1);
      i = close == std::string::npos ? script.size() : close + 1;
    } else if (IsLetter(c)) {
      size_t start = i;
      while (i < script.size() && IsNameChar(script[i])) i++;
      visit(script.substr(start, i - start), i);
    } else {
      i++;
    }
  }
}

inline std::vector<std::string> NamesOf(const std::string& script) {
  std::vector<std::string> names;
  ForEachScriptName(script, [&](const std::string& name, size_t) { names.push_back(name); });
  return names;
}
