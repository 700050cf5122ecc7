// Row changes through a handle: write, rewrite and erase of the current row.
#include "platform/core/storage/journal.h"
#include "platform/core/storage/storage_handle.h"
#include "platform/globals/globals.h"

using namespace storage;

namespace {

Handle* writable(int handle) {
  Handle* h = handle_of(handle);
  if (h && h->mode == 0) {
    TableFile::set_last_error("table " + h->path + " is open for reading only");
    return nullptr;
  }
  return h;
}

// The current row may change unless another process holds its lock.
int current_row_status(const Handle& h) {
  if (h.current == 0) return dbstatus::missing;
  return h.table->others_lock(h.current);
}

// A change outside the journal (no run transaction, or a discrete one)
// commits at once: the run's open SQLite transactions are committed first so
// that it does not join one of them (of the plain reads, the changed
// table's alone).
int outside_journal_ready(const Handle& h) {
  return journal::journaling() ? dbstatus::ok : journal::flush_for_change(h.file);
}

// A table file's change inside the run transaction goes through the undo
// journal; a server table's is a statement of the session's transaction,
// which locks the row for it.
bool write_journaled(const Handle& h) { return h.file && journal::journaling(); }

// The handle lets go of the row it changed; a held discrete change keeps it
// locked until its files commit.
void release_changed_row(const Handle& h) {
  if (h.file && !journal::journaling() && journal::keep_changed_row_locked(*h.file, h.current, h.id)) return;
  h.table->unlock_row(h.current, h.id);
}

}  // namespace

int dbi_write(int handle, const void* row, int length, int) {
  Handle* h = writable(handle);
  if (!h || !row) return leave(dbstatus::error);
  int status = write_length_status(*h, length);
  if (status == dbstatus::ok) status = outside_journal_ready(*h);
  if (status != dbstatus::ok) return leave(status);
  std::string record = padded_record(*h, row, length);
  std::int64_t seq = 0;
  status = write_journaled(*h) ? journal::insert(*h->file, record, seq) : h->table->insert(record, seq);
  return leave(status);
}

int dbi_rewrt(int handle, const void* row, int length, int) {
  Handle* h = writable(handle);
  if (!h || !row) return leave(dbstatus::error);
  int status = write_length_status(*h, length);
  if (status == dbstatus::ok) status = current_row_status(*h);
  if (status == dbstatus::ok) status = outside_journal_ready(*h);
  if (status != dbstatus::ok) return leave(status);
  std::string record = padded_record(*h, row, length);
  status = write_journaled(*h) ? journal::update(*h->file, h->current, record) : h->table->update(h->current, record, nullptr);
  if (status == dbstatus::ok) release_changed_row(*h);
  return leave(status);
}

int dbi_erase(int handle, int) {
  Handle* h = writable(handle);
  if (!h) return leave(dbstatus::error);
  int status = current_row_status(*h);
  if (status == dbstatus::ok) status = outside_journal_ready(*h);
  if (status != dbstatus::ok) return leave(status);
  status = write_journaled(*h) ? journal::erase(*h->file, h->current) : h->table->erase(h->current);
  if (status == dbstatus::ok) {
    release_changed_row(*h);
    h->current = 0;  // the position stays where the row was
  }
  return leave(status);
}
