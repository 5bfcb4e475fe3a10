// Shared by the grammar tests: fixture grammars compiled from inline texts, captured output,
// and the script grammar of our data.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "grammar/grammar.h"

// The keys of a grammar's configuration, with the defaults of an empty configuration file.
struct FixtureConfig {
  std::string initSymbol;
  std::string compressedSymbols;
  std::string separators;
  std::string comments;
  int32_t caseSensitive = 1;
};

// A grammar compiled in memory from an inline text; unloaded when it goes.
class FixtureGrammar {
 public:
  FixtureGrammar(const std::string& text, const FixtureConfig& config);
  ~FixtureGrammar();
  FixtureGrammar(const FixtureGrammar&) = delete;
  FixtureGrammar& operator=(const FixtureGrammar&) = delete;

  bool ok() const { return result_ == 0; }
  const std::string& messages() const { return messages_; }
  Grammar* get() { return &grammar_; }

  // Makes this grammar the one that matches start from (the last compiled one otherwise).
  void Use() const { StartRecord = start_; }

  // The raw parse tree of a matching text, node by node; "" and the message when it fails.
  std::string Tree(const std::string& text, std::string* messages = nullptr);

 private:
  Grammar grammar_ = {};
  const uint8_t* start_ = nullptr;
  int result_ = 1;
  std::string messages_;
};

// What the statement printed on standard output.
#define CAPTURE_STDOUT(statement)               \
  ([&] {                                        \
    testing::internal::CaptureStdout();         \
    statement;                                  \
    return testing::internal::GetCapturedStdout(); \
  }())

// The folder of the built program, where Build/ holds our data.
std::string BuildFolder();

// The script grammar of Build/bnf.cfg, loaded once for all tests and made the grammar that
// matches start from.
Grammar* ScriptGrammar();

// The nodes of a parse tree that the script engine keeps (the symbol names it binds, with
// order_block and condition_inverse), as (name child ...), with the text of the nodes whose
// value is their text; the other nodes are spliced into their parents.
std::string KeptShape(const Grammar& g, const std::string& tree);
