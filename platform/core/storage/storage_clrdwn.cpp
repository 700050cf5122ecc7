// Clear-down: under the table's exclusive hold, the rows kept are copied (with
// their sequence numbers, so row locks stay valid) into a new file, which then
// replaces the table in one rename.
//
// On the server the rows kept are noted and the others deleted at the end in
// one statement, inside a transaction that holds the table against every
// other writer from the beginning: the run's transaction when one is open,
// else one of the clear-down's own, committed at its end (the other changes
// of the process meanwhile, the archive copy's rows, commit with it).
#include <vector>

#include "platform/core/run/paths.h"
#include "platform/core/storage/storage_handle.h"
#include "platform/globals/globals.h"
#include "platform/pg/pg_table.h"

namespace storage {

struct ClearDown {
  std::string new_path;
  TableFile* copy = nullptr;
  std::vector<std::int64_t> kept;     // on the server: the rows kept
  bool own_transaction = false;       // on the server: begun for the clear-down
};

void abandon_clear_down(Handle& h) {
  ClearDown* cd = h.clear_down;
  h.clear_down = nullptr;
  if (h.server) {
    if (cd->own_transaction) h.server->session().rollback();
    delete cd;
    return;
  }
  if (cd->copy) cd->copy->release();
  TableFile::drop(cd->new_path);
  h.file->release_exclusive();
  delete cd;
}

}  // namespace storage

using namespace storage;

int dbi_genbeginclrdwn(const char* path, const char*, const char* new_path, int, int) {
  if (!path || !*path || !new_path || !*new_path) return leave(dbstatus::error);
  int handle = open_handle(table_path(path), 2);
  if (handle < 0) return leave(handle);
  Handle* h = handle_of(handle);
  if (h->server) {
    pg::Session& session = h->server->session();
    const bool own = !session.in_transaction();
    int status = own ? session.begin() : dbstatus::ok;
    if (status == dbstatus::ok) status = h->server->hold_exclusive();
    if (status != dbstatus::ok) {
      if (own) session.rollback();
      dbi_close(handle, 0);
      return leave(status);
    }
    h->clear_down = new ClearDown{"", nullptr, {}, own};
    return leave(handle);
  }
  int status = h->file->hold_exclusive();
  std::string copy_path = table_path(new_path);
  if (status == dbstatus::ok) status = TableFile::create(copy_path, h->file->layout(), true);
  TableFile* copy = nullptr;
  if (status == dbstatus::ok) copy = TableFile::acquire(copy_path, status);
  if (status != dbstatus::ok) {
    h->file->release_exclusive();
    if (copy) copy->release();
    dbi_close(handle, 0);
    return leave(status);
  }
  h->clear_down = new ClearDown{copy_path, copy, {}, false};
  return leave(handle);
}

int dbi_keepclrdwn(int handle, int) {
  Handle* h = handle_of(handle);
  if (!h || !h->clear_down) return leave(dbstatus::error);
  FoundRow row;
  if (h->current == 0) return leave(dbstatus::missing);
  if (int found = h->table->find_seq(h->current, row); found != dbstatus::ok) return leave(found);
  if (h->server) {
    h->clear_down->kept.push_back(row.seq);
    return leave(dbstatus::ok);
  }
  std::int64_t seq = row.seq;
  return leave(h->clear_down->copy->insert(row.row, seq));
}

int dbi_endclrdwn(int handle, int) {
  Handle* h = handle_of(handle);
  if (!h || !h->clear_down) return leave(dbstatus::error);
  ClearDown* cd = h->clear_down;
  h->clear_down = nullptr;
  if (h->server) {
    pg::Session& session = h->server->session();
    int status = h->server->delete_all_but(cd->kept);
    if (cd->own_transaction) {
      if (status == dbstatus::ok) status = session.commit();
      else session.rollback();
    }
    h->current = 0;
    delete cd;
    return leave(status);
  }
  cd->copy->release();  // the last connection folds its log into the file
  int status = h->file->replace_with(cd->new_path);
  h->file->release_exclusive();
  h->current = 0;
  delete cd;
  return leave(status);
}
