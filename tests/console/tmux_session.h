// A program run in a tmux pane of 100 x 30 between two snapshots of the terminal's settings
// (stty), for tests of the terminal path: keys are sent to it and the screen is read back.
#pragma once
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>

namespace tmux_session {

inline std::string Run(const std::string& command) {
  std::string output;
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return output;
  char buffer[4096];
  size_t n;
  while ((n = fread(buffer, 1, sizeof(buffer), pipe)) > 0) output.append(buffer, n);
  pclose(pipe);
  return output;
}

inline std::string FirstLine(const std::string& text) { return text.substr(0, text.find('\n')); }

inline int CountOf(const std::string& text, const std::string& needle) {
  int n = 0;
  for (size_t at = text.find(needle); at != std::string::npos; at = text.find(needle, at + 1)) n++;
  return n;
}

// One tmux server with one pane that runs the command (a shell command line, started in a
// fresh folder after the shell lines of setup) between the two snapshots and then stays open
// for reading. With job control the shell runs the command as a job: when it stops, the shell
// puts its own modes back, as an interactive shell does, reports "stopped" and continues the
// job with fg. The command's exit status is shown as "status <n>".
class TerminalSession {
 public:
  explicit TerminalSession(const std::string& command, bool jobControl = false,
                           const std::string& setup = "") {
    char pattern[] = "/tmp/zuv-tmux-XXXXXX";
    folder_ = mkdtemp(pattern) ? pattern : "/tmp";
    std::ofstream script(folder_ + "/run.sh");
    script << setup << "trap : INT QUIT\nstty -g > before\n";
    if (jobControl) script << "set -m\n";
    script << command << "\n";
    if (jobControl) script << "echo stopped $?\nstty \"$(cat before)\"\nfg >/dev/null\n";
    script << "echo status $?\nstty -g > after\nexec sleep 600\n";
    script.close();
    Tmux("new-session -d -x 100 -y 30 -s zuv -c '" + folder_ + "' 'sh run.sh'");
  }
  // The server's socket lives in the folder, so it goes with it.
  ~TerminalSession() {
    Tmux("kill-server");
    Run("rm -rf '" + folder_ + "'");
  }

  std::string Tmux(const std::string& arguments) {
    return Run("env -u TMUX tmux -S '" + folder_ + "/tmux' -f /dev/null -u " + arguments + " 2>&1");
  }
  std::string Screen() { return Tmux("capture-pane -p -t zuv"); }
  std::string ScreenWithColours() { return Tmux("capture-pane -p -e -t zuv"); }
  bool Alternate() { return Tmux("display -p -t zuv '#{alternate_on}'") == "1\n"; }
  void Keys(const std::string& keys) { Tmux("send-keys -t zuv " + keys); }
  void Signal(int signal) { kill(pid_t(atoi(File("pid").c_str())), signal); }

  std::string File(const std::string& name) {
    std::ifstream in(folder_ + "/" + name);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }

  // Waits until the screen passes the test; false when it has not after the time.
  bool WaitUntil(const std::function<bool(const std::string&)>& test, int seconds = 10) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (std::chrono::steady_clock::now() < deadline) {
      if (test(Screen())) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
  }
  bool WaitFor(const std::string& text, int seconds = 10) {
    return WaitUntil([&](const std::string& s) { return s.find(text) != std::string::npos; },
                     seconds);
  }
  bool WaitForTop(const std::string& text) {
    return WaitUntil([&](const std::string& s) { return FirstLine(s) == text; });
  }

 private:
  std::string folder_;
};

}  // namespace tmux_session
