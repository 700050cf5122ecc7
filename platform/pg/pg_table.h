// A table kept on a PostgreSQL server: the same rows, keys and locks as a
// table file (storage::TableRows), in a table of typed columns.
//
// Each row is one SQL row: cyclor_seq (bigserial, insertion order),
// cyclor_record (the packed record, read back as it was written), one
// bytea column per key (cyclor_k1 ...: the key's bytes, so that key order is
// byte order as in a table file) with an index on (key, seq), unique where
// the key is, and one typed column per column of the table's dictionary
// definition, written from the record at every change, for people and SQL
// tools. The layouts are the rows of cyclor_tables.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/storage/key_texts.h"
#include "platform/core/storage/sql_condition.h"
#include "platform/core/table_rows.h"
#include "platform/pg/pg_columns.h"
#include "platform/pg/pg_session.h"

namespace pg {

class Table final : public storage::TableRows, private TransactionLocks, private BeginRider {
 public:
  // Creates a table under a name (an identifier): it appears whole or not at
  // all. 0, -3 it exists and is not replaced, -1 a bad name or layout (or a
  // described column whose name cannot be an identifier), or the failure.
  [[nodiscard]] static int create(Session& session, const std::string& name, const storage::TableLayout& layout,
                                  bool replace);
  // 0, -2 no such table, or the failure.
  [[nodiscard]] static int drop(Session& session, const std::string& name);
  // Whether a table of the name exists: 1, 0, or the failure.
  [[nodiscard]] static int exists(Session& session, const std::string& name);
  // Gives a table another name, its rows and row numbers kept: 0, -2 no
  // such table, -3 the new name is taken, -1 a bad name, or the failure.
  [[nodiscard]] static int rename(Session& session, const std::string& from, const std::string& to);
  // Opens a table: status 0, -2 no such table, -9 the failure.
  static std::unique_ptr<Table> open(Session& session, const std::string& name, int& status);

  ~Table();  // the rows this view holds are let go

  const std::string& name() const { return name_; }
  const storage::TableLayout& layout() const override { return layout_; }
  const storage::RecentChanges& recent_changes() const override { return recent_; }
  // This process changed rows of the table through another session (apart).
  void changed_apart() {
    recent_.note(0);
    forget_written();
  }
  void blank_key_texts(std::string& record) const override { key_texts_.blank(record); }
  void blank_key_texts(int key, std::string& key_bytes, int given) const override {
    key_texts_.blank(layout_.keys[key], key_bytes, given);
  }

  int find_exact(int key, const std::string& key_bytes, storage::FoundRow& out) override;
  int find_next(int key, storage::Direction dir, const std::string& key_bytes, std::int64_t seq,
                storage::FoundRow& out) override;
  int find_end(int key, bool last, storage::FoundRow& out) override;
  int find_seq(std::int64_t seq, storage::FoundRow& out) override;
  std::int64_t count_rows() override;

  int insert(const std::string& record, std::int64_t& seq) override;
  // From now on while the view stands, an insert inside the run
  // transaction outside a savepoint may be answered late: it answers 0 at
  // once (-3 only for a unique key of a row the transaction wrote) and goes
  // ahead of the next exchange's statements, the COMMIT's at the latest. A
  // unique key in use is learnt there: what carries it and every later
  // statement of the transaction answer -1, and the commit -1 (nothing of
  // the transaction stays). For a caller whose insert that fails fails the
  // whole transaction in any case (an order's lines), never for one that
  // tries another key. The rows take their sequence numbers from a few
  // taken with the transaction's BEGIN (more, with an insert waited for,
  // when they run out); a roll-back drops the inserts unsent.
  void answer_inserts_late();
  int update(std::int64_t seq, const std::string& record, const std::string* current = nullptr) override;
  int erase(std::int64_t seq) override;

