// Keyed reads: exact, next, previous, first and last, with each handle's
// position per key surviving failed exact reads, ends of file and deletes.
#include <algorithm>
#include <cstring>

#include "platform/core/journal.h"
#include "platform/core/storage_handle.h"
#include "platform/globals/globals.h"

using namespace storage;

namespace {

// The caller's key as text, cut to 120 characters and the key length, the
// rest of the key zero-filled.
std::string search_key(const char* key, int key_length) {
  std::string bytes(static_cast<std::size_t>(key_length), '\0');
  if (key) {
    std::size_t n = strnlen(key, static_cast<std::size_t>(std::min(key_length, kKeyBufferSize)));
    std::memcpy(bytes.data(), key, n);
  }
  return bytes;
}

void give_key(char* key, const std::string& found) {
  std::size_t n = std::min(found.size(), static_cast<std::size_t>(kKeyBufferSize));
  std::memcpy(key, found.data(), n);
  key[n] = '\0';
}

// Moves from a position in a direction to the next row that passes the
// filters; false at the end.
bool step(Handle& h, int key, const Position& from, bool forward, FoundRow& out) {
  TableFile& t = *h.table;
  bool found;
  if (from.kind == Position::at) {
    found = t.find_next(key, forward ? Direction::after : Direction::before, from.key, from.seq, out);
  } else if ((forward && from.kind == Position::after_last) ||
             (!forward && from.kind == Position::before_first)) {
    found = false;
  } else {
    found = t.find_end(key, !forward, out);
  }
  while (found && !passes_filters(h, out.row)) {
    std::string k = t.key_of(key, out.row.data());
    found = t.find_next(key, forward ? Direction::after : Direction::before, k, out.seq, out);
  }
  return found;
}

int read(int handle, int mode, const char* key_in, char* key_out, int keyno, int lock, void* row,
         int length) {
  Handle* h = handle_of(handle);
  if (!h) return leave(dbstatus::error);
  TableFile& t = *h->table;
  const int nkeys = static_cast<int>(t.layout().keys.size());
  if (mode < readmode::exact || mode > readmode::last || keyno < 1 || keyno > nkeys ||
      (lock != lockflag::none && lock != lockflag::lock) ||
      (row && (length < 0 || length > t.layout().record_length))) {
    TableFile::set_last_error("bad read call");
    return leave(dbstatus::error);
  }
  const int key = keyno - 1;
  Position& pos = h->positions[key];
  FoundRow& found = h->scratch;
  bool ok;
  int miss_status = dbstatus::end_of_file;
  Position next = pos;
  if (mode == readmode::exact) {
    std::string wanted = search_key(key_in, t.key_length(key));
    ok = t.find_exact(key, wanted, found);
    if (ok && !passes_filters(*h, found.row)) {
      // Positioned on the row all the same.
      next = {Position::at, wanted, found.seq};
      ok = false;
    } else if (!ok) {
      next = {Position::at, wanted, 0};
    }
    miss_status = dbstatus::missing;
  } else if (mode == readmode::first || mode == readmode::last) {
    Position end;
    end.kind = mode == readmode::first ? Position::before_first : Position::after_last;
    ok = step(*h, key, end, mode == readmode::first, found);
    if (!ok) next.kind = mode == readmode::first ? Position::after_last : Position::before_first;
  } else {
    bool forward = mode == readmode::next;
    ok = step(*h, key, pos, forward, found);
    if (!ok) next.kind = forward ? Position::after_last : Position::before_first;
  }
  if (!ok) {
    pos = next;
    h->current = 0;
    return leave(miss_status);
  }
  if (lock == lockflag::lock) {
    if (t.lock_row(found.seq, h->id) != dbstatus::ok) {
      TableFile::set_last_error("row locked by another user");
      return leave(dbstatus::locked);  // position unchanged: the caller may retry the same read
    }
    // Another process may have changed or erased the row between the find
    // and the lock: the caller gets the row as it is now that it is held.
    const std::int64_t seq = found.seq;
    if (!t.find_seq(seq, found)) {
      t.unlock_row(seq, h->id);
      pos = next;
      h->current = 0;
      return leave(miss_status);
    }
    if (journal::journaling()) journal::note_lock(t, found.seq, h->id);
  }
  std::string found_key = t.key_of(key, found.row.data());
  pos = {Position::at, found_key, found.seq};
  h->current = found.seq;
  if (row) std::memcpy(row, found.row.data(), std::min<std::size_t>(length, found.row.size()));
  if (key_out && mode != readmode::exact) give_key(key_out, found_key);
  return leave(dbstatus::ok);
}

}  // namespace

int dbi_read(int handle, int mode, char* key, int keyno, int lock, void* row, int length) {
  return read(handle, mode, key, key, keyno, lock, row, length);
}

int dbi_read(int handle, int mode, const char* key, int keyno, int lock, void* row, int length) {
  return read(handle, mode, key, nullptr, keyno, lock, row, length);
}

int dbi_read(int handle, int mode, std::nullptr_t, int keyno, int lock, void* row, int length) {
  return read(handle, mode, nullptr, nullptr, keyno, lock, row, length);
}

int dbi_unlock(int handle, int) {
  Handle* h = handle_of(handle);
  if (!h) return leave(dbstatus::error);
  h->table->unlock_holder(h->id);
  return leave(dbstatus::ok);
}
