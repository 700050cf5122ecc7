// One table file as the process sees it: the SQLite connection shared by all
// handles of that file, its record layout and keys, its prepared statements,
// and the process's row locks and table hold on the file's sidecar lock file.
#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/storage/key_texts.h"
#include "platform/core/storage/storage_locks.h"
#include "platform/core/table_rows.h"

namespace storage {

// The one spelling of a file's path (links of its directories resolved), so
// that the process never opens a file twice.
std::string canonical(const std::string& path);

class TableFile final : public TableRows {
 public:
  // Opens the process's shared view of a table file (creating the view on
  // first use, never the file). Status 0, -2 missing, -6 held, -9 not a
  // table of ours, damaged, or a symbolic link (text in last_error()).
  static TableFile* acquire(const std::string& path, int& status);
  // Creates a new table file (replacing an existing one when asked): it
  // appears whole or not at all. Status 0, -3 exists and not replaced, -6
  // held by another user, -1 failure (a full disk, a symbolic link).
  static int create(const std::string& path, const TableLayout& layout, bool replace);
  // Deletes a table file with its sidecars. 0, -2 missing, -6 in use, -1
  // failure (a symbolic link).
  static int drop(const std::string& path);
  // The view of a path that this process has open, or null.
  static TableFile* find_open(const std::string& path);

  void release();  // one user fewer; the view closes with its last user
  void retain() { ++users_; }

  const std::string& path() const { return path_; }
  const TableLayout& layout() const override { return layout_; }
  void blank_key_texts(std::string& record) const override { key_texts_.blank(record); }
  void blank_key_texts(int key, std::string& key_bytes, int given) const override {
    key_texts_.blank(layout_.keys[key], key_bytes, given);
  }

  // Keyed searches (key 0-based). Each answers 0 with the row found, -2 when
  // there is none, or the failure of the file (-6 busy, -9 damaged), which is
  // never taken for "no row".
  int find_exact(int key, const std::string& key_bytes, FoundRow& out) override;
  // The sequence number alone of the row find_exact finds, from the key's
  // index without reading the row: for a row read again once locked.
  int find_exact_seq(int key, const std::string& key_bytes, std::int64_t& seq);
  int find_next(int key, Direction dir, const std::string& key_bytes, std::int64_t seq,
                FoundRow& out) override;
  int find_end(int key, bool last, FoundRow& out) override;
  int find_seq(std::int64_t seq, FoundRow& out) override;
  // The number of rows, or a negative status.
  std::int64_t count_rows() override;

  // Row changes, each one statement (committed at once outside a SQLite
  // transaction). Status 0, -3 duplicate, -1 (also for a record whose size
  // is not the record length). insert with seq 0 takes the next sequence
  // number. update leaves the key columns alone when the keys
  // are unchanged (current: the row as it stands, when the caller has it).
  int insert(const std::string& record, std::int64_t& seq) override;
  int update(std::int64_t seq, const std::string& record, const std::string* current = nullptr) override;
  int erase(std::int64_t seq) override;

  // Several changes as one SQLite transaction (counters, dictionary rows);
  // the run transaction's open SQLite transactions are committed first.
  int begin_immediate();
  int commit();
  void rollback();

  // The run transaction's SQLite write transaction on this file (journal.cpp):
  // begun at its first change, committed at the commit or before any wait.
  // Without waiting for a busy file when asked (-6 at once).
  // A snapshot still current is taken over (take_over_snapshot).
  int begin_batch(bool wait_if_busy);
  bool in_batch() const { return batch_; }

  // The run transaction's read transaction on this file (journal.cpp): the
  // plain reads of the file share one snapshot, begun at the first of them
  // and ended at the commit, before any wait, at a change of the file and
  // before a read with lock that must see the rows as they stand now.
  int begin_snapshot();
  void end_snapshot();
  bool in_snapshot() const { return snapshot_; }

  const RecentChanges& recent_changes() const override { return recent_; }

  // SQLite statements run by this process, for the cost figures.
  static long long statements();

  // Row locks of the process. lock_row answers 0, -8 (another process) or
  // the failure of settling a dead run's transaction over the row.
  int lock_row(std::int64_t seq, int holder) override;
  // A row just inserted inside the run's SQLite write transaction of the
  // file: no other process sees it before that transaction commits, so its
  // lock is taken by commit(), the rows inserted one after the other in one
  // call. Held by this process from now on.
  void lock_inserted_row(std::int64_t seq, int holder);
  void unlock_row(std::int64_t seq, int holder) override;
  void unlock_holder(int holder) override;
  bool holds_row(std::int64_t seq) const { return row_holders_.count(seq) != 0; }
  int others_lock(std::int64_t seq) const override;

