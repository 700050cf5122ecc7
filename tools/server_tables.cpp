// Tables of a company on a PostgreSQL server changed behind the programs'
// back, for tests.
#include "tools/server_tables.h"

#include <libpq-fe.h>
#include <sqlite3.h>

#include <cstdint>
#include <filesystem>
#include <regex>
#include <vector>

#include "platform/core/storage/database.h"
#include "platform/pg/pg_company.h"

namespace fs = std::filesystem;

namespace fixture {
namespace {

// Alters one PostgreSQL-held table over a libpq connection of its own, so tests can damage,
// refuse, remove or restore it. The constructor finds the company by walking up the path, connects
// and works out the table's name. The routines then send SQL through run or Rows, where a null
// result means failure. Most first look for the table's layout row in cyclor_tables. Rows set
// aside or copied live in sibling tables suffixed _damaged and _kept, which mend and restore_copy
// look for later.
std::string identifier(const std::string& name) { return "\"" + name + "\""; }

// The escaped text already carries its quotes, so callers splice it in bare. It is libpq's memory,
// copied before PQfreemem releases it.
std::string literal(PGconn* conn, const std::string& text) {
  char* escaped = PQescapeLiteral(conn, text.c_str(), text.size());
  const std::string made = escaped ? escaped : "NULL";
  PQfreemem(escaped);
  return made;
}

// A query's rows; null when it failed.
struct Rows {
  PGresult* result = nullptr;
  Rows(PGconn* conn, const std::string& sql, const std::vector<std::string>& values = {}, int binary = 0) {
    // These pointers borrow from values, which outlives the call; they become $1, $2 and so on.
    // PQexecParams accepts one statement per call, which is why transactions below are sent piece
    // by piece.
    std::vector<const char*> texts;
    for (const std::string& v : values) texts.push_back(v.c_str());
    result = PQexecParams(conn, sql.c_str(), static_cast<int>(texts.size()), nullptr, texts.data(), nullptr, nullptr,
                          binary);
    // Queries end in TUPLES_OK, updates and table changes in COMMAND_OK; either counts as success.
    if (PQresultStatus(result) != PGRES_TUPLES_OK && PQresultStatus(result) != PGRES_COMMAND_OK) {
      PQclear(result);
      result = nullptr;
    }
  }
  ~Rows() { PQclear(result); }
  Rows(const Rows&) = delete;
  Rows& operator=(const Rows&) = delete;
  int count() const { return result ? PQntuples(result) : 0; }
  // Takes the length from libpq, since binary values may hold zero bytes. Needs a non-null result
  // and a row below count().
  std::string bytes(int row, int column) const {
    return std::string(PQgetvalue(result, row, column), static_cast<std::size_t>(PQgetlength(result, row, column)));
  }
};

// Binary integers arrive high byte first: bytes 01 02 give 1 << 8 | 2 = 258, and eight FF bytes
// give -1.
std::int64_t big_endian(const std::string& bytes) {
  std::uint64_t n = 0;
  for (const unsigned char c : bytes) n = n << 8 | c;
  return static_cast<std::int64_t>(n);
}

// The seq of the rows a condition picks, in SQLite's words, on a copy of
// the rows (seq, record, k1 ...) in a database in memory.
bool pick_rows(const Rows& rows, int keys, const std::string& condition, std::string& picked) {
  sqlite3* db = nullptr;
  if (sqlite3_open(":memory:", &db) != SQLITE_OK) {
    sqlite3_close(db);
    return false;
  }
  // With two keys the columns are seq, record, k1, k2 and the marks ?1 to ?4.
  std::string columns = "seq INTEGER PRIMARY KEY, record BLOB", marks = "?1, ?2";
  for (int k = 1; k <= keys; ++k) {
    columns += ", k" + std::to_string(k) + " BLOB";
    marks += ", ?" + std::to_string(k + 2);
  }
  bool sound = sqlite3_exec(db, ("CREATE TABLE copied(" + columns + ")").c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
  sqlite3_stmt* st = nullptr;
  sound = sound && sqlite3_prepare_v2(db, ("INSERT INTO copied VALUES (" + marks + ")").c_str(), -1, &st, nullptr) == SQLITE_OK;
  for (int r = 0; sound && r < rows.count(); ++r) {
    sqlite3_bind_int64(st, 1, big_endian(rows.bytes(r, 0)));
    // Result columns count from 0 but parameters from 1, hence c + 1: the record goes to ?2, k1 to
    // ?3. SQLITE_TRANSIENT makes SQLite copy the value, which dies with each pass.
    for (int c = 1; c <= keys + 1; ++c) {
      const std::string value = rows.bytes(r, c);
      sqlite3_bind_blob(st, c + 1, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT);
    }
    sound = sqlite3_step(st) == SQLITE_DONE && sqlite3_reset(st) == SQLITE_OK;
  }
  sqlite3_finalize(st);
  st = nullptr;
  // Only the whole word is replaced, so subqueries on rows work too, while a name such as rows_k1
  // is left alone.
  const std::string query = "SELECT seq FROM copied " + std::regex_replace(condition, std::regex("\\brows\\b"), "copied");
  sound = sound && sqlite3_prepare_v2(db, query.c_str(), -1, &st, nullptr) == SQLITE_OK;
  // Builds a PostgreSQL array text: seqs 3 and 7 give {3,7}, no match gives {}, which later
  // updates nothing.
  picked = "{";
  int step = sound ? sqlite3_step(st) : SQLITE_ERROR;
  for (; step == SQLITE_ROW; step = sqlite3_step(st))
    picked += (picked.size() > 1 ? "," : "") + std::to_string(sqlite3_column_int64(st, 0));
  picked += "}";
  sqlite3_finalize(st);
  sqlite3_close(db);
  return step == SQLITE_DONE;
}

}  // namespace

std::string server_company_of(const std::string& table_path) {
  const fs::path path = fs::absolute(table_path).lexically_normal();
  // At each level company.db is tested first, so it wins over a server file beside it. The root is
  // its own parent, so without the break the loop would not end.
  for (fs::path dir = path.parent_path(); !dir.empty(); dir = dir.parent_path()) {
    std::error_code ec;
    if (fs::exists(dir / storage::Database::kFileName, ec)) return "";
    if (fs::exists(dir / pg::kServerFile, ec)) return dir.string();
    if (dir == dir.root_path()) break;
  }
  return "";
}

InCompanyOf::InCompanyOf(const std::string& table_path) {
  const std::string company = server_company_of(table_path);
  std::error_code ec;
  const fs::path now = fs::current_path(ec);
  // before_ stays empty when there is nothing to change or the change fails, so the destructor
  // goes back only after a successful move.
  if (company.empty() || ec || now == company) return;
  before_ = now.string();
  fs::current_path(company, ec);
  if (ec) before_.clear();
}

InCompanyOf::~InCompanyOf() {
  std::error_code ignored;
  if (!before_.empty()) fs::current_path(before_, ignored);
}

ServerTable::ServerTable(const std::string& table_path) {
  const std::string company = server_company_of(table_path);
  if (company.empty()) return;
  // Set before connecting, so callers still choose the server routines when the server can't be
  // reached; those then report failure.
  on_server_ = true;
  std::string connection;
  if (pg::company_server(company, connection) != 0) return;
  name_ = pg::table_name_of(fs::absolute(table_path).lexically_normal().string());
  conn_ = PQconnectdb(connection.c_str());
  // Silences notices, such as those from DROP TABLE IF EXISTS on a missing table.
  if (PQstatus(conn_) == CONNECTION_OK) run("SET client_min_messages = warning");
}

ServerTable::~ServerTable() { PQfinish(conn_); }

bool ServerTable::run(const std::string& sql) { return conn_ && !name_.empty() && Rows(conn_, sql).result; }

bool ServerTable::has_relation(const std::string& name) {
  if (!conn_) return false;
  // to_regclass parses its argument as an identifier, so the name is quoted to keep its case. It
  // yields NULL for a missing relation instead of an error.
  const Rows found(conn_, "SELECT 1 WHERE to_regclass($1) IS NOT NULL", {identifier(name)});
  return found.count() == 1;
}

bool ServerTable::found() {
  // Looks only at the layout row, so it stays true after damage() renames the table.
  return conn_ && Rows(conn_, "SELECT 1 FROM cyclor_tables WHERE name = $1", {name_}).count() == 1;
}

int ServerTable::damage_rows(const std::string& condition) {
  if (!found()) return -1;
  std::string picked;
  if (!condition.empty()) {
    const Rows keys(conn_, "SELECT array_length(key_offsets, 1) FROM cyclor_tables WHERE name = $1", {name_});
    const int count = keys.count() == 1 ? std::stoi(keys.bytes(0, 0)) : 0;
    std::string columns = "cyclor_seq, cyclor_record";
    for (int k = 1; k <= count; ++k) columns += ", cyclor_k" + std::to_string(k);
    // The final 1 asks for binary results, which pick_rows needs for the seq and the raw key
    // bytes.
    const Rows rows(conn_, "SELECT " + columns + " FROM " + identifier(name_), {}, 1);
    if (!rows.result || !pick_rows(rows, count, condition, picked)) return -1;
  }
  const Rows changed(conn_,
                     "UPDATE " + identifier(name_) + " SET cyclor_record = '\\x00'" +
                         (condition.empty() ? "" : " WHERE cyclor_seq = ANY($1::bigint[])"),
                     condition.empty() ? std::vector<std::string>{} : std::vector<std::string>{picked});
  return changed.result ? std::stoi(PQcmdTuples(changed.result)) : -1;
}

// The refusal: the statement fails, and with it the server's transaction.
constexpr const char* kRefusal =
    "CREATE OR REPLACE FUNCTION cyclor_test_refusal() RETURNS trigger LANGUAGE plpgsql AS"
    " $$BEGIN RAISE EXCEPTION 'refused'; END$$";

bool ServerTable::refuse_changes(const char* change) {
  // The change is both trigger event and name suffix, so INSERT and DELETE refusals can stand on
  // one table together.
  return found() &&
         run(kRefusal) &&
         run("CREATE TRIGGER cyclor_test_refusal_" + std::string(change) + " BEFORE " + change + " ON " +
             identifier(name_) + " FOR EACH ROW EXECUTE FUNCTION cyclor_test_refusal()");
}

bool ServerTable::refuse_new_tables() {
  return run(kRefusal) &&
         run("CREATE OR REPLACE TRIGGER cyclor_test_refusal_of_tables BEFORE INSERT ON cyclor_tables"
             " FOR EACH ROW EXECUTE FUNCTION cyclor_test_refusal()");
}

// A table that is there is put aside under another name (its layout stays,
// naming no table); one that is not gets a layout of a table that is not.
bool ServerTable::damage() {
  if (found()) return run("ALTER TABLE " + identifier(name_) + " RENAME TO " + identifier(name_ + "_damaged"));
  return run("INSERT INTO cyclor_tables (name, record_length, dictionary_name, key_offsets, key_lengths, key_unique)"
             " VALUES (" + literal(conn_, name_) + ", 8, '', '{0}', '{8}', '{t}')");
}

bool ServerTable::mend() {
  if (has_relation(name_ + "_damaged"))
    return run("ALTER TABLE " + identifier(name_ + "_damaged") + " RENAME TO " + identifier(name_));
  // Undoes the layout-only form of damage(). Requiring that no relation exists keeps a sound
  // table's layout from being deleted.
  return found() && !has_relation(name_) &&
         run("DELETE FROM cyclor_tables WHERE name = " + literal(conn_, name_));
}

bool ServerTable::remove() {
  if (!found()) return false;
  // A failed step stops the chain before COMMIT, and the server rolls the transaction back when
  // the connection closes.
  return run("BEGIN") &&
         run("DELETE FROM cyclor_tables WHERE name = " + literal(conn_, name_)) &&
         run("DROP TABLE IF EXISTS " + identifier(name_)) && run("DROP TABLE IF EXISTS " + identifier(name_ + "_damaged")) &&
         run("COMMIT");
}

bool ServerTable::keep_copy() {
  return found() && run("DROP TABLE IF EXISTS " + identifier(name_ + "_kept")) &&
         run("CREATE TABLE " + identifier(name_ + "_kept") + " AS SELECT * FROM " + identifier(name_));
}

bool ServerTable::restore_copy() {
  if (!found() || !has_relation(name_ + "_kept")) return false;
  // The table must have its own name back before its rows can be replaced.
  if (has_relation(name_ + "_damaged") && !mend()) return false;
  // Refilling the existing table keeps its indexes and triggers, which the copy lacks. The copy is
  // used up, so another restore needs a new keep_copy.
  return run("BEGIN") && run("DELETE FROM " + identifier(name_)) &&
         run("INSERT INTO " + identifier(name_) + " SELECT * FROM " + identifier(name_ + "_kept")) &&
         run("DROP TABLE " + identifier(name_ + "_kept")) && run("COMMIT");
}

}  // namespace fixture
