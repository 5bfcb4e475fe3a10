// Shared by the script tests: the script grammar bound to the debug runtime's handlers, name
// look-ups over small fixed lists, compiling and running script texts, and compiled scripts
// written by hand.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <string>

#include "grammar/grammar.h"

// The fixed lists the second pass converts names with; a name from a list compiles to its
// position there.
inline const char* const TEST_FEATS[] = {"Alertness", "Power Attack", "Cleave", "Dodge", "Ki"};
inline const char* const TEST_SKILLS[] = {"Klettern", "Springen", "Schwimmen"};
inline const char* const TEST_SCHOOLS[] = {"Bannmagie", "Hervorrufung"};
inline const char* const TEST_BONUS_TYPES[] = {"Moral", "Glueck", "Ausweichen"};
inline const char* const TEST_RACES[] = {"Mensch", "Elf", "Zwerg"};
inline const char* const TEST_CLASSES[] = {"Kaempfer", "Magier", "Kleriker"};

// The script grammar with this runtime's symbols bound over it (bound again when a test bound
// another block) and the look-ups set to the fixed lists.
Grammar* BoundGrammar();

// Both compiler passes over the text; fails the test when it does not match.
std::string Compile(const std::string& text);

// The same with the names looked up in the rule database's lists, as the program compiles.
std::string CompileWithRules(const std::string& text);

// The compiled script node by node, one line per element.
std::string Describe(const std::string& compiled);

// Runs a compiled script with the registers set to 0 first; returns what run_script returned.
int32_t RunCompiled(const std::string& compiled);

// Compiles and runs the text; returns the registers afterwards ("a=1 b=0 ...").
std::string RunText(const std::string& text);

// The registers as RunText gives them, from a list like "a=3 c=-1" (the rest 0).
std::string Registers(const std::string& nonZero);

// Compiled scripts written by hand: a node of a named symbol with its content (elements or
// text), and a number element; a node may also be named by its offset in another block.
std::string Node(const char* name, std::initializer_list<std::string> content);
std::string Node(int32_t offset, std::initializer_list<std::string> content);
std::string Number(int32_t value);

// The offset of the symbol's name in the script grammar's symbol-name block.
int32_t NameOffset(const char* name);
