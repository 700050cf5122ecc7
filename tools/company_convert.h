// Conversion of a company kept in the earlier form - each table its own
// SQLite file at its path, made one by an undo journal - into one company
// database (docs/storage.md).
#pragma once

#include <string>
#include <vector>

namespace company_convert {

struct Outcome {
  int tables = 0;
  long long rows = 0;
  std::string kept;     // where the earlier files were moved
  std::vector<std::string> not_moved;  // earlier files left in place, with why
  std::string failure;  // empty when it worked
};

// Converts the company in a directory: every table file below it becomes
// the table of that path in a new company.db, its rows and their numbers
// kept; the table files, their lock files and the journal directory are then
// moved to a folder beside them. Nothing is changed when it fails (a
// journal of a run that ended inside its transaction, a file that cannot be
// read, a company that has its database already).
Outcome convert(const std::string& directory);

}  // namespace company_convert
