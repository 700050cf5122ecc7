// A table opened by its path (or taken over from an open elsewhere) for the
// length of a scope: closed when the holder goes. A table that cannot be
// opened holds handle -1.
#pragma once

#include <string>

#include "platform/core/dbi.h"
#include "src/datafile/file_open.h"

class PathTable {
 public:
  PathTable() = default;
  // mode 0 read, 2 update (as AOpen takes it).
  PathTable(const std::string& path, int mode) {
    if (AOpen(path.c_str(), nullptr, mode, &handle_, 0, 0) < 0) handle_ = -1;
  }
  ~PathTable() {
    if (handle_ >= 0) dbi_close(handle_, 0);
  }
  PathTable(const PathTable&) = delete;
  PathTable& operator=(const PathTable&) = delete;
  int handle() const { return handle_; }
  // Holds a handle opened elsewhere (negative: none).
  void adopt(int handle) { handle_ = handle < 0 ? -1 : handle; }

 private:
  int handle_ = -1;
};
