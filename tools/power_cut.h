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
  // The operations that were syncs: of the write-ahead log, each making the
  // commits written before it durable; of a database, each ending a
  // checkpoint.
  std::vector<long> syncs;
};

// Runs the command (standard input empty) in a process group of its own
// and waits for it. The program's children are not under the cut (their
// writes count as synced) and die with it at the cut.
PowerCutRun run_with_power_cut(const PowerCutCommand& command, PowerCut cut);

// The whole run with nothing cut: its operations are the range to spread
// the cuts over (spread_of_steps(1, run.operations, 50), tools/kill_points.h).
inline PowerCutRun run_uncut(const PowerCutCommand& command) { return run_with_power_cut(command, PowerCut{}); }

// Where to cut a run, at most `most` times, so that every commit is met on
// both sides: just before the sync that makes it durable (its pages
// written, any part of them kept) and just after it, for each sync of the
// whole run; when the syncs are more than half of `most`, an even choice of
// them, the first and the last among them. The room left goes to writes
// spread evenly between. In order, each once.
std::vector<long> cuts_around_commits(const PowerCutRun& whole, std::size_t most);

// What SQLite's integrity check says of a database file ("ok" when it is
// sound), through a connection of the caller's own, closed again.
std::string database_check(const std::string& database);

}  // namespace fixture
