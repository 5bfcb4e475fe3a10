// The console on a real terminal: the driver program runs in a tmux pane, shows a sheet buffer
// on the alternate screen, scrolls it by keys and leaves by every way out; the normal screen
// and the terminal's settings (stty) must come back as they were.
#include <gtest/gtest.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <regex>
#include <sstream>
#include <string>
#include <thread>

namespace {

std::string Run(const std::string& command) {
  std::string output;
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return output;
  char buffer[4096];
  size_t n;
  while ((n = fread(buffer, 1, sizeof(buffer), pipe)) > 0) output.append(buffer, n);
  pclose(pipe);
  return output;
}

std::string FirstLine(const std::string& text) { return text.substr(0, text.find('\n')); }

int CountOf(const std::string& text, const std::string& needle) {
  int n = 0;
  for (size_t at = text.find(needle); at != std::string::npos; at = text.find(needle, at + 1)) n++;
  return n;
}

// One tmux server with one pane of 100 x 30 that runs the driver between two snapshots of
// the terminal's settings and then stays open for reading. With job control the shell runs
// the driver as a job: when it stops, the shell puts its own modes back, as an interactive
// shell does, reports "stopped" and continues the job with fg.
class TerminalSession {
 public:
  explicit TerminalSession(bool jobControl = false) {
    char pattern[] = "/tmp/zuv-tmux-XXXXXX";
    folder_ = mkdtemp(pattern) ? pattern : "/tmp";
    std::ofstream script(folder_ + "/run.sh");
    script << "trap : INT QUIT\nstty -g > before\n";
    if (jobControl) script << "set -m\n";
    script << "'" ZUV_TERMINAL_DRIVER "'\n";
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

  // Waits until the screen passes the test; false when it has not after ten seconds.
  bool WaitUntil(const std::function<bool(const std::string&)>& test) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < deadline) {
      if (test(Screen())) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
  }
  bool WaitFor(const std::string& text) {
    return WaitUntil([&](const std::string& s) { return s.find(text) != std::string::npos; });
  }
  bool WaitForTop(const std::string& text) {
    return WaitUntil([&](const std::string& s) { return FirstLine(s) == text; });
  }

 private:
  std::string folder_;
};

class TerminalTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (system("tmux -V >/dev/null 2>&1") != 0) GTEST_SKIP() << "tmux is not installed";
  }
};

TEST_F(TerminalTest, ScrollsTheSheetAndComesBackToTheNormalScreen) {
  TerminalSession t;
  ASSERT_TRUE(t.WaitForTop("│ Zeile 000 Größe Zäh")) << t.Screen();
  EXPECT_TRUE(t.Alternate());
  EXPECT_EQ(t.Screen().find("Gehalten"), std::string::npos);  // held for the normal screen
  std::string coloured = t.ScreenWithColours();
  EXPECT_TRUE(std::regex_search(coloured, std::regex("\x1b\\[[0-9;]*92[;m]"))) << coloured;
  EXPECT_TRUE(std::regex_search(coloured, std::regex("\x1b\\[[0-9;]*44[;m]"))) << coloured;

  struct Step {
    const char* key;
    const char* top;
  } steps[] = {
      {"PageDown", "│ Zeile 029 Größe Zäh"},
      {"Up", "│ Zeile 028 Größe Zäh"},
      {"Down", "│ Zeile 029 Größe Zäh"},
      {"End", "│ Zeile 170 Größe Zäh"},
      {"PageUp", "│ Zeile 141 Größe Zäh"},
      {"Home", "│ Zeile 000 Größe Zäh"},
  };
  for (const Step& s : steps) {
    t.Keys(s.key);
    EXPECT_TRUE(t.WaitForTop(s.top)) << s.key << "\n" << t.Screen();
  }

  t.Keys("x q");
  ASSERT_TRUE(t.WaitFor("status 0")) << t.Screen();
  EXPECT_FALSE(t.Alternate());
  std::string screen = t.Screen();
  const char* shown = "Normale Zeile: Größe\nGehalten: ü\nTaste: 120\nZurück\nstatus 0\n";
  EXPECT_EQ(screen.rfind(shown, 0), 0u) << screen;
  EXPECT_EQ(CountOf(screen, "Taste:"), 1);  // no scroll key reached the program
  EXPECT_EQ(t.File("after"), t.File("before"));
}

TEST_F(TerminalTest, FillingTheStandardBufferClearsTheNormalScreen) {
  TerminalSession t;
  ASSERT_TRUE(t.WaitFor("Zeile 000")) << t.Screen();
  t.Keys("c q");
  ASSERT_TRUE(t.WaitFor("status 0")) << t.Screen();
  EXPECT_EQ(t.Screen().rfind("Zurück\nstatus 0\n", 0), 0u) << t.Screen();
}

TEST_F(TerminalTest, EveryWayOutRestoresTheTerminal) {
  struct Case {
    const char* name;
    std::function<void(TerminalSession&)> leave;
    const char* status;
  } cases[] = {
      {"fatal exit",
       [](TerminalSession& t) {
         t.Keys("f");
         ASSERT_TRUE(t.WaitFor("Quitting due to error")) << t.Screen();
         EXPECT_FALSE(t.Alternate());  // shown before the wait for Enter
         t.Keys("Enter");
       },
       "status 1"},
      {"SIGTERM", [](TerminalSession& t) { t.Signal(SIGTERM); }, "status 143"},
      {"SIGHUP", [](TerminalSession& t) { t.Signal(SIGHUP); }, "status 129"},
      {"Ctrl-C", [](TerminalSession& t) { t.Keys("C-c"); }, "status 130"},
      {"Ctrl-\\", [](TerminalSession& t) { t.Keys("'C-\\'"); }, "status 131"},
  };
  for (const Case& c : cases) {
    TerminalSession t;
    ASSERT_TRUE(t.WaitFor("Zeile 000")) << c.name << "\n" << t.Screen();
    c.leave(t);
    ASSERT_TRUE(t.WaitFor(c.status)) << c.name << "\n" << t.Screen();
    EXPECT_FALSE(t.Alternate()) << c.name;
    EXPECT_EQ(FirstLine(t.Screen()), "Normale Zeile: Größe") << c.name;
    EXPECT_FALSE(t.File("before").empty()) << c.name;
    EXPECT_EQ(t.File("after"), t.File("before")) << c.name;
  }
}

TEST_F(TerminalTest, AKeyWaitTakesSingleKeysAgainAfterCtrlZAndFg) {
  TerminalSession t(true);
  ASSERT_TRUE(t.WaitFor("Zeile 000")) << t.Screen();
  t.Keys("C-z");
  ASSERT_TRUE(t.WaitFor("stopped")) << t.Screen();
  // A single key without Enter reaches the key wait only in the program's own mode.
  t.Keys("q");
  ASSERT_TRUE(t.WaitFor("status 0")) << t.Screen();
  EXPECT_FALSE(t.Alternate());
  EXPECT_EQ(t.File("after"), t.File("before"));
}

}  // namespace
