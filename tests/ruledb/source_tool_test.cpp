// The developer tool prints the lists of a Build folder and any record in full.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "tests/ruledb/ruledb_test_support.h"

namespace {

// The tool's standard output for the arguments, run on the working folder.
std::string RunTool(const std::string& arguments) {
  std::string command = std::string("'") + ZUV_SOURCE_TOOL + "' . " + arguments + " 2>&1";
  FILE* pipe = popen(command.c_str(), "r");
  std::string out;
  char chunk[4096];
  for (size_t n; (n = fread(chunk, 1, sizeof(chunk), pipe)) > 0;) out.append(chunk, n);
  pclose(pipe);
  return out;
}

using SourceToolTest = RuleFolder;

TEST_F(SourceToolTest, PrintsCountsNamesAndRecords) {
  std::string counts = RunTool("");
  EXPECT_NE(counts.find("\nChars 4\n"), std::string::npos) << counts;
  EXPECT_NE(counts.find("\nSpecials 4\n"), std::string::npos) << counts;
  EXPECT_NE(counts.find("Attributes: Stärke Geschicklichkeit"), std::string::npos) << counts;
  EXPECT_NE(RunTool("Regions").find("1: Südreich\n"), std::string::npos);
  std::string specials = RunTool("Specials Wissen");
  EXPECT_NE(specials.find("[1]\nName: Wissen\nType: 1\nSpellLevel: 5\n"), std::string::npos)
      << specials;
  EXPECT_NE(specials.find("[2]\nName: Wissen\nType: 2\n"), std::string::npos) << specials;
  EXPECT_NE(RunTool("Feats").find("its records are not built yet"), std::string::npos);
}

}  // namespace
