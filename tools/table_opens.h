// For tests: the opens of one table counted while the counter lives, to
// show that a run opens a table once however many rows it reads from it.
// An open of a table the process does not have open reads the table's
// catalog entry (twice in a row: before and after its hold is taken); the
// counter follows those reads on the process's connection to the database.
#pragma once

#include <string>

namespace storage {
class Database;
}

namespace fixture {

class TableOpens {
 public:
  explicit TableOpens(const std::string& table_path);
  ~TableOpens();
  TableOpens(const TableOpens&) = delete;
  TableOpens& operator=(const TableOpens&) = delete;

  // Whether the table's database is watched (it is there and opens).
  bool watching() const { return db_ != nullptr; }

  // The opens since the last call (or since the counter was made).
  int count();

 private:
  static int traced(unsigned kind, void* self, void* statement, void* sql);

  storage::Database* db_ = nullptr;
  std::string lookup_;  // the catalog read of the table's entry, as SQLite expands it
  bool last_was_lookup_ = false;
  int opens_ = 0;
};

}  // namespace fixture
