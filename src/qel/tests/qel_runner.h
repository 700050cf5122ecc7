// Runs the `qel' tool as another process in a directory, with its standard
// input, output and error in files there.
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace qel_test {

// Messages with their columns left out (", column n" after the line), for
// tests of what a message says and on which line.
inline std::string without_columns(std::string text) {
  for (std::size_t at = text.find(", column "); at != std::string::npos; at = text.find(", column ", at)) {
    std::size_t end = at + 9;
    while (end < text.size() && text[end] >= '0' && text[end] <= '9') ++end;
    text.erase(at, end - at);
  }
  return text;
}

struct QelRun {
  int status = -1;
  std::string out;
  std::string err;
};

inline std::string qel_program_read(const std::string& path) {
  std::stringstream text;
  text << std::ifstream(path).rdbuf();
  return text.str();
}

// Starts the tool in the directory with exactly these arguments (no shell),
// the input text on its standard input and the home and data directory set;
// its process id.
inline pid_t start_qel(const std::string& directory, const std::vector<std::string>& arguments,
                       const std::string& input = "", bool with_home = true) {
  const std::string in = directory + "/qel_in.txt", out = directory + "/qel_out.txt",
                    err = directory + "/qel_err.txt";
  std::ofstream(in) << input;
  const pid_t child = fork();
  if (child == 0) {
    // Standard streams reopened on the files (no <fcntl.h>: its O_TRUNC
    // would hide the report language's operator code of that name).
    if (!std::freopen(in.c_str(), "r", stdin) || !std::freopen(out.c_str(), "w", stdout) ||
        !std::freopen(err.c_str(), "w", stderr) || chdir(directory.c_str()) != 0)
      _exit(120);
    if (with_home) setenv("VIVARUZIV", directory.c_str(), 1);
    else unsetenv("VIVARUZIV"), unsetenv("PALINDRIX");
    setenv("CYCLOR_MDPATH", directory.c_str(), 1);
    std::vector<char*> argv{const_cast<char*>("qel")};
    for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(QEL_PROGRAM, argv.data());
    _exit(121);
  }
  return child;
}

// Waits for a tool start_qel started: its status and what it wrote.
inline QelRun wait_qel(const std::string& directory, pid_t child) {
  int raw = 0;
  waitpid(child, &raw, 0);
  QelRun run;
  run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  run.out = qel_program_read(directory + "/qel_out.txt");
  run.err = qel_program_read(directory + "/qel_err.txt");
  return run;
}

inline QelRun run_qel(const std::string& directory, const std::vector<std::string>& arguments,
               const std::string& input = "", bool with_home = true) {
  return wait_qel(directory, start_qel(directory, arguments, input, with_home));
}

}  // namespace qel_test
