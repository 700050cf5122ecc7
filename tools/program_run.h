// For end-to-end tests: a real program of the build (cyclor, suite) run in
// a company directory from a keystroke script, with its screens captured and
// its output kept.
#pragma once

#include <sys/wait.h>

#include <cstdio>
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
// are left in the working directory; runs side by side in one directory give
// each a tag of its own, which ends those names: keysTAG.txt ...). The
// environment text, such as "CYCLOR_NOW='2025-01-31 09:30:00'", stands
// before the program. The command is passed to the shell as it stands:
// quote an argument that holds blanks.
inline ProgramRun run_program_from(const std::string& program, const std::string& working, const std::string& data,
                                   const std::string& command, const std::string& keys,
                                   const std::string& environment = "", const std::string& tag = "") {
  const std::string keys_file = "keys" + tag + ".txt", capture_file = "capture" + tag + ".txt",
                    output_file = "output" + tag + ".txt";
  std::ofstream(working + "/" + keys_file) << keys;
  const std::string line = "cd '" + working + "' && " + environment + " '" + program + "' -d '" + data + "' -k " +
                           keys_file + " -c " + capture_file + " " + command + " >" + output_file +
                           " 2>&1 </dev/null";
  ProgramRun run;
  const int raw = std::system(line.c_str());
  run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  auto read = [&](const char* name) {
    std::stringstream text;
    text << std::ifstream(working + "/" + name).rdbuf();
    return text.str();
  };
  run.capture = read(capture_file.c_str());
  run.output = read(output_file.c_str());
  return run;
}

// A tool's run (makeco, pgcopy ...): its command line passed to the shell as
// it stands, its exit status and its standard output and error together.
struct ToolRun {
  int status = -1;
  std::string output;
};
inline ToolRun run_tool(const std::string& command_line) {
  ToolRun run;
  FILE* p = ::popen((command_line + " 2>&1").c_str(), "r");
  if (!p) return run;
  char buffer[512];
  while (std::fgets(buffer, sizeof buffer, p)) run.output += buffer;
  const int raw = ::pclose(p);
  run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  return run;
}

#ifdef SUITE_PROGRAM
// Runs "suite COMMAND" in the company directory, which is also its master
// data directory.
inline ProgramRun run_suite(const std::string& directory, const std::string& command, const std::string& keys,
                            const std::string& environment = "", const std::string& tag = "") {
  return run_program_from(SUITE_PROGRAM, directory, directory, command, keys, environment, tag);
}

// Fills a company's data dictionary, which its first run does once in the
// company's life, by an enquiry that describes a table: the benchmarks do
// it before their clock starts.
inline ProgramRun fill_data_dictionary(const std::string& directory) {
  return run_suite(directory, "rw:generic_maintenance sop_order_header,2", "<F1>\n");
}
#endif

}  // namespace fixture
