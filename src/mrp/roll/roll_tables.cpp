// The stock-roll loaders' table opening and field reads.
#include "src/mrp/roll/roll_tables.h"

#include <cstdlib>

#include "platform/core/values/dates.h"
#include "platform/screen/popups.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/directory/file_prefix.h"
#include "src/datafile/directory/table_directory.h"

bool roll_open_table(int file, TableHandle& table) {
  const std::string path = std::string(FilePrefix(file)) + FileName(file);
  int handle = -1;
  if (AOpen(path.c_str(), nullptr, 0, &handle, 0, 0) < 0 || handle < 0) return false;
  table = TableHandle(handle);
  return true;
}

void roll_cannot_open(const char* message, const char* directory, int file) {
  fpopmsg(message, directory, FileName(file), 0);
}

int roll_date_day(const void* row, std::size_t offset) {
  return static_cast<int>(datchk(roll_text(row, offset, 8).c_str()));
}

int roll_six_digit_day(const void* row, std::size_t offset) {
  return std::atoi(roll_text(row, offset, 6).c_str());
}
