// The real program: command dispatch from its command line.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <string>

#include "src/cyclor/tests/program_runner.h"
#include "tools/fixture.h"
#include "tools/recurring_company.h"
#include "tools/test_company.h"

namespace {

// Starts the built program as a child process and judges it by its exit status and the text it
// prints. The first three tests pass a command line through a shell with run_program, while the
// last uses run_cyclor_from, which takes a key script and separate working and data directories.
// Text is checked by substring search, so the quoted wording and spacing must match exactly while
// other output may vary.
struct RunResult {
  // An exit code lies between 0 and 255, so -1 can stand for a pipe that did not open or a shell
  // that did not exit normally.
  int status = -1;
  std::string output;
};

// Runs the program with the arguments, standard error joined to the output.
RunResult run_program(const std::string& arguments) {
  RunResult result;
  // The shell splits the arguments at spaces, so "op:opogen O" would arrive as two. Input from
  // /dev/null gives a read end of file instead of a wait for the terminal.
  const std::string command =
      std::string(CYCLOR_PROGRAM).append(" ").append(arguments).append(" 2>&1 </dev/null");
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return result;
  std::array<char, 512> chunk{};
  while (std::fgets(chunk.data(), chunk.size(), pipe)) result.output += chunk.data();
  // pclose returns a wait status, not the exit code, hence the decoding below.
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
    for (const char* part : {"Run it from the company directory (the one that holds company.db).",
                             "  op:opogen      ARGUMENT O makes sales orders of the standard orders due, I invoices\n",
                             "  op:recreprice  reprice the lines", "  -d DIR ", "  -c CAPTURE ", "CYCLOR_NOW"})
      EXPECT_NE(result.output.find(part), std::string::npos) << part << "\n" << result.output;
  }
}

// A new user's first try: the company named with -d, the program run from
// elsewhere. The company's sysdir.m is read from the working directory, and
// the message says so.
TEST(Program, RunFromAnotherDirectorySaysWhereToRunIt) {
  fixture::TestCompany company(fixture::demo_company_text(), "elsewhere");
  const std::filesystem::path elsewhere =
      std::filesystem::temp_directory_path() / ("cyclor-elsewhere-" + std::to_string(getpid()));
  std::filesystem::create_directories(elsewhere);
  for (const char* command : {"op:opogen O", "op:recreprice"}) {
    const ProgramRun run = run_cyclor_from(elsewhere.string(), company.path(), command, "<F9>\n");
    EXPECT_NE(run.status, 0) << command;
    EXPECT_NE(run.output.find("sysdir.m"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find(": run from the company directory (the one that holds company.db)"), std::string::npos)
        << command << "\n" << run.output;
  }
  // The checks above are EXPECTs, which do not leave the test on failure, so this removal is still
  // reached.
  std::filesystem::remove_all(elsewhere);
}
