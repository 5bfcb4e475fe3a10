// A fresh working folder with "save", the random subsystem of the generic runtime in its
// state before a run, and standard input fed from a text.
#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "random/record_types.h"

class RandomTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Standard input reads this text, then ends.
  void Input(const std::string& text);

  // The bytes of a file of the working folder; empty when it is missing.
  std::string ReadFile(const std::string& name) const;
  bool Exists(const std::string& name) const;

  // A zeroed record as the run set-up makes it.
  static std::unique_ptr<CreationRecord> NewRecord();

  IsaacState generator_;  // thread 0's generator
  IsaacState* pointers_[1];

 private:
  std::string folder_, previous_;
};
