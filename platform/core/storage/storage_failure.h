// Failures of the storage (damaged pages, I/O errors, a database or table
// that is not ours): the first of the run is kept for the commands' main
// roads, and a failure inside the run's transaction forbids its commit.
#pragma once

#include <string>

namespace storage {

void note_failure(const std::string& text);

}  // namespace storage
