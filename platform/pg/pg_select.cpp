// Report selects on the company's server (pg_select.h).
#include "platform/pg/pg_select.h"

#include <cctype>

#include "platform/core/values/dates.h"
#include "platform/pg/pg_columns.h"

namespace pg {
namespace {

// One fixed name for the session's single prepared statement; prepare must deallocate the old one
// before the name can be used again.
constexpr const char* kStatementName = "cyclor_select";

std::string lowered(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// The day number of a date column, 0 for none.
std::string day_number_of(const std::string& column) {
  int d = 0, m = 0, y = 0;
  datetodmy(kFirstDay, &d, &m, &y);
  char first[16];
  std::snprintf(first, sizeof first, "%04d-%02d-%02d", y, m, d);
  // Subtracting two dates gives whole days on the server, so a column holding the first day gives
  // 0 + kFirstDay and the day after it one more. A NULL column makes the whole sum NULL, which
  // coalesce turns into 0.
  return "coalesce(" + column + " - date '" + first + "' + " + std::to_string(kFirstDay) + ", 0)";
}

// A column of the view as the server keeps it, or "" when its type there
// is not one the kind can be given from.
std::string view_item(const SelectColumn& c, const std::string& server_type) {
  const std::string column = quoted(c.name);
  switch (c.kind) {
    case SelectColumn::text:
      // With the blanks the record holds, which a typed text pads to its width.
      if (server_type != "text" && server_type.rfind("character(", 0) != 0) return "";
      // Comparing as bpchar ignores trailing blanks, and the "C" collation sorts by byte value
      // whatever the database's own collation is.
      return record_text_sql(c.offset, c.length, "cyclor_record") + "::bpchar collate \"C\"";
    case SelectColumn::integer:
      if (server_type == "integer" || server_type == "smallint") return column + "::integer";
      return server_type == "date" ? day_number_of(column) : "";
    case SelectColumn::real:
      return server_type == "double precision" || server_type == "numeric" ? column + "::double precision" : "";
  }
  return "";
}

}  // namespace

std::unique_ptr<Select> Select::connect(const std::string& connection, std::string& error) {
  // The company's string read as a whole (keywords or a URI), the
  // application's name after it.
  const char* keywords[] = {"dbname", "application_name", nullptr};
  const char* values[] = {connection.c_str(), "cyclor_select", nullptr};
  PGconn* conn = PQconnectdbParams(keywords, values, 1);
  if (!conn || PQstatus(conn) != CONNECTION_OK) {
    // The message belongs to the connection, so it is copied before PQfinish frees it.
    error = std::string("statement: no connection to the server: ") + (conn ? PQerrorMessage(conn) : "out of memory");
    PQfinish(conn);
    return nullptr;
  }
  // From here the object owns the connection, and an early return closes it through the
  // destructor.
  std::unique_ptr<Select> select(new Select(conn));
  // Each later transaction of the session starts read only unless it asks otherwise, as the one in
  // view_of does.
  PGresult* set = PQexec(conn, "SET SESSION CHARACTERISTICS AS TRANSACTION READ ONLY");
  const bool ok = PQresultStatus(set) == PGRES_COMMAND_OK;
  PQclear(set);
  if (!ok) {
    error = select->failure("session not made read only");
    return nullptr;
  }
  return select;
}

Select::~Select() {
  PQclear(row_);
  PQfinish(conn_);
}

// Takes the connection's latest error, so it must be called before another command on the
// connection replaces the text.
std::string Select::failure(const char* what) const {
  std::string reason = PQerrorMessage(conn_);
  while (!reason.empty() && (reason.back() == '\n' || reason.back() == ' ')) reason.pop_back();
  return std::string("statement: ") + what + ": " + reason;
}

const char* Select::view_of(const std::string& table, const std::vector<SelectColumn>& columns, std::string& error) {
  // The columns count only on the first naming of a table; later calls get the same view. The
  // pointer stays good while other views are added, because a map does not move its entries.
  if (const auto known = views_.find(table); known != views_.end()) return known->second.c_str();
  const char* name = table.c_str();
  // to_regclass gives NULL for an unknown table instead of an error, so a missing table shows as
  // an empty answer and gets its own message below. Positive attnum leaves out the system columns.
  PGresult* found = PQexecParams(conn_,
                                 "SELECT attname, format_type(atttypid, atttypmod) FROM pg_attribute"
                                 " WHERE attrelid = to_regclass(quote_ident($1)) AND attnum > 0 AND NOT "
                                 "attisdropped"
                                 " ORDER BY attnum",
                                 1, nullptr, &name, nullptr, nullptr, 0);
  if (PQresultStatus(found) != PGRES_TUPLES_OK) {
    PQclear(found);
    error = failure("columns not read");
    return nullptr;
  }
  std::map<std::string, std::string> server_types;
  std::string keys;
  for (int r = 0; r < PQntuples(found); ++r) {
    const std::string column = PQgetvalue(found, r, 0);
    server_types[column] = PQgetvalue(found, r, 1);
    // Key columns are gathered apart from the described ones and start with a comma, as they
    // follow cyclor_seq in the view's list: cyclor_k0 would add , cyclor_k0 as "cyclor_k0".
    if (column.rfind("cyclor_k", 0) == 0) keys += ", " + column + " as \"" + column + "\"";
  }
  PQclear(found);
  if (server_types.empty()) {
    error = "statement: no table " + table + " on the server";
    return nullptr;
  }
  std::string items;
  for (const SelectColumn& c : columns) {
    const auto type = server_types.find(c.name);
    const std::string item = type == server_types.end() ? "" : view_item(c, type->second);
    // A column the server lacks, or keeps in an unsuitable type, is left out of the view without
    // failing it; a select that names it is then refused when prepared.
    if (item.empty()) continue;
    items += (items.empty() ? "" : ", ") + item + " as " + quoted(c.name);
  }
  if (items.empty()) {
    error = "statement: " + table + " has no column to read";
    return nullptr;
  }
  // Views are numbered v1, v2 and so on. Only a view that was made enters the map, so a failed
  // attempt leaves its number to the next.
  const std::string view = quoted("v" + std::to_string(views_.size() + 1));
  // The session reads only; the view is made in a transaction that may
  // write (a temporary object of this session alone).
  const std::string create = "BEGIN READ WRITE; CREATE TEMPORARY VIEW " + view + " AS SELECT " + items +
                             ", cyclor_seq as \"cyclor_seq\"" + keys + " FROM " + quoted(table) + "; COMMIT";
  // PQexec stops at the first command that fails and returns that result; otherwise it returns the
  // result of the last, here the COMMIT.
  PGresult* made = PQexec(conn_, create.c_str());
  const bool ok = PQresultStatus(made) == PGRES_COMMAND_OK;
  PQclear(made);
  if (!ok) {
    // The reason is read before the ROLLBACK, which would replace it. Without the ROLLBACK the
    // session would stay in a failed transaction and refuse later statements.
    error = failure("view not made");
    PQclear(PQexec(conn_, "ROLLBACK"));
    return nullptr;
  }
  return views_.emplace(table, view).first->second.c_str();
}

int Select::prepare(const std::string& text, std::string& error) {
  // Unread answers of an earlier run would keep the connection busy, so they are read off first.
  finish_query();
  if (prepared_) {
    PGresult* gone = PQexec(conn_, "DEALLOCATE cyclor_select");
    PQclear(gone);
    prepared_ = false;
  }
  std::size_t start = text.find_first_not_of(" \t\n");
  // Seven characters are compared, the blank included, so "  SELECT name" passes and "selection"
  // does not.
  if (start == std::string::npos || lowered(text.substr(start, 7)) != "select ") {
    error = "statement: only one select is run";
    return -1;
  }
  // Placeholders as the server numbers them; quoted names and texts are
  // passed over as they stand.
  std::string sql;
  int placeholders = 0;
  char quote = 0;
  // For example, a = ? and b = '?' and c = ? becomes a = $1 and b = '?' and c = $2. A doubled
  // quote inside a text closes and reopens it, which leaves the state right.
  for (const char c : text) {
    if (quote) {
      if (c == quote) quote = 0;
    } else if (c == '"' || c == '\'') {
      quote = c;
    } else if (c == '?') {
      sql += "$" + std::to_string(++placeholders);
      continue;
    }
    sql += c;
  }
  // A concatenation on the server drops a text's trailing blanks, which
  // the report language keeps.
  if (sql.find("||") != std::string::npos) {
    error = "statement: a concatenation is read by keys on the server";
    return -1;
  }
  // No parameter types are given, so the server infers them from the text. It also accepts only
  // one command in a prepared statement.
  PGresult* made = PQprepare(conn_, kStatementName, sql.c_str(), 0, nullptr);
  const bool ok = PQresultStatus(made) == PGRES_COMMAND_OK;
  PQclear(made);
  if (!ok) {
    error = failure("text refused");
    return -1;
  }
  // Set before the description is asked for: the name is now taken on the server, and the next
  // prepare must free it even if the steps below fail.
  prepared_ = true;
  PGresult* described = PQdescribePrepared(conn_, kStatementName);
  const bool described_ok = PQresultStatus(described) == PGRES_COMMAND_OK;
  result_columns_ = described_ok ? PQnfields(described) : 0;
  const int parameters = described_ok ? PQnparams(described) : 0;
  PQclear(described);
  if (!described_ok) {
    error = failure("text not described");
    return -1;
  }
  if (result_columns_ == 0) {
    error = "statement: only one select is run";
    return -1;
  }
  // The server's count sizes the lists, and each placeholder starts unbound, so execute refuses
  // until all have been given a value.
  values_.assign(static_cast<std::size_t>(parameters), "");
  bound_.assign(static_cast<std::size_t>(parameters), false);
  return 0;
}

int Select::bind(int position, std::string value, std::string& error) {
  if (!prepared_ || position < 1 || position > static_cast<int>(values_.size())) {
    error = "statement: no placeholder " + std::to_string(position);
    return -1;
  }
  // Positions start at 1 and slots at 0. Values stay bound after a run, so a second execute needs
  // only the changed ones.
  values_[static_cast<std::size_t>(position - 1)] = std::move(value);
  bound_[static_cast<std::size_t>(position - 1)] = true;
  return 0;
}

int Select::execute(std::string& error) {
  finish_query();
  if (!prepared_) {
    error = "statement: nothing prepared";
    return -1;
  }
  std::vector<const char*> values;
  for (std::size_t n = 0; n < values_.size(); ++n) {
    if (!bound_[n]) {
      error = "statement: placeholder " + std::to_string(n + 1) + " has no value";
      return -1;
    }
    // These pointers lead into values_, which must stay unchanged until the send below has taken
    // them.
    values.push_back(values_[n].c_str());
  }
  // Single-row mode has to be asked for after the send and before the first answer is read; rows
  // then arrive one by one instead of the whole result being held in memory.
  if (!PQsendQueryPrepared(conn_, kStatementName, static_cast<int>(values.size()), values.data(), nullptr, nullptr,
                           0) ||
      !PQsetSingleRowMode(conn_)) {
    error = failure("not run");
    finish_query();
    return -1;
  }
  running_ = true;
  // The first answer: a refusal shows here, as a statement that does not
  // run does on table files.
  row_ = PQgetResult(conn_);
  // The answer just read may already be the first row, so fetch must hand it out before reading
  // another.
  row_read_ = false;
  const ExecStatusType status = PQresultStatus(row_);
  // A single tuple is the first row; PGRES_TUPLES_OK at this point means the select found none.
  if (status != PGRES_SINGLE_TUPLE && status != PGRES_TUPLES_OK) {
    error = failure("not run");
    finish_query();
    return -1;
  }
  return 0;
}

int Select::fetch(std::string& error) {
  if (!running_) {
    error = "statement: nothing executed";
    return -1;
  }
  // On the first call after execute this is skipped and the waiting answer is used; later calls
  // free the old row, which ends the life of pointers from value.
  if (row_read_) {
    PQclear(row_);
    row_ = PQgetResult(conn_);
  }
  row_read_ = true;
  switch (PQresultStatus(row_)) {
    case PGRES_SINGLE_TUPLE:
      return 0;
    // In single-row mode the rows are followed by an empty result with this status. The query is
    // then finished, and a further fetch answers -1.
    case PGRES_TUPLES_OK:
      finish_query();
      return 1;
    default:
      // The reason is taken before finish_query reads on, as that could change the connection's
      // message.
      error = failure("row not fetched");
      finish_query();
      return -1;
  }
}

// These three need a row from a fetch that returned 0. Each answer holds one row, hence row number
// 0.
bool Select::null(int column) const { return PQgetisnull(row_, 0, column); }
const char* Select::value(int column) const { return PQgetvalue(row_, 0, column); }
int Select::length(int column) const { return PQgetlength(row_, 0, column); }

// Reads what is left of a query's answers, so the connection takes the next.
void Select::finish_query() {
  // PQclear accepts null, so this also serves when no row is held.
  PQclear(row_);
  row_ = nullptr;
  row_read_ = true;
  if (!running_) return;
  while (PGresult* rest = PQgetResult(conn_)) PQclear(rest);
  running_ = false;
}

}  // namespace pg
