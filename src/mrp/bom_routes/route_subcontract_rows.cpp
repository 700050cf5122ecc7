// The subcontract details of a route's operations.
#include "src/mrp/bom_routes/route_subcontract_rows.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>

#include "platform/core/dictionary/dictionary.h"
#include "platform/globals/globals.h"
#include "src/datafile/access/document_failure.h"
#include "src/datafile/access/failed_tables.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/access/row_locks.h"
#include "src/datafile/access/transaction_scope.h"

namespace {

// Deletes, moves and copies the subcontract rows of a route's operations, and renumbers a whole
// route at once. Rows are addressed by 26 characters: route (22), operation number (3) and suffix
// (1). A renumbering is collected in one shared object: op_renumber_start empties it,
// op_renumber_add notes each change, op_renumber_apply moves the rows and op_renumber_end empties
// it again. Since that object is shared, only one route can be renumbered at a time.
constexpr int route_rows_instance = 2;
constexpr std::size_t route_key_width = 22;
constexpr int route_highest_operation = 999;

const dictionary::Registration wsscrd_definition({
    wsscrd_file, "wsscrd", "wsscrd.m", "WSFILESDD", "Subcontract details of route operations", 'S',
    int(wsscrd_size),
    {DICTIONARY_FIELD("route", 1, wsscrd_rec, route), DICTIONARY_FIELD("operation", 1, wsscrd_rec, operation),
     DICTIONARY_FIELD("suffix", 1, wsscrd_rec, suffix)},
    {{"wsscrd_key", {"route", "operation", "suffix"}, true}},
    {}});

struct OpRenumberEntry {
  int old_number = 0;
  char old_suffix = ' ';
  int new_number = 0;
  char new_suffix = ' ';
  // An offset from 0, not an operation number; op_renumber_apply adds the first number above those
  // in use.
  int temporary = 0;
};

struct OpRenumbering {
  std::string route;
  std::map<std::string, OpRenumberEntry> entries;   // by the old operation's 4 characters
  // No operation is numbered -1, so the first one added counts as new and raises the counter to 0.
  int last_old = -1;
  int counter = -1;
};

OpRenumbering op_renumbering;

// Number 10 with suffix A gives the route padded to 22 characters and then 010A. A number above
// 999 would take four digits and push the suffix out of its place.
std::string route_line_key(const std::string& route, int number, char suffix) {
  char key[121];
  std::snprintf(key, sizeof key, "%-22.22s%3.3d%c", route.c_str(), number, suffix);
  return key;
}

int route_operation_number(const char* line_key) { return std::atoi(std::string(line_key + route_key_width, 3).c_str()); }

// The highest operation number the route's rows hold, -1 when none.
int route_highest_used(const std::string& route) {
  char key[121];
  std::snprintf(key, sizeof key, "%-22.22s", route.c_str());
  int highest = -1;
  wsscrd_rec row{};
  for (bool found = file_row_or_stop(FileReadFrom(wsscrd_file, route_rows_instance, 1, key, &row), "wsscrd.m");
       found && std::memcmp(row.route, key, route_key_width) == 0;
       found = file_row_or_stop(FileRead(wsscrd_file, route_rows_instance, "N", 1, key, 0, &row, 0), "wsscrd.m")) {
    const int number = std::atoi(std::string(row.operation, sizeof row.operation).c_str());
    if (number > highest) highest = number;
  }
  return highest;
}

}  // namespace

bool scrd_delete_route(const char* key, std::size_t length) {
  TransactionScope scope;
  const std::string prefix(key, length);
  char at[121];
  std::snprintf(at, sizeof at, "%s", key);
  wsscrd_rec row{};
  // Each pass searches again from the key of the row just deleted, which lands on the row after
  // it, until a row no longer starts with the prefix.
  while (file_row_or_stop(FileReadFrom(wsscrd_file, route_rows_instance, 1, at, &row), "wsscrd.m") &&
         std::memcmp(&row, prefix.data(), length) == 0) {
    std::snprintf(at, sizeof at, "%.26s", reinterpret_cast<const char*>(&row));
    if (!FileLockRow(wsscrd_file, route_rows_instance, at, &row, nullptr, lockwait::bounded, 0) ||
        !row_changed(file_status(FileDelete(wsscrd_file, route_rows_instance)), "wsscrd.m")) {
      scope.fail("the route's subcontract details could not be deleted");
      return false;
    }
  }
  return scope.commit();
}

