// Copies of a company, its tables on a server copied there schema to schema.
#include "tools/kept_company.h"

#include <libpq-fe.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "platform/core/storage/dbi.h"
#include "platform/pg/pg_company.h"
#include "tools/pg_cluster.h"

namespace fs = std::filesystem;

namespace fixture {
namespace {

// Makes the tables of the schema of one connection string those of another
// (on the same database), each with its rows, indexes and sequence as they
// stand: the target's tables dropped first. {source} is the source
// schema's name, quoted.
constexpr const char* kCopyTables = R"(
DO $copy$
DECLARE
  source text := {source};
  target text := current_schema();
  t record;
  serial text;
  made text;
  last bigint;
  called boolean;
BEGIN
  FOR t IN SELECT tablename FROM pg_tables WHERE schemaname = target LOOP
    EXECUTE format('DROP TABLE %I.%I CASCADE', target, t.tablename);
  END LOOP;
  FOR t IN SELECT tablename FROM pg_tables WHERE schemaname = source LOOP
    EXECUTE format('CREATE TABLE %I.%I (LIKE %I.%I INCLUDING ALL EXCLUDING DEFAULTS)',
                   target, t.tablename, source, t.tablename);
    EXECUTE format('INSERT INTO %I.%I SELECT * FROM %I.%I', target, t.tablename, source, t.tablename);
    serial := NULL;
    IF EXISTS (SELECT 1 FROM pg_attribute WHERE attrelid = format('%I.%I', source, t.tablename)::regclass
               AND attname = 'cyclor_seq' AND NOT attisdropped) THEN
      serial := pg_get_serial_sequence(format('%I.%I', source, t.tablename), 'cyclor_seq');
    END IF;
    IF serial IS NOT NULL THEN
      made := format('%I.%I', target, 'seq_' || md5(t.tablename));
      EXECUTE format('CREATE SEQUENCE %s OWNED BY %I.%I.cyclor_seq', made, target, t.tablename);
      EXECUTE format('ALTER TABLE %I.%I ALTER COLUMN cyclor_seq SET DEFAULT nextval(%L)', target, t.tablename, made);
      EXECUTE format('SELECT last_value, is_called FROM %s', serial) INTO last, called;
      PERFORM setval(made, last, called);
    END IF;
  END LOOP;
END
$copy$)";

// The connection string a company's file "postgresql" gives; "" when it
// keeps its tables in its database.
std::string server_of(const std::string& company) {
  if (!fs::exists(fs::path(company) / pg::kServerFile)) return "";
  std::string connection;
  if (pg::company_server(company, connection) != 0) throw std::runtime_error(connection);
  return connection;
}

std::string one_value(PGconn* conn, const std::string& sql) {
  PGresult* result = PQexec(conn, sql.c_str());
  const std::string value = PQresultStatus(result) == PGRES_TUPLES_OK && PQntuples(result) == 1 ? PQgetvalue(result, 0, 0) : "";
  PQclear(result);
  return value;
}

void copy_tables(const std::string& from, const std::string& to) {
  PGconn* source = PQconnectdb(from.c_str());
  const std::string schema = one_value(source, "SELECT current_schema()");
  char* name = PQescapeLiteral(source, schema.c_str(), schema.size());
  const std::string literal = name ? name : "";
  PQfreemem(name);
  PQfinish(source);
  if (schema.empty() || literal.empty()) throw std::runtime_error("cannot reach the schema of " + from);

  PGconn* target = PQconnectdb(to.c_str());
  std::string sql = kCopyTables;
  sql.replace(sql.find("{source}"), 8, literal);
  PGresult* result = PQexec(target, ("SET client_min_messages = warning; SET lock_timeout = '10s';" + sql).c_str());
  const bool copied = PQresultStatus(result) == PGRES_COMMAND_OK;
  const std::string why = PQerrorMessage(target);
  PQclear(result);
  PQfinish(target);
  if (!copied) throw std::runtime_error("cannot copy the company's tables on the server: " + why);
}

// The company's files (not its tables on a server) into a directory, which
// is emptied first; the file "postgresql" is left as the target had it.
void copy_files(const std::string& from, const std::string& to) {
  for (const fs::directory_entry& entry : fs::directory_iterator(to))
    if (entry.path().filename() != pg::kServerFile) fs::remove_all(entry.path());
  for (const fs::directory_entry& entry : fs::directory_iterator(from)) {
    const fs::path into = fs::path(to) / entry.path().filename();
    if (entry.path().filename() == pg::kServerFile && fs::exists(into)) continue;
    fs::copy(entry.path(), into, fs::copy_options::recursive);
  }
}

}  // namespace

KeptCompany::KeptCompany(const std::string& company, const std::string& tag)
    : dir_(tag), path_(dir_.file("company")) {
  const std::string server = server_of(company);
  if (!server.empty()) {
    const PgCluster* cluster = PgCluster::shared();
    schema_ = cluster ? cluster->new_schema() : "";
    if (schema_.empty()) throw std::runtime_error("no schema for a copy of the company on the tests' server");
  }
  try {
    fs::create_directories(path_);
    if (!schema_.empty()) {
      std::ofstream(fs::path(path_) / pg::kServerFile) << schema_ << "\n";
      fs::permissions(fs::path(path_) / pg::kServerFile, fs::perms::owner_read | fs::perms::owner_write);
    }
    copy_files(company, path_);
    if (!schema_.empty()) copy_tables(server, schema_);
  } catch (...) {
    if (!schema_.empty()) (void)PgCluster::shared()->drop_schema(schema_);
    throw;
  }
}

KeptCompany::~KeptCompany() {
  if (!schema_.empty()) (void)PgCluster::shared()->drop_schema(schema_);
}

void KeptCompany::put_back(const std::string& company) const {
  const std::string server = server_of(company);
  if (server.empty() != schema_.empty()) throw std::runtime_error(company + " is not on the store of its copy");
  dbi_close(-1, 0);  // the company's database let go before it is replaced
  copy_files(path_, company);
  if (!server.empty()) copy_tables(schema_, server);
}

}  // namespace fixture
