// Runs the built program in a fresh temporary working folder with piped standard input.
#include "tests/e2e/harness.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

// mkdtemp fills in the XXXXXX; if it fails, the folder stays empty and the destructor removes
// nothing.
ProgramRun::ProgramRun() {
  char pattern[] = "/tmp/zuv-e2e-XXXXXX";
  char* made = mkdtemp(pattern);
  folder_ = made ? made : "";
}

ProgramRun::~ProgramRun() {
  if (!folder_.empty()) {
    std::string command = "rm -rf '" + folder_ + "'";
    // A failed removal is ignored, so it never fails a test.
    if (system(command.c_str()) != 0) {
    }
  }
}

bool ProgramRun::Exists(const std::string& name) const {
  struct stat st;
  return stat(PathOf(name).c_str(), &st) == 0;
}

// A file that cannot be opened reads as an empty string.
std::string ProgramRun::ReadFile(const std::string& name) const {
  std::ifstream in(PathOf(name), std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

void ProgramRun::WriteFile(const std::string& name, const std::string& contents) const {
  std::ofstream out(PathOf(name), std::ios::binary);
  out << contents;
}

// The child's standard input and error are the two pipes. The parent then feeds the input and
// collects the output in one poll loop until the output ends or the deadline passes.
RunResult ProgramRun::Run(const std::vector<std::string>& args, const std::string& input,
                          int timeoutSeconds, StandardOutput standardOutput) {
  RunResult result{"", -1, false};
  int in[2], out[2];
  if (pipe(in) != 0 || pipe(out) != 0) return result;
  pid_t pid = fork();
  if (pid == 0) {
    dup2(in[0], 0);
    if (standardOutput == StandardOutput::CAPTURED) {
      dup2(out[1], 1);
    } else if (standardOutput == StandardOutput::FULL_DEVICE) {
      int full = open("/dev/full", O_WRONLY);
      dup2(full, 1);
      close(full);
    } else if (standardOutput == StandardOutput::BROKEN_PIPE) {
      int gone[2];
      if (pipe(gone) != 0) _exit(126);
      close(gone[0]);
      dup2(gone[1], 1);
      close(gone[1]);
    } else {
      // With descriptor 1 closed, the program's writes to standard output fail.
      close(1);
    }
    // As a shell starts it: the harness ignores SIGPIPE for itself only.
    signal(SIGPIPE, SIG_DFL);
    if (fileSizeLimit_) {
      // The soft and hard limits are the same, so the program cannot raise its own limit.
      const rlimit limit = {rlim_t(fileSizeLimit_), rlim_t(fileSizeLimit_)};
      signal(SIGXFSZ, SIG_DFL);
      if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(126);
    }
    dup2(out[1], 2);
    close(in[0]);
    close(in[1]);
    close(out[0]);
    close(out[1]);
    // Exit code 126 marks a failed setup in the child, and 127 a failed exec.
    if (chdir(folder_.c_str()) != 0) _exit(126);
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(ZUV_PROGRAM));
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(ZUV_PROGRAM, argv.data());
    _exit(127);
  }
  close(in[0]);
  close(out[1]);
  // A write to a child that has already exited then fails with EPIPE instead of killing the test
  // process.
  signal(SIGPIPE, SIG_IGN);
  // Because writes do not block, a full pipe cannot hold the loop past the deadline; written
  // tracks partial writes.
  fcntl(in[1], F_SETFL, O_NONBLOCK);
  size_t written = 0;
  // With no input, the child sees end of file at once.
  if (input.empty()) {
    close(in[1]);
    in[1] = -1;
  }
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeoutSeconds);
  char buffer[65536];
  for (;;) {
    pollfd fds[2] = {{out[0], POLLIN, 0}, {in[1], POLLOUT, 0}};
    int count = in[1] >= 0 ? 2 : 1;
    int waitMs = int(std::chrono::duration_cast<std::chrono::milliseconds>(
                         deadline - std::chrono::steady_clock::now())
                         .count());
    if (waitMs <= 0) {
      result.timedOut = true;
      kill(pid, SIGKILL);
      break;
    }
    // An interrupted poll just goes around the loop again; any other poll error ends the run.
    if (poll(fds, nfds_t(count), waitMs) < 0 && errno != EINTR) break;
    if (count == 2 && (fds[1].revents & (POLLOUT | POLLERR | POLLHUP))) {
      ssize_t n = write(in[1], input.data() + written, input.size() - written);
      if (n > 0) written += size_t(n);
      // A failed write, for example because the child closed its input, gives up the rest of the
      // input.
      if (n < 0 || written == input.size()) {
        close(in[1]);
        in[1] = -1;
      }
    }
    if (fds[0].revents & (POLLIN | POLLHUP)) {
      ssize_t n = read(out[0], buffer, sizeof(buffer));
      // A read of zero means every writer of the output pipe has closed, normally because the
      // child ended.
      if (n <= 0) break;
      result.output.append(buffer, size_t(n));
    }
  }
  if (in[1] >= 0) close(in[1]);
  close(out[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  // For example, a child killed by SIGKILL after a timeout gives 128 + 9 = 137.
  result.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return result;
}

void ProgramRun::InstallRuleData(bool withDump) const {
  std::string program = ZUV_PROGRAM;
  // cp -p keeps modification times; the grammar file comes from the Build folder beside the
  // program.
  std::string copy = "cp -rp '" ZUV_INIT_FIXTURES "/Build' '" + folder_ + "/' && cp -p '" +
                     program.substr(0, program.rfind('/')) + "/Build/script.bnf' '" + folder_ +
                     "/Build/'";
  if (system(copy.c_str()) != 0) ADD_FAILURE() << "cannot copy the rule data: " << copy;
  if (!withDump) return;
  // The static initialiser builds the dump once per test process, in its own folder, from a run of
  // the program with argument "0". Later calls reuse that dump.
  static const std::string dump = [] {
    ProgramRun first;
    first.InstallRuleData();
    RunResult r = first.Run({"0"}, "0 0 0 0 0\n");
    EXPECT_EQ(r.status, 0) << r.output;
    return first.ReadFile("source.zuv");
  }();
  ASSERT_FALSE(dump.empty());
  WriteFile("source.zuv", dump);
}

int CountOf(const std::string& text, const std::string& needle) {
  int n = 0;
  // The search resumes one past each match, so matches may overlap: "aa" occurs twice in "aaa".
  for (size_t at = text.find(needle); at != std::string::npos; at = text.find(needle, at + 1)) n++;
  return n;
}
