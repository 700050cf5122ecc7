// Keyed reads: exact, next, previous, first and last, with each handle's
// position per key surviving failed exact reads, ends of file and deletes.
#include <algorithm>
#include <chrono>
#include <cstring>

#include "platform/core/storage/transaction.h"
#include "platform/core/dictionary/row_security.h"
#include "platform/core/storage/storage_handle.h"
#include "platform/globals/status.h"
#include "platform/pg/pg_table.h"
#include "platform/globals/globals.h"

using namespace storage;

namespace {

// Searches made again for a row changed between its find and its lock.
constexpr int kSearchTries = 64;

// The wait for a row another process holds before a read answers -8: about
// as long as another run's document holds its rows.
class BriefWait {
 public:
  bool again(const StoredTable& table, std::int64_t seq) {
    using clock = std::chrono::steady_clock;
    if (started_ == clock::time_point{}) started_ = clock::now();
    const auto left = kBriefWait - (clock::now() - started_);
    if (left <= clock::duration::zero()) return false;
    (void)transaction::before_wait();
    transaction::note_refused(table, seq);
    return transaction::wait_for_refused(std::chrono::duration_cast<std::chrono::milliseconds>(left).count() + 1);
  }

 private:
  static constexpr std::chrono::milliseconds kBriefWait{50};
  std::chrono::steady_clock::time_point started_{};
};

// The caller's key as text, cut to 120 characters and the key length, the
// rest of the key zero-filled, the key texts the caller's text reaches
// blank-padded as they are stored; into the handle's buffer.
const std::string& search_key(Handle& h, int key, const char* text) {
  const int key_length = h.table->key_length(key);
  std::string& bytes = h.wanted;
  bytes.assign(static_cast<std::size_t>(key_length), '\0');
  std::size_t n = 0;
  if (text) {
    n = strnlen(text, static_cast<std::size_t>(std::min(key_length, kKeyBufferSize)));
    std::memcpy(bytes.data(), text, n);
  }
  h.table->blank_key_texts(key, bytes, static_cast<int>(n));
  return bytes;
}

void give_key(char* key, const std::string& found) {
  std::size_t n = std::min(found.size(), static_cast<std::size_t>(kKeyBufferSize));
  std::memcpy(key, found.data(), n);
  key[n] = '\0';
}

// Moves from a position in a direction to the next row that passes the
// filters: 0, -2 at the end, or the failure of the file.
// On the server a handle's SQL condition is part of the search: the server
// passes over the rows it does not pick.
int step(Handle& h, int key, const Position& from, bool forward, FoundRow& out) {
  TableRows& t = *h.table;
  const sql::Node* condition = h.server && h.condition ? &h.condition->tree : nullptr;
  const Direction dir = forward ? Direction::after : Direction::before;
  auto next = [&](const std::string& k, std::int64_t seq) {
    return condition ? h.server->find_next_where(key, dir, k, seq, *condition, out) : t.find_next(key, dir, k, seq, out);
  };
  int status;
  if (from.kind == Position::at) {
    status = next(from.key, from.seq);
  } else if ((forward && from.kind == Position::after_last) ||
             (!forward && from.kind == Position::before_first)) {
    status = dbstatus::missing;
  } else {
    status = condition ? h.server->find_end_where(key, !forward, *condition, out) : t.find_end(key, !forward, out);
  }
  while (status == dbstatus::ok && !passes_filters(h, out.row)) status = next(t.key_of(key, out.row.data()), out.seq);
  return status;
}

int storage_read(int handle, int mode, const char* key_in, char* key_out, int keyno, int lock, void* row,
         int length) {
  Handle* h = handle_of(handle);
  if (!h) return leave(not_open(handle));
  TableRows& t = *h->table;
  const int nkeys = static_cast<int>(t.layout().keys.size());
  if (mode < readmode::exact || mode > readmode::last || keyno < 1 || keyno > nkeys ||
      (lock != lockflag::none && lock != lockflag::lock) ||
      (row && (length < 0 || length > t.layout().record_length))) {
    StoredTable::set_last_error("bad read call");
    return leave(dbstatus::error);
  }
  const int key = keyno - 1;
  // The company database's transaction work; the server's transaction is the session's.
  StoredTable* file = h->file;
  if (file) {
    if (const int ready = transaction::before_read(*file, lock == lockflag::lock); ready != dbstatus::ok)
      return leave(ready);
  }
  // Inside the run's write transaction no other process changes a row
  // between its find and its lock: it is read once.
  const bool writing = file && file->database().txn() == Database::Txn::write;
  Position& pos = h->positions[key];
  FoundRow& found = h->scratch;
  int status;
  int miss_status = dbstatus::end_of_file;
  Position next;  // where a miss leaves the handle (made only on a miss)
  std::string found_key;  // the key of the row found, before it is locked
  // A row of a table file read with lock is read again once held: found by
  // its key's index alone before that, where no filter needs its columns.
  const bool seq_first = file && lock == lockflag::lock && !writing && h->filters.empty() && !h->condition;
  // An exact read with lock on the server finds, locks and reads the row
  // again in one exchange, where no filter needs its columns.
  const bool found_locked = h->server && mode == readmode::exact && lock == lockflag::lock && h->filters.empty() &&
                            !h->condition;
  // A row found, then erased or given another key by another process before
  // it was locked, is not the row asked for: the search is made again from
  // the same position, never answered "no row" or with the changed row.
  BriefWait brief;
  for (int tries = 1;; ++tries) {
    if (mode == readmode::exact) {
      const std::string& wanted = search_key(*h, key, key_in);
      status = found_locked ? h->server->find_exact_locked(key, wanted, h->id, found)
               : seq_first  ? file->find_exact_seq(key, wanted, found.seq)
                            : t.find_exact(key, wanted, found);
      if (status == dbstatus::ok && !passes_filters(*h, found.row)) {
        // Positioned on the row all the same.
        next = {Position::at, wanted, found.seq};
        status = dbstatus::missing;
      } else if (status == dbstatus::missing) {
        next = {Position::at, wanted, 0};
      }
      miss_status = dbstatus::missing;
    } else if (mode == readmode::first || mode == readmode::last) {
      Position end;
      end.kind = mode == readmode::first ? Position::before_first : Position::after_last;
      status = step(*h, key, end, mode == readmode::first, found);
      if (status == dbstatus::missing) {
        next = pos;
        next.kind = mode == readmode::first ? Position::after_last : Position::before_first;
      }
    } else {
      bool forward = mode == readmode::next;
      status = step(*h, key, pos, forward, found);
      if (status == dbstatus::missing) {
        next = pos;
        next.kind = forward ? Position::after_last : Position::before_first;
      }
    }
    if (found_locked && status == dbstatus::locked) {
      StoredTable::set_last_error("row locked by another user");
      return leave(status);  // position unchanged: the caller may retry the same read
    }
    if (status != dbstatus::ok && status != dbstatus::missing) {
      h->current = 0;  // the position stays: the file failed, not the search
      return leave(status);
    }
    if (status == dbstatus::missing) {
      pos = std::move(next);
      h->current = 0;
      return leave(miss_status);
    }
    if (lock == lockflag::lock && !found_locked) {
      // Another process may have changed or erased the row between the find
      // and the lock: the caller gets the row as it is now that it is held.
      // Not inside the run's write transaction, which no other process can
      // change under it. The server takes the lock and reads the row again
      // in one exchange.
      const std::int64_t seq = found.seq;
      found_key = mode == readmode::exact ? h->wanted : t.key_of(key, found.row.data());
      if (h->server) {
        status = h->server->lock_and_read(seq, h->id, found);
      } else {
        status = t.lock_row(seq, h->id);
        if (status == dbstatus::locked && file) transaction::note_refused(*file, seq);
        if (status == dbstatus::ok && !writing) status = t.find_seq(seq, found);
      }
      const bool moved = status == dbstatus::missing ||
                         (status == dbstatus::ok && t.key_of(key, found.row.data()) != found_key);
      if (status != dbstatus::ok || moved) {
        t.unlock_row(seq, h->id);  // nothing when the lock was not had
        if (moved && tries < kSearchTries) continue;
        // A row another run holds for the length of its document is waited
        // for that long, nothing of the database held meanwhile: the caller
        // hears of a row held only when it stays held.
        if (status == dbstatus::locked && file && brief.again(*file, seq)) continue;
        if (status == dbstatus::locked) StoredTable::set_last_error("row locked by another user");
        // A lock not had leaves the position: the caller may retry the same read.
        if (status != dbstatus::missing && !moved) return leave(status);
        h->current = 0;  // changed meanwhile time after time: missing, the position as it was
        return leave(miss_status);
      }
    }
    break;
  }
  if (lock == lockflag::lock && transaction::in_document())
    transaction::note_lock({h->table, h->file, h->server}, found.seq, h->id);
  const KeyRange& range = t.layout().keys[key];
  pos.kind = Position::at;
  pos.key.assign(found.row.data() + range.offset, range.length);  // the position's buffer reused
  pos.seq = found.seq;
  h->current = found.seq;
  h->locked_read_at = file && lock == lockflag::lock ? file->recent_changes().count() + 1 : 0;
  if (row) std::memcpy(row, found.row.data(), std::min<std::size_t>(length, found.row.size()));
  if (key_out && mode != readmode::exact) give_key(key_out, pos.key);
  return leave(dbstatus::ok);
}

}  // namespace

int dbi_read(int handle, int mode, char* key, int keyno, int lock, void* row, int length) {
  const int status = storage_read(handle, mode, key, key, keyno, lock, row, length);
  row_security_note(handle, status);
  return status;
}

int dbi_read(int handle, int mode, const char* key, int keyno, int lock, void* row, int length) {
  const int status = storage_read(handle, mode, key, nullptr, keyno, lock, row, length);
  row_security_note(handle, status);
  return status;
}

int dbi_read(int handle, int mode, std::nullptr_t, int keyno, int lock, void* row, int length) {
  const int status = storage_read(handle, mode, nullptr, nullptr, keyno, lock, row, length);
  row_security_note(handle, status);
  return status;
}

int dbi_unlock(int handle, int) {
  Handle* h = handle_of(handle);
  if (!h) return leave(not_open(handle));
  h->table->unlock_holder(h->id);
  return leave(dbstatus::ok);
}
