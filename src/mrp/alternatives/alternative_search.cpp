// The superseding and plain alternative searches and the route decision.
#include "src/mrp/alternatives/alternative_search.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/core/values/strings.h"
#include "src/datafile/access/failed_tables.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/directory/table_directory.h"
#include "src/mrp/alternatives/alternative_tables.h"
#include "src/mrp/bmassh_table.h"
#include "src/mrp/works_orders/route_tables.h"

namespace {

// The tables and row sizes of one kind of alternative.
struct alternative_family {
  int xref_file;
  int header_file;
  int xref_size;
  int header_size;
  // The offsets differ between the families because a BOM description is ten bytes longer: 118
  // against 108 here, 126 against 116 for the active flag.
  int end_day_offset;
  int active_offset;
};

constexpr alternative_family alternative_bom_family{bmaltx_file, bmalth_file, sizeof(bom_alt_xref_rec),
                                                    sizeof(bmassh_rec), offsetof(bom_alt_xref_rec, end_day),
                                                    offsetof(bom_alt_xref_rec, active)};
constexpr alternative_family alternative_route_family{
    wsaltrx_file, wsaltrh_file, sizeof(route_alt_xref_rec), sizeof(wsrouth_rec),
    offsetof(route_alt_xref_rec, end_day), offsetof(route_alt_xref_rec, active)};

// The six-digit day text of a row as a number; blank gives the fallback.
int alternative_day_number(const char* text, int width, int blank_value) {
  const std::string value = field_text(text, static_cast<std::size_t>(width));
  return blank(value) ? blank_value : std::atoi(value.c_str());
}

// The cross-reference row (the bytes common to both families) and whether
// it still belongs to the finished key.
bool alternative_row_of(const char* row, const char* key22) {
  // The by-day key stands at byte 46 in both row types. This test ends a walk, since reading on
  // past a product's last row reaches another product's.
  return std::memcmp(row + offsetof(bom_alt_xref_rec, by_day_key), key22, 22) == 0;
}

// The searches answer only found or not: a table that cannot be read ends
// the run rather than have a works order made to the wrong bill or route.
bool alternative_read(int result, int file) { return file_row_or_stop(result, FileName(file)); }

// Follows a cross-reference to its header by the alternative key. A missing header gives false and
// leaves the next step to the caller.
bool alternative_header_read(const alternative_family& family, const char* row, void* header) {
  char key[121];
  std::snprintf(key, sizeof key, "%-22.22s", row + offsetof(bom_alt_xref_rec, alternative_key));
  return alternative_read(FileRead(family.header_file, 1, "D", 1, key, 0, header, 0), family.header_file);
}

// For day 9 with active rows 5 to 7, 8 to blank and 9 to 20, the first has ended, the second runs
// from 8 to 999999 and is taken if its header exists, and the third is then not read.
int alternative_superseding_find(const alternative_family& family, const char* finished_key, void* header,
                                 void* xref, int day) {
  char key22[23];
  alternative_key_text(key22, finished_key);
  char key[121];
  std::snprintf(key, sizeof key, "%s      ", key22);  // before the first start day
  char* row = static_cast<char*>(xref);
  for (bool found = alternative_read(FileReadFrom(family.xref_file, 1, 2, key, row), family.xref_file);
       found && alternative_row_of(row, key22);
       found = alternative_read(FileRead(family.xref_file, 1, "N", 2, key, 0, row, 0), family.xref_file)) {
    const char active = row[family.active_offset];
    // Any flag but N or n counts as active, a blank one included. The continue still runs the
    // loop's next read, so the walk moves on.
    if (active == 'N' || active == 'n') continue;
    // A blank start becomes 0 and a blank end 999999, so a blank leaves that side open.
    const int start = alternative_day_number(row + offsetof(bom_alt_xref_rec, start_day), 6, 0);
    const int end = alternative_day_number(row + family.end_day_offset, 6, alternative_plain_day);
    // Day 0 skips the date test and so lets plain rows in; as 999999 sorts after the other
    // six-digit days, the dated rows are tried first.
    const bool in_force = day == 0 || (start != alternative_plain_day && start <= day && day <= end);
    if (in_force && alternative_header_read(family, row, header)) return 1;
  }
  // The walk reads into xref, so it may hold a row that did not qualify when the result is 0.
  return 0;
}

int alternative_nth(const alternative_family& family, const char* finished_key, void* header, void* xref, int n) {
  if (n < 1) return 0;
  char key22[23];
  alternative_key_text(key22, finished_key);
  char key[121];
  // Builds the whole 30-byte key 2 to land on the first plain row. The loop then needs no day
  // test: no six-digit day sorts after 999999, so the rows left under this finished key are plain
  // too.
  std::snprintf(key, sizeof key, "%s%06d  ", key22, alternative_plain_day);
  char* row = static_cast<char*>(xref);
  bool found = alternative_read(FileRead(family.xref_file, 1, "D", 2, key, 0, row, 0), family.xref_file);
  for (int read = 1; found && alternative_row_of(row, key22); ++read) {
    // Rows count whether or not they have a header: if the n-th has none the answer is 0, and the
    // next row does not take its place.
    if (read == n) return alternative_header_read(family, row, header) ? 1 : 0;
    found = alternative_read(FileRead(family.xref_file, 1, "N", 2, key, 0, row, 0), family.xref_file);
  }
  return 0;
}

}  // namespace

