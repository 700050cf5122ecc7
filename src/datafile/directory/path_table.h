// A table opened by its path (or taken over from an open elsewhere) for the
// length of a scope: closed when the holder goes. A table that cannot be
// opened holds handle -1.
#pragma once

#include <string>

#include "platform/core/storage/table_handle.h"
#include "src/datafile/access/file_open.h"

class PathTable : public TableHandle {
 public:
  PathTable() = default;
  // mode 0 read, 2 update (as AOpen takes it).
  PathTable(const std::string& path, int mode) : TableHandle(opened(path, mode)) {}
  // Holds a handle opened elsewhere (negative: none), closed with the holder.
  void adopt(int handle) { TableHandle::operator=(TableHandle(handle < 0 ? -1 : handle)); }

 private:
  static int opened(const std::string& path, int mode) {
    int handle = -1;
    return AOpen(path.c_str(), nullptr, mode, &handle, 0, 0) < 0 ? -1 : handle;
  }
};
