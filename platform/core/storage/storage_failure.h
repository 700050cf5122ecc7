// Failures of table files (damaged pages, I/O errors, files that are not
// tables): the first of the run is kept for the commands' main roads, and a
// failure inside the run's transaction forbids its commit.
#pragma once

#include <string>

namespace storage {

void note_failure(const std::string& text);

// While one lives, failures of table files are not noted: its holder reports
// a failure of its own that names what really failed (a journal whose entry
// names a file that is not a table).
class FailuresUnnoted {
 public:
  FailuresUnnoted();
  ~FailuresUnnoted();
  FailuresUnnoted(const FailuresUnnoted&) = delete;
  FailuresUnnoted& operator=(const FailuresUnnoted&) = delete;
};

}  // namespace storage