// A null key is taken as an empty one and gives 22 blanks.
void alternative_key_text(char* out, const char* key) { std::snprintf(out, 23, "%-22.22s", key ? key : ""); }

int bom_superseding_find(const char* assembly_key, void* header, void* xref, int day) {
  return alternative_superseding_find(alternative_bom_family, assembly_key, header, xref, day);
}

int route_superseding_find(const char* route_key, void* header, void* xref, int day) {
  return alternative_superseding_find(alternative_route_family, route_key, header, xref, day);
}

int bom_alternative_nth(const char* assembly_key, void* header, void* xref, int n) {
  return alternative_nth(alternative_bom_family, assembly_key, header, xref, n);
}

int route_alternative_nth(const char* route_key, void* header, void* xref, int n) {
  return alternative_nth(alternative_route_family, route_key, header, xref, n);
}

int route_header_find(const char* route_key, int* is_master) {
  char key[121];
  std::snprintf(key, sizeof key, "%-22.22s", route_key);
  wsrouth_rec header;
  // The master table is tried first, so a key present in both tables is reported as a master.
  if (!blank(key, 2) && alternative_read(FileRead(wsrouth_file, 1, "D", 1, key, 0, &header, 0), wsrouth_file)) {
    *is_master = 1;
    return 1;
  }
  return alternative_read(FileRead(wsaltrh_file, 1, "D", 1, key, 0, &header, 0), wsaltrh_file) ? 1 : 0;
}

char route_default_resolve(char* route_key, const char* superseding_route, const char* default_route,
                           const char* product_key) {
  // The superseding route is taken as given, without reading its header, while a default route
  // that names no header falls through to the product's own.
  if (!blank(superseding_route, 22)) {
    alternative_key_text(route_key, superseding_route);
    return 'S';
  }
  // Has to start at 0, because route_header_find writes it only for a master.
  int is_master = 0;
  if (!blank(default_route, 22) && route_header_find(default_route, &is_master)) {
    alternative_key_text(route_key, default_route);
    return is_master ? 'M' : 'A';
  }
  alternative_key_text(route_key, product_key);
  return 'N';
}

// Takes the letters route_default_resolve returns. M and N both give 0, so the code alone does not
// tell them apart.
int route_kind_code(char kind) {
  switch (kind) {
    case 'S': return -3;
    case 'A': return -2;
    default: return 0;
  }
}
