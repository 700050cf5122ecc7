// pg::Table's statements over the rows a condition picks (DBCountRows,
// DBSumCol, and the rows a set-based change takes), run by the server over
// the typed columns with every value bound.
#include <cstdlib>

#include "platform/pg/pg_columns.h"
#include "platform/pg/pg_condition.h"
#include "platform/pg/pg_table.h"

namespace pg {
namespace {

std::string pgsql_where(const storage::sql::Node* condition, std::vector<Param>& params) {
  return condition ? " WHERE " + where_clause(*condition, params) : std::string();
}

}  // namespace

int Table::count_where(const storage::sql::Node* condition, std::int64_t& count) {
  std::vector<Param> params;
  const std::string sql = "SELECT count(*) FROM " + quoted(name_) + pgsql_where(condition, params);
  Result result;
  const int status = session_.run(sql, params, result);
  if (status != 0) return status;
  count = result.number(0, 0);
  return 0;
}

int Table::sum_where(const storage::sql::Node* condition, const storage::sql::Node& value, double& sum) {
  std::vector<Param> params;
  const std::string total = where_clause(value, params);
  const std::string sql =
      "SELECT coalesce(sum(" + total + "), 0)::text FROM " + quoted(name_) + pgsql_where(condition, params);
  Result result;
  const int status = session_.run(sql, params, result);
  if (status != 0) return status;
  sum = std::strtod(result.text(0, 0).c_str(), nullptr);
  return 0;
}

int Table::rows_where(const storage::sql::Node& condition, std::vector<std::int64_t>& seqs) {
  std::vector<Param> params;
  const std::string sql =
      "SELECT cyclor_seq FROM " + quoted(name_) + pgsql_where(&condition, params) + " ORDER BY cyclor_seq";
  Result result;
  const int status = session_.run(sql, params, result);
  if (status != 0) return status;
  for (int r = 0; r < result.rows(); ++r) seqs.push_back(result.number(r, 0));
  return 0;
}

int Table::find_next_where(int key, storage::Direction dir, const std::string& key_bytes, std::int64_t seq,
                           const storage::sql::Node& condition, storage::FoundRow& out) {
  std::vector<Param> params{{key_bytes, true}, {std::to_string(seq)}};
  const std::string more = where_clause(condition, params);
  return query("", next_sql(key, dir == storage::Direction::after, true, more), params, out);
}

int Table::find_end_where(int key, bool last, const storage::sql::Node& condition, storage::FoundRow& out) {
  std::vector<Param> params;
  const std::string more = where_clause(condition, params);
  return query("", next_sql(key, !last, false, more), params, out);
}

int Table::hold_exclusive() {
  Result result;
  return session_.atomically([&] { return session_.run("LOCK TABLE " + quoted(name_) + " IN EXCLUSIVE MODE NOWAIT", {}, result); });
}

int Table::delete_all_but(const std::vector<std::int64_t>& kept) {
  std::string seqs = "{";
  for (std::size_t n = 0; n < kept.size(); ++n) seqs += (n ? "," : "") + std::to_string(kept[n]);
  seqs += "}";
  Result result;
  recent_.note(0);
  return session_.run("DELETE FROM " + quoted(name_) + " WHERE NOT (cyclor_seq = ANY($1::bigint[]))", {{seqs}}, result);
}

}  // namespace pg
