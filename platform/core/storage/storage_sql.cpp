// DBIsTablefd answers 1 for a table on the company's PostgreSQL server and
// 0 for a table file; callers take their SQL or native path by it. Ansisql
// answers what the run set (0 unless set), so the routines that keep a
// narrower SQL row layout can run either way. The SQL statement calls answer
// failure on either store (no program calls them yet), with -1 in the
// status code, and change nothing; DBTableNamefd names a handle's table as the dictionary
// does, which is the name its SQL table would have.
#include <cctype>
#include <string>

#include "platform/core/storage/dbi.h"
#include "platform/core/dictionary/dictionary.h"
#include "platform/core/storage/storage_handle.h"
#include "platform/globals/globals.h"

namespace {
int storage_sql_refuse() { return *Geterrcode() = dbstatus::error; }
int sql_layout = 0;
}  // namespace

int DBIsTablefd(int handle) {
  const storage::Handle* open = storage::handle_of(handle);
  return open && open->server ? 1 : 0;
}
int Ansisql() { return sql_layout; }
void set_ansisql(int answer) { sql_layout = answer; }
int DB_PRINTING() { return 0; }
int ismasterdb() { return 0; }

int DBFilter(int, const char*) { return storage_sql_refuse(); }
int DBSumCol(int, const char*, const char*, double*, int) { return storage_sql_refuse(); }
int DBUpdate(int, int, const char*, const char*) { return storage_sql_refuse(); }
int DBDelete(int, const char*) { return storage_sql_refuse(); }
int DBCountRows(int, const char*) { return storage_sql_refuse(); }
int DBAllocStmt(void** statement) {
  if (statement) *statement = nullptr;
  return storage_sql_refuse();
}
const char* DBTableNamefd(int handle) {
  const storage::Handle* open = storage::handle_of(handle);
  if (!open || !open->table) return storage_sql_refuse(), nullptr;
  std::string file = open->path;
  file = file.substr(file.find_last_of('/') + 1);
  for (char& c : file) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  for (const dictionary::TableDefinition& table : dictionary::registered_tables()) {
    std::string name = table.file;
    for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (name == file) return table.name.c_str();
  }
  return storage_sql_refuse(), nullptr;
}
