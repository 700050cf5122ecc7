// The rows of one table as the handles see them, whichever store serves the
// table: keyed searches in key order, row changes and the process's row
// locks. A table of the company's database (StoredTable) is one store; a
// table on a PostgreSQL server (platform/pg) is the other.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace storage {

constexpr int kMaxKeys = 8;
constexpr int kKeyBufferSize = 120;  // callers' key buffers hold at most this
constexpr int kTransactionHolder = -2;  // lock holder id of the run's transaction
constexpr int kStatementHolder = -3;    // holder of the rows a set-based change is changing
constexpr int kDiscreteHolder = -4;     // holder of the rows a discrete change has changed, until committed
constexpr int kCounterHolder = -5;      // holder of the counter row of sysdir.m while it is moved on

struct KeyRange {
  int offset = 0;
  int length = 0;
  bool unique = true;
};

struct TableLayout {
  int record_length = 0;
  std::vector<KeyRange> keys;
  std::string dictionary_name;  // "" when the table is not described
};

// A row found by a keyed search: its sequence number and stored bytes.
struct FoundRow {
  std::int64_t seq = 0;
  std::string row;
};

// What this process changed of a table's rows lately, for what it holds of
// them: a count that moves at every change (and roll-back), and the rows of
// the last few changes (0 where not known: an insert, a roll-back).
class RecentChanges {
 public:
  void note(std::int64_t seq) { rows_[count_++ % kKept] = seq; }
  std::uint64_t count() const { return count_; }
  // The rows changed since an earlier count; false when they are not all
  // known (too many, an insert, a roll-back).
  bool rows_since(std::uint64_t since, std::vector<std::int64_t>& rows) const {
    if (count_ - since > static_cast<std::uint64_t>(kKept)) return false;
    for (std::uint64_t n = since; n < count_; ++n) {
      if (rows_[n % kKept] == 0) return false;
      rows.push_back(rows_[n % kKept]);
    }
    return true;
  }

 private:
  static constexpr int kKept = 8;
  std::uint64_t count_ = 0;
  std::int64_t rows_[kKept] = {};  // the row of change n at n % 8
};

// Where a search starts: strictly after/before (key, seq), or at an end.
enum class Direction { after, before };

// Keys are byte ranges of the record, compared bytewise; rows with equal
// keys follow their sequence numbers, which never decrease (insertion
// order). Every status is one of dbi.h's: a failure of the store (-6 busy,
// -9 failed) is never answered as "no row" (-2).
class TableRows {
 public:
  virtual const TableLayout& layout() const = 0;
  int key_length(int key) const { return layout().keys[key].length; }
  // The key bytes of a record for a key (0-based).
  std::string key_of(int key, const char* record) const {
    const KeyRange& k = layout().keys[key];
    return std::string(record + k.offset, k.length);
  }
  // Zero bytes inside the key texts of the table's dictionary definition
  // become blanks, as the "%-n.ns" key formats build them (key_texts.h): in
  // a whole record about to be stored, or in the bytes of a key searched
  // for, in the texts that its first `given` bytes reach.
  virtual void blank_key_texts(std::string& record) const = 0;
  virtual void blank_key_texts(int key, std::string& key_bytes, int given) const = 0;
  virtual const RecentChanges& recent_changes() const = 0;

  // Keyed searches (key 0-based): 0 with the row found, -2 when there is
  // none, or the failure of the store.
  virtual int find_exact(int key, const std::string& key_bytes, FoundRow& out) = 0;
  virtual int find_next(int key, Direction dir, const std::string& key_bytes, std::int64_t seq,
                        FoundRow& out) = 0;
  virtual int find_end(int key, bool last, FoundRow& out) = 0;
  virtual int find_seq(std::int64_t seq, FoundRow& out) = 0;
  // The number of rows, or a negative status.
  virtual std::int64_t count_rows() = 0;

  // Row changes of records of exactly the record length: 0, -3 duplicate
  // on a unique key, -1 a bad record, or the failure of the store. insert
  // with seq 0 takes the next sequence number.
  virtual int insert(const std::string& record, std::int64_t& seq) = 0;
  virtual int update(std::int64_t seq, const std::string& record, const std::string* current) = 0;
  virtual int erase(std::int64_t seq) = 0;

  // Row locks held by this process for holders (handles, the transaction):
  // lock_row answers 0, -8 at once when another process holds the row, or
  // the failure of the store. The lock goes with the last holder, or with
  // the process when it dies.
  virtual int lock_row(std::int64_t seq, int holder) = 0;
  virtual void unlock_row(std::int64_t seq, int holder) = 0;
  virtual void unlock_holder(int holder) = 0;
  // 0 when no other process holds the row's lock, -8 when one does, or the
  // failure of the store (never taken for either).
  virtual int others_lock(std::int64_t seq) const = 0;

 protected:
  ~TableRows() = default;  // a store's owner ends it, never through this view
};

}  // namespace storage
