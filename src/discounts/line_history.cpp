// Adding and erasing the line-history rows of generated free-of-charge lines.
#include "src/discounts/line_history.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/globals/globals.h"
#include "src/datafile/access/document_failure.h"
#include "src/cyclor/rows/order_line_history.h"
#include "src/datafile/access/row_access.h"

namespace {

constexpr int update_instance = 2;
constexpr std::size_t line_history_sequence_at = 14;

// The first row whose key 2 is at or after the key (with lock): 1 found.
int first_at_or_after(const char* from, int lock, opdeth_rec* row) {
  char key[121] = {};
  std::snprintf(key, sizeof key, "%s", from);
  if (FileRead(opdeth_file, update_instance, "D", 2, key, lock, row, 0)) return 1;
  std::snprintf(key, sizeof key, "%s", from);
  return FileRead(opdeth_file, update_instance, "N", 2, key, lock, row, 0);
}

int next_row(int lock, opdeth_rec* row) {
  char key[121] = {};
  return FileRead(opdeth_file, update_instance, "N", 2, key, lock, row, 0);
}

bool has_sequence(const opdeth_rec& row) {
  for (std::size_t i = line_history_sequence_at; i < line_history_sequence_at + 4; ++i)
    if (!std::isdigit(static_cast<unsigned char>(row.display_key[i]))) return false;
  return true;
}

}  // namespace

std::string order_earning_key(const char* order_no) {
  char key[15];
  std::snprintf(key, sizeof key, "%-10.10s~~~~", order_no);
  return key;
}

int line_history_add(const char* earning_key, const char* generated_key) {
  char prefix[15];
  std::snprintf(prefix, sizeof prefix, "%-14.14s", earning_key);
  // The next sequence follows the highest one in use, so a row left behind
  // (its generated line missing) is never doubled.
  int last = 0;
  opdeth_rec row{};
  int found = first_at_or_after(prefix, 0, &row);
  for (; found && std::strncmp(row.display_key, prefix, 14) == 0; found = next_row(0, &row))
    if (has_sequence(row)) last = std::atoi(std::string(row.display_key + line_history_sequence_at, 4).c_str());
  // Rows past one that cannot be read may hold higher numbers: none is
  // given then, and the status code keeps the read's failure.
  if (!found && read_failed(*Geterrcode())) return 0;
  opdeth_rec added{};
  std::snprintf(added.line_key, sizeof added.line_key, "%-14.14s", generated_key);
  std::snprintf(added.display_key, sizeof added.display_key, "%-14.14s%04u", prefix,
                static_cast<unsigned>(last + 1) % 10000u);
  return FileWrite(opdeth_file, update_instance, &added, 0);
}

int line_history_delete(const char* key) {
  const int length = std::strlen(key) <= 10 ? 10 : 14;
  char prefix[15];
  std::snprintf(prefix, sizeof prefix, "%-*.*s", length, length, key);
  int erased = 0;
  opdeth_rec row{};
  int found = first_at_or_after(prefix, 1, &row);
  for (; found && std::strncmp(row.display_key, prefix, length) == 0; found = next_row(1, &row)) {
    if (!row_changed(file_status(FileDelete(opdeth_file, update_instance)), "history row of a line")) break;
    ++erased;
  }
  // A row another user holds, or a read that fails, is not the end of them.
  if (!found) row_read(*Geterrcode(), "history rows of a line");
  FileUnlock(opdeth_file, update_instance);
  return erased;
}

generated_line_rows::generated_line_rows(const char* earning_key) {
  std::snprintf(prefix_, sizeof prefix_, "%-14.14s", earning_key);
}

generated_line_rows::~generated_line_rows() { FileUnlock(opdeth_file, update_instance); }

bool generated_line_rows::next(opdeth_rec* row) {
  for (;;) {
    const int found = started_ ? next_row(1, row) : first_at_or_after(prefix_, 1, row);
    started_ = true;
    if (!found) {
      row_read(*Geterrcode(), "history rows of free lines");
      return false;
    }
    if (std::strncmp(row->display_key, prefix_, 14) != 0) return false;
    if (has_sequence(*row)) return true;
  }
}

bool generated_line_rows::erase() {
  return row_changed(file_status(FileDelete(opdeth_file, update_instance)), "history row of a free line");
}
