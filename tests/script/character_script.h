// Shared by the tests of the character variables and the built-ins: scripts compiled against
// the small rule database and run on its character, as the generator runs them.
#pragma once
#include <gtest/gtest.h>

#include <string>

#include "base/fatal.h"
#include "script/interpreter.h"
#include "tests/generator/generator_test_support.h"
#include "tests/script/script_test_support.h"

class CharacterScript : public SmallRules {
 protected:
  // The grammar is loaded and bound once for the whole program, before the leak check starts.
  void SetUp() override {
    BoundGrammar();
    SmallRules::SetUp();
  }

  // Compiles the text and runs it on the character with the fixture's item, feat and second
  // text, the registers at 0; returns what it wrote into its main text.
  std::string Run(const std::string& text) { return RunCompiled(CompileWithRules(text)); }

  std::string RunCompiled(const std::string& compiled) {
    debugspace::ResetScriptRegisters();
    StringEx text;
    debugspace::run_script(c, slot, &text, reinterpret_cast<const uint8_t*>(compiled.data()),
                           "Test", featIndex, subText);
    return text.Text();
  }

  // What a run of the text printed before it ended the program; a broken invariant ends it as
  // the program's entry does.
  std::string FatalOutput(const std::string& text) {
    return FatalCompiledOutput(CompileWithRules(text));
  }

  std::string FatalCompiledOutput(const std::string& compiled) {
    return FatalOutputOf([&] {
      try {
        RunCompiled(compiled);
      } catch (const xError& e) {
        ExitOnUncaughtError(e.text);
      }
    });
  }

  static int32_t Register(char name) { return debugspace::ScriptRegisters[name - 'a']; }

  EquipSlot* slot = nullptr;    // the current item of the runs
  int32_t featIndex = -1;       // the entry whose feat script runs
  StringEx* subText = nullptr;  // the second text target
};

// Ends of the messages of a script that is refused: the scripting error, and the fatal exit.
constexpr char SCRIPTING_ERROR[] = "Scripting Error\n";
constexpr char QUITTING[] = "Quitting due to error\n";
