// Opens of a table counted through the catalog reads of the process's
// connection to its database.
#include "tools/table_opens.h"

#include <sqlite3.h>

#include "platform/core/storage/database.h"
#include "platform/core/storage/table_places.h"

namespace fixture {

TableOpens::TableOpens(const std::string& table_path) {
  storage::TablePlace place;
  if (storage::place_of(table_path, place) != 0) return;
  int status = 0;
  db_ = storage::Database::acquire(place.directory, status);  // held, so that the connection stays the same
  if (!db_) return;
  lookup_ = "FROM cyclor_tables WHERE name = '" + place.name + "'";
  sqlite3_trace_v2(db_->connection(), SQLITE_TRACE_STMT, traced, this);
}

TableOpens::~TableOpens() {
  if (!db_) return;
  sqlite3_trace_v2(db_->connection(), 0, nullptr, nullptr);
  db_->release();
}

int TableOpens::count() {
  const int opens = opens_;
  opens_ = 0;
  return opens;
}

int TableOpens::traced(unsigned, void* self, void* statement, void*) {
  auto* counter = static_cast<TableOpens*>(self);
  char* sql = sqlite3_expanded_sql(static_cast<sqlite3_stmt*>(statement));
  const bool lookup = sql && std::string(sql).find(counter->lookup_) != std::string::npos;
  sqlite3_free(sql);
  // The second read of an open, right after its first, is the same open.
  if (lookup && !counter->last_was_lookup_) ++counter->opens_;
  counter->last_was_lookup_ = lookup;
  return 0;
}

}  // namespace fixture
