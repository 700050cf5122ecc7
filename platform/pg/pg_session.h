// The process's connection to the PostgreSQL server of its company: one
// connection shared by every table there, so that the run transaction is one
// PostgreSQL transaction. Values always go as bound parameters.
#pragma once

#include <libpq-fe.h>
#include <sys/types.h>

#include <cstdint>
#include <memory>
#include <set>
#include <unordered_set>
#include <string>
#include <vector>

namespace pg {

// One statement's parameter: text (typed by the statement's casts) or bytes
// (bytea, sent binary).
struct Param {
  std::string value;
  bool binary = false;
  bool null = false;
};

// A statement's result, freed with the object.
class Result {
 public:
  Result() = default;
  explicit Result(PGresult* result) : result_(result, PQclear) {}
  int rows() const { return result_ ? PQntuples(result_.get()) : 0; }
  bool null(int row, int column) const { return PQgetisnull(result_.get(), row, column); }
  std::string text(int row, int column) const;  // a text column, or bytes of a binary result
  long long number(int row, int column) const;  // a text-format integer column
  const char* command_status() const { return result_ ? PQcmdStatus(result_.get()) : ""; }
  const char* affected() const { return result_ ? PQcmdTuples(result_.get()) : ""; }  // rows changed, as text

 private:
  std::shared_ptr<PGresult> result_;
};

// An advisory lock's key: the table's number and the row's.
struct LockKey {
  int table = 0;
  int row = 0;
};

// One statement of those sent together (Session::run_together): prepared
// under its name (made first when new), or with no name run as it stands.
struct Statement {
  std::string name;
  std::string sql;
  std::vector<Param> params;
  bool binary_result = false;
  // Changes nothing: may run before the run transaction's BEGIN, which
  // goes with its first change.
  bool reads = false;
};

// What holds row locks for the run transaction: asked, as it ends, for the
// locks it lets go with it (sent with the COMMIT or ROLLBACK), then told
// how it ended.
class TransactionLocks {
 public:
  virtual void transaction_ending(std::vector<LockKey>& released) = 0;
  virtual void transaction_ended(bool committed) = 0;

 protected:
  ~TransactionLocks() = default;
};

// What wants a share of the run transaction's first exchange: asked, as its
// BEGIN goes, for a statement to send with it, then given the answer (a
// failure fails the transaction all the same).
class BeginRider {
 public:
  virtual Statement at_begin() = 0;
  virtual void begun(int status, const Result& result) = 0;

 protected:
  ~BeginRider() = default;
};

class Session {
 public:
  // The process's session with the server of a connection string, opened on
  // first use (and again in a forked child, which never uses its parent's).
  // Null when the server cannot be reached: the reason is last_error().
  static Session* of(const std::string& connection);
  // Ends every session of the process (its row locks go with it), once
  // every table on them is closed.
  static void close_all();

  // Runs a statement with bound parameters. Answers 0, or the status of the
  // failure (dbi.h): -3 a unique key (or a table's name) taken, -6 a lock or
  // statement timeout,
  // -9 anything else (the server gone, a table missing, a damaged row),
  // which is also kept as the run's storage failure. A forked child's
  // statement on its parent's session is refused (-9) and never sent. Results are text unless
  // `binary_result` (then every column comes as bytes).
  int run(const std::string& sql, const std::vector<Param>& params, Result& out, bool binary_result = false);
  // The same for a statement prepared once per session under a name.
  int run_prepared(const std::string& name, const std::string& sql, const std::vector<Param>& params,
                   Result& out, bool binary_result = false);
  // Runs a statement that changes nothing (a search, a lock).
  int run_reading(const Statement& statement, Result& out) { return exchange(statement, out); }

  // A change whose answer matters only when it fails, inside the run
  // transaction outside any savepoint: its statement fails itself when it
  // does not do what it must (`SELECT 1 / ...` of the rows it changed). It
  // is sent ahead of the next exchange's statements, the COMMIT's at the
  // latest, in that exchange; a failure there fails them and the whole
  // transaction (its commit answers -1). A roll-back drops it unsent.
  // 0, or the failure of preparing it.
  bool can_defer() const { return in_transaction_ && guarded_ == 0 && !doomed_; }
  int defer(Statement statement, std::string what);
  // The same for a change whose failure is an answer the caller accepted
  // to learn late (an insert of a table marked so, Table::answer_inserts_late):
  // when it fails (a unique key in use), what carries it answers -1 and so
  // does every later statement of the transaction, unsent, until its end
  // (the commit answers -1), rather than each failing on the server as a
  // storage failure.
  int defer_refusable(Statement statement, std::string what);
  // Sends a statement that changes nothing of the rows (a lock taken or
  // let go) and goes on without its answer, read at the next exchange
  // (the server runs it at once). When `must_be_true` and it answers
  // otherwise, or when it fails, the run transaction fails (it is one of
  // its steps when sent inside it).
  void fire(const Statement& statement, bool must_be_true, std::string what);
  // Exchanges with the server so far: what the last one read stands for
  // what the server holds until another follows.
  std::uint64_t exchanges() const { return exchanges_; }

  // Sends statements in one exchange with the server (libpq's pipeline):
  // their statuses (as run's) and results. They are one step: outside a
  // transaction one implicit transaction (each statement still sees the
  // changes committed before it starts), and after a failing one the rest
  // are not run (and fail).
  std::vector<int> run_together(const std::vector<Statement>& statements, std::vector<Result>& out);
  // Prepares a statement under a name once a session (0, or the failure):
  // ahead of its use, for one sent where it cannot be prepared (with the
  // run transaction's BEGIN, or after a transaction that failed).
  int prepare(const std::string& name, const std::string& sql, std::size_t params);
  // Lets go of advisory locks in one statement (0, or the failure).
  static Statement release_locks(const std::vector<LockKey>& keys);
  // Gives back row locks: at once (waiting for the server, so that they
  // are free when this returns), or - after a refused late change, when
  // the server's transaction takes no statement - with its end.
  void let_go(const std::vector<LockKey>& keys);

