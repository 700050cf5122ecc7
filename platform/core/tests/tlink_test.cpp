// Running another program: exit statuses, missing programs and the
// splitting of command lines.
#include <gtest/gtest.h>

#include "platform/core/run/tlink.h"
#include "platform/globals/globals.h"
#include "temp_dir.h"

namespace {

// Runs real programs through t_link and compares the returned status with the one left behind
// *Geterrcode(). Command lines are split into words by split_command_line's quoting rules, and the
// words reach the program without a shell in between. Splitting is also checked alone, without
// starting anything.
TEST(TLink, ReturnsTheExitStatusAndLeavesItInTheStatusCode) {
  struct Case {
    const char* command;
    int status;
  };
  // A program ended by a signal gives 128 plus the signal number, 143 for TERM. A program that
  // cannot be found, an empty line and an open quote all give -1.
  const Case cases[] = {
      {"/bin/true", 0},
      {"/bin/false", 1},
      {"true", 0},                              // found on PATH
      {"/bin/sh -c 'exit 7'", 7},
      {"/bin/sh -c 'kill -TERM $$'", 128 + 15},
      {"/no/such/program", -1},
      {"no-such-program-anywhere", -1},
      {"", -1},
      {"/bin/true 'open", -1},
  };
  // The 99 is a value no case expects, so the status code must be set by every call, failures
  // included.
  for (const Case& c : cases) {
    *Geterrcode() = 99;
    EXPECT_EQ(t_link(c.command, 0), c.status) << c.command;
    EXPECT_EQ(*Geterrcode(), c.status) << c.command;
  }
}

TEST(TLink, ArgumentsReachTheProgramUnchangedAndNoShellRuns) {
  TempDir dir;
  std::string out = dir.str() + "/out";
  // The words after the script reach it as they are: ";" and "$(...)" are plain text.
  std::string command = "/bin/sh -c 'printf \"%s|\" \"$@\" > " + out +
                        "' sh \"two words\" ';' '$(touch " + dir.str() + "/pwned)' a\\ b";
  // The word "sh" after the script becomes $0, so "$@" starts at "two words".
  EXPECT_EQ(t_link(command.c_str(), 0), 0);
  EXPECT_EQ(read_file(out), "two words|;|$(touch " + dir.str() + "/pwned)|a b|");
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "pwned"));
}

TEST(TLink, SplitsCommandLines) {
  struct Case {
    const char* line;
    bool ok;
    std::vector<std::string> words;
  };
  // Quoted and bare parts that touch form one word, and empty quotes still make an empty word. An
  // open quote or a backslash at the end fails.
  const Case cases[] = {
      {"qel -n -x  -i file", true, {"qel", "-n", "-x", "-i", "file"}},
      {"  a\t\"b c\" 'd \"e\"' ", true, {"a", "b c", "d \"e\""}},
      {"x\"y z\"w", true, {"xy zw"}},
      {"''  \"\"", true, {"", ""}},
      {"a\\\"b", true, {"a\"b"}},
      {"", true, {}},
      {"a \"open", false, {}},
      {"a\\", false, {}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> words;
    EXPECT_EQ(split_command_line(c.line, words), c.ok) << c.line;
    if (c.ok) {
      EXPECT_EQ(words, c.words) << c.line;
    }
  }
}

}  // namespace
