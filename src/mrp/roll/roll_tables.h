// What the stock-roll loaders share: their tables opened by file number and
// the fields of rows read by offset.
#pragma once

#include <cstddef>
#include <cstring>
#include <string>
#include <type_traits>

#include "platform/core/storage/dbi.h"
#include "platform/core/storage/table_handle.h"

// Opens a table of the table directory for reading into the holder; false
// when it cannot be opened.
bool roll_open_table(int file, TableHandle& table);
// "cannot_open_..." with the directory and the table's name.
void roll_cannot_open(const char* message, const char* directory, int file);

inline double roll_double(const void* row, std::size_t offset) {
  double value;
  std::memcpy(&value, static_cast<const char*>(row) + offset, sizeof value);
  return value;
}
inline int roll_int(const void* row, std::size_t offset) {
  int value;
  std::memcpy(&value, static_cast<const char*>(row) + offset, sizeof value);
  return value;
}
inline std::string roll_text(const void* row, std::size_t offset, std::size_t width) {
  const char* field = static_cast<const char*>(row) + offset;
  std::size_t length = 0;
  while (length < width && field[length] != '\0') ++length;
  return std::string(field, length);
}
// The project rows of a loader's orders, when the roll leaves
// project-linked orders out unless the options include them.
enum class RollProjectLink { none, linked, failed };
class RollProjects {
 public:
  // Opens the table of the file for reading when wanted; a table that is
  // not there names no project.
  RollProjects(bool wanted, int file);
  // Whether the project row of an order (key: its first key_length
  // characters) names a project at the offset. A missing row names none; a
  // row or table that cannot be read is failed, told once a load as
  // "roll_not_read": the loader leaves the order out, the roll being
  // incomplete either way.
  RollProjectLink linked(const char* order_key, std::size_t key_length, std::size_t project_offset,
                         std::size_t project_width);

 private:
  RollProjectLink failed(int status);
  bool wanted_;
  TableHandle table_;
  int status_ = 0;  // of the open: another failure than a table not there
  bool told_ = false;
};

// The day number of a "dd/mm/yy" text field; 0 or less when it is no date.
int roll_date_day(const void* row, std::size_t offset);
// The day number held as six digits; 0 or less when none.
int roll_six_digit_day(const void* row, std::size_t offset);

// Reads the rows whose key (key number, at the row's offset) begins with
// the value, in key order, handing each to the routine; a failed read other
// than "no such key" ends the run of rows and is told (the roll would miss
// rows). A routine that answers false ends it too, having told why. The
// exact read positions before the rows that begin with the value when none
// equals it.
void roll_walk_failed(int status);
template <class Row, class Each>
void roll_each_row(int handle, int key_no, const std::string& value, std::size_t offset, Row& row, Each each) {
  char key[121] = {};
  std::memcpy(key, value.data(), value.size() < 120 ? value.size() : 120);
  int status = dbi_read(handle, 1, key, key_no, 0, &row, static_cast<int>(sizeof row));
  if (status == -2) status = dbi_read(handle, 2, key, key_no, 0, &row, static_cast<int>(sizeof row));
  while (status >= 0) {
    if (std::memcmp(reinterpret_cast<const char*>(&row) + offset, value.data(), value.size()) != 0) break;
    if constexpr (std::is_same_v<std::invoke_result_t<Each&>, bool>) {
      if (!each()) return;
    } else {
      each();
    }
    status = dbi_read(handle, 2, key, key_no, 0, &row, static_cast<int>(sizeof row));
  }
  if (status < 0 && status != -2 && status != -4) roll_walk_failed(status);
}
