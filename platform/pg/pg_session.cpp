// The process's sessions with PostgreSQL servers: statements with bound
// parameters, the statuses of their failures, the run transaction.
#include "platform/pg/pg_session.h"

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <map>

#include "platform/core/storage/transaction.h"
#include "platform/core/storage/storage_failure.h"
#include "platform/core/storage/stored_table.h"
#include "platform/globals/status.h"

namespace pg {
namespace {

// A statement or lock waited on longer than this answers -6, as a busy table
// file does.
constexpr const char* kLockTimeout = "5s";
// The release of row locks, in one statement however many.
constexpr const char* kReleaseLocks = "cyclor_release";
constexpr const char* kReleaseLocksSql =
    "SELECT count(pg_advisory_unlock(t, r)) FROM unnest($1::integer[], $2::integer[]) AS k(t, r)";

struct Owned {
  pid_t owner = 0;
  Session* session = nullptr;
};

// The process's sessions by connection string, and a forked child's copies
// of its parent's, which the child never uses nor closes (closing one would
// end the parent's session). Sessions end with the process (or close_all),
// so the registry is never destroyed: an exit handler or a table's
// destructor that runs after the statics' destructors still finds its
// session, and what a session holds stays its own to the end.
struct Registry {
  std::map<std::string, Owned> open;
  std::vector<Session*> inherited;
};

Registry& registry() {
  static Registry* const held = new Registry;
  return *held;
}

std::map<std::string, Owned>& sessions() { return registry().open; }

// A session the process did not open (it was forked from the owner) is kept
// as it is; one of its own is ended.
void end_or_keep(const Owned& owned) {
  if (owned.owner == ::getpid()) delete owned.session;
  else registry().inherited.push_back(owned.session);
}

// The server's class of a failure (SQLSTATE), "" when it sent none.
std::string state_of(const PGresult* result) {
  const char* state = result ? PQresultErrorField(result, PG_DIAG_SQLSTATE) : nullptr;
  return state ? state : "";
}

bool succeeded(const PGresult* result) {
  const ExecStatusType status = result ? PQresultStatus(result) : PGRES_FATAL_ERROR;
  return status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK;
}

}  // namespace

std::string Result::text(int row, int column) const {
  return std::string(PQgetvalue(result_.get(), row, column),
                     static_cast<std::size_t>(PQgetlength(result_.get(), row, column)));
}

long long Result::number(int row, int column) const {
  return std::strtoll(PQgetvalue(result_.get(), row, column), nullptr, 10);
}

// One text of the last failure for both stores: dbi_error_text() says it.
const std::string& Session::last_error() { return storage::StoredTable::last_error(); }
void Session::set_last_error(std::string text) { storage::StoredTable::set_last_error(std::move(text)); }

Session::Session(std::string connection, PGconn* conn)
    : connection_(std::move(connection)), conn_(conn), owner_(::getpid()) {}

// A forked child never speaks on its parent's connection: its bytes would
// fall into the middle of the parent's exchange with the server.
bool Session::foreign() {
  if (::getpid() == owner_) return false;
  set_last_error("the PostgreSQL session of another process: refused");
  storage::note_failure(last_error());
  return true;
}

Session::~Session() {
  if (conn_ && ::getpid() == owner_) PQfinish(conn_);
}

Session* Session::of(const std::string& connection) {
  auto found = sessions().find(connection);
  if (found != sessions().end()) {
    if (found->second.owner == ::getpid()) return found->second.session;
    // A forked child: the connection is its parent's. Closing it would end
    // the parent's session, so the child leaves it and opens its own.
    end_or_keep(found->second);
    sessions().erase(found);
  }
  PGconn* conn = PQconnectdb(connection.c_str());
  if (PQstatus(conn) != CONNECTION_OK) {
    set_last_error(std::string("cannot reach the PostgreSQL server: ") + PQerrorMessage(conn));
    PQfinish(conn);
    storage::note_failure(last_error());
    return nullptr;
  }
  auto* session = new Session(connection, conn);
  // Record texts are single bytes whatever they hold; a statement never
  // waits on another session's row for ever; the server's notices are not
  // the programs' output.
  Result ignored;
  if (session->run("SELECT set_config('client_encoding', 'LATIN1', false),"
                   " set_config('lock_timeout', $1, false), set_config('client_min_messages', 'warning', false)",
                   {{kLockTimeout}}, ignored) != dbstatus::ok ||
      session->prepare(kReleaseLocks, kReleaseLocksSql, 2) != dbstatus::ok) {
    delete session;
    return nullptr;
  }
  sessions()[connection] = {::getpid(), session};
  return session;
}

void Session::close_all() {
  for (auto& [connection, owned] : sessions()) end_or_keep(owned);
  sessions().clear();
}

int Session::failure(PGresult* result, const std::string& what) {
  const std::string state = state_of(result);
  const char* message = result ? PQresultErrorMessage(result) : PQerrorMessage(conn_);
  std::string text = what + ": " + (message && *message ? message : "no answer from the server");
  while (!text.empty() && text.back() == '\n') text.pop_back();
  set_last_error(std::move(text));
  int status = dbstatus::damaged;
  if (state == "23505" || state == "42P07") status = dbstatus::duplicate;  // a key, or a table made meanwhile
  if (state == "55P03" || state == "57014" || state == "40P01") status = dbstatus::table_held;
  if (status == dbstatus::damaged) storage::note_failure(last_error());
  // The server ends the run transaction for any failed statement outside a
  // savepoint (and one that failed before its BEGIN ends it all the same):
  // it can no longer commit.
  if (in_transaction_ && guarded_ == 0) {
    if (naming_) doom_due_ = true;  // once the failure is named
    else doom();
  }
  return status;
}

void Session::doom() {
  doomed_ = true;
  storage::transaction::fail(last_error());
}

namespace {

// Parameters as libpq takes them; a null value is SQL NULL.
struct Bound {
  std::vector<const char*> values;
  std::vector<int> lengths, formats;
  explicit Bound(const std::vector<Param>& params) {
    values.reserve(params.size());
    lengths.reserve(params.size());
    formats.reserve(params.size());
    for (const Param& p : params) {
      values.push_back(p.null ? nullptr : p.value.data());
      lengths.push_back(static_cast<int>(p.value.size()));
      formats.push_back(p.binary ? 1 : 0);
    }
  }
  int count() const { return static_cast<int>(values.size()); }
};

}  // namespace

int Session::finish(PGresult* result, Result& out) {
  if (!succeeded(result)) {
    const int status = failure(result, "PostgreSQL statement failed");
    PQclear(result);
    return status;
  }
  out = Result(result);
  return dbstatus::ok;
}

int Session::statement(const char* sql) {
  Result ignored;
  return run(sql, {}, ignored);
}

int Session::prepare(const std::string& name, const std::string& sql, std::size_t params) {
  if (prepared_.count(name)) return dbstatus::ok;
  drain();
  ++exchanges_;
  Result made;
  const int status = finish(PQprepare(conn_, name.c_str(), sql.c_str(), static_cast<int>(params), nullptr), made);
  if (status == dbstatus::ok) prepared_.insert(name);
  return status;
}

int Session::exchange(const Statement& statement, Result& out) {
  if (foreign()) return dbstatus::damaged;
  if (refused_now()) return dbstatus::error;
  if (!statement.name.empty()) {
    if (const int status = prepare(statement.name, statement.sql, statement.params.size()); status != dbstatus::ok)
      return status;
  }
  if (!deferred_.empty() || (begin_due_ && !statement.reads) || !fired_.empty()) {
    // The transaction's BEGIN (a statement never runs outside it) or
    // deferred changes go with it, in one step; it follows what was sent
    // without waiting in the same pipeline.
    std::vector<Result> results;
    const std::vector<int> statuses = send({&statement}, results);
    out = results[0];
    return statuses[0];
  }
  drain();
  ++exchanges_;
  const Bound bound(statement.params);
  const int format = statement.binary_result ? 1 : 0;
  PGresult* result =
      statement.name.empty()
          ? PQexecParams(conn_, statement.sql.c_str(), bound.count(), nullptr, bound.values.data(),
                         bound.lengths.data(), bound.formats.data(), format)
          : PQexecPrepared(conn_, statement.name.c_str(), bound.count(), bound.values.data(), bound.lengths.data(),
                           bound.formats.data(), format);
  return finish(result, out);
}

int Session::defer(Statement statement, std::string what) {
  if (foreign()) return dbstatus::damaged;
  if (refused_now()) return dbstatus::error;
  if (const int status = prepare(statement.name, statement.sql, statement.params.size()); status != dbstatus::ok)
    return status;
  deferred_.push_back({std::move(statement), std::move(what)});
  return dbstatus::ok;
}

int Session::defer_refusable(Statement statement, std::string what) {
  const int status = defer(std::move(statement), std::move(what));
  if (status == dbstatus::ok) deferred_.back().refusable = true;
  return status;
}

bool Session::refused_now() {
  if (!in_transaction_ || !refused_) return false;
  set_last_error(refusal_);
  return true;
}

void Session::fire(const Statement& statement, bool must_be_true, std::string what) {
  if (foreign() || refused_now()) return;
  if (!deferred_.empty() || (begin_due_ && !statement.reads)) {
    // What is due goes first, in order: then it is an exchange as any.
    Result result;
    if (exchange(statement, result) == dbstatus::ok && must_be_true && (result.rows() != 1 || result.text(0, 0) != "t")) {
      set_last_error(what);
      if (in_transaction_) doom();
    }
    return;
  }
  if (!statement.name.empty() && prepare(statement.name, statement.sql, statement.params.size()) != dbstatus::ok) return;
  const Bound bound(statement.params);
  if (PQpipelineStatus(conn_) == PQ_PIPELINE_OFF && PQenterPipelineMode(conn_) != 1) {
    (void)failure(nullptr, "PostgreSQL pipeline refused");
    return;
  }
  const int sent = statement.name.empty()
                       ? PQsendQueryParams(conn_, statement.sql.c_str(), bound.count(), nullptr, bound.values.data(),
                                           bound.lengths.data(), bound.formats.data(), 0)
                       : PQsendQueryPrepared(conn_, statement.name.c_str(), bound.count(), bound.values.data(),
                                             bound.lengths.data(), bound.formats.data(), 0);
  if (sent != 1 || PQpipelineSync(conn_) != 1) {
    (void)failure(nullptr, "PostgreSQL statement not sent");
    if (sent == 1) fired_.push_back({false, what});  // its answer may still come
    return;
  }
  fired_.push_back({must_be_true, std::move(what)});
}

void Session::drain() {
  if (::getpid() != owner_ || (fired_.empty() && PQpipelineStatus(conn_) == PQ_PIPELINE_OFF)) return;
  read_fired();
  if (PQpipelineStatus(conn_) != PQ_PIPELINE_OFF && PQexitPipelineMode(conn_) != 1) {
    set_last_error("the PostgreSQL session was left out of step");
    storage::note_failure(last_error());
  }
}

void Session::read_fired() {
  const std::vector<Fired> fired = std::move(fired_);
  fired_.clear();
  // Each statement's result, the end of its results (null), then its sync.
  for (const Fired& f : fired) {
    PGresult* first = nullptr;
    bool synced = false;
    int ends = 0;  // two ends of results in a row: nothing more is coming
    while (!synced && PQstatus(conn_) == CONNECTION_OK) {
      PGresult* result = PQgetResult(conn_);
      if (!result) {
        if (++ends > 1) break;
        continue;
      }
      ends = 0;
      if (PQresultStatus(result) == PGRES_PIPELINE_SYNC) synced = true;
      if (!first && !synced) first = result;
      else PQclear(result);
    }
    Result answer;
    if (!first) {
      (void)failure(nullptr, f.what);
    } else if (finish(first, answer) == dbstatus::ok && f.must_be_true &&
               (answer.rows() != 1 || answer.text(0, 0) != "t")) {
      set_last_error(f.what);
      if (in_transaction_) doom();
    }
  }
}

std::vector<int> Session::send(const std::vector<const Statement*>& own, std::vector<Result>& out) {
  static const Statement begin{"", "BEGIN", {}, false};
  const bool changes =
      !deferred_.empty() || std::any_of(own.begin(), own.end(), [](const Statement* s) { return !s->reads; });
  // Ahead of the caller's statements: the BEGIN and what rides with it,
  // then the deferred changes, each with what it is.
  struct Ahead {
    const Statement* statement;
    std::string what;
    bool refusable = false;
  };
  std::vector<Ahead> ahead;
  const bool with_begin = begin_due_ && changes;
  std::vector<BeginRider*> riders;
  std::vector<Statement> rides;
  if (with_begin) {
    begin_due_ = false;
    ahead.push_back({&begin, ""});
    // Only the run transaction's own BEGIN (not one that goes with its
    // COMMIT, which ends it).
    if (in_transaction_)
      for (BeginRider* rider : riders_) {
        riders.push_back(rider);
        rides.push_back(rider->at_begin());
      }
    for (const Statement& ride : rides) ahead.push_back({&ride, ""});
  }
  const std::vector<Deferred> pending = std::move(deferred_);
  deferred_.clear();
  for (const Deferred& d : pending) ahead.push_back({&d.statement, d.what, d.refusable});
  std::vector<const Statement*> batch;
  for (const Ahead& a : ahead) batch.push_back(a.statement);
  batch.insert(batch.end(), own.begin(), own.end());
  std::vector<Result> results;
  naming_ = true;
  std::vector<int> statuses = pipeline(batch, results);
  naming_ = false;
  for (std::size_t n = 0; n < riders.size(); ++n) riders[n]->begun(statuses[1 + n], results[1 + n]);
  // A failure ahead of the caller's statements is theirs too (the server
  // ran none of them after it).
  int failed = dbstatus::ok;
  bool refused = false;
  for (std::size_t n = 0; n < ahead.size() && failed == dbstatus::ok; ++n) {
    failed = statuses[n];
    if (failed == dbstatus::ok) continue;
    refused = ahead[n].refusable;
    if (refused && failed == dbstatus::duplicate)
      set_last_error(ahead[n].what + ", a unique key of it is in use");
    else if (!ahead[n].what.empty())
      set_last_error(ahead[n].what + " (" + last_error() + ")");
  }
  if (doom_due_ || (failed != dbstatus::ok && !pending.empty())) doom();
  doom_due_ = false;
  if (refused && in_transaction_) {
    refused_ = true;
    refusal_ = last_error();
  }
  out.assign(results.begin() + static_cast<std::ptrdiff_t>(ahead.size()), results.end());
  std::vector<int> mine(statuses.begin() + static_cast<std::ptrdiff_t>(ahead.size()), statuses.end());
  if (failed != dbstatus::ok)
    for (int& status : mine) status = refused ? dbstatus::error : failed;
  return mine;
}

int Session::run(const std::string& sql, const std::vector<Param>& params, Result& out, bool binary_result) {
  return exchange({"", sql, params, binary_result}, out);
}

int Session::run_prepared(const std::string& name, const std::string& sql, const std::vector<Param>& params,
                          Result& out, bool binary_result) {
  return exchange({name, sql, params, binary_result}, out);
}

std::vector<int> Session::pipeline(const std::vector<const Statement*>& statements, std::vector<Result>& out) {
  const std::size_t count = statements.size();
  std::vector<int> statuses(count, dbstatus::damaged);
  out.assign(count, Result());
  // What was sent without waiting is still in the pipeline: these follow
  // it at once, and its answers are read first.
  const bool behind = !fired_.empty() && PQpipelineStatus(conn_) != PQ_PIPELINE_OFF;
  if (!behind) drain();
  ++exchanges_;
  if (!behind && PQenterPipelineMode(conn_) != 1) {
    statuses.assign(count, failure(nullptr, "PostgreSQL pipeline refused"));
    return statuses;
  }
  std::size_t sent = 0;
  for (; sent < count; ++sent) {
    const Statement& s = *statements[sent];
    const Bound bound(s.params);
    const int format = s.binary_result ? 1 : 0;
    const int queued = s.name.empty() ? PQsendQueryParams(conn_, s.sql.c_str(), bound.count(), nullptr,
                                                          bound.values.data(), bound.lengths.data(),
                                                          bound.formats.data(), format)
                                      : PQsendQueryPrepared(conn_, s.name.c_str(), bound.count(), bound.values.data(),
                                                            bound.lengths.data(), bound.formats.data(), format);
    if (queued != 1) break;
  }
  // One sync, which sends them all: each statement's result, then the end
  // of its results (null), then the sync's answer. A connection gone ends
  // the reading.
  bool synced = PQpipelineSync(conn_) == 1;
  if (behind) read_fired();
  std::size_t n = 0;
  PGresult* first = nullptr;
  while ((n < sent || synced) && PQstatus(conn_) == CONNECTION_OK) {
    PGresult* result = PQgetResult(conn_);
    if (result && PQresultStatus(result) == PGRES_PIPELINE_SYNC) {
      PQclear(result);
      synced = false;
      continue;
    }
    if (n >= sent) {  // nothing more was asked: the exchange is out of step
      if (result) PQclear(result);
      break;
    }
    if (result) {
      if (first) PQclear(result);
      else first = result;
      continue;
    }
    if (first && PQresultStatus(first) == PGRES_PIPELINE_ABORTED) {
      PQclear(first);  // not run, after the failure that says why
      statuses[n] = dbstatus::damaged;
    } else {
      statuses[n] = finish(first, out[n]);
    }
    first = nullptr;
    ++n;
  }
  if (first) statuses[n] = finish(first, out[n]), ++n;
  for (; n < count; ++n) statuses[n] = failure(nullptr, "PostgreSQL statement not answered");
  if (PQexitPipelineMode(conn_) != 1) {
    // Left out of step, the session refuses every later statement: the run
    // fails rather than go on outside its transaction on a new one.
    set_last_error("the PostgreSQL session was left out of step");
    storage::note_failure(last_error());
  }
  return statuses;
}

std::vector<int> Session::run_together(const std::vector<Statement>& statements, std::vector<Result>& out) {
  std::vector<int> statuses(statements.size(), dbstatus::damaged);
  out.assign(statements.size(), Result());
  if (foreign()) return statuses;
  if (refused_now()) {
    statuses.assign(statements.size(), dbstatus::error);
    return statuses;
  }
  for (const Statement& s : statements) {
    if (s.name.empty()) continue;
    if (const int status = prepare(s.name, s.sql, s.params.size()); status != dbstatus::ok) {
      statuses.assign(statements.size(), status);
      return statuses;
    }
  }
  std::vector<const Statement*> own;
  for (const Statement& s : statements) own.push_back(&s);
  return send(own, out);
}

Statement Session::release_locks(const std::vector<LockKey>& keys) {
  std::string tables = "{", rows = "{";
  for (std::size_t n = 0; n < keys.size(); ++n) {
    tables += (n ? "," : "") + std::to_string(keys[n].table);
    rows += (n ? "," : "") + std::to_string(keys[n].row);
  }
  // Prepared as the session opens: a statement cannot be prepared in a
  // failed transaction, whose ROLLBACK it follows.
  return {kReleaseLocks, kReleaseLocksSql, {{tables + "}"}, {rows + "}"}}, false, true};
}

void Session::let_go(const std::vector<LockKey>& keys) {
  if (keys.empty()) return;
  if (in_transaction_ && refused_) {
    released_at_end_.insert(released_at_end_.end(), keys.begin(), keys.end());
    return;
  }
  Result ignored;  // a session gone has let go of its locks
  if (keys.size() > 1) {
    (void)exchange(release_locks(keys), ignored);
    return;
  }
  (void)exchange({"cyclor_unlock",
                  "SELECT pg_advisory_unlock($1::integer, $2::integer)",
                  {{std::to_string(keys[0].table)}, {std::to_string(keys[0].row)}},
                  false,
                  true},
                 ignored);
}

int Session::begin() {
  if (in_transaction_) return dbstatus::ok;
  if (foreign()) return dbstatus::damaged;
  in_transaction_ = true;
  begin_due_ = true;
  return dbstatus::ok;
}

// The transaction ends with its statement (none when it ran none) and the
// row locks it alone held go in the same exchange; its holders are told how
// it ended.
int Session::end_with(const char* sql) {
  drain();  // a step of the transaction: its failure fails it
  std::vector<LockKey> released;
  const std::set<TransactionLocks*> holders = std::move(transaction_locks_);
  transaction_locks_.clear();
  for (TransactionLocks* holder : holders) holder->transaction_ending(released);
  released.insert(released.end(), released_at_end_.begin(), released_at_end_.end());
  released_at_end_.clear();
  const bool commit = std::strcmp(sql, "COMMIT") == 0;
  // A roll-back drops the changes still to be sent: they were never made.
  if (!commit || doomed_) deferred_.clear();
  const bool open = !begin_due_ || !deferred_.empty();  // on the server, or about to be with them
  if (!open) begin_due_ = false;
  in_transaction_ = false;
  ++epoch_;
  int status = dbstatus::ok;
  if (open) {
    std::vector<Statement> statements{{"", doomed_ ? "ROLLBACK" : sql, {}, false}};
    if (!released.empty()) statements.push_back(release_locks(released));
    std::vector<Result> results;
    const std::vector<int> statuses = run_together(statements, results);
    status = statuses[0];
    // A deferred change that failed in this exchange left the transaction
    // open and failed there: it is rolled back.
    if (status != dbstatus::ok && PQtransactionStatus(conn_) == PQTRANS_INERROR) {
      const std::string why = last_error();
      Result ignored;
      (void)exchange({"", "ROLLBACK", {}, false}, ignored);
      set_last_error(why);
    }
    // The locks are given back whatever became of the transaction: alone
    // when the end failed (the rest of the exchange was not run then).
    if (statuses.size() > 1 && statuses[1] != dbstatus::ok) {
      Result ignored;
      (void)exchange(statements[1], ignored);
    }
    if (commit && status == dbstatus::ok && std::strcmp(results[0].command_status(), "ROLLBACK") == 0) {
      set_last_error("the transaction failed and was rolled back");
      status = dbstatus::error;
    }
  } else {
    let_go(released);
  }
  if (commit && doomed_) status = dbstatus::error;
  doomed_ = refused_ = false;
  const bool committed = commit && status == dbstatus::ok;
  if (!committed) layouts_known_ = false;
  for (TransactionLocks* holder : holders) holder->transaction_ended(committed);
  return status;
}

int Session::commit() { return in_transaction_ ? end_with("COMMIT") : dbstatus::ok; }

void Session::rollback() {
  if (in_transaction_) (void)end_with("ROLLBACK");  // a session gone has rolled back already
}

}  // namespace pg
