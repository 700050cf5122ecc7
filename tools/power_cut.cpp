// Runs a program under the power-cut VFS and reads back what its log says.
#include "tools/power_cut.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <fstream>
#include <map>
#include <sstream>

#include "tools/temp_dir.h"

extern char** environ;

namespace fixture {
namespace {

// The test's environment with the command's settings and the preload over it.
std::vector<std::string> power_cut_environment(const PowerCutCommand& command, PowerCut cut,
                                               const std::string& log) {
  std::map<std::string, std::string> settings;
  auto set = [&](const std::string& setting) { settings[setting.substr(0, setting.find('='))] = setting; };
  for (char** entry = environ; *entry; ++entry) set(*entry);
  for (const std::string& setting : command.environment) set(setting);
  // A sanitized program wants its runtime first; the library does not mind.
  const auto asan = settings.find("ASAN_OPTIONS");
  set(asan == settings.end() ? "ASAN_OPTIONS=verify_asan_link_order=0"
                             : asan->second + ":verify_asan_link_order=0");
  // Before any preload the test asked for (the kill shim, say).
  const auto preload = settings.find("LD_PRELOAD");
  set(std::string("LD_PRELOAD=") + POWER_CUT_LIBRARY +
      (preload == settings.end() ? "" : ":" + preload->second.substr(preload->second.find('=') + 1)));
  set("CYCLOR_POWER_CUT=" + std::to_string(cut.at) + ":" + std::to_string(cut.seed) + ":" + log);
  std::vector<std::string> environment;
  for (auto& [name, setting] : settings) environment.push_back(setting);
  return environment;
}

std::vector<char*> pointers_to(std::vector<std::string>& texts) {
  std::vector<char*> pointers;
  for (std::string& text : texts) pointers.push_back(text.data());
  pointers.push_back(nullptr);
  return pointers;
}

// Forks and runs the command; only async-signal-safe calls in the child.
int run_in_own_group(const PowerCutCommand& command, std::vector<std::string> environment,
                     const std::string& output) {
  std::vector<std::string> words{command.program};
  words.insert(words.end(), command.arguments.begin(), command.arguments.end());
  std::vector<char*> argv = pointers_to(words), envp = pointers_to(environment);
  const pid_t child = ::fork();
  if (child < 0) return -1;
  if (child == 0) {
    ::setpgid(0, 0);
    const int in = ::open("/dev/null", O_RDONLY);
    const int out = ::open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (in < 0 || out < 0 || ::chdir(command.working_directory.c_str()) != 0) ::_exit(127);
    ::dup2(in, 0);
    ::dup2(out, 1);
    ::dup2(out, 2);
    if (in > 2) ::close(in);
    if (out > 2) ::close(out);
    ::execve(argv[0], argv.data(), envp.data());
    ::_exit(127);
  }
  ::setpgid(child, child);
  int raw = 0;
  while (::waitpid(child, &raw, 0) < 0)
    if (errno != EINTR) return -1;
  if (WIFEXITED(raw)) return WEXITSTATUS(raw);
  return WIFSIGNALED(raw) ? 128 + WTERMSIG(raw) : -1;
}

}  // namespace

PowerCutRun run_with_power_cut(const PowerCutCommand& command, PowerCut cut) {
  const TempDir scratch("power-cut");
  const std::string log = scratch.file("operations.log"), output = scratch.file("output.txt");
  PowerCutRun run;
  run.status = run_in_own_group(command, power_cut_environment(command, cut, log), output);
  // One line for each operation ("N write PATH OFFSET LENGTH", "N sync
  // PATH"), then the cut's lines, the last "cut N".
  std::ifstream lines(log);
  const std::string cut_line = "cut " + std::to_string(cut.at);
  for (std::string line; std::getline(lines, line);) {
    if (!line.empty() && std::isdigit(static_cast<unsigned char>(line[0]))) ++run.operations;
    else if (line == cut_line) run.cut = true;
  }
  std::stringstream text;
  text << std::ifstream(output).rdbuf();
  run.output = text.str();
  return run;
}

}  // namespace fixture