  // Whole-table hold: exclusive for clear-down and drop. 0, -6, or -9 when
  // the lock call failed.
  int hold_exclusive();
  void release_exclusive();

  // Moves another table file (a clear-down copy) over this one and reopens
  // the view on it. Only under the exclusive hold.
  int replace_with(const std::string& other_path);

  // In a forked child: lets go of the parent's views without touching the
  // files (closing an inherited SQLite connection could disturb the parent's).
  static void forget_inherited();

  static const std::string& last_error();
  static void set_last_error(std::string text);

 private:
  TableFile(std::string path) : path_(std::move(path)) {}
  ~TableFile();
  int open_connection();
  void close_connection();
  int load_layout();
  int prepare_statements();
  sqlite3_stmt* prepare(const std::string& sql);
  int step_row(sqlite3_stmt* st, FoundRow& out);
  int change_status(sqlite3_stmt* st);
  int failure_status(int rc);
  int outcome(int rc);  // the status of an exec result, a damaged file noted
  int run_control(sqlite3_stmt* st);  // BEGIN, COMMIT or ROLLBACK: the SQLite result
  bool take_over_snapshot();
  bool same_keys(const std::string& a, const std::string& b) const;
  bool batch_lost();  // the run's write transaction ended by a failure: the change is refused
  bool fits(const std::string& record);  // a record of the record length; else the refusal said
  int run_update(sqlite3_stmt* st, std::int64_t seq, const std::string& record, bool bind_keys);

  struct KeyStatements {
    sqlite3_stmt* exact = nullptr;
    sqlite3_stmt* exact_seq = nullptr;
    sqlite3_stmt* after = nullptr;
    sqlite3_stmt* before = nullptr;
    sqlite3_stmt* first = nullptr;
    sqlite3_stmt* last = nullptr;
  };

  std::string path_;
  sqlite3* db_ = nullptr;
  int lock_fd_ = -1;
  // Rows inserted in the open write transaction whose lock commit() takes
  // (lock_inserted_row), in the order inserted.
  std::vector<std::int64_t> untaken_;
  int take_inserted_locks();
  int lock_status(const locks::Outcome& taken, const std::string& what) const;
  int take_row_lock(std::int64_t seq, int holder);  // the lock alone, no dead-transaction check
  int users_ = 0;
  bool exclusive_ = false;
  bool batch_ = false;
  bool snapshot_ = false;
  RecentChanges recent_;
  void note_change(std::int64_t seq);
  // What the searches of the file's open read or write transaction found:
  // the rows (by sequence number, or by a unique key) and the unique keys
  // found missing. A snapshot shows nothing another process commits after
  // it began, and no other process writes the file while the run's write
  // transaction lasts: each search answered from here is what the file
  // would answer. This process's changes keep the row they leave, and any
  // change drops the keys found missing. Emptied as the transaction ends.
  struct KeptRows {
    std::vector<FoundRow> rows;  // newest last
    std::vector<std::pair<int, std::string>> missing;  // (key, key bytes)
    void clear() {
      rows.clear();
      missing.clear();
    }
  };
  KeptRows kept_;
  bool keeping() const;
  void keep_row(std::int64_t seq, const std::string& row);
  void forget_row(std::int64_t seq);
  const FoundRow* kept_row(std::int64_t seq) const;
  // The row of a unique key, or its absence (kept_missing), when kept.
  const FoundRow* kept_by_key(int key, const std::string& key_bytes, bool& kept_missing) const;
  int kept_or_read(sqlite3_stmt* st, FoundRow& out);
  TableLayout layout_;
  KeyTexts key_texts_;
  std::vector<KeyStatements> key_statements_;
  std::vector<sqlite3_stmt*> all_statements_;
  sqlite3_stmt* insert_ = nullptr;
  sqlite3_stmt* insert_seq_ = nullptr;
  sqlite3_stmt* update_ = nullptr;
  sqlite3_stmt* update_same_keys_ = nullptr;  // the record, where the stored keys are the new ones
  sqlite3_stmt* update_record_ = nullptr;     // the record, the keys known to be unchanged
  sqlite3_stmt* erase_ = nullptr;
  sqlite3_stmt* by_seq_ = nullptr;
  sqlite3_stmt* count_ = nullptr;
  sqlite3_stmt* begin_read_ = nullptr;
  sqlite3_stmt* begin_write_ = nullptr;
  sqlite3_stmt* claim_write_ = nullptr;  // takes the write lock, changes nothing
  sqlite3_stmt* commit_ = nullptr;
  sqlite3_stmt* rollback_ = nullptr;
  std::map<std::int64_t, std::set<int>> row_holders_;
};

}  // namespace storage
