// Row changes through a handle: write, rewrite and erase of the current row.
#include "platform/core/storage/storage_handle.h"
#include "platform/core/storage/transaction.h"
#include "platform/globals/globals.h"
#include "platform/globals/status.h"

using namespace storage;

namespace {

Handle* writable(int handle) {
  Handle* h = handle_of(handle);
  if (h && h->mode == 0) {
    StoredTable::set_last_error("table " + h->path + " is open for reading only");
    return nullptr;
  }
  return h;
}

// The current row may change unless another process holds its lock.
int current_row_status(const Handle& h) {
  if (h.current == 0) return dbstatus::missing;
  const int status = h.table->others_lock(h.current);
  if (status == dbstatus::locked && h.file) transaction::note_refused(*h.file, h.current);
  return status;
}

}  // namespace

// A change of a table of the company database goes through the run's
// transaction (or commits at once outside one); a server table's is a
// statement of the session's transaction, which locks the row for it.
int dbi_write(int handle, const void* row, int length, int) {
  Handle* h = writable(handle);
  if (!h || !row) return leave(dbstatus::error);
  int status = write_length_status(*h, length);
  if (status != dbstatus::ok) return leave(status);
  std::string record = padded_record(*h, row, length);
  std::int64_t seq = 0;
  status = h->file ? transaction::insert(*h->file, record, seq) : h->table->insert(record, seq);
  return leave(status);
}

int dbi_rewrt(int handle, const void* row, int length, int) {
  Handle* h = writable(handle);
  if (!h || !row) return leave(dbstatus::error);
  int status = write_length_status(*h, length);
  if (status == dbstatus::ok) status = current_row_status(*h);
  if (status != dbstatus::ok) return leave(status);
  std::string record = padded_record(*h, row, length);
  status = h->file ? transaction::update(*h->file, h->current, record) : h->table->update(h->current, record, nullptr);
  // The handle lets go of the row; the run's transaction keeps what it changed.
  if (status == dbstatus::ok) h->table->unlock_row(h->current, h->id);
  return leave(status);
}

int dbi_erase(int handle, int) {
  Handle* h = writable(handle);
  if (!h) return leave(dbstatus::error);
  int status = current_row_status(*h);
  if (status != dbstatus::ok) return leave(status);
  status = h->file ? transaction::erase(*h->file, h->current) : h->table->erase(h->current);
  if (status == dbstatus::ok) {
    h->table->unlock_row(h->current, h->id);
    h->current = 0;  // the position stays where the row was
  }
  return leave(status);
}
