// The process's sessions with PostgreSQL servers: statements with bound
// parameters, the statuses of their failures, the run transaction.
#include "platform/pg/pg_session.h"

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <map>

#include "platform/core/storage/journal.h"
#include "platform/core/storage/storage_failure.h"
#include "platform/core/storage/storage_table.h"
#include "platform/globals/status.h"

namespace pg {
namespace {

// A statement or lock waited on longer than this answers -6, as a busy table
// file does.
constexpr const char* kLockTimeout = "5s";

struct Owned {
  pid_t owner = 0;
  Session* session = nullptr;
};

std::map<std::string, Owned>& sessions() {
  static std::map<std::string, Owned> open;
  return open;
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
const std::string& Session::last_error() { return storage::TableFile::last_error(); }
void Session::set_last_error(std::string text) { storage::TableFile::set_last_error(std::move(text)); }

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
                   {{kLockTimeout}}, ignored) != dbstatus::ok) {
    delete session;
    return nullptr;
  }
  sessions()[connection] = {::getpid(), session};
  return session;
}

void Session::close_all() {
  for (auto& [connection, owned] : sessions())
    if (owned.owner == ::getpid()) delete owned.session;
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
  if (status == dbstatus::damaged) {
    storage::note_failure(last_error());
  } else if (in_transaction_ && guarded_ == 0) {
    // The server has ended the run transaction for any failed statement
    // outside a savepoint: it can no longer commit.
    storage::journal::fail(last_error());
  }
  return status;
}

namespace {

// Parameters as libpq takes them; a null value is SQL NULL.
struct Bound {
  std::vector<const char*> values;
  std::vector<int> lengths, formats;
  explicit Bound(const std::vector<Param>& params) {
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

int Session::run(const std::string& sql, const std::vector<Param>& params, Result& out, bool binary_result) {
  if (foreign()) return dbstatus::damaged;
  const Bound bound(params);
  return finish(PQexecParams(conn_, sql.c_str(), bound.count(), nullptr, bound.values.data(), bound.lengths.data(),
                             bound.formats.data(), binary_result ? 1 : 0),
                out);
}

int Session::run_prepared(const std::string& name, const std::string& sql, const std::vector<Param>& params,
                          Result& out, bool binary_result) {
  if (foreign()) return dbstatus::damaged;
  if (std::find(prepared_.begin(), prepared_.end(), name) == prepared_.end()) {
    Result made;
    const int status = finish(PQprepare(conn_, name.c_str(), sql.c_str(), static_cast<int>(params.size()), nullptr),
                              made);
    if (status != dbstatus::ok) return status;
    prepared_.push_back(name);
  }
  const Bound bound(params);
  return finish(PQexecPrepared(conn_, name.c_str(), bound.count(), bound.values.data(), bound.lengths.data(),
                               bound.formats.data(), binary_result ? 1 : 0),
                out);
}

int Session::begin() {
  if (in_transaction_) return dbstatus::ok;
  const int status = statement("BEGIN");
  in_transaction_ = status == dbstatus::ok;
  return status;
}

// The transaction's row locks go once it has ended, committed or not.
void Session::end_transaction(bool committed) {
  in_transaction_ = false;
  if (!committed) layouts_known_ = false;
  const std::set<TransactionLocks*> holders = std::move(transaction_locks_);
  transaction_locks_.clear();
  for (TransactionLocks* holder : holders) holder->transaction_ended(committed);
}

int Session::commit() {
  if (!in_transaction_) return dbstatus::ok;
  Result result;
  int status = run("COMMIT", {}, result);
  if (status == dbstatus::ok && std::strcmp(result.command_status(), "ROLLBACK") == 0) {
    set_last_error("the transaction failed and was rolled back");
    status = dbstatus::error;
  }
  end_transaction(status == dbstatus::ok);
  return status;
}

void Session::rollback() {
  if (!in_transaction_) return;
  (void)statement("ROLLBACK");  // a session gone has rolled back already
  end_transaction(false);
}

}  // namespace pg
