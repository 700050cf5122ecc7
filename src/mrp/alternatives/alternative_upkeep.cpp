// Deletion, clearing and counting over the alternative tables.
#include "src/mrp/alternatives/alternative_upkeep.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/core/storage/dbi.h"
#include "platform/globals/status.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/settings/syskeys.h"
#include "src/datafile/sleeping.h"
#include "src/discounts/bundles/bundle_tables.h"
#include "src/mrp/alternatives/alternative_tables.h"
#include "src/mrp/bmassh_table.h"

namespace {

constexpr int upkeep_lock_pause_ms = 200;
constexpr int cctref_row_bytes = 54;
constexpr std::size_t cctref_key_width = 28;

// Reads the row of the key under lock, pausing and retrying while another
// user holds it. The read's status.
int upkeep_read_locked(int handle, const char* key, void* row, int length) {
  char buffer[121];
  for (;;) {
    std::snprintf(buffer, sizeof buffer, "%s", key);
    const int status = ARead(handle, readmode::exact, buffer, 1, lockflag::lock, row, length);
    if (status != dbstatus::locked) return status;
    sleep_ms(upkeep_lock_pause_ms);
  }
}

// The key of the first row at or after the start (key 1): 1 with the row,
// 0 at the end of the table, -1 when the read failed.
int upkeep_next_key(int handle, const char* start, char* key, void* row, int length) {
  std::snprintf(key, 121, "%s", start);
  int status = ARead(handle, readmode::exact, key, 1, lockflag::none, row, length);
  if (status >= 0) return 1;
  if (dbstatus::no_row(status)) status = ARead(handle, readmode::next, key, 1, lockflag::none, row, length);
  return status >= 0 ? 1 : dbstatus::no_row(status) ? 0 : -1;
}

// Each row from the start key on while its first bytes equal it: read
// under lock (waiting while another user holds it), erased, released and
// handed to the visit. False at the first failure.
template <typename Visit>
bool upkeep_erase_each(int handle, const char* start, std::size_t width, void* row, int length, Visit visit) {
  char key[121];
  for (;;) {
    const int next = upkeep_next_key(handle, start, key, row, length);
    if (next < 0) return false;
    if (next == 0 || std::memcmp(key, start, width) != 0) return true;
    char row_key[121];
    std::snprintf(row_key, sizeof row_key, "%.120s", key);
    if (upkeep_read_locked(handle, row_key, row, length) < 0) return false;
    const int erased = AErase(handle);
    dbi_unlock(handle, 0);
    if (erased < 0 || !visit()) return false;
  }
}

// Counts the cross-references read on the key number from the route key on
// while their bytes at match_offset (22) equal it and the filter takes them.
template <typename Row, typename Filter>
int upkeep_count(int file, int key_no, std::size_t match_offset, const char* route_key, Filter filter) {
  char key22[23];
  std::snprintf(key22, sizeof key22, "%-22.22s", route_key);
  char key[121];
  std::snprintf(key, sizeof key, "%s", key22);
  Row row;
  int count = 0;
  for (bool found = FileReadFrom(file, 1, key_no, key, &row) != 0;
       found && std::memcmp(reinterpret_cast<const char*>(&row) + match_offset, key22, 22) == 0;
       found = FileRead(file, 1, "N", key_no, key, 0, &row, 0) != 0)
    if (filter(row)) ++count;
  return count;
}

bool upkeep_plain(const char* start_day) { return std::memcmp(start_day, "999999", 6) == 0; }

}  // namespace

bool route_detail_clear(int handle, const char* route_key, std::size_t row_bytes) {
  char key22[23];
  std::snprintf(key22, sizeof key22, "%-22.22s", route_key);
  std::vector<char> row(row_bytes);
  char key[121];
  for (;;) {
    const int next = upkeep_next_key(handle, key22, key, row.data(), static_cast<int>(row_bytes));
    if (next < 0) return false;
    if (next == 0 || std::memcmp(row.data(), key22, 22) != 0) return true;
    if (AErase(handle) < 0) return false;
  }
}

int route_plain_alt_count(const char* route_key) {
  return upkeep_count<route_alt_xref_rec>(wsaltrx_file, 1, 0, route_key, [](const route_alt_xref_rec& row) {
    return upkeep_plain(row.start_day);
  });
}

int route_superseding_count(const char* route_key) {
  return upkeep_count<route_alt_xref_rec>(wsaltrx_file, 1, 0, route_key, [](const route_alt_xref_rec& row) {
    return !upkeep_plain(row.start_day);
  });
}

int bom_default_route_count(const char* route_key) {
  return upkeep_count<bom_alt_xref_rec>(bmaltx_file, 4, offsetof(bom_alt_xref_rec, default_route), route_key,
                                        [](const bom_alt_xref_rec&) { return true; });
}

int bom_alternative_delete(int header_handle, int line_handle, int cctref_handle, const char* alternative_key) {
  char key22[23];
  std::snprintf(key22, sizeof key22, "%-22.22s", alternative_key);
  bmassh_rec header;
  const int read = upkeep_read_locked(header_handle, key22, &header, sizeof header);
  if (dbstatus::no_row(read)) return 0;
  bool erased = read >= 0 && AErase(header_handle) >= 0;
  dbi_unlock(header_handle, 0);
  bmassd_rec line;
  erased = erased && upkeep_erase_each(line_handle, key22, 22, &line, sizeof line,
                                       [&] { return bom_cctrefs_delete(cctref_handle, &line); });
  if (erased) return -1;
  dbi_failx("the alternative BOM could not be deleted whole");
  return 0;
}

bool bom_cctrefs_delete(int cctref_handle, const void* bom_line) {
  if (!SysKeyYes("BMCCTREFS", "00")) return true;
  const bmassd_rec& line = *static_cast<const bmassd_rec*>(bom_line);
  char start[cctref_key_width + 1];
  std::snprintf(start, sizeof start, "%-22.22s%06d", line.bundle_key, line.line_number);
  char row[cctref_row_bytes];
  return upkeep_erase_each(cctref_handle, start, cctref_key_width, row, sizeof row, [] { return true; });
}
