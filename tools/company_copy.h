// A company's described tables copied between its table files and the
// PostgreSQL server its "postgresql" file names, row for row (each row under
// its own sequence number). The run is in the company directory.
#pragma once

#include <string>
#include <vector>

#include "platform/pg/pg_session.h"

namespace company_copy {

struct Outcome {
  int tables = 0;
  long long rows = 0;
  std::string failure;  // "" when every table was copied
  std::vector<std::string> paths;  // the table files copied
};

// Every table file of a registered definition that the company has, made
// anew on the server under its dictionary name: all of them in one
// transaction, or none.
Outcome to_server(pg::Session& session);
// Every server table of a registered definition, made anew as its table
// file (each file whole, one after another).
Outcome from_server(pg::Session& session);

}  // namespace company_copy
