// Where a browse window takes its rows from. A source reads in the platform's
// read modes (readmode::exact positions at a key and reads the row only on an
// exact match; first, last, next, previous), the row into row and its key into
// key; 0 or more when a row was read, negative otherwise. As with a table, a
// failed exact read still positions: next then gives the first greater key.
#pragma once

#include <string>
#include <vector>

#include "platform/globals/status.h"

class BrowseRows {
 public:
  virtual ~BrowseRows() = default;
  virtual int read(int mode, char* key, char* row) = 0;
};

// Rows held in memory, in key order (equal keys keep the order they were added).
class MemoryRows : public BrowseRows {
 public:
  MemoryRows(int key_length, int row_length) : key_length_(key_length), row_length_(row_length) {}
  void add(const std::string& key, const std::string& row);
  int read(int mode, char* key, char* row) override;

 private:
  struct Entry {
    std::string key, row;
  };
  int deliver(std::size_t at, char* key, char* row);
  std::string padded(const std::string& key) const;
  int key_length_, row_length_;
  std::vector<Entry> entries_;
  std::size_t at_ = 0;   // on entries_[at_] when on_row_, else before it
  bool on_row_ = false;
};

// The read through which browse reads a table handle (dbi_read's arguments:
// handle, mode, key buffer, key number, lock flag, row buffer, row length):
// dbi_read itself unless a test hands in another; null puts dbi_read back.
using TableReader = int (*)(int handle, int mode, char* key, int key_no, int lock, char* row, int row_length);
void set_browse_table_reader(TableReader reader);

// The rows of a table handle by one key, read through the table reader.
class TableBrowseRows : public BrowseRows {
 public:
  TableBrowseRows(TableReader reader, int handle, int key_no, int row_length)
      : reader_(reader), handle_(handle), key_no_(key_no), row_length_(row_length) {}
  int read(int mode, char* key, char* row) override {
    return reader_(handle_, mode, key, key_no_, 0, row, row_length_);
  }

 private:
  TableReader reader_;
  int handle_, key_no_, row_length_;
};

TableReader browse_table_reader();