  // Session advisory locks keyed by the table and the row: the server lets
  // them go when the process's session ends, however it ends. A row changed
  // inside the run transaction is held by it (storage::kTransactionHolder)
  // until the commit or roll-back.
  int lock_row(std::int64_t seq, int holder) override;
  // lock_row, and the row read again as it stands once held (another
  // process may have changed it before): one exchange with the server.
  int lock_and_read(std::int64_t seq, int holder, storage::FoundRow& out);
  // An exact read with lock: the row found, locked and read again as it
  // stands in one exchange (0, -2 no row, -8 held by another process, or
  // the failure). The lock is the holder's only when found.
  int find_exact_locked(int key, const std::string& key_bytes, int holder, storage::FoundRow& out);
  void unlock_row(std::int64_t seq, int holder) override;
  void unlock_holder(int holder) override;
  int others_lock(std::int64_t seq) const override;
  bool holds_row(std::int64_t seq) const { return row_holders_.count(seq) != 0; }

  // Statements over the rows that meet a condition (every row when it is
  // null), as the server finds them: their number, the sum of a number over
  // them, or their sequence numbers in order. 0, or the failure.
  int count_where(const storage::sql::Node* condition, std::int64_t& count);
  // find_next and find_end over the rows a condition picks (a handle's
  // DBFilter): the server passes over the others.
  int find_next_where(int key, storage::Direction dir, const std::string& key_bytes, std::int64_t seq,
                      const storage::sql::Node& condition, storage::FoundRow& out);
  int find_end_where(int key, bool last, const storage::sql::Node& condition, storage::FoundRow& out);
  int sum_where(const storage::sql::Node* condition, const storage::sql::Node& value, double& sum);
  int rows_where(const storage::sql::Node& condition, std::vector<std::int64_t>& seqs);
  // Every row's record, in insertion order, in one statement: 0, or the
  // failure.
  int all_records(std::vector<std::string>& records);
  // Locks the rows a condition picks for a holder, in one statement: 0 with
  // their sequence numbers in order, or -8 (none of them taken) when
  // another process holds one, or the failure.
  int lock_where(const storage::sql::Node& condition, int holder, std::vector<std::int64_t>& seqs);
  // Deletes the rows a condition picks as one step (all or none): each
  // locked first (-8 when another process holds one: nothing deleted), and
  // deleted where the condition still holds for it once held; deleted
  // counts them. The caller lets go of kStatementHolder's rows afterwards.
  int delete_where(const storage::sql::Node& condition, std::int64_t& deleted);
  Session& session() { return session_; }

  // Clear-down: inside a transaction, the table held against every other
  // writer until it ends (0, -6 at once when another session writes it);
  // then every row but those kept deleted in one statement.
  int hold_exclusive();
  int delete_all_but(const std::vector<std::int64_t>& kept);

