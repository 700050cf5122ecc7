// A handle: one open of a table with its own positions (one per key), current
// row, filters, close watchers and c-form slot. Shared by the storage files.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/storage/dbi.h"
#include "platform/core/storage/storage_table.h"

namespace storage {

struct Position {
  enum Kind { none, before_first, after_last, at } kind = none;
  std::string key;         // key bytes of the position
  std::int64_t seq = 0;    // 0: just before every row with that key
};

struct Filter {
  int offset = 0;
  int length = 0;
  int type = 1;  // dictionary column type: numbers compare by value
  int op = 0;    // 16 from, 2 to, 4 equal
  std::string value;
};

struct ClearDown;

struct Handle {
  int id = -1;
  TableFile* table = nullptr;
  int mode = 0;
  std::array<Position, kMaxKeys> positions;
  std::int64_t current = 0;  // row of the last successful read, 0 none
  std::vector<Filter> filters;
  int* slot = nullptr;
  std::vector<std::pair<CloseWatcher, int*>> watchers;
  std::vector<CloseRoutine> routines;
  ClearDown* clear_down = nullptr;
  FoundRow scratch;    // reused read buffer
  std::string wanted;  // reused key buffer of exact reads
};

// The open handle with that number, or null (status -1 left).
Handle* handle_of(int id);
// Opens a table path already mapped; the new handle's number or a status.
int open_handle(const std::string& path, int mode);
// Validates a row length for a write; -1 when outside 1..record length.
int write_length_status(const Handle& h, int length);
// The row as stored: zero-filled to the record length, its key texts
// blank-padded.
std::string padded_record(const Handle& h, const void* row, int length);
// Whether a row passes the handle's filters.
bool passes_filters(const Handle& h, const std::string& record);
// Runs the clear-down part of a close (the new copy is abandoned).
void abandon_clear_down(Handle& h);
// Sets the shared status code and answers it.
int leave(int status);

}  // namespace storage
