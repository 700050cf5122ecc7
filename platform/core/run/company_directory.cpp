// The check that a program runs in a company directory.
#include "platform/core/run/company_directory.h"

#include <cstdio>
#include <string>

#include "platform/core/run/run.h"
#include "platform/core/run/sysrec.h"
#include "platform/core/storage/database.h"
#include "platform/core/storage/dbi.h"
#include "platform/globals/globals.h"
#include "platform/globals/status.h"
#include "platform/pg/pg_company.h"

void refuse_outside_a_company(const char* program) {
  // Its first row read too: a table that opens but cannot be read (its rows
  // damaged, no room on the disk for the reads' index) would have every
  // system key taken for one not set.
  const int handle = dbi_open(sysdir_path(), 0, 0, 0);
  int status = handle;
  if (handle >= 0) {
    sysdir_rec row{};
    status = dbi_read(handle, readmode::first, nullptr, 1, lockflag::none, &row, sizeof row);
    dbi_close(handle, 0);
    if (status >= 0 || status == dbstatus::end_of_file) return;
  }
  // A directory that names a server whose schema lacks it is a company
  // directory all the same.
  std::string server;
  const bool on_server = status == dbstatus::missing && pg::company_server(".", server) == 0 && !server.empty();
  if (on_server)
    std::fprintf(stderr, "%s: cannot open %s: %s on the PostgreSQL server that %s names (its schema holds no company)\n",
                 program, sysdir_path(), dbi_error_text(), pg::kServerFile);
  else if (status == dbstatus::missing)
    std::fprintf(stderr, "%s: cannot open %s: run from the company directory (the one that holds %s)\n", program,
                 sysdir_path(), storage::Database::kFileName);
  else
    std::fprintf(stderr, "%s: cannot open %s: %s\n", program, sysdir_path(), dbi_error_text());
  finish(exit_status::failed);
}
