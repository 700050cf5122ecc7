// For crash tests: a program of the build run with the kill shim preloaded,
// so that it dies by SIGKILL just before its Nth statement that changes a
// table file or a row on the company's PostgreSQL server, or counts those
// statements. Pass the text as the environment
// of fixture::run_program_from or run_suite.
#pragma once

#include <csignal>
#include <fstream>
#include <string>
#include <vector>

#include "src/datafile/access/file_open.h"
#include "src/datafile/settings/syskeys.h"
#include "tools/kept_company.h"
#include "tools/program_run.h"
#include "tools/run_company.h"

namespace fixture {

#ifdef KILL_SHIM_LIBRARY
inline std::string kill_shim_preload() {
  // A sanitized program wants its runtime first; the shim does not mind.
  return std::string("ASAN_OPTIONS=verify_asan_link_order=0 LD_PRELOAD='") + KILL_SHIM_LIBRARY + "'";
}

// Dies before the step-th statement that changes a table file (from 1).
inline std::string kill_at_step(long step) {
  return kill_shim_preload() + " CYCLOR_KILL_AT_STEP=" + std::to_string(step);
}

// Runs whole and writes the number of such statements to count_file.
inline std::string count_steps_into(const std::string& count_file) {
  return kill_shim_preload() + " CYCLOR_STEP_COUNT_FILE='" + count_file + "'";
}

// The count a run wrote by count_steps_into (its last line), or -1.
inline long steps_counted(const std::string& count_file) {
  std::ifstream in(count_file);
  long count = -1;
  for (long value = 0; in >> value;) count = value;
  return count;
}
#endif

// The steps from first to last to kill at: all of them when they are few,
// else the first and last few (where a document begins and commits) and an
// even spread between, at most `most` in all, so that a crash test stays
// cheap as the runs it stops grow.
inline std::vector<long> spread_of_steps(long first, long last, std::size_t most = 16) {
  std::vector<long> steps;
  if (last < first) return steps;
  const long count = last - first + 1;
  if (count <= static_cast<long>(most) || most < 8) {
    for (long step = first; step <= last; ++step) steps.push_back(step);
    return steps;
  }
  constexpr long kEdge = 3;
  for (long step = first; step < first + kEdge; ++step) steps.push_back(step);
  const long inner = static_cast<long>(most) - 2 * kEdge;
  const long from = first + kEdge, to = last - kEdge;  // inclusive range between the edges
  for (long i = 0; i < inner; ++i) steps.push_back(from + (to - from) * i / (inner - 1));
  for (long step = last - kEdge + 1; step <= last; ++step) steps.push_back(step);
  return steps;
}

// A run stopped by the kill shim: SIGKILL, seen through the shell that ran
// the program.
inline bool was_killed(const ProgramRun& run) { return run.status == -1 || run.status == 128 + SIGKILL; }

// Every table the process holds closed, and with them the company's
// database: before another process works on it alone (a power cut) or its
// folder is replaced.
inline void close_tables() {
  FileCloseAll();
  SysDirHandle(2, 0);
  dbi_close(-1, 0);
}

// A copy of the company's folder at the snapshot's path, the process's
// tables closed first (so that nothing of the copy is held open).
inline void keep_company(const std::string& company, const std::string& snapshot) {
  close_tables();
  std::filesystem::copy(company, snapshot, std::filesystem::copy_options::recursive);
}

// The company's folder put back as the snapshot holds it, for the next
// step to kill at (or the next power cut), the process's tables closed first.
inline void restore_company(const std::string& company, const std::string& snapshot) {
  namespace fs = std::filesystem;
  close_tables();  // the company's database let go before it is replaced
  for (const fs::directory_entry& entry : fs::directory_iterator(company)) fs::remove_all(entry.path());
  fs::copy(snapshot, company, fs::copy_options::recursive);
}
inline void restore_company(const RunCompany& company, const std::string& snapshot) {
  restore_company(company.path(), snapshot);
}

// The company put back as a copy kept of it holds it (its files, and its
// tables on either store), for the next step to kill at.
inline void restore_company(const RunCompany& company, const KeptCompany& snapshot) {
  close_tables();
  snapshot.put_back(company.path());
}

}  // namespace fixture
