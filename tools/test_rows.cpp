// Rows of a company's tables read and written through the table calls, for tests.
#include "tools/test_rows.h"

#include <cstring>

#include "platform/core/run/sysrec.h"
#include "platform/core/storage/dbi.h"

namespace fixture {

bool put_syskey(const std::string& sysdir_path, const char* name, const char* value) {
  // Declared before the handle is opened, so it lasts until after the table is closed.
  const InCompanyOf in(sysdir_path);
  const int handle = dbi_open(sysdir_path.c_str(), 1, 0, 0);
  if (handle < 0) return false;
  // The row starts zeroed and strncpy stops one byte short of each field, so a name or value that
  // is too long is cut and still ends in a zero.
  sysdir_rec row{};
  std::strncpy(row.key_name, name, sizeof row.key_name - 1);
  std::strncpy(row.value, value, sizeof row.value - 1);
  sysdir_rec old{};
  // The row found is read into old, so that row keeps the new value. The read also decides between
  // replacing the row and adding one.
  const bool present = dbi_read(handle, 1, static_cast<const char*>(row.key_name), 1, 1, &old, sizeof old) >= 0;
  const int status = present ? dbi_rewrt(handle, &row, sizeof row, 1) : dbi_write(handle, &row, sizeof row, 0);
  dbi_close(handle, 0);
  return status >= 0;
}

bool read_row(const std::string& table_path, const std::string& key, void* row, int length) {
  const InCompanyOf in(table_path);
  const int handle = dbi_open(table_path.c_str(), 0, 0, 0);
  if (handle < 0) return false;
  // The status is kept until the table is closed, so a failed read closes it too. The caller's
  // buffer must hold length bytes.
  const int status = dbi_read(handle, 1, key.c_str(), 1, 0, row, length);
  dbi_close(handle, 0);
  return status >= 0;
}

bool write_row(const std::string& table_path, const void* row, int length) {
  const InCompanyOf in(table_path);
  const int handle = dbi_open(table_path.c_str(), 1, 0, 0);
  if (handle < 0) return false;
  // A refused row, such as one whose key is already there, shows as a negative status and so as
  // false.
  const int status = dbi_write(handle, row, length, 0);
  dbi_close(handle, 0);
  return status >= 0;
}

}  // namespace fixture
