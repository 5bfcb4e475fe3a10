// The shipped rule data built into the database by the program's own reader: every table read,
// every script compiled, every reference resolved, without a single message.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <sstream>
#include <string>

namespace {

struct ToolRun {
  std::string output;
  int status;
};

// The source tool prints nothing but "Checking References" while it builds, then the lists
// with their counts.
ToolRun BuildShippedDatabase() {
  std::string command = std::string("cd '") + ZUV_BUILD_FOLDER + "' && '" + ZUV_SOURCE_TOOL +
                        "' . 2>&1 </dev/null";
  ToolRun run{"", -1};
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return run;
  char buffer[4096];
  size_t n;
  while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) run.output.append(buffer, n);
  run.status = pclose(pipe);
  return run;
}

std::map<std::string, int> ListCounts(const std::string& output) {
  std::map<std::string, int> counts;
  std::istringstream lines(output);
  std::string name;
  int count;
  while (lines >> name) {
    if (lines >> count)
      counts[name] = count;
    else
      lines.clear();
    lines.ignore(1 << 20, '\n');
  }
  return counts;
}

TEST(ShippedDatabase, BuildsWithoutAnyMessage) {
  ToolRun run = BuildShippedDatabase();
  ASSERT_EQ(run.status, 0) << run.output;
  EXPECT_EQ(run.output.rfind("Checking References\nChars ", 0), 0u) << run.output;

  std::map<std::string, int> counts = ListCounts(run.output);
  const struct {
    const char* list;
    int least;
  } minimum[] = {
      {"Chars", 16 + 15}, {"Races", 7},      {"Feats", 200},      {"Skills", 35},
      {"Spells", 500},    {"Powers", 100},   {"Equipment", 120},  {"Effects", 80},
      {"Specific", 40},   {"Monsters", 250}, {"Profiles", 20},    {"Domains", 22},
      {"Schools", 9},     {"Sizes", 9},      {"MonsterTypes", 10}, {"Templates", 11},
      {"Abbilities", 1},  {"Specials", 6},   {"Bonuses", 10},     {"Regions", 1},
  };
  for (const auto& m : minimum) EXPECT_GE(counts[m.list], m.least) << m.list;
}

}  // namespace
