// For power-cut tests (docs/power-cut-tests.md): a program of the build run
// with the power-cut VFS preloaded (tools/power_cut/power_cut_vfs.cpp), so
// that the power goes just after its Nth write or sync of an SQLite file
// and the disk keeps only what was synced and a subset, chosen by a seed, of
// what was not. The test then opens the company in a fresh process (or with
// a fresh connection of its own) and checks what survived.
//
// While the program runs, no other process (the test's own included) may
// hold its database open: the shared memory a survivor kept would describe
// WAL frames the cut threw away. Close the test's tables first
// (dbi_close(-1, 0)).
#pragma once

#include <string>
#include <vector>

namespace fixture {

struct PowerCutCommand {
  std::string program;  // a path, not looked up in PATH
  std::vector<std::string> arguments;
  std::string working_directory;
  // NAME=VALUE settings over the test's own environment.
  std::vector<std::string> environment;
};

// Where the power goes: just after the run's at-th write or sync (from 1;
// 0 never), with the seed that chooses which unsynced writes the disk kept.
struct PowerCut {
  long at = 0;
  unsigned long long seed = 0;
};

struct PowerCutRun {
  bool cut = false;     // the power was cut (at-th operation reached)
  int status = -1;      // exit status; 128 + the signal that ended it (137 at a cut)
  long operations = 0;  // writes and syncs counted, up to the cut
  std::string output;   // standard output and standard error
};

// Runs the command (standard input empty) in a process group of its own
// and waits for it. The program's children are not under the cut (their
// writes count as synced) and die with it at the cut.
PowerCutRun run_with_power_cut(const PowerCutCommand& command, PowerCut cut);

// The whole run with nothing cut: its operations are the range to spread
// the cuts over (spread_of_steps(1, run.operations, 50), tools/kill_points.h).
inline PowerCutRun run_uncut(const PowerCutCommand& command) { return run_with_power_cut(command, PowerCut{}); }

}  // namespace fixture
