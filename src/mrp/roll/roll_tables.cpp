// The stock-roll loaders' table opening and field reads.
#include "src/mrp/roll/roll_tables.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "platform/core/storage/dbi.h"
#include "platform/core/values/strings.h"
#include "platform/globals/globals.h"
#include "platform/globals/status.h"

#include "platform/core/values/dates.h"
#include "platform/screen/popups.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/directory/file_prefix.h"
#include "src/datafile/directory/table_directory.h"

// Opens tables by file number, answers whether an order's row names a project, and turns date text
// into day numbers for the stock roll. RollProjects keeps the outcome of its open, and its later
// lookups answer from that status before touching the table. Failures reach the user through
// roll_walk_failed, while an absent table or row counts as no project.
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

// An open failure is kept, not told, here; the first call of linked reports it. A missing table
// leaves status_ at 0 and no handle, which linked answers with none.
RollProjects::RollProjects(bool wanted, int file) : wanted_(wanted) {
  if (wanted_ && !roll_open_table(file, table_) && *Geterrcode() != dbstatus::missing) status_ = *Geterrcode();
}

RollProjectLink RollProjects::failed(int status) {
  if (!told_) roll_walk_failed(status);
  told_ = true;
  return RollProjectLink::failed;
}

RollProjectLink RollProjects::linked(const char* order_key, std::size_t key_length, std::size_t project_offset,
                                     std::size_t project_width) {
  if (!wanted_) return RollProjectLink::none;
  if (status_ < 0) return failed(status_);
  if (table_.handle() < 0) return RollProjectLink::none;
  char key[121] = {};
  // The key buffer is zeroed and holds 121 bytes, so key_length may be at most 120 to keep a
  // terminator.
  std::memcpy(key, order_key, key_length);
  char row[512] = {};
  // Reads just up to the end of the project field, so project_offset plus project_width must fit
  // the 512 bytes of row.
  const int status = dbi_read(table_.handle(), 1, key, 1, 0, row, static_cast<int>(project_offset + project_width));
  if (dbstatus::no_row(status)) return RollProjectLink::none;
  if (status < 0) return failed(status);
  return blank(std::string_view(row + project_offset, strnlen(row + project_offset, project_width)))
             ? RollProjectLink::none
             : RollProjectLink::linked;
}

void roll_walk_failed(int status) { fpopmsg("roll_not_read", std::to_string(status).c_str(), 0); }

int roll_date_day(const void* row, std::size_t offset) {
  return static_cast<int>(datchk(roll_text(row, offset, 8).c_str()));
}

// Leading zeros do no harm, as atoi reads decimal: "000730" gives 730, and a blank field gives 0.
int roll_six_digit_day(const void* row, std::size_t offset) {
  return std::atoi(roll_text(row, offset, 6).c_str());
}
