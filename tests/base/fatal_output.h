// What a call printed before it ended the program through the fatal exit, for death tests.
#pragma once
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

// Runs the call in a child process that must end through the fatal exit (status 1), with no
// input, and returns what the child printed to the standard output.
template <typename Call>
std::string FatalOutputOf(Call call) {
  char pattern[] = "/tmp/zuv-fatal-XXXXXX";
  int fd = mkstemp(pattern);
  close(fd);
  std::string path = pattern;
  EXPECT_EXIT(
      {
        if (!freopen("/dev/null", "r", stdin) || !freopen(path.c_str(), "w", stdout)) _exit(9);
        call();
      },
      testing::ExitedWithCode(1), "");
  FILE* f = fopen(path.c_str(), "rb");
  std::string output;
  for (int c; f && (c = fgetc(f)) != EOF;) output += char(c);
  if (f) fclose(f);
  remove(path.c_str());
  return output;
}
