// A temporary work table (wk_create) for the length of a scope: dropped
// when the holder goes. One that cannot be created holds handle -1.
#pragma once

#include "platform/core/storage/dbi.h"

class WorkTable {
 public:
  WorkTable(int record_length, int key_length) : handle_(wk_create(record_length, key_length, 0)) {
    if (handle_ < 0) handle_ = -1;
  }
  ~WorkTable() {
    if (handle_ >= 0) wk_remove(handle_);
  }
  WorkTable(const WorkTable&) = delete;
  WorkTable& operator=(const WorkTable&) = delete;

  int handle() const { return handle_; }

 private:
  int handle_;
};