// The key is part of the row, so a move deletes the old row and writes its contents again under
// the new key, both in one transaction. Status -2 means that no row has the old key: there is
// nothing to move, and that is a success.
bool scrd_rekey(const char* old_key, const char* new_key) {
  TransactionScope scope;
  char key[121];
  std::snprintf(key, sizeof key, "%.26s", old_key);
  wsscrd_rec row{};
  if (!FileLockRow(wsscrd_file, route_rows_instance, key, &row, nullptr, lockwait::bounded, 0)) {
    if (*Geterrcode() == -2) return scope.commit();
    scope.fail("a route's subcontract detail is held by another user");
    return false;
  }
  if (!row_changed(file_status(FileDelete(wsscrd_file, route_rows_instance)), "wsscrd.m")) {
    scope.fail("a route's subcontract detail could not be moved");
    return false;
  }
  std::memcpy(&row, new_key, wsscrd_key_width);
  if (!row_changed(file_status(FileWrite(wsscrd_file, route_rows_instance, &row, 0)), "wsscrd.m")) {
    scope.fail("a route's subcontract detail could not be moved");
    return false;
  }
  return scope.commit();
}

bool scrd_delete(const char* key) {
  char at[121];
  std::snprintf(at, sizeof at, "%.26s", key);
  wsscrd_rec row{};
  // A row that is not there counts as deleted; any other failure to lock it returns false.
  if (!FileLockRow(wsscrd_file, route_rows_instance, at, &row, nullptr, lockwait::bounded, 0)) return *Geterrcode() == -2;
  return row_changed(file_status(FileDelete(wsscrd_file, route_rows_instance)), "wsscrd.m");
}

bool scrd_copy(const char* key, const char* new_key) {
  char at[121];
  std::snprintf(at, sizeof at, "%.26s", key);
  wsscrd_rec row{};
  // An operation without subcontract details has nothing to copy, so the result is still true.
  if (!file_row_or_stop(FileRead(wsscrd_file, route_rows_instance, "D", 1, at, 0, &row, 0), "wsscrd.m")) return true;
  std::memcpy(&row, new_key, wsscrd_key_width);
  return row_changed(file_status(FileWrite(wsscrd_file, route_rows_instance, &row, 0)), "wsscrd.m");
}

void op_renumber_start() { op_renumbering = OpRenumbering{}; }

void op_renumber_add(const char* old_key, const char* new_key) {
  op_renumbering.route.assign(old_key, route_key_width);
  OpRenumberEntry entry;
  entry.old_number = route_operation_number(old_key);
  entry.old_suffix = old_key[route_key_width + 3];
  entry.new_number = route_operation_number(new_key);
  entry.new_suffix = new_key[route_key_width + 3];
  // Suffixes of one old number share a temporary number when added one after another: 010A, 010B
  // and 020 get 0, 0 and 1. The caller must therefore add the lines of an operation together.
  if (entry.old_number != op_renumbering.last_old) ++op_renumbering.counter;
  op_renumbering.last_old = entry.old_number;
  entry.temporary = op_renumbering.counter;
  op_renumbering.entries.emplace(std::string(old_key + route_key_width, 4), entry);
}

// Moves the rows in two passes, because swapping 10 and 20 directly would write onto a key still
// in use. The first pass parks them above the highest number in use, the second gives them their
// new numbers.
bool op_renumber_apply() {
  if (op_renumbering.entries.empty()) return true;
  const std::string& route = op_renumbering.route;
  const int base = route_highest_used(route) + 1;
  // Checked before any row is touched: with 998 in use the base is 999, so a second temporary
  // number would need 1000 and the renumbering is refused.
  if (base + op_renumbering.counter > route_highest_operation) return false;
  TransactionScope scope;
  for (const auto& [old_operation, entry] : op_renumbering.entries) {
    if (!scrd_rekey(route_line_key(route, entry.old_number, entry.old_suffix).c_str(),
                    route_line_key(route, base + entry.temporary, entry.new_suffix).c_str())) {
      scope.fail("the route's operations could not be renumbered");
      return false;
    }
  }
  // Going backwards frees numbers in time when operations move up. If 1, 2 and 3 become 5, 6 and
  // 7, they are parked at 4, 5 and 6; moving 6 to 7 first, then 5 to 6, leaves 5 free for the
  // last.
  for (auto it = op_renumbering.entries.rbegin(); it != op_renumbering.entries.rend(); ++it) {
    const OpRenumberEntry& entry = it->second;
    if (!scrd_rekey(route_line_key(route, base + entry.temporary, entry.new_suffix).c_str(),
                    route_line_key(route, entry.new_number, entry.new_suffix).c_str())) {
      scope.fail("the route's operations could not be renumbered");
      return false;
    }
  }
  return scope.commit();
}

void op_renumber_end() { op_renumbering = OpRenumbering{}; }
