// The data initialisation driven through the whole program: the rebuild and its dump, the start
// that maps the dump, wrong dumps, the release runtimes, the test script and a rebuild asked for
// while a dump is mapped.
#include <dirent.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "tests/e2e/harness.h"

namespace {

const char A_RUN[] = "0 0 0 0 0\n";
const char NO_DUMP[] = "Loading Source Dump...Could not open File\nwill rebuild later...\n\n";
// A runtime that cannot rebuild says at once what to do.
const char REBUILD_HINT[] = "Start the debug runtime once (./zuv 0) to rebuild source.zuv\n\n";
const char NO_DUMP_RELEASE[] = "Loading Source Dump...Could not open File\n";
const char MAPPED[] = "Loading Source Dump...Done\n";
const char REBUILT[] = "Rebuilding Compact Source...\n\t";
const char DUMPED[] = "Dumping Source...Done\n\n";
const char NOT_REBUILT[] = "No Source Rebuild required\n";
// A run of no characters ends by clearing its overview buffer.
const char RUN_LINE[] = "Screenbuffer:  0 /  0\n";

// The texts in this order in the output.
void ExpectInOrder(const RunResult& r, const std::vector<std::string>& texts) {
  size_t at = 0;
  for (const std::string& t : texts) {
    size_t found = r.output.find(t, at);
    ASSERT_NE(found, std::string::npos) << "missing: " << t << "\nin:\n" << r.output;
    at = found + t.size();
  }
}

void ExpectCleanEnd(const RunResult& r, int status) {
  EXPECT_FALSE(r.timedOut);
  EXPECT_EQ(r.status, status) << r.output;
  EXPECT_EQ(r.output.find("Memmory Leak"), std::string::npos) << r.output;
  EXPECT_EQ(r.output.find("Fatal error"), std::string::npos) << r.output;
}

TEST(DataInit, WithoutADumpTheDebugRuntimeRebuildsAndTheNextStartMapsIt) {
  ProgramRun run;
  run.InstallRuleData();
  RunResult r = run.Run({"0"}, A_RUN);
  ExpectCleanEnd(r, 0);
  ExpectInOrder(r, {NO_DUMP, "Initializing Data...\nInitializing Script Grammar\n",
                    "Initializing Source\nRebuilding as Dump could not be loaded correctly\n",
                    REBUILT, "Init took ", DUMPED, RUN_LINE});
  EXPECT_TRUE(run.Exists("source.zuv"));
  EXPECT_FALSE(run.Exists("source.zuv.tmp"));

  r = run.Run({"0"}, A_RUN);
  ExpectCleanEnd(r, 0);
  ExpectInOrder(r, {MAPPED, "Initializing Data...\n", NOT_REBUILT, RUN_LINE});
  EXPECT_EQ(r.output.find("Rebuilding"), std::string::npos) << r.output;
  EXPECT_EQ(r.output.find("Grammar"), std::string::npos) << r.output;
}

// The names in the working folder that begin with '.', where a dump's temporary would be.
std::vector<std::string> HiddenEntries(const ProgramRun& run) {
  std::vector<std::string> names;
  DIR* dir = opendir(run.Folder().c_str());
  while (const dirent* entry = dir ? readdir(dir) : nullptr)
    if (entry->d_name[0] == '.' && strcmp(entry->d_name, ".") != 0 &&
        strcmp(entry->d_name, "..") != 0)
      names.push_back(entry->d_name);
  if (dir) closedir(dir);
  return names;
}

uint32_t RegionSizeOf(const std::string& dump) {
  uint32_t n;
  memcpy(&n, dump.data() + 5, sizeof n);
  return n;
}

TEST(DataInit, AWrongDumpIsRejectedAndRebuilt) {
  struct Case {
    const char* name;
    std::function<std::string(std::string)> change;
    const char* message;
  } cases[] = {
      {"cut short", [](std::string d) { return d.substr(0, d.size() / 2); },
       "Dump File Size did not fit\n"},
      {"a byte appended", [](std::string d) { return d + '\0'; }, "Dump File Size did not fit\n"},
      {"a flipped byte in the image",
       [](std::string d) {
         d[9 + RegionSizeOf(d) / 2] ^= 1;
         return d;
       },
       "Dump Checksum does not match\n"},
      {"another layout",
       [](std::string d) {
         d[d.size() - 24] ^= 1;
         return d;
       },
       "Dump was written by another Build\n"},
  };
  for (const Case& c : cases) {
    ProgramRun run;
    run.InstallRuleData(true);
    run.WriteFile("source.zuv", c.change(run.ReadFile("source.zuv")));
    RunResult r = run.Run({"0"}, A_RUN);
    ExpectCleanEnd(r, 0);
    ExpectInOrder(r, {std::string("Loading Source Dump...") + c.message +
                          "will rebuild later...\n\n",
                      REBUILT, DUMPED, RUN_LINE});
    r = run.Run({"0"}, A_RUN);
    ExpectInOrder(r, {MAPPED, NOT_REBUILT});
  }
}

TEST(DataInit, AReleaseRuntimeWithoutADumpCannotRebuild) {
  ProgramRun run;
  run.InstallRuleData();
  RunResult r = run.Run({"1"}, A_RUN);
  ExpectCleanEnd(r, 1);
  ExpectInOrder(r, {NO_DUMP_RELEASE, REBUILD_HINT,
                    "Initializing Data...\nInitializing Source\nRebuilding as Dump could not be "
                    "loaded correctly\nCannot Rebuild AS Rebuild Code is not included!\n"
                    "Start the debug runtime once (./zuv 0) to rebuild source.zuv\n",
                    "Aborting...\n"});
  EXPECT_EQ(r.output.find("Screenbuffer:"), std::string::npos);
  EXPECT_FALSE(run.Exists("source.zuv"));
}

// A release runtime started with a dump it cannot use names the way out at the start, before
// the menu line, and promises no rebuild that it cannot make; the debug runtime still does.
TEST(DataInit, AReleaseRuntimeSaysAtTheStartHowToRebuildAnUnusableDump) {
  struct Case {
    const char* name;
    std::function<std::string(std::string)> change;
    const char* reason;
  } cases[] = {
      {"cut short", [](std::string d) { return d.substr(0, d.size() / 2); },
       "Dump File Size did not fit\n"},
      {"a flipped byte in the image",
       [](std::string d) {
         d[9 + RegionSizeOf(d) / 2] ^= 1;
         return d;
       },
       "Dump Checksum does not match\n"},
  };
  for (const Case& c : cases) {
    ProgramRun run;
    run.InstallRuleData(true);
    run.WriteFile("source.zuv", c.change(run.ReadFile("source.zuv")));
    for (const char* runtime : {"1", "2", "4"}) {
      RunResult r = run.Run({runtime}, "");
      ExpectCleanEnd(r, 0);
      ExpectInOrder(r, {std::string("Loading Source Dump...") + c.reason + REBUILD_HINT,
                        "Runtime choosen by Argument\n", "Running ", "\nExiting...\n"});
      EXPECT_EQ(r.output.find("will rebuild later"), std::string::npos) << c.name << r.output;
    }
    RunResult r = run.Run({"0"}, "");
    ExpectInOrder(r, {std::string("Loading Source Dump...") + c.reason + "will rebuild later...\n\n"});
    EXPECT_EQ(r.output.find(REBUILD_HINT), std::string::npos) << c.name << r.output;
  }
}

// An edited table makes the dump stale: the debug runtime builds it again, a release runtime
// says what changed and how to rebuild.
TEST(DataInit, ADumpOlderThanItsTablesIsRebuiltOrNamed) {
  const char STALE[] = "Loading Source Dump...Rule Tables changed since the Dump was written\n"
                       "will rebuild later...\n\n";
  const std::string STALE_RELEASE =
      std::string("Loading Source Dump...Rule Tables changed since the Dump was written\n") +
      REBUILD_HINT;
  ProgramRun run;
  run.InstallRuleData(true);
  run.WriteFile("Build/Data/Regions.txt", run.ReadFile("Build/Data/Regions.txt") + "\n");
  RunResult r = run.Run({"1"}, A_RUN);
  ExpectCleanEnd(r, 1);
  ExpectInOrder(r, {STALE_RELEASE, "Cannot Rebuild AS Rebuild Code is not included!\n"
                           "The tables in Build/ changed since source.zuv was written: start the "
                           "debug runtime once (./zuv 0) to rebuild it\n",
                    "Aborting...\n"});

  r = run.Run({"0"}, A_RUN);
  ExpectCleanEnd(r, 0);
  ExpectInOrder(r, {STALE, REBUILT, DUMPED, RUN_LINE});
  r = run.Run({"1"}, A_RUN);
  ExpectCleanEnd(r, 0);
  ExpectInOrder(r, {MAPPED, NOT_REBUILT, RUN_LINE});
}

// A dump that is no plain file (a FIFO, which no one writes) is not opened: the start goes on
// as without a dump instead of waiting for a writer.
TEST(DataInit, ADumpThatIsNoPlainFileIsNotOpened) {
  ProgramRun run;
  run.InstallRuleData();
  ASSERT_EQ(mkfifo(run.PathOf("source.zuv").c_str(), 0644), 0);
  RunResult r = run.Run({"1"}, "q\n", 10);
  ExpectCleanEnd(r, 0);
  ExpectInOrder(r, {NO_DUMP_RELEASE, REBUILD_HINT, "\nExiting...\n"});
}

// A rule file of the Build folder that is a FIFO, which no one writes, is refused at once with
// its name, and the rebuild ends instead of waiting for a writer.
TEST(DataInit, ARuleFileThatIsAFifoIsRefusedByName) {
  struct Case {
    const char* file;
    const char* message;
  } cases[] = {
      {"Build/Data/Regions.txt", "Build/Data/Regions.txt: cannot be read\n"},
      {"Build/Data/StartMoney.txt", "Could not read Money Table Build/Data/StartMoney.txt\n"},
      {"Build/MonsterText/Goblin", "Build/MonsterText/Goblin"},
  };
  for (const Case& c : cases) {
    ProgramRun run;
    run.InstallRuleData();
    ASSERT_EQ(unlink(run.PathOf(c.file).c_str()), 0);
    ASSERT_EQ(mkfifo(run.PathOf(c.file).c_str(), 0644), 0);
    RunResult r = run.Run({"0"}, A_RUN, 10);
    EXPECT_FALSE(r.timedOut) << c.file;
    EXPECT_EQ(r.status, 1) << c.file << r.output;
    EXPECT_NE(r.output.find(c.message), std::string::npos) << c.file << r.output;
    EXPECT_FALSE(run.Exists("source.zuv")) << c.file;
  }
}

// A profile file that is a FIFO reads as a missing one: the rebuild names it and goes on without
// profiles instead of waiting for a writer.
TEST(DataInit, AProfileFileThatIsAFifoIsNamedAndTheRebuildGoesOn) {
  ProgramRun run;
  run.InstallRuleData();
  ASSERT_EQ(unlink(run.PathOf("Build/Profiles.txt").c_str()), 0);
  ASSERT_EQ(mkfifo(run.PathOf("Build/Profiles.txt").c_str(), 0644), 0);
  RunResult r = run.Run({"0"}, A_RUN);
  ExpectCleanEnd(r, 0);
  ExpectInOrder(r, {"Could not open Build/Profiles.txt: building without Profiles\n", DUMPED});
}

// A table without records (only its header lines, or CR line ends that make it one header
// line) ends a rebuild at once with a message naming it, before any character is made of it.
TEST(DataInit, ATableWithoutRecordsEndsTheRebuildWithItsName) {
  ProgramRun run;
  run.InstallRuleData();
  const std::string templates = run.ReadFile("Build/Data/Templates.txt");
  std::string crOnly = templates;
  for (char& c : crOnly)
    if (c == '\n') c = '\r';
  for (const std::string& bytes : {templates.substr(0, templates.find("\n-\n") + 3), crOnly}) {
    run.WriteFile("Build/Data/Templates.txt", bytes);
    for (const char* code : {"300\n", "301\n"}) {
      RunResult r = run.Run({"0"}, code, 30);
      ExpectCleanEnd(r, 1);
      ExpectInOrder(r, {"No Records in Database Build/Data/Templates.txt\n", "Aborting...\n"});
      EXPECT_EQ(r.output.find("Press [Q] to abord!"), std::string::npos) << r.output;
    }
  }
}

// Code 300 rebuilds with a profiling run, which goes on while input stays open and ends at Q;
// its dump is a fraction of the unprofiled one's and maps back on the next start.
TEST(DataInit, AProfiledRebuildRunsUntilQAndPacksTheRegion) {
  ProgramRun plain;
  plain.InstallRuleData();
  ExpectCleanEnd(plain.Run({"0"}, "301\n"), 0);
  ProgramRun run;
  run.InstallRuleData();
  std::string command = "cd '" + run.Folder() + "' && (printf '300\\n'; sleep 3; printf 'xq') | '" +
                        ZUV_PROGRAM + "' 0 2>&1";
  FILE* pipe = popen(command.c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  RunResult r{"", 0, false};
  char buffer[4096];
  for (size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) r.output.append(buffer, n);
  r.status = pclose(pipe);
  ExpectCleanEnd(r, 0);
  // The fixed seeds give up the first creature, a monster of an HG that the data has none for.
  ExpectInOrder(r, {REBUILT,
                    "\nDoing Runtime Analysis...\nPress [Q] to abord!\nNo Monster fits HG ",
                    "\n0 Chars, ", "\nProfiled ",
                    "Char Generation for Profiling Finished\nMerged 0 of ",
                    "Done\n\nReinitializing...\n\tDone\nInit took ", DUMPED, RUN_LINE});
  EXPECT_LT(RegionSizeOf(run.ReadFile("source.zuv")) * 10,
            RegionSizeOf(plain.ReadFile("source.zuv")));

  r = run.Run({"0"}, A_RUN);
  ExpectCleanEnd(r, 0);
  ExpectInOrder(r, {MAPPED, NOT_REBUILT, RUN_LINE});
}

// The build's rebuild: input ends at once, so the profiling pass makes its fixed number of
// characters, and two processes write the same dump byte for byte, which the next start maps.
TEST(DataInit, AnUnattendedProfiledRebuildWritesTheSameDumpEveryTime) {
  ProgramRun run;
  run.InstallRuleData();
  std::string dumps[2];
  for (std::string& dump : dumps) {
    RunResult r = run.Run({"0"}, "300\n");
    ExpectCleanEnd(r, 0);
    ExpectInOrder(r, {REBUILT, "\nProfiled 5 Chars: ", DUMPED});
    dump = run.ReadFile("source.zuv");
  }
  EXPECT_FALSE(dumps[0].empty());
  EXPECT_TRUE(dumps[0] == dumps[1]);
  RunResult r = run.Run({"0"}, A_RUN);
  ExpectCleanEnd(r, 0);
  ExpectInOrder(r, {MAPPED, NOT_REBUILT, RUN_LINE});
}

TEST(DataInit, TheTestScriptRunsInsteadOfARun) {
  ProgramRun run;
  run.InstallRuleData();
  RunResult r = run.Run({"0"}, "200\n");
  ExpectCleanEnd(r, 0);
  ExpectInOrder(r, {NO_DUMP, "Initializing Script Grammar\n", "Content Matches Grammar\n",
                    "\n\nText:\n\n", "\nExiting...\n"});
  EXPECT_EQ(r.output.find("Screenbuffer:"), std::string::npos);
  EXPECT_EQ(r.output.find("Rebuilding"), std::string::npos);
  EXPECT_FALSE(run.Exists("source.zuv"));
}

TEST(DataInit, ARebuildAskedForWhileADumpIsMappedReplacesIt) {
  ProgramRun run;
  run.InstallRuleData(true);
  RunResult r = run.Run({"0"}, "301\n");
  ExpectCleanEnd(r, 0);
  ExpectInOrder(r, {MAPPED, "Initializing Script Grammar\n", REBUILT, DUMPED, RUN_LINE});
  r = run.Run({"0"}, A_RUN);
  ExpectInOrder(r, {MAPPED, NOT_REBUILT});
}

TEST(DataInit, WithoutTheGrammarNothingIsBuilt) {
  ProgramRun run;
  run.InstallRuleData();
  ASSERT_EQ(unlink(run.PathOf("Build/script.bnf").c_str()), 0);
  RunResult r = run.Run({"0"}, A_RUN);
  ExpectCleanEnd(r, 1);
  ExpectInOrder(r, {"Initializing Script Grammar\n", "Error initialising Script Grammer\n",
                    "Aborting...\n"});
  EXPECT_FALSE(run.Exists("source.zuv"));
}

// A dump that cannot be written (past the file-size limit, as on a full disk, or with a folder in
// its place) is a failed output like a failed save: no signal ends the program, no part of the
// dump is left, the run goes on, and its end fails and names the dump on standard error.
TEST(DataInit, ADumpThatCannotBeWrittenLeavesTheRunGoingAndFailsItsEnd) {
  for (bool folder : {false, true}) {
    ProgramRun run;
    run.InstallRuleData();
    if (folder) {
      ASSERT_EQ(mkdir(run.PathOf("source.zuv").c_str(), 0755), 0);
    } else {
      run.LimitFileSize(4096);
    }
    RunResult r = run.Run({"0"}, A_RUN);
    ExpectCleanEnd(r, 1);
    ExpectInOrder(r, {REBUILT,
                      "Dumping Source...Error Writing File\nCould not Dump Source into File\n",
                      RUN_LINE, "\nExiting...\n"});
    EXPECT_EQ(CountOf(r.output, "Error: Could not write source.zuv\n"), 1) << r.output;
    EXPECT_EQ(run.Exists("source.zuv"), folder);
    EXPECT_EQ(HiddenEntries(run), std::vector<std::string>{});
    r = run.Run({"0"}, A_RUN);
    ExpectInOrder(r, {"Loading Source Dump...Could not open File\n", REBUILT});
  }
}

// Files written by a fixed name are never written through a link of that name: the log is
// refused, and the dump goes through a unique hidden name; the file the link points to, outside
// the working folder, stays as it was.
TEST(DataInit, LinksNamedAsTheProgramsFilesLeaveTheirTargetsAlone) {
  struct Case {
    const char* link;
    const char* input;
    const char* said;
  } cases[] = {
      {"debug.out", "601\n0 0 0 0 0\n", "Cannot open debug.out\n"},
      {"source.zuv.tmp", A_RUN, DUMPED},
  };
  for (const Case& c : cases) {
    ProgramRun outside;
    const std::string target = outside.PathOf("target");
    outside.WriteFile("target", "precious");
    ProgramRun run;
    run.InstallRuleData();
    ASSERT_EQ(symlink(target.c_str(), run.PathOf(c.link).c_str()), 0);
    RunResult r = run.Run({"0"}, c.input);
    ExpectCleanEnd(r, 0);
    ExpectInOrder(r, {c.said, RUN_LINE});
    EXPECT_EQ(outside.ReadFile("target"), "precious") << c.link;
    EXPECT_TRUE(run.Exists("source.zuv")) << c.link;
    EXPECT_EQ(HiddenEntries(run), std::vector<std::string>{}) << c.link;
  }
}

}  // namespace
