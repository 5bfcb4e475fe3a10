// Each table of the shipped rule data cut to its two header lines in turn. A table without
// which no creature can be made stops the build with its name; any other one builds, every kind
// of creature that does not need it is made, and a kind that needs it ends with a message that
// names the table: never a crash, a hang or a creature drawn from an empty list.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include "ruledb/source.h"
#include "ruledb/source_build.h"
#include "tests/data_check/copied_build.h"

namespace {

using namespace debugspace;

// Creature types of the menu line, 0 to 4: classes, monster, mixed, treasure, NPC classes.
constexpr int32_t KINDS = 5;
constexpr int32_t CREATURES_PER_KIND = 20;
// HGs 1 to 12: mixed creatures take class levels, and no epic monster is needed.
constexpr int32_t HG_SPREAD = 12;
// A creation that hangs ends its child with SIGALRM.
constexpr unsigned CHILD_SECONDS = 300;

constexpr int32_t ALL_KINDS = (1 << KINDS) - 1;
constexpr int32_t MONSTER_KINDS = 1 << 1 | 1 << 2;
// Characters of the classes may draw a monster as companion, or a class whose spell list
// Spells2.txt holds; the draws decide whether one of 20 does.
constexpr int32_t CHARACTER_KINDS = 1 << 0 | 1 << 4;

struct TableCase {
  const char* table;
  // Required tables: why no creature can be made without it. Else null.
  const char* required;
  // Kinds that always need the table, and kinds that may.
  int32_t needing, mayNeed;
  // What a creation that needs the table says.
  const char* message;
};

const TableCase TABLES[] = {
    {"Domains.txt", "spells name their domains", ALL_KINDS, 0, nullptr},
    {"MonsterTypes.txt", "monsters and templates name their types", ALL_KINDS, 0, nullptr},
    {"Regions.txt", "every creation draws its region first; feats name regions", ALL_KINDS, 0,
     nullptr},
    {"Schools.txt", "spells name their schools", ALL_KINDS, 0, nullptr},
    {"Size.txt", "monsters name their sizes", ALL_KINDS, 0, nullptr},
    {"Abbilities.txt", "monsters name their abilities", ALL_KINDS, 0, nullptr},
    {"Templates.txt", "every creation takes the empty template Keins by name", ALL_KINDS, 0,
     nullptr},
    {"Specials.txt", "profiles and class scripts name specials", ALL_KINDS, 0, nullptr},
    {"Boni.txt", "scripts name bonus types", ALL_KINDS, 0, nullptr},
    {"Characters.txt", "the class lists and profiles name classes", ALL_KINDS, 0, nullptr},
    {"Races.txt", "profiles and scripts name races", ALL_KINDS, 0, nullptr},
    {"Feats.txt", "the proficiency feats are found by name; classes and monsters name feats",
     ALL_KINDS, 0, nullptr},
    {"Skills.txt", "classes and monsters name skills", ALL_KINDS, 0, nullptr},
    {"Spells.txt", "the class lists name spells", ALL_KINDS, 0, nullptr},
    {"Effects.txt", "specific items and profiles name effects", ALL_KINDS, 0, nullptr},
    {"Equipment.txt", "weapon weights and specific items name equipment", ALL_KINDS, 0, nullptr},
    {"Spells2.txt", nullptr, 0, CHARACTER_KINDS | MONSTER_KINDS, "Build/Data/Spells2.txt"},
    {"Powers.txt", nullptr, 0, 0, nullptr},
    {"Monsters.txt", nullptr, MONSTER_KINDS, CHARACTER_KINDS,
     "No Monsters in Build/Data/Monsters.txt\n"},
    {"Weapons.txt", nullptr, 0, 0, nullptr},
    {"Specific.txt", nullptr, 0, 0, nullptr},
};

// The table's first two lines, which the reader skips or takes as the header.
std::string HeaderLines(const std::string& table) {
  size_t first = table.find('\n');
  size_t second = table.find('\n', first + 1);
  return table.substr(0, second + 1);
}

class EmptyTables : public CopiedBuild {
 protected:
  // Makes the kind's creatures in a child process, seeded as the benchmark seeds its threads;
  // returns what it printed and its exit status (0 when all were made).
  static int CreateInChild(int32_t kind, std::string* printed) {
    char pattern[] = "/tmp/zuv-empty-out-XXXXXX";
    int fd = mkstemp(pattern);
    close(fd);
    fflush(stdout);
    pid_t child = fork();
    if (child == 0) {
      alarm(CHILD_SECONDS);
      if (!freopen("/dev/null", "r", stdin) || !freopen(pattern, "w", stdout)) _exit(9);
      CreateKind(kind);
      fflush(stdout);
      _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    *printed = ReadWholeFile(pattern);
    remove(pattern);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }

  static void CreateKind(int32_t kind) {
    PrepareCreations();
    Character* character = new Character;
    for (int32_t seed = 0; seed < CREATURES_PER_KIND; seed++)
      CreateSeeded(character, kind, seed, 1 + seed % HG_SPREAD);
  }
};

TEST_F(EmptyTables, ARequiredTableStopsTheBuildAndAnyOtherOnlyTheKindsThatNeedIt) {
  int32_t built = 0;
  for (const TableCase& t : TABLES) {
    SCOPED_TRACE(t.table);
    const std::string path = std::string("Build/Data/") + t.table;
    const std::string kept = ReadWholeFile(path);
    WriteWholeFile(path, HeaderLines(kept));
    testing::internal::CaptureStdout();
    int result = SourceInit();
    std::string printed = testing::internal::GetCapturedStdout();
    if (t.required) {
      EXPECT_EQ(result, 1) << t.required;
      EXPECT_EQ(printed, "No Records in Database " + path + "\n") << t.required;
    } else {
      ASSERT_EQ(result, 0) << printed;
      built++;
      for (int32_t kind = 0; kind < KINDS; kind++) {
        std::string output;
        int status = CreateInChild(kind, &output);
        bool needs = t.needing & 1 << kind, mayNeed = t.mayNeed & 1 << kind;
        if (needs || (mayNeed && status != 0)) {
          EXPECT_EQ(status, 1) << "kind " << kind << "\n" << output;
          EXPECT_NE(output.find(t.message), std::string::npos) << "kind " << kind << "\n"
                                                               << output;
        } else {
          EXPECT_EQ(status, 0) << "kind " << kind << "\n" << output;
        }
      }
      testing::internal::CaptureStdout();
      FreeSource();
      testing::internal::GetCapturedStdout();
    }
    WriteWholeFile(path, kept);
  }
  EXPECT_EQ(built, 5);
}

}  // namespace