 private:
  Table(Session& session, std::string name) : session_(session), name_(std::move(name)) {}
  // Inside the run transaction a row changed is the transaction's until it
  // ends: 0, or -8 when another process holds it.
  int hold_for_transaction(std::int64_t seq);
  // Rolled back, the rows this view was told of may be other than they
  // were told; committed, they are as told.
  void transaction_ending(std::vector<LockKey>& released) override {
    let_go(storage::kTransactionHolder, released);
  }
  void transaction_ended(bool committed) override {
    if (!committed) recent_.note(0);
  }
  // The sequence numbers of late inserts, taken with the BEGIN.
  Statement at_begin() override;
  void begun(int status, const Result& result) override;
  Statement numbers_statement(int count) const;
  void take_numbers(const Result& result);
  // An insert answered late: 0, -3 a unique key of a row this
  // transaction wrote, or the failure.
  int insert_late(const std::string& record, std::int64_t& seq);
  std::string insert_sql(bool with_seq, const std::string& tail) const;
  // The texts of the row changes, made once at the open: they name every
  // column.
  void make_change_texts();
  struct ChangeTexts {
    std::string insert;            // numbered by the server, a key in use answered by no row
    std::string insert_late;       // with its number, $1
    std::string update;            // the row by its number, after the columns
    std::string update_same_keys;  // the same, where its stored keys are the new ones
  } texts_;
  // Forgets a holder's rows: the locks no holder keeps any more.
  void let_go(int holder, std::vector<LockKey>& released);
  int load_layout();
  bool fits(const std::string& record) const;
  // The parameters of a row's columns after the sequence number: record,
  // keys, described columns.
  std::vector<Param> row_params(const std::string& record) const;
  std::vector<std::string> row_columns() const;  // their names, quoted, in the same order
  // A search's row: prepared once under a name, or (with no name) run as
  // it stands.
  int query(const std::string& what, const std::string& sql, const std::vector<Param>& params,
            storage::FoundRow& out);
  // The search of find_next (find_end without a key) with more of a WHERE
  // clause: its text and its parameters.
  std::string next_sql(int key, bool after, bool from_key, const std::string& more, int limit = 1) const;
  int change(const std::string& what, const std::string& sql, const std::vector<Param>& params, Result& out);
  bool same_keys_as(const std::string& stored, const std::string& record) const;
  bool unique_key_changed(std::int64_t seq, const std::string& record, const std::string* current);
  std::string statement_name(const std::string& what) const { return name_ + "#" + std::to_string(oid_) + "/" + what; }
  // The rows this view wrote inside the run transaction, as written: until
  // it ends no other session can change them, nor show another row of one
  // of their unique keys, so that reads of them by sequence number or by a
  // unique key need no statement. Forgotten at the end and at any roll-back.
  struct Written {
    std::uint64_t epoch = 0;
    std::map<std::int64_t, std::string> rows;
    std::map<std::pair<int, std::string>, std::int64_t> keys;  // a unique key (0-based) and its bytes
  };
  Written& written();  // emptied when the transaction it was of has gone
  void note_written(std::int64_t seq, const std::string* record);  // null: erased
  // Forgets too the rows held as read: a set-based change of this process
  // may have changed them.
  void forget_written() {
    written_ = Written{};
    held_rows_.clear();
  }
  const std::string* written_row(int key, const std::string& key_bytes, std::int64_t& seq);
  LockKey lock_key(std::int64_t seq) const;
  Statement lock_statement(std::int64_t seq) const;
  std::string exact_sql(int key) const;
  Statement seq_statement(std::int64_t seq) const;
  int found_row(const Result& result, storage::FoundRow& out, int row = 0) const;
  // The row as it stands on the server, known without a statement: one
  // this transaction wrote, or one this process holds the lock of as read
  // once held (no other process changes a row it does not hold). Null when
  // not known.
  const std::string* known_row(std::int64_t seq);
  void note_held(std::int64_t seq, const std::string& row);
  // A walk by find_next: where the last search of this view left off, and
  // the rows read ahead of it when it went on from there.
  void note_search(int key, const std::string& key_bytes, std::int64_t seq, bool exact = false);
  // Keeps the rows of a read after the first `from` as read ahead.
  void keep_ahead(int key, bool after, const Result& result, int from, int limit);
  int read_ahead(int key, bool after, const std::string& key_bytes, std::int64_t seq, storage::FoundRow& out);

  Session& session_;
  std::string name_;
  long long oid_ = 0;  // the server's number of the table: half of each row lock's key
  std::string sequence_;  // the qualified name of the sequence numbering its rows
  storage::TableLayout layout_;
  std::vector<SqlColumn> columns_;
  storage::KeyTexts key_texts_;
  storage::RecentChanges recent_;
  std::map<std::int64_t, std::set<int>> row_holders_;
  Written written_;
  std::map<std::int64_t, std::string> held_rows_;  // rows held, as read once held
  std::uint64_t held_epoch_ = 0;
  struct Search {
    int key = -1;
    std::uint64_t exchanges = 0;  // the session's count just after it
    std::string key_bytes;
    std::int64_t seq = 0;
    bool exact = false;  // left by an exact read
  };
  Search last_search_;
  bool exact_walks_[storage::kMaxKeys] = {};  // exact reads of the key were walked on from: they read ahead
  // Rows read ahead by a walk, valid while no other exchange with the
  // server and no change of this view came between: they are what the
  // server held at that read, as the searches would have found them then.
  struct Ahead {
    int key = -1;
    bool after = true;
    std::uint64_t exchanges = 0, changes = 0;
    std::vector<storage::FoundRow> rows;
    std::size_t next = 0;
    bool complete = false;  // the server has no rows beyond them
  };
  Ahead ahead_;
  bool late_inserts_ = false;
  bool numbers_prepared_ = false;  // the statement taking sequence numbers ahead
  // Sequence numbers taken for late inserts, in order, of one run
  // transaction (the session's epoch when taken).
  std::vector<std::int64_t> numbers_;
  std::size_t next_number_ = 0;
  std::uint64_t numbers_epoch_ = 0;
};

}  // namespace pg
