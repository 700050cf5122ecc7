// Work tables of the pricing routines: a table in the work directory
// (system key "WORKDD") named for the run, dropped when its holder goes.
#pragma once

#include <string>

class NamedWorkTable {
 public:
  NamedWorkTable() = default;
  ~NamedWorkTable() { drop(); }
  NamedWorkTable(const NamedWorkTable&) = delete;
  NamedWorkTable& operator=(const NamedWorkTable&) = delete;

  // Creates the table (replacing one of that name, unless exclusive: then a
  // table of that name makes it fail) with a key on its first key_length
  // bytes, unique unless asked otherwise, and opens it for update; the
  // handle, -1 on failure.
  int create(const std::string& name, int row_length, int key_length, bool unique_key = true,
             bool exclusive = false);
  void drop();  // closes and removes it; nothing when none is held
  int handle() const { return handle_; }

 private:
  std::string path_;
  int handle_ = -1;
};

// A path in the work directory: "WORKDD" joined with the name, the name
// alone (the run's own directory) where the company has no such key.
std::string work_directory_path(const std::string& name);
