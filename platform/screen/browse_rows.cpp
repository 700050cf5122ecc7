// Browse row sources: rows in memory, and the adapter point for table handles.
#include "platform/screen/browse_rows.h"

#include "platform/core/storage/dbi.h"

#include <algorithm>
#include <cstring>

#include "platform/globals/status.h"

// Serves browse rows from a sorted vector in memory and holds the replaceable function through
// which table handles are read. Adding brings keys and rows to fixed lengths, and reading moves a
// cursor made of at_ and on_row_. Adding leaves that cursor alone, so rows belong in the vector
// before a read positions it.
std::string MemoryRows::padded(const std::string& key) const {
  std::string k = key.substr(0, static_cast<std::size_t>(key_length_));
  k.resize(static_cast<std::size_t>(key_length_), '\0');
  return k;
}

void MemoryRows::add(const std::string& key, const std::string& row) {
  Entry e{padded(key), row};
  e.row.resize(static_cast<std::size_t>(row_length_), '\0');
  // upper_bound lands behind entries with an equal key, which keeps them in the order they were
  // added.
  auto at = std::upper_bound(entries_.begin(), entries_.end(), e.key,
                             [](const std::string& k, const Entry& x) { return k < x.key; });
  entries_.insert(at, std::move(e));
}

int MemoryRows::deliver(std::size_t at, char* key, char* row) {
  at_ = at;
  on_row_ = true;
  const Entry& e = entries_[at];
  // The key buffer needs key_length_ + 1 bytes for the closing null; the row is copied as exactly
  // row_length_ bytes without one.
  if (key) std::memcpy(key, e.key.data(), e.key.size()), key[e.key.size()] = 0;
  if (row) std::memcpy(row, e.row.data(), e.row.size());
  return dbstatus::ok;
}

int MemoryRows::read(int mode, char* key, char* row) {
  const std::size_t n = entries_.size();
  switch (mode) {
    case readmode::exact: {
      std::string k = padded(key ? std::string(key, strnlen(key, static_cast<std::size_t>(key_length_))) : "");
      auto it = std::lower_bound(entries_.begin(), entries_.end(), k,
                                 [](const Entry& x, const std::string& kk) { return x.key < kk; });
      std::size_t at = static_cast<std::size_t>(it - entries_.begin());
      if (it != entries_.end() && it->key == k) return deliver(at, nullptr, row);
      // With keys A and C, an exact read of B leaves at_ at 1 and off a row: next then gives C and
      // previous gives A.
      at_ = at, on_row_ = false;
      return dbstatus::missing;
    }
    case readmode::first:
      if (n == 0) return at_ = 0, on_row_ = false, dbstatus::end_of_file;
      return deliver(0, key, row);
    case readmode::last:
      if (n == 0) return at_ = 0, on_row_ = false, dbstatus::end_of_file;
      return deliver(n - 1, key, row);
    case readmode::next: {
      std::size_t at = on_row_ ? at_ + 1 : at_;
      // Parking at n lets a following previous return the last row.
      if (at >= n) return at_ = n, on_row_ = false, dbstatus::end_of_file;
      return deliver(at, key, row);
    }
    case readmode::previous:
      if (at_ == 0) return on_row_ = false, dbstatus::end_of_file;
      return deliver(at_ - 1, key, row);
    default:
      return dbstatus::error;
  }
}

namespace {
int read_table(int handle, int mode, char* key, int key_no, int lock, char* row, int row_length) {
  return dbi_read(handle, mode, key, key_no, lock, row, row_length);
}

TableReader& reader_slot() {
  static TableReader reader = read_table;
  return reader;
}
}  // namespace

// Takes effect for later fetches of the reader; a TableBrowseRows keeps the pointer it was built
// with.
void set_browse_table_reader(TableReader reader) { reader_slot() = reader ? reader : read_table; }
TableReader browse_table_reader() { return reader_slot(); }
