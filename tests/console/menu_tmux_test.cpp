// The result menu on a real terminal: the program runs a party in a tmux pane, the menu keys
// move between the overview on the normal screen and the sheets on the alternate screen, a
// long sheet scrolls, and Q gives the terminal back as it was.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <string>

#include "tests/console/tmux_session.h"

namespace {

using tmux_session::FirstLine;
using tmux_session::TerminalSession;

// The program in the pane, started from a folder with the shipped rule data.
class ProgramSession : public TerminalSession {
 public:
  ProgramSession()
      : TerminalSession("'" ZUV_PROGRAM "' 1", false,
                        "ln -s '" ZUV_BUILD_FOLDER "/Build' Build\nln -s '" ZUV_BUILD_FOLDER
                        "/source.zuv' source.zuv\n") {}
};

TEST(MenuTerminal, BrowsesScrollsAndQuitsToTheRestoredTerminal) {
  if (system("tmux -V >/dev/null 2>&1") != 0) GTEST_SKIP() << "tmux is not installed";
  ProgramSession t;
  ASSERT_TRUE(t.WaitFor("q   = Quit", 30)) << t.Screen();
  t.Keys("'0 1 3 3 3 0 0 0 0 0' Enter");
  ASSERT_TRUE(t.WaitFor("Erfahrung (HG)", 30)) << t.Screen();
  EXPECT_FALSE(t.Alternate());

  struct Step {
    const char* key;
    const char* shown;
  } steps[] = {{"d", "Screenbuffer:  1 /  3"},
               {"d", "Screenbuffer:  2 /  3"},
               {"D", "Screenbuffer:  3 /  3"},
               {"d", "Screenbuffer:  3 /  3"},
               {"a", "Screenbuffer:  2 /  3"}};
  for (const Step& s : steps) {
    t.Keys(s.key);
    EXPECT_TRUE(t.WaitForTop(s.shown)) << s.key << "\n" << t.Screen();
    EXPECT_TRUE(t.Alternate()) << s.key;
  }

  // The sheet is longer than the pane: a page down moves its header out of sight, Home back.
  t.Keys("PageDown");
  EXPECT_TRUE(t.WaitUntil([](const std::string& s) {
    return FirstLine(s).find("Screenbuffer:") == std::string::npos;
  })) << t.Screen();
  t.Keys("Home");
  EXPECT_TRUE(t.WaitForTop("Screenbuffer:  2 /  3")) << t.Screen();

  t.Keys("a a");
  EXPECT_TRUE(t.WaitUntil([&](const std::string&) { return !t.Alternate(); })) << t.Screen();
  t.Keys("q");
  ASSERT_TRUE(t.WaitFor("status 0")) << t.Screen();
  EXPECT_FALSE(t.Alternate());
  EXPECT_FALSE(t.File("before").empty());
  EXPECT_EQ(t.File("after"), t.File("before"));
}

}  // namespace
