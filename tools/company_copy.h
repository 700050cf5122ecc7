// A company's described tables copied between its database and the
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
  // The failure is a refusal of the schema the connection names: it holds
  // tables, or is not the one the caller named to replace.
  bool refused = false;
  std::string schema;  // the connection's schema, once known
  std::vector<std::string> paths;  // the tables copied
};

// A refusal of the schema as the tools tell it: what is wrong, that nothing
// changed, and the option that replaces the schema's tables.
std::string refusal_text(const Outcome& refused);

// Every table of a registered definition that the company's database has,
// made on the server under its dictionary name: all of them in one
// transaction, or none. The connection's schema must hold no table, unless
// `replace_schema` names it: its tables are then dropped in that
// transaction, and the schema holds the company's alone.
Outcome to_server(pg::Session& session, const std::string& replace_schema = "");
// Every server table of a registered definition, made anew as its table
// in the company's database (each table whole, one after another).
Outcome from_server(pg::Session& session);

}  // namespace company_copy
