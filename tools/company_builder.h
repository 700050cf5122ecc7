// Creation of a company directory from a fixture: sysdir.m with the system
// keys, the tables' data directories, the tables and their rows. The company
// is built in a directory beside the target and renamed into place, so a
// failure leaves nothing half made.
#pragma once

#include <string>
#include <vector>

#include "tools/fixture.h"

namespace fixture {

// What the caller asked is refused as it stands, and nothing was changed:
// the target holds something already, or the connection string cannot be
// kept in the company directory.
class Refused : public Error {
 public:
  explicit Refused(const std::string& message);
};

// Builds the company at target, which must not exist or be an empty
// directory; its parent must exist. Throws Error (with the line at fault),
// or Refused. With a connection string (that holds no password) the company
// keeps its tables on that PostgreSQL server, in the connection's schema,
// which must hold no table unless `replace_schema` names it (its tables
// are then replaced): the directory holds the file "postgresql" naming it,
// and the tables are made there, whole or not at all.
void build_company(const Fixture& fixture, const std::string& target, const std::string& server = "",
                   const std::string& replace_schema = "");

// Moves a company made in its database onto a server (a schema's connection
// string, as build_company takes it): its tables copied in one transaction,
// then the database removed and the file "postgresql" naming the server
// left in the directory. Throws Error, or Refused.
void move_to_server(const std::string& directory, const std::string& server, const std::string& replace_schema = "");

// The tables of a fixture that have no registered definition.
std::vector<std::string> missing_definitions(const Fixture& fixture);

}  // namespace fixture
