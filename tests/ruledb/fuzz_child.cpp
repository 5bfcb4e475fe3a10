// Fuzz inputs run in a child process, judged by how the child ends.
#include "tests/ruledb/fuzz_child.h"

#include <sanitizer/common_interface_defs.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "base/fatal.h"
#include "tests/ruledb/fuzz_exit.h"

namespace {

// The work of one input takes well under a second even under the sanitizers; a child still
// running after this long loops.
const unsigned CHILD_SECONDS = 20;

// The two ways the program ends on bad data: the fatal exit and an error nobody catches.
const char FATAL_MESSAGE[] = "Quitting due to error\n";
const char UNCAUGHT_MESSAGE[] = "Fatal error in ";
const int FATAL_STATUS = 1;
// The sanitizers end with status 1 as the fatal exit does; in the child a report ends with this.
const int REPORTED_STATUS = 86;

// libFuzzer's coverage counters, as the instrumented code hands them over at start, and the
// child's copy of them.
uint8_t* Counters = nullptr;
size_t CounterCount = 0;
uint8_t* ChildCounters = nullptr;

// The child starts from what the parent counted before the fork, so its counts are the run's.
// What the parent counted while it waited depends on how the child's messages came in chunks:
// it is dropped, so that the same input always gives the same coverage. A child that ended
// without handing its counters over leaves none.
void TakeChildCounters() { memcpy(Counters, ChildCounters, CounterCount); }

// Every end of the child (the program's own ends too) hands its coverage over.
void HandCountersOver() { memcpy(ChildCounters, Counters, CounterCount); }

[[noreturn]] void EndReportedChild() { _exit(REPORTED_STATUS); }

// The child: the work with no input and its messages into the pipe. Never returns.
[[noreturn]] void WorkInChild(ChildWork work, int messages) {
  CallOnEveryExitOfChild(HandCountersOver);
  __sanitizer_set_death_callback(EndReportedChild);
  signal(SIGALRM, SIG_DFL);
  alarm(CHILD_SECONDS);
  if (dup2(messages, STDOUT_FILENO) < 0) _Exit(2);
  RouteTerminateToFatalExit();
  work();
  fflush(stdout);
  _Exit(0);
}

// Everything the child writes, until it closes its end. libFuzzer's timer signals interrupt a
// read: the child must not lose its reader then, or it ends by SIGPIPE.
std::string ReadAll(int pipeEnd) {
  std::string text;
  char chunk[4096];
  for (;;) {
    ssize_t n = read(pipeEnd, chunk, sizeof chunk);
    if (n > 0)
      text.append(chunk, size_t(n));
    else if (n == 0 || errno != EINTR)
      return text;
  }
}

bool EndsWith(const std::string& text, const std::string& tail) {
  return text.size() >= tail.size() &&
         text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

std::string LastLine(const std::string& text) {
  size_t end = EndsWith(text, "\n") ? text.size() - 1 : text.size();
  size_t start = end == 0 ? std::string::npos : text.rfind('\n', end - 1);
  return text.substr(start == std::string::npos ? 0 : start + 1);
}

// A refusal the program itself would make: status 1 right after one of its fatal messages.
bool EndedCleanly(int status, const std::string& messages, FatalEnd fatalEnd) {
  if (!WIFEXITED(status)) return false;
  if (WEXITSTATUS(status) == 0) return true;
  return fatalEnd == FatalEnd::REFUSES && WEXITSTATUS(status) == FATAL_STATUS &&
         (EndsWith(messages, FATAL_MESSAGE) || LastLine(messages).rfind(UNCAUGHT_MESSAGE, 0) == 0);
}

}  // namespace

// The link wraps it: the instrumented code registers its counters through it at start.
extern "C" void __real___sanitizer_cov_8bit_counters_init(uint8_t* start, uint8_t* stop);
extern "C" void __wrap___sanitizer_cov_8bit_counters_init(uint8_t* start, uint8_t* stop) {
  Counters = start;
  CounterCount = size_t(stop - start);
  __real___sanitizer_cov_8bit_counters_init(start, stop);
}

void ShareChildCoverage() {
  void* shared =
      mmap(nullptr, CounterCount, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
  if (shared == MAP_FAILED) abort();
  ChildCounters = static_cast<uint8_t*>(shared);
}

void RunInChild(ChildWork work, const char* what, FatalEnd fatalEnd) {
  int pipeEnds[2];
  if (pipe(pipeEnds) != 0) abort();
  fflush(nullptr);
  memset(ChildCounters, 0, CounterCount);
  pid_t child = fork();
  if (child < 0) abort();
  if (child == 0) {
    close(pipeEnds[0]);
    WorkInChild(work, pipeEnds[1]);
  }
  close(pipeEnds[1]);
  std::string messages = ReadAll(pipeEnds[0]);
  close(pipeEnds[0]);
  int status = 0;
  if (waitpid(child, &status, 0) != child) abort();
  TakeChildCounters();
  if (EndedCleanly(status, messages, fatalEnd)) return;
  fprintf(stderr, "%s ended with %s %d; it printed:\n%s\n", what,
          WIFEXITED(status) ? "status" : "signal",
          WIFEXITED(status) ? WEXITSTATUS(status) : WTERMSIG(status), messages.c_str());
  abort();
}
