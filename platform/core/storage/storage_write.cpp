// Row changes through a handle: write, rewrite and erase of the current row.
#include "platform/core/storage/storage_handle.h"
#include "platform/core/storage/transaction.h"
#include "platform/globals/globals.h"
#include "platform/globals/status.h"

using namespace storage;

namespace {

// The handle rows are changed through, or null with the status to answer.
Handle* writable(int handle, int& refused) {
  Handle* h = handle_of(handle);
  if (!h) {
    refused = not_open(handle);
    return nullptr;
  }
  if (h->mode == 0) {
    StoredTable::set_last_error("table " + h->path + " is open for reading only");
    refused = dbstatus::error;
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

// Whether a rewrite leaves the current row as it stands: the row the handle
// read with lock, held since and not changed by this process since.
bool leaves_row_as_it_stands(const Handle& h, const std::string& record) {
  return h.file && h.locked_read_at == h.file->recent_changes().count() + 1 && h.scratch.seq == h.current &&
         h.file->holds_row(h.current) && h.scratch.row == record;
}

}  // namespace

// A change of a table of the company database goes through the run's
// transaction (or commits at once outside one); a server table's is a
// statement of the session's transaction, which locks the row for it.
int dbi_write(int handle, const void* row, int length, int) {
  int refused = dbstatus::error;
  Handle* h = writable(handle, refused);
  if (!h || !row) return leave(refused);
  int status = write_length_status(*h, length);
  if (status != dbstatus::ok) return leave(status);
  std::string record = padded_record(*h, row, length);
  std::int64_t seq = 0;
  status = h->file ? transaction::insert(*h->file, record, seq) : h->table->insert(record, seq);
  return leave(status);
}

int dbi_rewrt(int handle, const void* row, int length, int) {
  int refused = dbstatus::error;
  Handle* h = writable(handle, refused);
  if (!h || !row) return leave(refused);
  int status = write_length_status(*h, length);
  if (status == dbstatus::ok) status = current_row_status(*h);
  if (status != dbstatus::ok) return leave(status);
  std::string record = padded_record(*h, row, length);
  if (leaves_row_as_it_stands(*h, record)) status = transaction::unchanged(*h->file, h->current);
  else if (h->file) status = transaction::update(*h->file, h->current, record);
  else status = h->table->update(h->current, record, nullptr);
  // The handle lets go of the row; the run's transaction keeps what it changed.
  if (status == dbstatus::ok) h->table->unlock_row(h->current, h->id);
  return leave(status);
}

int dbi_erase(int handle, int) {
  int refused = dbstatus::error;
  Handle* h = writable(handle, refused);
  if (!h) return leave(refused);
  int status = current_row_status(*h);
  if (status != dbstatus::ok) return leave(status);
  status = h->file ? transaction::erase(*h->file, h->current) : h->table->erase(h->current);
  if (status == dbstatus::ok) {
    h->table->unlock_row(h->current, h->id);
    h->current = 0;  // the position stays where the row was
  }
  return leave(status);
}
