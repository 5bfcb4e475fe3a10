// Standard input from files and pipes: keys are bytes, lines are whole, nothing is drained,
// and end of input ends every wait.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <string>

#include "platform/input.h"
#include "tests/console/fixtures.h"

namespace {

TEST(PipedInput, KeysAreTheNextBytes) {
  ASSERT_TRUE(FeedInput("a\x1b[A\n"));
  const int expected[] = {'a', 0x1b, '[', 'A', '\n', KEY_END_OF_INPUT, KEY_END_OF_INPUT};
  for (int key : expected) EXPECT_EQ(ReadKey(), key);
}

TEST(PipedInput, LinesAreReadWholeAndCutToTheBuffer) {
  std::string longLine(300, 'x');
  ASSERT_TRUE(FeedInput("short\n" + longLine + "\nnext\nlast"));
  char line[10];
  struct Step {
    int result;
    const char* text;
  } steps[] = {
      {1, "short\n"},
      {1, "xxxxxxxxx"},  // the rest of the long line is dropped
      {1, "next\n"},
      {1, "last"},
      {0, ""},
      {0, ""},
  };
  for (const Step& s : steps) {
    memset(line, '#', sizeof(line));
    EXPECT_EQ(ReadLine(line, sizeof(line)), s.result);
    EXPECT_STREQ(line, s.text);
  }
}

TEST(PipedInput, DrainingAndDiscardingKeepScriptedInput) {
  ASSERT_TRUE(FeedInput("kept\n"));
  DrainKeyboard();
  DiscardInput();
  EXPECT_EQ(ReadChar(), 'k');
  EXPECT_EQ(ReadKey(), 'e');
}

TEST(PipedInput, EveryWaitReturnsAtEndOfInput) {
  ASSERT_TRUE(FeedInput(""));
  WaitForKey();
  EXPECT_EQ(ReadKey(), KEY_END_OF_INPUT);
  EXPECT_EQ(ReadChar(), KEY_END_OF_INPUT);
  EXPECT_NE(KeyWaiting(), 0);  // the end itself can be read at once
  DrainKeyboard();
}

TEST(PipedInput, KeyWaitingSeesWhatThePipeHolds) {
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  ASSERT_EQ(dup2(fds[0], STDIN_FILENO), STDIN_FILENO);
  close(fds[0]);
  EXPECT_EQ(KeyWaiting(), 0);
  ASSERT_EQ(write(fds[1], "q", 1), 1);
  EXPECT_NE(KeyWaiting(), 0);
  EXPECT_EQ(ReadKey(), 'q');
  EXPECT_EQ(KeyWaiting(), 0);
  close(fds[1]);
  EXPECT_NE(KeyWaiting(), 0);
  EXPECT_EQ(ReadKey(), KEY_END_OF_INPUT);
}

}  // namespace
