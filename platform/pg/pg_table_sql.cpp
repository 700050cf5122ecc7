// pg::Table's statements over the rows a condition picks (DBCountRows,
// DBSumCol, and the rows a set-based change takes), run by the server over
// the typed columns with every value bound.
#include <cstdlib>

#include "platform/globals/status.h"

#include "platform/pg/pg_columns.h"
#include "platform/pg/pg_condition.h"
#include "platform/pg/pg_table.h"

namespace pg {
namespace {

// A null condition adds no WHERE at all, so every row is taken. Values already in params keep
// their places; the condition's own are appended after them.
std::string pgsql_where(const storage::sql::Node* condition, const std::string& table, std::vector<Param>& params) {
  return condition ? " WHERE " + where_clause(*condition, table, params) : std::string();
}

// Written as an array literal to bind as one parameter: 3 and 7 give {3,7}, no numbers give {},
// which = ANY matches with no row.
std::string pgsql_array(const std::vector<std::int64_t>& seqs) {
  std::string text = "{";
  for (std::size_t n = 0; n < seqs.size(); ++n) text += (n ? "," : "") + std::to_string(seqs[n]);
  return text + "}";
}

}  // namespace

int Table::count_where(const storage::sql::Node* condition, std::int64_t& count) {
  std::vector<Param> params;
  const std::string sql = "SELECT count(*) FROM " + quoted(name_) + pgsql_where(condition, name_, params);
  Result result;
  const int status = session_.run(sql, params, result);
  if (status != 0) return status;
  // count(*) answers one row even when nothing matches, so row 0 can be read without checking.
  count = result.number(0, 0);
  return 0;
}

int Table::sum_where(const storage::sql::Node* condition, const storage::sql::Node& value, double& sum) {
  std::vector<Param> params;
  // The summed expression and the condition share one parameter list, so its values are bound
  // ahead of the condition's.
  const std::string total = where_clause(value, name_, params);
  // SQL's sum over no rows is null; coalesce turns it into 0, and the text form is what strtod
  // reads.
  const std::string sql =
      "SELECT coalesce(sum(" + total + "), 0)::text FROM " + quoted(name_) + pgsql_where(condition, name_, params);
  Result result;
  const int status = session_.run(sql, params, result);
  if (status != 0) return status;
  sum = std::strtod(result.text(0, 0).c_str(), nullptr);
  return 0;
}

int Table::rows_where(const storage::sql::Node& condition, std::vector<std::int64_t>& seqs) {
  std::vector<Param> params;
  const std::string sql =
      "SELECT cyclor_seq FROM " + quoted(name_) + pgsql_where(&condition, name_, params) + " ORDER BY cyclor_seq";
  Result result;
  const int status = session_.run(sql, params, result);
  if (status != 0) return status;
  // Appended to what seqs already holds; a failed statement leaves it untouched.
  for (int r = 0; r < result.rows(); ++r) seqs.push_back(result.number(r, 0));
  return 0;
}

int Table::all_records(std::vector<std::string>& records) {
  Result result;
  const int status = session_.run_prepared(statement_name("records"),
                                           "SELECT cyclor_record FROM " + quoted(name_) + " ORDER BY cyclor_seq", {},
                                           result, true);
  if (status != dbstatus::ok) return status;
  for (int r = 0; r < result.rows(); ++r) records.push_back(result.text(r, 0));
  return dbstatus::ok;
}

int Table::find_next_where(int key, storage::Direction dir, const std::string& key_bytes, std::int64_t seq,
                           const storage::sql::Node& condition, storage::FoundRow& out) {
  // The key bytes and sequence number take $1 and $2, so the condition's values start at $3. The
  // text varies with the condition, hence the empty statement name.
  std::vector<Param> params{{key_bytes, true}, {std::to_string(seq)}};
  const std::string more = where_clause(condition, name_, params);
  return query("", next_sql(key, dir == storage::Direction::after, true, more), params, out);
}

int Table::find_end_where(int key, bool last, const storage::sql::Node& condition, storage::FoundRow& out) {
  std::vector<Param> params;
  const std::string more = where_clause(condition, name_, params);
  return query("", next_sql(key, !last, false, more), params, out);
}

// EXCLUSIVE mode still lets plain SELECTs through but conflicts with every writer. NOWAIT fails at
// once rather than queueing behind one.
int Table::hold_exclusive() {
  Result result;
  return session_.atomically([&] { return session_.run("LOCK TABLE " + quoted(name_) + " IN EXCLUSIVE MODE NOWAIT", {}, result); });
}

int Table::delete_all_but(const std::vector<std::int64_t>& kept) {
  Result result;
  // Both are done before the statement, so that even a failed delete leaves no remembered row to
  // be read as current. With kept empty, every row goes.
  recent_.note(0);
  forget_written();
  return session_.run("DELETE FROM " + quoted(name_) + " WHERE NOT (cyclor_seq = ANY($1::bigint[]))",
                      {{pgsql_array(kept)}}, result);
}

int Table::lock_where(const storage::sql::Node& condition, int holder, std::vector<std::int64_t>& seqs) {
  // Each row picked is locked in the same statement unless this process
  // holds it already (null); the locks go back at once when one is held
  // elsewhere.
  std::vector<std::int64_t> held;
  // Session advisory locks count: taking one twice needs two releases. Rows this process holds are
  // therefore passed in to be skipped.
  for (const auto& [seq, holders] : row_holders_) held.push_back(seq);
  std::vector<Param> params{{pgsql_array(held)}, {std::to_string(lock_key(0).table)}};
  // The arithmetic folds the low 32 bits into a signed integer, as the cast would otherwise
  // overflow: 5 stays 5, 4294967295 becomes -1. It must agree with lock_key, by which the locks
  // are released. The inner SELECT picks the rows first, so only those are locked.
  const std::string sql =
      "SELECT s.cyclor_seq, CASE WHEN s.cyclor_seq = ANY($1::bigint[]) THEN NULL ELSE pg_try_advisory_lock($2::integer,"
      " ((s.cyclor_seq & 4294967295) - ((s.cyclor_seq >> 31) & 1) * 4294967296)::integer) END"
      " FROM (SELECT cyclor_seq FROM " + quoted(name_) + pgsql_where(&condition, name_, params) +
      " ORDER BY cyclor_seq) s";
  Result result;
  if (const int status = session_.run(sql, params, result); status != dbstatus::ok) return status;
  std::vector<LockKey> taken;
  bool refused = false;
  for (int r = 0; r < result.rows(); ++r) {
    const std::int64_t seq = result.number(r, 0);
    // Held before this call, so it is picked but kept out of taken: a refusal must not release it.
    if (result.null(r, 1)) {
      seqs.push_back(seq);
    } else if (result.text(r, 1) == "t") {
      seqs.push_back(seq);
      taken.push_back(lock_key(seq));
    } else {
      refused = true;
    }
  }
  // Tested only after the whole loop, because the server has tried every row by then and locks
  // taken after the refused one must go back too.
  if (refused) {
    if (!taken.empty()) {
      const Statement release = Session::release_locks(taken);
      (void)session_.run(release.sql, release.params, result);
    }
    seqs.clear();
    Session::set_last_error("row locked by another user");
    return dbstatus::locked;
  }
  // Holders are recorded only once every row is secured. A row already held for another holder of
  // this process simply gains this one.
  for (const std::int64_t seq : seqs) row_holders_[seq].insert(holder);
  return dbstatus::ok;
}

int Table::delete_where(const storage::sql::Node& condition, std::int64_t& deleted) {
  deleted = 0;
  return session_.atomically([&] {
    std::vector<std::int64_t> seqs;
    int status = lock_where(condition, storage::kStatementHolder, seqs);
    // When no row is picked this returns with deleted at 0 and sends no DELETE.
    if (status != dbstatus::ok || seqs.empty()) return status;
    // The condition again, now that the rows are held: a row changed or
    // gone meanwhile is left as it stands.
    std::vector<Param> params{{pgsql_array(seqs)}};
    const std::string sql = "DELETE FROM " + quoted(name_) + " WHERE cyclor_seq = ANY($1::bigint[]) AND " +
                            where_clause(condition, name_, params) + " RETURNING cyclor_seq";
    Result result;
    recent_.note(0);
    forget_written();
    status = session_.run(sql, params, result);
    if (status != dbstatus::ok) return status;
    // RETURNING gives one row per deletion: of three rows locked, one no longer meeting the
    // condition, deleted is 2.
    deleted = result.rows();
    if (!session_.in_transaction()) return status;
    // Inside the run transaction the rows erased are its own until it ends.
    for (int r = 0; r < result.rows(); ++r) row_holders_[result.number(r, 0)].insert(storage::kTransactionHolder);
    // Registers this view with the session, so that the locks under kTransactionHolder are let go
    // when the transaction ends.
    if (result.rows() > 0) session_.hold_until_end(this);
    return status;
  });
}

}  // namespace pg
