// The subcontract flags of a route's sub-records, and the copy of a route's
// subcontract rows.
#include "src/mrp/subcontract/route_cross_refs.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/globals/globals.h"
#include "platform/globals/status.h"
#include "src/datafile/access/failed_tables.h"
#include "src/datafile/access/document_failure.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/access/row_locks.h"
#include "src/datafile/access/transaction_scope.h"
#include "platform/core/values/strings.h"
#include "src/mrp/bom_routes/route_subcontract_rows.h"
#include "src/mrp/scheduling_files/ws_route_details.h"
#include "src/mrp/subcontract/subcontract_tables.h"

namespace {

// Deletes and copies the subcontract rows of a route by matching the leading characters of their
// keys. Copying a whole route first gathers the keys, then hands each to scrd_copy or scrx_copy
// with the route part replaced, all in one transaction. Deleting by prefix also runs in one
// transaction and can take the linked route detail record along through ws_record_read and
// ws_record_erase. Those two share the remembered kind, so an erase works only after a read that
// found its record.
constexpr int cross_refs_instance = 2;
constexpr std::size_t cross_refs_key_width = 31;
constexpr std::size_t cross_refs_route_width = 22;
// A route detail key names its kind at offset 26: the kinds 0, 1 and 2 of
// the route detail routines.
constexpr std::size_t cross_refs_kind_offset = 26;
// A letter's position here is its kind number: 'D' is 0, 'M' 1 and 'T' 2.
constexpr const char* cross_refs_kinds = "DMT";
constexpr std::size_t cross_refs_record_size = 128;
// The kind of the record ws_record_read last found, -1 for none.
int cross_refs_record_kind = -1;

// The keys of the rows of a table whose first 22 characters are the route's.
template <typename Row>
std::vector<std::string> cross_refs_route_keys(int file, const char* route, std::size_t key_width, const char* what) {
  // The keys are collected in full before anything is copied, because the copies go into the same
  // table on the same instance and would disturb a walk still in progress.
  std::vector<std::string> keys;
  char at[121];
  std::snprintf(at, sizeof at, "%-22.22s", route);
  // Kept apart from the key buffer, which is handed to every read, so that the comparison does not
  // depend on what a read leaves there.
  const std::string prefix(at, cross_refs_route_width);
  Row row{};
  for (bool found = file_row_or_stop(FileReadFrom(file, cross_refs_instance, 1, at, &row), what);
       found && std::memcmp(&row, prefix.data(), cross_refs_route_width) == 0;
       found = file_row_or_stop(FileRead(file, cross_refs_instance, "N", 1, at, 0, &row, 0), what))
    keys.emplace_back(reinterpret_cast<const char*>(&row), key_width);
  return keys;
}

}  // namespace

bool scrx_delete(const char* key) {
  char at[121];
  std::snprintf(at, sizeof at, "%.31s", key);
  wsscrx_rec row{};
  // A row that does not exist (-2) counts as deleted; any other reason for not getting the lock is
  // a failure.
  if (!FileLockRow(wsscrx_file, cross_refs_instance, at, &row, nullptr, lockwait::bounded, 0)) return *Geterrcode() == -2;
  // The delete is given no key: it acts on the row the locked read has just made current.
  return row_changed(file_status(FileDelete(wsscrx_file, cross_refs_instance)), "wsscrx.m");
}

int ws_record_read(const char* key, int lock, void* record) {
  // Cleared first so that after a failed read ws_record_erase refuses, instead of erasing by the
  // kind of an earlier record.
  cross_refs_record_kind = -1;
  // A key of 26 characters or fewer has no kind letter, and the length test keeps the access
  // inside the string.
  const char letter = std::strlen(key) > cross_refs_kind_offset ? key[cross_refs_kind_offset] : '\0';
  const char* found = std::strchr(cross_refs_kinds, letter);
  // The test for '\0' is needed because strchr also finds the terminator, which would give kind 3.
  if (letter == '\0' || !found) {
    *Geterrcode() = dbstatus::missing;
    return 0;
  }
  const int kind = static_cast<int>(found - cross_refs_kinds);
  char at[121];
  std::snprintf(at, sizeof at, "%s", key);
  if (!wsrout_read(kind, at, lock, record)) return 0;
  cross_refs_record_kind = kind;
  return 1;
}

