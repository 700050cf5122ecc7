// Runs a program under the power-cut VFS and reads back what its log says.
#include "tools/power_cut.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <sqlite3.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "tools/temp_dir.h"

// Joins the test process to the preloaded VFS: the cut's settings go out through the child's
// environment, and the results come back through a log and an output file in a scratch directory.
// run_with_power_cut ties these steps together and numbers the operations it reads from the log.
// cuts_around_commits turns the sync numbers of an uncut run into cut points for later runs, and
// database_check judges a database file afterwards.
extern char** environ;

namespace fixture {
namespace {

// The test's environment with the command's settings and the preload over it.
std::vector<std::string> power_cut_environment(const PowerCutCommand& command, PowerCut cut, const std::string& log) {
  std::map<std::string, std::string> settings;
  // Keyed by the name before '=', so a later setting replaces an earlier one: the command's win
  // over the test's own.
  auto set = [&](const std::string& setting) { settings[setting.substr(0, setting.find('='))] = setting; };
  for (char** entry = environ; *entry; ++entry) set(*entry);
  for (const std::string& setting : command.environment) set(setting);
  // A sanitized program wants its runtime first; the library does not mind.
  const auto asan = settings.find("ASAN_OPTIONS");
  set(asan == settings.end() ? "ASAN_OPTIONS=verify_asan_link_order=0" : asan->second + ":verify_asan_link_order=0");
  // Before any preload the test asked for (the kill shim, say).
  const auto preload = settings.find("LD_PRELOAD");
  set(std::string("LD_PRELOAD=") + POWER_CUT_LIBRARY +
      (preload == settings.end() ? "" : ":" + preload->second.substr(preload->second.find('=') + 1)));
  set("CYCLOR_POWER_CUT=" + std::to_string(cut.at) + ":" + std::to_string(cut.seed) + ":" + log);
  std::vector<std::string> environment;
  for (auto& [name, setting] : settings) environment.push_back(setting);
  return environment;
}

// The pointers lead into the strings of texts, which must stay alive and unchanged until execve
// has used them; the closing null ends the array.
std::vector<char*> pointers_to(std::vector<std::string>& texts) {
  std::vector<char*> pointers;
  for (std::string& text : texts) pointers.push_back(text.data());
  pointers.push_back(nullptr);
  return pointers;
}

// Forks and runs the command; only async-signal-safe calls in the child.
int run_in_own_group(const PowerCutCommand& command, std::vector<std::string> environment, const std::string& output) {
  std::vector<std::string> words{command.program};
  words.insert(words.end(), command.arguments.begin(), command.arguments.end());
  // Built before the fork, because allocating in the child could wait for ever on a lock that
  // another thread held at that moment.
  std::vector<char*> argv = pointers_to(words), envp = pointers_to(environment);
  const pid_t child = ::fork();
  if (child < 0) return -1;
  if (child == 0) {
    ::setpgid(0, 0);
    const int in = ::open("/dev/null", O_RDONLY);
    const int out = ::open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    // The output is opened before the chdir, so a relative output path belongs to the test's
    // directory, while a relative program path is resolved in the working directory.
    if (in < 0 || out < 0 || ::chdir(command.working_directory.c_str()) != 0) ::_exit(127);
    ::dup2(in, 0);
    ::dup2(out, 1);
    ::dup2(out, 2);
    // A descriptor of 2 or below is itself a standard stream, and closing it would take that
    // stream from the program.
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
  // Matched whole: the lines for single files go on after the number ("cut 5: PATH kept ..."), and
  // the bare line comes only after the files were put back.
  const std::string cut_line = "cut " + std::to_string(cut.at);
  for (std::string line; std::getline(lines, line);) {
    if (!line.empty() && std::isdigit(static_cast<unsigned char>(line[0]))) {
      ++run.operations;
      // The count now equals the number that starts the line, as the VFS numbers from 1. In "7
      // sync PATH" the six characters from the first space are " sync ".
      if (line.compare(line.find(' '), 6, " sync ") == 0) run.syncs.push_back(run.operations);
    } else if (line == cut_line) {
      run.cut = true;
    }
  }
  std::stringstream text;
  text << std::ifstream(output).rdbuf();
  run.output = text.str();
  return run;
}

std::vector<long> cuts_around_commits(const PowerCutRun& whole, std::size_t most) {
  std::vector<long> chosen = whole.syncs;
  // At least 2, so the division by syncs_wanted - 1 below is never by zero. With most 10 and 9
  // syncs, 5 are wanted, at indexes 0, 2, 4, 6 and 8.
  const std::size_t syncs_wanted = std::max<std::size_t>(most / 2, 2);
  if (chosen.size() > syncs_wanted) {
    chosen.clear();
    for (std::size_t i = 0; i < syncs_wanted; ++i)
      chosen.push_back(whole.syncs[i * (whole.syncs.size() - 1) / (syncs_wanted - 1)]);
  }
  // Neighbouring syncs share cuts (7 and 8 give 6, 7, 8), and the set keeps each once, in order.
  std::set<long> cuts;
  for (const long sync : chosen)
    for (const long at : {sync - 1, sync})
      if (at >= 1) cuts.insert(at);
  // The writes between, evenly, while there is room.
  std::vector<long> between;
  for (long at = 1; at <= whole.operations; ++at)
    if (!cuts.count(at)) between.push_back(at);
  const std::size_t room = most > cuts.size() ? most - cuts.size() : 0;
  // Takes the middle of each equal slice: 10 writes with room for 5 give indexes 1, 3, 5, 7 and 9.
  // With room for all, the index is simply i.
  for (std::size_t i = 0; i < room && i < between.size(); ++i)
    cuts.insert(between[(2 * i + 1) * between.size() / (2 * std::min(room, between.size()))]);
  return {cuts.begin(), cuts.end()};
}

std::string database_check(const std::string& database) {
  sqlite3* db = nullptr;
  std::string verdict;
  // Without the create flag a missing file is an error, not a new empty database that would pass
  // the check.
  if (sqlite3_open_v2(database.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
    verdict = std::string("cannot be opened: ") + sqlite3_errmsg(db);
  } else {
    sqlite3_stmt* check = nullptr;
    if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &check, nullptr) != SQLITE_OK) {
      verdict = std::string("cannot be checked: ") + sqlite3_errmsg(db);
    } else {
      while (sqlite3_step(check) == SQLITE_ROW) {
        if (!verdict.empty()) verdict += "; ";
        verdict += reinterpret_cast<const char*>(sqlite3_column_text(check, 0));
      }
    }
    sqlite3_finalize(check);
  }
  sqlite3_close(db);
  return verdict;
}

}  // namespace fixture
