// The real program: command dispatch from its command line.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <string>

namespace {

struct RunResult {
  int status = -1;
  std::string output;
};

// Runs the program with the arguments, standard error joined to the output.
RunResult run_program(const std::string& arguments) {
  RunResult result;
  const std::string command =
      std::string(CYCLOR_PROGRAM).append(" ").append(arguments).append(" 2>&1 </dev/null");
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return result;
  std::array<char, 512> chunk{};
  while (std::fgets(chunk.data(), chunk.size(), pipe)) result.output += chunk.data();
  const int raw = pclose(pipe);
  result.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  return result;
}

}  // namespace

TEST(Program, UnknownCommandListsTheKnownOnesAndFails) {
  const RunResult result = run_program("op:nosuch");
  EXPECT_NE(result.status, 0);
  EXPECT_NE(result.output.find("unknown command \"op:nosuch\""), std::string::npos);
  EXPECT_NE(result.output.find("op:opogen"), std::string::npos);
  EXPECT_NE(result.output.find("op:recreprice"), std::string::npos);
}

TEST(Program, NoCommandIsRefused) {
  EXPECT_NE(run_program("").status, 0);
}

TEST(Program, HelpListsTheCommandsOptionsAndSettings) {
  for (const char* option : {"--help", "-h"}) {
    const RunResult result = run_program(option);
    EXPECT_EQ(result.status, 0) << option;
    for (const char* part : {"Run it from the company directory (the one that holds sysdir.m).",
                             "  op:opogen      ARGUMENT O makes sales orders of the standard orders due, I invoices\n",
                             "  op:recreprice  reprice the lines", "  -d DIR ", "  -c CAPTURE ", "CYCLOR_NOW"})
      EXPECT_NE(result.output.find(part), std::string::npos) << part << "\n" << result.output;
  }
}
