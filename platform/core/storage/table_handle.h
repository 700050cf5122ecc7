// A table handle held for a scope: closed when its holder goes, unless it was
// lent by a caller who keeps it open. Closing keeps the status code as it
// was, so the holder's end never changes what the caller reads from it.
#pragma once

#include <utility>

#include "platform/core/storage/dbi.h"
#include "platform/globals/globals.h"

class TableHandle {
 public:
  TableHandle() = default;
  // handle: an open handle or below 0 (none); owned: closed by this holder.
  explicit TableHandle(int handle, bool owned = true) : handle_(handle), owned_(owned) {}
  ~TableHandle() { close(); }
  TableHandle(TableHandle&& other) noexcept
      : handle_(std::exchange(other.handle_, -1)), owned_(other.owned_) {}
  TableHandle& operator=(TableHandle&& other) noexcept {
    if (this != &other) {
      close();
      handle_ = std::exchange(other.handle_, -1);
      owned_ = other.owned_;
    }
    return *this;
  }
  TableHandle(const TableHandle&) = delete;
  TableHandle& operator=(const TableHandle&) = delete;

  int handle() const { return handle_; }

  // Closes an owned handle now; a lent one is only let go.
  void close() {
    if (owned_ && handle_ >= 0) {
      const int status = *Geterrcode();
      dbi_close(handle_, 0);
      *Geterrcode() = status;
    }
    handle_ = -1;
  }

 private:
  int handle_ = -1;
  bool owned_ = true;
};