  // Runs steps (each answering a status) as one: all of them or none. Inside
  // the run transaction (or steps run so) under a savepoint, so that a
  // failed step (a unique key taken) leaves the transaction usable; else in
  // a transaction of its own. The first failing step's status.
  template <class Steps>
  int atomically(Steps steps) {
    const bool nested = in_transaction_ || steps_ > 0;
    int status = statement(nested ? "SAVEPOINT cyclor_step" : "BEGIN");
    if (status != 0) return status;
    guarded_ += nested;
    ++steps_;
    status = steps();
    --steps_;
    guarded_ -= nested;
    if (status == 0) status = statement(nested ? "RELEASE SAVEPOINT cyclor_step" : "COMMIT");
    if (status != 0) {
      (void)statement(nested ? "ROLLBACK TO SAVEPOINT cyclor_step" : "ROLLBACK");
      layouts_known_ = false;
      ++epoch_;
    }
    return status;
  }

  // The run transaction: one PostgreSQL transaction, its BEGIN sent with
  // its first change (the reads before it see what they would see inside
  // it; a transaction that changed nothing sends nothing). Any statement
  // failing inside it outside a savepoint fails it. commit answers -1 when
  // it failed (and is rolled back).
  int begin();
  int commit();
  void rollback();
  bool in_transaction() const { return in_transaction_; }
  // Whether steps run by atomically are open: what is run now is part of
  // their transaction (a savepoint of it) and commits with it.
  bool stepping() const { return steps_ > 0; }
  // Moves on at every end of the run transaction and every roll-back: what
  // a view knew of the rows it wrote holds only while it stands.
  std::uint64_t epoch() const { return epoch_; }
  // Rows changed inside the run transaction stay locked until it ends: their
  // holders register here and are told at the commit or roll-back.
  void hold_until_end(TransactionLocks* holder) { transaction_locks_.insert(holder); }
  void forget(TransactionLocks* holder) { transaction_locks_.erase(holder); }
  // Riders of every BEGIN of the run transaction, until forgotten.
  void ride_begin(BeginRider* rider) { riders_.insert(rider); }
  void forget(BeginRider* rider) { riders_.erase(rider); }

  // Whether the schema's table of layouts was seen since the last roll-back
  // (which may have taken away one made inside it): asked once, not at
  // every open.
  bool layouts_known() const { return layouts_known_; }
  void note_layouts() { layouts_known_ = true; }

  // The process's second session with the same server, for work that
  // commits at once beside the run transaction or steps open (null when it
  // cannot be had: the reason is last_error()); the second session's own
  // is a third. Connection strings are keywords and values: a later
  // keyword wins.
  Session* beside() const { return of(connection_ + " application_name=cyclor_apart"); }

  const std::string& connection() const { return connection_; }
  long backend_pid() const { return PQbackendPID(conn_); }  // the server's process of the session
  static const std::string& last_error();
  static void set_last_error(std::string text);

  ~Session();

 private:
  Session(std::string connection, PGconn* conn);
  int failure(PGresult* result, const std::string& what);
  int finish(PGresult* result, Result& out);
  int statement(const char* sql);
  // One statement, sent with the run transaction's BEGIN when that is due.
  int exchange(const Statement& statement, Result& out);
  std::vector<int> pipeline(const std::vector<const Statement*>& statements, std::vector<Result>& out);
  // Statements in one exchange behind what is due ahead of them: the run
  // transaction's BEGIN when they change something, the deferred changes.
  std::vector<int> send(const std::vector<const Statement*>& own, std::vector<Result>& out);
  void doom();
  // After a refused late change nothing more of the run transaction is
  // sent: -1, with the reason.
  bool refused_now();
  void drain();  // the answers of what was fired, the pipeline left
  void read_fired();  // the same, the pipeline kept for what follows
  int end_with(const char* sql);
  bool foreign();

  std::string connection_;
  PGconn* conn_ = nullptr;
  pid_t owner_ = 0;
  std::unordered_set<std::string> prepared_;
  bool in_transaction_ = false;
  bool begin_due_ = false;  // the run transaction's BEGIN not sent yet
  std::uint64_t epoch_ = 1;
  int guarded_ = 0;  // savepoints open inside the run transaction
  int steps_ = 0;    // atomically's steps running
  bool doomed_ = false;  // a statement of the run transaction failed: it can only roll back
  // Inside send's exchange a failure fails the transaction once it is named.
  bool naming_ = false;
  bool doom_due_ = false;
  bool refused_ = false;  // a change answered late was refused: the transaction is failed
  std::string refusal_;   // why
  std::vector<LockKey> released_at_end_;  // let go while refused
  struct Deferred {
    Statement statement;
    std::string what;
    bool refusable = false;
  };
  std::vector<Deferred> deferred_;
  std::uint64_t exchanges_ = 0;
  struct Fired {
    bool must_be_true = false;
    std::string what;
  };
  std::vector<Fired> fired_;  // sent, their answers not read yet, each with its sync
  bool layouts_known_ = false;
  std::set<TransactionLocks*> transaction_locks_;
  std::set<BeginRider*> riders_;
};

}  // namespace pg
