// Despatch by load: the look-up of transport-plan lines by batch and route,
// the check of a typed batch and route, and which lines the look-up offers.
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/core/output/messages.h"
#include "platform/globals/keys.h"
#include "platform/screen/browse.h"
#include "src/cyclor/rows/order_header.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/access/row_access.h"
#include "src/despatch/bulk/load_selection.h"

namespace {

// Answers which transport-plan lines carry a given batch and route, for a browse and for checking
// typed values. Both paths build the same 16 characters, batch and route each blank-padded to 8,
// and search key 2 with them. The browse filters its rows through load_line_despatchable, which
// looks at the batch's planning row and the order's header. The check does no such filtering, so a
// typed load can pass although the browse would not offer its lines. Files are opened on first use
// by table_handle and share one instance number.
constexpr int load_lookup_plan_instance = 1;  // read only
constexpr int load_key = 2;       // batch and route
constexpr int load_key_length = 20;
// Batch, route and drop lie side by side in batch_load_drop; these offsets must agree with the
// 8-character padding used to build the keys.
constexpr int batch_offset = offsetof(optrnsd_rec, batch_load_drop);
constexpr int route_offset = batch_offset + 8;
constexpr int drop_offset = route_offset + 8;
constexpr int line_offset = 10;  // the line-number part of key 1

// Must come before a FileRead on the same instance, which is why load_line_despatchable calls it
// and ignores the result.
int table_handle(int file) {
  if (FileHandle(file, load_lookup_plan_instance) < 0) FileOpen(file, load_lookup_plan_instance, 0);
  return FileHandle(file, load_lookup_plan_instance);
}

// Adapter for BrSelrec: the browse hands over raw row bytes, read here as a transport-plan line.
int load_lookup_offered(char* row) { return load_line_despatchable(*reinterpret_cast<const optrnsd_rec*>(row)); }

// Whether a transport-plan line's key 2 begins with the first `length`
// characters of the wanted batch and route.
bool first_line_from(const char* wanted, int length) {
  const int handle = table_handle(optrnsd_file);
  char key[121];
  std::snprintf(key, sizeof key, "%.*s", length, wanted);
  optrnsd_rec line{};
  // The wanted text may be only the front of a key, so when the direct read fails the next line in
  // key order is taken. That line can belong to another load, hence the comparison below.
  const bool found = HandleFileRead(optrnsd_file, handle, "D", load_key, key, 0, &line, 0) ||
                     HandleFileRead(optrnsd_file, handle, "N", load_key, key, 0, &line, 0);
  return found && std::memcmp(line.batch_load_drop, wanted, static_cast<std::size_t>(length)) == 0;
}

}  // namespace

int load_line_despatchable(const optrnsd_rec& line) {
  table_handle(tpexpb_file);
  char key[121];
  std::snprintf(key, sizeof key, "%-*.*s", 8, 8, line.batch_load_drop);
  tpexpb_rec batch{};
  if (!FileRead(tpexpb_file, load_lookup_plan_instance, "D", 1, key, 0, &batch, 0) ||
      batch.status[0] != planning_status::planned)
    return 0;
  table_handle(ophead_file);
  // The line's own key begins with the 10-character order number, which is the key of the order
  // header.
  std::snprintf(key, sizeof key, "%-10.10s", line.key);
  ophead_rec header{};
  if (!FileRead(ophead_file, load_lookup_plan_instance, "D", 1, key, 0, &header, 0)) return 0;
  return header.status[0] == '6' ? 1 : 0;
}

int batch_route_browse(load_selection& selection, optrnsd_rec* row) {
  const int handle = table_handle(optrnsd_file);
  std::memset(row, 0, sizeof *row);
  char* bytes = reinterpret_cast<char*>(row);
  char start[121];
  std::snprintf(start, sizeof start, "%-8.8s%-8.8s", selection.batch, selection.route);
  // The row buffer also backs the browse columns set up below, so it has to be the one passed to
  // browse.
  std::memcpy(row->batch_load_drop, start, 16);
  const std::string batch = fmsg("batch_no", 0), route = fmsg("route_name", 0), drop = fmsg("drop_no", 0),
                    order = fmsg("order_no", 0), line = fmsg("line_no", 0);
  BrFormat(1, batch.c_str(), 'S', 8, 0, bytes + batch_offset, 0);
  BrFormat(2, route.c_str(), 'S', 8, 0, bytes + route_offset, 0);
  BrFormat(3, drop.c_str(), 'S', 3, 0, bytes + drop_offset, 0);
  BrFormat(4, order.c_str(), 'S', 10, 0, bytes, 0);
  BrFormat(5, line.c_str(), 'S', 4, 0, bytes + line_offset, 0);
  BrSelrec(load_lookup_offered, 0);
  if (browse(5, handle, start, load_key_length, load_key, bytes, sizeof *row) != fkey::accept) return 0;
  // Batch and route have no terminator between them, so the precision keeps the route out of the
  // batch. Without F9 the selection stays unchanged.
  std::snprintf(selection.batch, sizeof selection.batch, "%.8s", row->batch_load_drop);
  std::snprintf(selection.route, sizeof selection.route, "%.8s", row->batch_load_drop + 8);
  return -1;
}

int batch_route_check(const char* batch, const char* route, int* field) {
  char wanted[17];
  std::snprintf(wanted, sizeof wanted, "%-8.8s%-8.8s", batch, route);
  if (first_line_from(wanted, 16)) return -1;
  *field = first_line_from(wanted, 8) ? 2 : 1;
  return 0;
}
