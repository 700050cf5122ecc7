// Reference rows held for a run, dropped at a change of their table.
#include "platform/core/run/held_rows.h"

#include "platform/core/run/sysrec.h"
#include "platform/core/storage/storage_handle.h"

// Brings the held reads up to date before each use. False means nothing may be held now.
bool HeldRows::current(int handle) {
  const std::uint64_t scope = held_reads_scope();
  const storage::Handle* h = scope ? storage::handle_of(handle) : nullptr;
  if (!h) {
    reads_.clear();
    table_ = nullptr;
    return false;
  }
  // Another scope, another table or a moved change count drops every held read, not only the
  // changed row.
  if (scope != scope_ || h->table != table_ || h->table->recent_changes().count() != changes_) {
    reads_.clear();
    scope_ = scope;
    table_ = h->table;
    changes_ = h->table->recent_changes().count();
  }
  return true;
}

// The pointer is into the map: a later find or keep that drops the reads makes it invalid.
const HeldRows::Read* HeldRows::find(int handle, const std::string& key) {
  if (!current(handle)) return nullptr;
  auto found = reads_.find(key);
  return found == reads_.end() ? nullptr : &found->second;
}

// Absence is held too, so a missing key is not looked up again.
void HeldRows::keep(int handle, const std::string& key, bool found, const void* row, std::size_t size) {
  if (!current(handle)) return;
  Read& read = reads_[key];
  read.found = found;
  if (found) read.row.assign(static_cast<const char*>(row), size);
  else read.row.clear();
}
