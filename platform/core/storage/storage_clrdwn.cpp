// Clear-down: under the table's exclusive hold, the rows kept are copied (with
// their sequence numbers, so row locks stay valid) into a new file, which then
// replaces the table in one rename.
#include "platform/core/run/paths.h"
#include "platform/core/storage/storage_handle.h"
#include "platform/globals/globals.h"

namespace storage {

struct ClearDown {
  std::string new_path;
  TableFile* copy = nullptr;
};

void abandon_clear_down(Handle& h) {
  ClearDown* cd = h.clear_down;
  h.clear_down = nullptr;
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
  if (!h->file) {
    // The server's tables are cleared down by statements, not by a copy.
    TableFile::set_last_error("table " + h->path + " is on the PostgreSQL server: no clear-down copy");
    dbi_close(handle, 0);
    return leave(dbstatus::error);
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
  h->clear_down = new ClearDown{copy_path, copy};
  return leave(handle);
}

int dbi_keepclrdwn(int handle, int) {
  Handle* h = handle_of(handle);
  if (!h || !h->clear_down) return leave(dbstatus::error);
  FoundRow row;
  if (h->current == 0) return leave(dbstatus::missing);
  if (int found = h->table->find_seq(h->current, row); found != dbstatus::ok) return leave(found);
  std::int64_t seq = row.seq;
  return leave(h->clear_down->copy->insert(row.row, seq));
}

int dbi_endclrdwn(int handle, int) {
  Handle* h = handle_of(handle);
  if (!h || !h->clear_down) return leave(dbstatus::error);
  ClearDown* cd = h->clear_down;
  h->clear_down = nullptr;
  cd->copy->release();  // the last connection folds its log into the file
  int status = h->file->replace_with(cd->new_path);
  h->file->release_exclusive();
  h->current = 0;
  delete cd;
  return leave(status);
}
