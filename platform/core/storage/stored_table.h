// One table of a company database as the process sees it: its catalog
// entry and layout, its statements on the database's connection, and the
// process's row locks and table hold in the database's lock file. A work
// table (wk_create) is a table of the connection's own temporary schema,
// which no other process sees.
#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/core/storage/database.h"
#include "platform/core/storage/key_texts.h"
#include "platform/core/table_rows.h"

namespace storage {

class StoredTable final : public TableRows {
 public:
  // Opens the process's shared view of a table path (making the view on
  // first use, never the table). Status 0, -2 missing, -6 held, -9 not a
  // table of ours or damaged (text in last_error()).
  static StoredTable* acquire(const std::string& path, int& status);
  // Creates a table at a path (replacing one there when asked): it appears
  // whole or not at all. Status 0, -3 exists and not replaced, -6 held by
  // another user, -1 failure (no company database, a full disk).
  static int create(const std::string& path, const TableLayout& layout, bool replace);
  // Deletes a table. 0, -2 missing, -6 in use, -1 failure.
  static int drop(const std::string& path);
  // Gives a table another path in the same database: 0, -2 missing, -3
  // taken, -6 in use, -1 failure (another database).
  static int rename(const std::string& from, const std::string& to);
  // Whether a table of the path exists: 1, 0, or the failure.
  static int exists(const std::string& path);
  // A work table of the process alone, at a path no table has; dropped
  // with its last user or at the process's end.
  static StoredTable* create_private(const std::string& path, const TableLayout& layout, int& status);
  // The view of a path that this process has open, or null.
  static StoredTable* find_open(const std::string& path);
  // In a forked child: lets go of the parent's views without touching them.
  static void forget_inherited();

  void release();  // one user fewer; the view closes with its last user
  void retain() { ++users_; }

  const std::string& path() const { return path_; }
  Database& database() const { return *db_; }
  bool is_private() const { return private_; }
  // Its rows' SQLite table: with its schema ("main.t12"), and alone ("t12").
  const std::string& sql_name() const { return sql_name_; }
  std::string rows_name() const { return sql_name_.substr(sql_name_.find('.') + 1); }
  const TableLayout& layout() const override { return layout_; }
  void blank_key_texts(std::string& record) const override { key_texts_.blank(record); }
  void blank_key_texts(int key, std::string& key_bytes, int given) const override {
    key_texts_.blank(layout_.keys[key], key_bytes, given);
  }
  const RecentChanges& recent_changes() const override { return recent_; }

  // Keyed searches (key 0-based): 0 with the row found, -2 when there is
  // none, or the failure of the database (-6 busy, -9 damaged), which is
  // never taken for "no row".
  int find_exact(int key, const std::string& key_bytes, FoundRow& out) override;
  // The sequence number alone of the row find_exact finds, from the key's
  // index without reading the row: for a row read again once locked.
  int find_exact_seq(int key, const std::string& key_bytes, std::int64_t& seq);
  int find_next(int key, Direction dir, const std::string& key_bytes, std::int64_t seq, FoundRow& out) override;
  int find_end(int key, bool last, FoundRow& out) override;
  int find_seq(std::int64_t seq, FoundRow& out) override;
  std::int64_t count_rows() override;

  // Row changes, each one statement in the connection's open write
  // transaction (the transaction layer opens it). 0, -3 duplicate, -2 no
  // such row, -1 a record whose size is not the record length, or the
  // failure. insert gives the row the next free sequence number (seq 0)
  // or the one asked, and reserves it for this process by its lock (the
  // holder's), so that a transaction rolled back and made again before its
  // commit finds it still free.
  int insert(const std::string& record, std::int64_t& seq) override;
  int insert_reserved(const std::string& record, std::int64_t& seq, int holder);
  int update(std::int64_t seq, const std::string& record, const std::string* current = nullptr) override;
  int erase(std::int64_t seq) override;

  // Row locks of the process, for holders (handles, the transaction).
  int lock_row(std::int64_t seq, int holder) override;
  void unlock_row(std::int64_t seq, int holder) override;
  void unlock_holder(int holder) override;
  bool holds_row(std::int64_t seq) const { return row_holders_.count(seq) != 0; }
  int others_lock(std::int64_t seq) const override;
  // The byte of the database's lock file that is a row's lock.
  std::int64_t row_lock_at(std::int64_t seq) const { return lock_base(id_) + seq; }

  // Whole-table hold: exclusive for a clear-down. 0, -6, or -9 when the
  // lock call failed.
  int hold_exclusive();
  void release_exclusive();
  // The end of a clear-down: only the rows given stay.
  int keep_only(const std::vector<std::int64_t>& kept);

  // Every change of the rows by this process, a roll-back too.
  void note_change(std::int64_t seq) { recent_.note(seq); }
  // The run's changes of the table not committed yet (the transaction
  // layer counts them): a statement of the report language reads what is
  // committed, so it cannot read this table.
  int& uncommitted_changes() { return uncommitted_; }

  static const std::string& last_error() { return Database::last_error(); }
  static void set_last_error(std::string text) { Database::set_last_error(std::move(text)); }

 private:
  StoredTable(Database* db, std::string path, std::string name) : db_(db), path_(std::move(path)), name_(std::move(name)) {}
  ~StoredTable();
  int prepare_statements(const std::string& table);
  sqlite3_stmt* prepare(const std::string& sql);
  int step_row(sqlite3_stmt* st, FoundRow& out);
  int change_status(sqlite3_stmt* st);
  int failure_status(int rc);
  bool fits(const std::string& record);
  bool same_keys(const std::string& a, const std::string& b) const;
  int run_update(sqlite3_stmt* st, std::int64_t seq, const std::string& record, bool bind_keys);
  int bind_and_insert(sqlite3_stmt* st, const std::string& record, std::int64_t seq);
  int take_row_lock(std::int64_t seq, int holder);
  int lock_status(int kind_error, bool held_elsewhere, const std::string& what) const;
  int row_is_there(std::int64_t seq, bool& there);

  struct KeyStatements {
    sqlite3_stmt* exact = nullptr;
    sqlite3_stmt* exact_seq = nullptr;
    sqlite3_stmt* after = nullptr;
    sqlite3_stmt* before = nullptr;
    sqlite3_stmt* first = nullptr;
    sqlite3_stmt* last = nullptr;
  };

  Database* db_;
  std::string path_;  // as first asked for, for messages
  std::string name_;  // in the database's catalog (or the private table's path)
  std::string sql_name_;  // its rows' SQLite table
  std::int64_t id_ = 0;
  bool private_ = false;
  int users_ = 0;
  bool exclusive_ = false;
  int uncommitted_ = 0;
  RecentChanges recent_;
  TableLayout layout_;
  KeyTexts key_texts_;
  std::vector<KeyStatements> key_statements_;
  std::vector<sqlite3_stmt*> all_statements_;
  sqlite3_stmt* insert_ = nullptr;
  sqlite3_stmt* insert_seq_ = nullptr;
  sqlite3_stmt* move_ = nullptr;
  sqlite3_stmt* update_ = nullptr;
  sqlite3_stmt* update_same_keys_ = nullptr;  // the record, where the stored keys are the new ones
  sqlite3_stmt* update_record_ = nullptr;     // the record, the keys known to be unchanged
  sqlite3_stmt* erase_ = nullptr;
  sqlite3_stmt* by_seq_ = nullptr;
  sqlite3_stmt* count_ = nullptr;
  std::map<std::int64_t, std::set<int>> row_holders_;
};

}  // namespace storage
