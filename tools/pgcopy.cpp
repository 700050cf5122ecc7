// pgcopy: copies a company's tables to the PostgreSQL server its
// "postgresql" file names, or back into its company database, row for row.
//   pgcopy to [--replace-schema SCHEMA] COMPANY
//   pgcopy back COMPANY
// The connection's schema must hold no table, unless --replace-schema names
// it: its tables are then replaced by the company's. Exit 0 done, 1 a
// failure (said on standard error), 2 a faulty command line or a schema
// refused (nothing changed).
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/core/storage/dbi.h"
#include "platform/globals/globals.h"
#include "platform/pg/pg_company.h"
#include "tools/company_copy.h"

int main(int argc, char** argv) {
  const std::string direction = argc >= 3 ? argv[1] : "";
  const bool replacing = direction == "to" && argc == 5 && std::string(argv[2]) == "--replace-schema" && *argv[3];
  if ((direction != "to" && direction != "back") || (argc != 3 && !replacing)) {
    std::fprintf(stderr, "usage: pgcopy to [--replace-schema SCHEMA] COMPANY\n       pgcopy back COMPANY\n");
    return 2;
  }
  const std::string replace_schema = replacing ? argv[3] : "";
  const std::string company = argv[argc - 1];
  if (::chdir(company.c_str()) != 0 || company.size() >= PATH_TEXT_SIZE) {
    std::fprintf(stderr, "pgcopy: cannot work in %s\n", company.c_str());
    return 1;
  }
  std::strcpy(Get_mdpath(), ".");
  std::string connection;
  if (pg::company_server(".", connection) != 0 || connection.empty()) {
    std::fprintf(stderr, "pgcopy: %s\n", connection.empty() ? "the company names no PostgreSQL server" : connection.c_str());
    return 1;
  }
  pg::Session* session = pg::Session::of(connection);
  if (!session) {
    std::fprintf(stderr, "pgcopy: %s\n", pg::Session::last_error().c_str());
    return 1;
  }
  const company_copy::Outcome out =
      direction == "to" ? company_copy::to_server(*session, replace_schema) : company_copy::from_server(*session);
  pg::Session::close_all();
  dbi_close(-1, 0);  // the tables still open (the system directory the paths came from)
  if (out.refused) {
    std::fprintf(stderr, "pgcopy: %s\n", company_copy::refusal_text(out).c_str());
    return 2;
  }
  if (!out.failure.empty()) {
    std::fprintf(stderr, "pgcopy: %s\n", out.failure.c_str());
    return 1;
  }
  std::printf("%d tables, %lld rows copied\n", out.tables, out.rows);
  return 0;
}
