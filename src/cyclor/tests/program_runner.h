// For end-to-end tests: the real cyclor program run in a company directory
// from a keystroke script (tools/program_run.h), with its screens captured
// and its output kept.
#pragma once

#include <string>

#include "tools/program_run.h"

using fixture::ProgramRun;

// Runs "cyclor -d DATA COMMAND" with the working directory as its current
// directory and the keys as its script.
inline ProgramRun run_cyclor_from(const std::string& working, const std::string& data, const std::string& command,
                                  const std::string& keys, const std::string& environment = "") {
  return fixture::run_program_from(CYCLOR_PROGRAM, working, data, command, keys, environment);
}

// Runs "cyclor COMMAND" in the company directory, which is also its master
// data directory.
inline ProgramRun run_cyclor(const std::string& directory, const std::string& command, const std::string& keys,
                             const std::string& environment = "") {
  return run_cyclor_from(directory, directory, command, keys, environment);
}
