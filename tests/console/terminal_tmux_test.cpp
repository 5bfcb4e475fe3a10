// The console on a real terminal: the driver program runs in a tmux pane, shows a sheet buffer
// on the alternate screen, scrolls it by keys and leaves by every way out; the normal screen
// and the terminal's settings (stty) must come back as they were.
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>

#include <functional>
#include <regex>
#include <string>

#include "tests/console/tmux_session.h"

namespace {

using tmux_session::CountOf;
using tmux_session::FirstLine;
using tmux_session::TerminalSession;

// The driver program in the pane.
class DriverSession : public TerminalSession {
 public:
  explicit DriverSession(bool jobControl = false)
      : TerminalSession("'" ZUV_TERMINAL_DRIVER "'", jobControl) {}
};

class TerminalTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (system("tmux -V >/dev/null 2>&1") != 0) GTEST_SKIP() << "tmux is not installed";
  }
};

TEST_F(TerminalTest, ScrollsTheSheetAndComesBackToTheNormalScreen) {
  DriverSession t;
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
  DriverSession t;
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
    DriverSession t;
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
  DriverSession t(true);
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
