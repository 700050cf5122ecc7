// Work tables in the work directory, created and dropped by their holder.
#include "src/pricing/work_tables.h"

#include "platform/core/run/sysrec.h"
#include "platform/core/storage/dbi.h"

// Names paths in the work directory and manages a holder's single table there: create drops the
// table held before it makes and opens another, and drop closes the handle before it removes the
// table.
std::string work_directory_path(const std::string& name) {
  std::string directory = system_directory("WORKDD");  // none: the run's own directory
  if (!directory.empty() && directory.back() != '/') directory += '/';
  return directory + name;
}

int NamedWorkTable::create(const std::string& name, int row_length, int key_length, bool unique_key,
                           bool exclusive) {
  drop();
  path_ = work_directory_path(name);
  if (dbi_create_keys(path_.c_str(), 0, row_length, exclusive ? 0 : -1, 1, {{0, key_length, unique_key}}) < 0) {
    // Cleared so that a later drop cannot remove a table of this name that the holder did not
    // create.
    path_.clear();
    return -1;
  }
  handle_ = dbi_open(path_.c_str(), 1, 0, 0);
  if (handle_ < 0) drop();
  return handle_;
}

void NamedWorkTable::drop() {
  if (handle_ >= 0) dbi_close(handle_, 0);
  handle_ = -1;
  if (!path_.empty()) dbi_drop(path_.c_str(), 0, 0);
  path_.clear();
}
