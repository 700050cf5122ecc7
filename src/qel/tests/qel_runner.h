// Runs the `qel' tool as another process in a directory, with its standard
// input, output and error in files there.
#pragma once

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace qel_test {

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

// Runs the tool in the directory with exactly these arguments (no shell),
// the input text on its standard input and the home and data directory set.
inline QelRun run_qel(const std::string& directory, const std::vector<std::string>& arguments,
               const std::string& input = "", bool with_home = true) {
  const std::string in = directory + "/qel_in.txt", out = directory + "/qel_out.txt",
                    err = directory + "/qel_err.txt";
  std::ofstream(in) << input;
  const pid_t child = fork();
  if (child == 0) {
    const int fd_in = open(in.c_str(), O_RDONLY);
    const int fd_out = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int fd_err = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (fd_in < 0 || fd_out < 0 || fd_err < 0 || chdir(directory.c_str()) != 0) _exit(120);
    dup2(fd_in, 0);
    dup2(fd_out, 1);
    dup2(fd_err, 2);
    if (with_home) setenv("VIVARUZIV", directory.c_str(), 1);
    else unsetenv("VIVARUZIV"), unsetenv("PALINDRIX");
    setenv("CYCLOR_MDPATH", directory.c_str(), 1);
    std::vector<char*> argv{const_cast<char*>("qel")};
    for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(QEL_PROGRAM, argv.data());
    _exit(121);
  }
  int raw = 0;
  waitpid(child, &raw, 0);
  QelRun run;
  run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  run.out = qel_program_read(out);
  run.err = qel_program_read(err);
  return run;
}

}  // namespace qel_test
