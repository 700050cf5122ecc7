// Rows a run has just written into a table, kept as stored.
#include "platform/core/run/written_rows.h"

#include "platform/core/storage/storage_handle.h"

// Keeps copies of freshly written rows by watching the table's change counter: begin records it,
// note accepts a row while it moves in step, and rows hands out the set only if it has not moved
// since.
void WrittenRows::begin(int handle) {
  const storage::Handle* h = storage::handle_of(handle);
  rows_.clear();
  table_ = h ? h->table : nullptr;
  changes_ = h ? h->table->recent_changes().count() : 0;
  whole_ = h != nullptr;
}

void WrittenRows::note(int handle, const void* row, int length) {
  const storage::Handle* h = storage::handle_of(handle);
  // With 7 recorded, the count must now be 8; once refused, later notes fail too until the next
  // begin.
  if (!whole_ || !h || h->table != table_ || h->table->recent_changes().count() != changes_ + 1) {
    whole_ = false;
    rows_.clear();
    return;
  }
  changes_ = h->table->recent_changes().count();
  rows_.push_back(storage::padded_record(*h, row, length));
}

const std::vector<std::string>* WrittenRows::rows(int handle) const {
  const storage::Handle* h = storage::handle_of(handle);
  if (!whole_ || !h || h->table != table_ || h->table->recent_changes().count() != changes_) return nullptr;
  return &rows_;
}