int ws_record_erase() {
  if (cross_refs_record_kind < 0) {
    *Geterrcode() = dbstatus::error;
    return 0;
  }
  return wsrout_delete(cross_refs_record_kind);
}

bool scrx_delete_route(const char* key, std::size_t length, bool follow) {
  TransactionScope scope;
  // Takes length bytes from key unconditionally, so key must hold at least that many.
  const std::string prefix(key, length);
  char at[121];
  std::snprintf(at, sizeof at, "%s", key);
  wsscrx_rec row{};
  auto fail = [&] {
    scope.fail("the route's subcontract flags could not be deleted");
    return false;
  };
  // Each pass searches afresh from the key of the row just deleted; as that row is gone, the
  // search lands on the one after it. The loop ends at the first row outside the prefix.
  while (file_row_or_stop(FileReadFrom(wsscrx_file, cross_refs_instance, 1, at, &row), "wsscrx.m") &&
         std::memcmp(&row, prefix.data(), length) == 0) {
    std::snprintf(at, sizeof at, "%.31s", row.key);
    if (!FileLockRow(wsscrx_file, cross_refs_instance, at, &row, nullptr, lockwait::bounded, 0)) return fail();
    if (follow && (row.kind == 'C' || row.kind == 'M')) {
      char record[cross_refs_record_size] = {};
      // The last of the 31 key characters is left off; the remaining 30 still include the kind
      // letter at offset 26.
      const std::string record_key = field_text(row.key, cross_refs_key_width - 1);
      // A detail record that is already missing does not stop the deletion, but any other read
      // failure fails the whole transaction.
      if (ws_record_read(record_key.c_str(), 0, record)) {
        if (!ws_record_erase()) return fail();
      } else if (!dbstatus::no_row(*Geterrcode())) {
        return fail();
      }
    }
    if (!row_changed(file_status(FileDelete(wsscrx_file, cross_refs_instance)), "wsscrx.m")) return fail();
  }
  return scope.commit();
}

bool scrx_copy(const char* key, const char* new_key) {
  char at[121];
  std::snprintf(at, sizeof at, "%.31s", key);
  wsscrx_rec row{};
  if (!file_row_or_stop(FileRead(wsscrx_file, cross_refs_instance, "D", 1, at, 0, &row, 0), "wsscrx.m")) return true;
  // Always copies 31 bytes from new_key. The target built in sc_route_copy is 22 + 8 = 30
  // characters, so its terminator is the 31st.
  std::memcpy(row.key, new_key, cross_refs_key_width);
  return row_changed(file_status(FileWrite(wsscrx_file, cross_refs_instance, &row, 0)), "wsscrx.m");
}

bool sc_route_copy(const char* route_key, const char* new_route_key) {
  char route[23], new_route[23];
  std::snprintf(route, sizeof route, "%-22.22s", route_key);
  std::snprintf(new_route, sizeof new_route, "%-22.22s", new_route_key);
  TransactionScope scope;
  bool copied = true;
  for (const std::string& key : cross_refs_route_keys<wsscrd_rec>(wsscrd_file, route, wsscrd_key_width, "wsscrd.m")) {
    char target[121];
    // The new route padded to 22 characters plus the old key's 4 from offset 22 make the
    // 26-character detail key.
    std::snprintf(target, sizeof target, "%-22.22s%-4.4s", new_route, key.c_str() + cross_refs_route_width);
    // The first failed copy ends the loop and leaves copied false, which also skips the flag rows
    // below.
    if (!(copied = scrd_copy(key.c_str(), target))) break;
  }
  FileClose(wsscrd_file, cross_refs_instance);
  if (copied) {
    for (const std::string& key :
         cross_refs_route_keys<wsscrx_rec>(wsscrx_file, route, cross_refs_key_width, "wsscrx.m")) {
      char target[121];
      std::snprintf(target, sizeof target, "%-22.22s%-8.8s", new_route, key.c_str() + cross_refs_route_width);
      if (!(copied = scrx_copy(key.c_str(), target))) break;
    }
  }
  // Both closes run on success and failure alike, before the transaction is committed or marked
  // failed.
  FileClose(wsscrx_file, cross_refs_instance);
  if (!copied) {
    scope.fail("the route's subcontract rows could not be copied");
    return false;
  }
  return scope.commit();
}
