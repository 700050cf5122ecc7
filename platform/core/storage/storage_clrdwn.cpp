// Clear-down: under the table's exclusive hold the rows kept are noted, and
// the others deleted at the end in one transaction (their sequence numbers,
// so their row locks, stay as they were).
//
// In the company database that transaction is the clear-down's own, made at
// its end (a run transaction's document is rolled back and kept around it,
// as for a wait). On the server it holds the table against every other
// writer from the beginning: the run's transaction when one is open, else
// one of the clear-down's own, committed at its end (the other changes of
// the process meanwhile, the archive copy's rows, commit with it).
#include <vector>

#include "platform/core/run/paths.h"
#include "platform/core/storage/storage_handle.h"
#include "platform/core/storage/transaction.h"
#include "platform/globals/globals.h"
#include "platform/globals/status.h"
#include "platform/pg/pg_table.h"

namespace storage {

struct ClearDown {
  std::vector<std::int64_t> kept;  // the rows kept
  bool own_transaction = false;    // on the server: begun for the clear-down
};

void abandon_clear_down(Handle& h) {
  ClearDown* cd = h.clear_down;
  h.clear_down = nullptr;
  if (h.server && cd->own_transaction) h.server->session().rollback();
  if (h.file) h.file->release_exclusive();
  delete cd;
}

}  // namespace storage

using namespace storage;

int dbi_genbeginclrdwn(const char* path, const char*, const char* new_path, int, int) {
  if (!path || !*path || !new_path || !*new_path) return leave(dbstatus::error);
  int handle = open_handle(table_path(path), 2);
  if (handle < 0) return leave(handle);
  Handle* h = handle_of(handle);
  bool own = false;
  int status = dbstatus::ok;
  if (h->server) {
    pg::Session& session = h->server->session();
    own = !session.in_transaction();
    status = own ? session.begin() : dbstatus::ok;
    if (status == dbstatus::ok) status = h->server->hold_exclusive();
    if (status != dbstatus::ok && own) session.rollback();
  } else {
    status = h->file->hold_exclusive();
  }
  if (status != dbstatus::ok) {
    dbi_close(handle, 0);
    return leave(status);
  }
  h->clear_down = new ClearDown{{}, own};
  return leave(handle);
}

int dbi_keepclrdwn(int handle, int) {
  Handle* h = handle_of(handle);
  if (!h) return leave(not_open(handle));
  if (!h->clear_down) return leave(dbstatus::error);
  if (h->current == 0) return leave(dbstatus::missing);
  h->clear_down->kept.push_back(h->current);
  return leave(dbstatus::ok);
}

int dbi_endclrdwn(int handle, int) {
  Handle* h = handle_of(handle);
  if (!h) return leave(not_open(handle));
  if (!h->clear_down) return leave(dbstatus::error);
  ClearDown* cd = h->clear_down;
  h->clear_down = nullptr;
  int status;
  if (h->server) {
    pg::Session& session = h->server->session();
    status = h->server->delete_all_but(cd->kept);
    if (cd->own_transaction) {
      if (status == dbstatus::ok) status = session.commit();
      else session.rollback();
    }
  } else {
    status = transaction::before_catalog_change();
    if (status == dbstatus::ok) status = h->file->keep_only(cd->kept);
    h->file->release_exclusive();
  }
  h->current = 0;
  delete cd;
  return leave(status);
}
