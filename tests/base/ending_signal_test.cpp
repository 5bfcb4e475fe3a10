// What an ending signal leaves behind: no temporary file of a replacement in progress, the
// file it would have replaced as it was, and a log with everything that was printed into it.
#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "base/print.h"
#include "platform/files.h"
#include "platform/terminal.h"

namespace {

std::vector<std::string> Entries(const std::string& folder) {
  std::vector<std::string> names;
  DIR* dir = opendir(folder.c_str());
  while (const dirent* entry = dir ? readdir(dir) : nullptr)
    if (entry->d_name[0] != '.' || (entry->d_name[1] && entry->d_name[1] != '.'))
      names.push_back(entry->d_name);
  if (dir) closedir(dir);
  std::sort(names.begin(), names.end());
  return names;
}

std::string Contents(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// The child process: a log with a line still in its buffer, an older file and a half-written
// replacement of it, then the signal.
[[noreturn]] void DieDuringAReplacement(const char* folder, int signal) {
  if (chdir(folder) != 0) _exit(2);
  InstallEndingSignalHandlers(FlushLogFile);
  if (OpenLogFile() != 0) _exit(3);
  fputs("the last line, still buffered", LogFile);
  ReplacementFile replacement;
  if (OpenReplacement(&replacement, "./.rep-XXXXXX") != 0) _exit(4);
  fputs("half of a new", replacement.file);
  fflush(replacement.file);
  raise(signal);
  _exit(5);
}

TEST(EndingSignal, RemovesTheReplacementInProgressAndFlushesTheLog) {
  char folder[] = "/tmp/zuv-ending-signal-XXXXXX";
  ASSERT_NE(mkdtemp(folder), nullptr);
  const std::string base = folder;
  for (int signal : {SIGINT, SIGTERM, SIGHUP}) {
    std::ofstream(base + "/older.rep", std::ios::binary) << "older";
    pid_t pid = fork();
    if (pid == 0) DieDuringAReplacement(folder, signal);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << signal << " " << status;
    EXPECT_EQ(Entries(base), (std::vector<std::string>{"debug.out", "older.rep"})) << signal;
    EXPECT_EQ(Contents(base + "/older.rep"), "older");
    EXPECT_EQ(Contents(base + "/debug.out"), "the last line, still buffered") << signal;
    remove((base + "/debug.out").c_str());
  }
  remove((base + "/older.rep").c_str());
  EXPECT_EQ(rmdir(folder), 0);
}

// The continue signal puts the key reads' raw mode back; its handler gives errno back as it found
// it, since the interrupted read decides by errno whether to read again. Standard input is a
// terminal that is not the process's own, so the handler's look at the foreground fails.
TEST(ContinueSignal, KeepsErrno) {
  pid_t pid = fork();
  if (pid == 0) {
    int master = posix_openpt(O_RDWR | O_NOCTTY);
    if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) _exit(2);
    int terminal = open(ptsname(master), O_RDWR | O_NOCTTY);
    if (terminal < 0 || dup2(terminal, STDIN_FILENO) < 0) _exit(3);
    TerminalEnterRaw();
    errno = EAGAIN;
    raise(SIGCONT);
    _exit(errno == EAGAIN ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  EXPECT_TRUE(WIFEXITED(status)) << status;
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

}  // namespace
