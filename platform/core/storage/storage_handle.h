// A handle: one open of a table with its own positions (one per key), current
// row, filters, close watchers and c-form slot. Shared by the storage files.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/storage/dbi.h"
#include "platform/core/storage/sql_condition.h"
#include "platform/core/storage/stored_table.h"

namespace pg {
class Table;
class Session;
}  // namespace pg

namespace storage {

// A table's shared view as the process has it open, whichever store holds
// it: a table of the company's database, or a table on the server the
// company's directory names (docs/postgresql.md).
struct TableView {
  TableRows* rows = nullptr;
  StoredTable* file = nullptr;  // null on the server
  pg::Table* server = nullptr;  // null for a table of the company database
};

// The company's server, or null when its tables are in its database: 0, or
// the failure (-9, a refused file or an unreachable server).
int company_server(pg::Session*& session);
// Opens the view of a table path (never creating the table): 0, -2
// missing, or the failure; release_view lets it go.
int acquire_view(const std::string& path, TableView& view);
void retain_view(const TableView& view);  // one user more of a view acquired
void release_view(TableView& view);
// Creates, drops or renames a table where the company keeps its tables:
// the statuses of StoredTable::create, drop and rename.
int create_table(const std::string& path, const TableLayout& layout, bool replace);
int drop_table(const std::string& path);
int rename_table(const std::string& from, const std::string& to);
// Whether a table of the path exists: 1, 0, or the failure.
int table_exists_at(const std::string& path);

struct Position {
  enum Kind { none, before_first, after_last, at } kind = none;
  std::string key;         // key bytes of the position
  std::int64_t seq = 0;    // 0: just before every row with that key
};

struct Filter {
  int offset = 0;
  int length = 0;
  int type = 1;  // dictionary column type: numbers compare by value
  int op = 0;    // 16 from, 2 to, 4 equal
  std::string value;
};

struct ClearDown;

struct Handle {
  int id = -1;
  TableRows* table = nullptr;   // the rows, whichever store holds them
  StoredTable* file = nullptr;  // the table of the company database; null on the server
  pg::Table* server = nullptr;  // the server table; null for the company database's
  std::string path;             // the table path it was opened by, for messages
  int mode = 0;
  std::array<Position, kMaxKeys> positions;
  std::int64_t current = 0;  // row of the last successful read, 0 none
  std::vector<Filter> filters;
  std::shared_ptr<const sql::Condition> condition;  // DBFilter's, null when none
  int* slot = nullptr;
  std::vector<std::pair<CloseWatcher, int*>> watchers;
  std::vector<CloseRoutine> routines;
  ClearDown* clear_down = nullptr;
  FoundRow scratch;    // reused read buffer
  // After a read with lock of the company database's table: its count of
  // this process's changes (recent_changes) then, plus one; else 0. While
  // the count stands and the process holds the row, scratch is the row as
  // stored (no other process changes a row held).
  std::uint64_t locked_read_at = 0;
  std::string wanted;  // reused key buffer of exact reads
};

// The open handle with that number, or null.
Handle* handle_of(int id);
// What a call answers on a number that is no open handle: the failure of
// the open that gave it for a table that is there but could not be opened
// (-9 damaged, -6 held as a whole), with that open's text, so that such a
// table is never read as one without rows; -1 for any other number (a
// table the company does not have, an unopened slot, a handle closed).
// Never -2 or -4.
int not_open(int id);
// Opens a table path already mapped; the new handle's number or a status.
int open_handle(const std::string& path, int mode);
// Validates a row length for a write; -1 when outside 1..record length.
int write_length_status(const Handle& h, int length);
// The row as stored: zero-filled to the record length, its key texts
// blank-padded.
std::string padded_record(const Handle& h, const void* row, int length);
// Whether a row passes the handle's filters and its condition.
bool passes_filters(const Handle& h, const std::string& record);
// Runs the clear-down part of a close (the new copy is abandoned).
void abandon_clear_down(Handle& h);
// Sets the shared status code and answers it.
int leave(int status);

}  // namespace storage
