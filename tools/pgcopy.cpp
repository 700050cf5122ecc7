// pgcopy: copies a company's tables to the PostgreSQL server its
// "postgresql" file names, or back into its table files, row for row.
//   pgcopy to COMPANY
//   pgcopy back COMPANY
// Exit 0 done, 1 a failure (said on standard error), 2 a faulty command line.
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/core/storage/dbi.h"
#include "platform/globals/globals.h"
#include "platform/pg/pg_company.h"
#include "tools/company_copy.h"

int main(int argc, char** argv) {
  const std::string direction = argc == 3 ? argv[1] : "";
  if (direction != "to" && direction != "back") {
    std::fprintf(stderr, "usage: pgcopy to|back COMPANY\n");
    return 2;
  }
  const std::string company = argv[2];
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
      direction == "to" ? company_copy::to_server(*session) : company_copy::from_server(*session);
  pg::Session::close_all();
  dbi_close(-1, 0);  // the tables still open (the system directory the paths came from)
  if (!out.failure.empty()) {
    std::fprintf(stderr, "pgcopy: %s\n", out.failure.c_str());
    return 1;
  }
  std::printf("%d tables, %lld rows copied\n", out.tables, out.rows);
  return 0;
}
