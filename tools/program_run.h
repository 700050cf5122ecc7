// For end-to-end tests: a real program of the build (cyclor, suite) run in
// a company directory from a keystroke script, with its screens captured and
// its output kept.
#pragma once

#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

namespace fixture {

struct ProgramRun {
  int status = -1;
  std::string capture;  // every screen the run waited on, then its last
  std::string output;   // standard output and standard error
};

// Runs "PROGRAM -d DATA COMMAND" with the working directory as its current
// directory and the keys as its script (keys.txt, capture.txt and output.txt
// are left in the working directory). The environment text, such as
// "CYCLOR_NOW='2025-01-31 09:30:00'", stands before the program. The command
// is passed to the shell as it stands: quote an argument that holds blanks.
inline ProgramRun run_program_from(const std::string& program, const std::string& working, const std::string& data,
                                   const std::string& command, const std::string& keys,
                                   const std::string& environment = "") {
  std::ofstream(working + "/keys.txt") << keys;
  const std::string line = "cd '" + working + "' && " + environment + " '" + program + "' -d '" + data +
                           "' -k keys.txt -c capture.txt " + command + " >output.txt 2>&1 </dev/null";
  ProgramRun run;
  const int raw = std::system(line.c_str());
  run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  auto read = [&](const char* name) {
    std::stringstream text;
    text << std::ifstream(working + "/" + name).rdbuf();
    return text.str();
  };
  run.capture = read("capture.txt");
  run.output = read("output.txt");
  return run;
}

#ifdef SUITE_PROGRAM
// Runs "suite COMMAND" in the company directory, which is also its master
// data directory.
inline ProgramRun run_suite(const std::string& directory, const std::string& command, const std::string& keys,
                            const std::string& environment = "") {
  return run_program_from(SUITE_PROGRAM, directory, directory, command, keys, environment);
}
#endif

}  // namespace fixture
