// Route lines into works-order operations.
#include "src/mrp/works_orders/route_load.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/core/run/appstate.h"
#include "platform/core/storage/dbi.h"
#include "platform/core/values/numbers.h"
#include "platform/globals/status.h"
#include "platform/core/output/messages.h"
#include "platform/core/values/strings.h"
#include "platform/globals/globals.h"
#include "platform/globals/keys.h"
#include "platform/screen/keyboard.h"
#include "platform/screen/forms.h"
#include "platform/screen/popups.h"
#include "platform/screen/screen.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/directory/file_prefix.h"
#include "src/datafile/directory/table_directory.h"
#include "src/datafile/extensions/extension.h"
#include "src/datafile/settings/feature_switches.h"
#include "src/datafile/settings/module_switches.h"
#include "src/datafile/settings/syskeys.h"
#include "src/datafile/settings/using_da.h"
#include "src/mrp/alternatives/alternative_search.h"
#include "src/mrp/alternatives/alternative_tables.h"
#include "src/mrp/costing/operation_resource_codes.h"
#include "src/mrp/scheduling_files/ws_file_set.h"
#include "src/mrp/scheduling_files/ws_route_details.h"
#include "src/mrp/subcontract/outwork_details.h"
#include "src/mrp/works_orders/route_sub_details.h"
#include "src/mrp/works_orders/route_tables.h"
#include "src/mrp/works_orders/wo_create_run.h"

namespace {

constexpr int kRouteKey = 22;

// Header fields the route sets.
namespace route_header_at {
constexpr int spec_number = 444, spec_revision = 460, batch_size = 704, operations = 812, batch_mode = 816,
              cleared = 410, last_operation = 416, decimals = 422;
}  // namespace route_header_at

// The handle of the table read-only, or the status of the failed open
// (missing when the table is not there).
int route_open(int file) {
  const std::string path = std::string(FilePrefix(file)) + FileName(file);
  int handle = -1;
  const int status = AOpen(path.c_str(), nullptr, 0, &handle, 0, 0);
  if (status < 0) return status;
  return handle < 0 ? dbstatus::error : handle;
}

// The description of a resource (31 characters at the table's offset); blank
// for another kind, a code not on file or a resource table not kept. 0, or
// the failure of a resource table that is there but cannot be read. The
// tables are the load's, held for it.
int route_resource_description(ws_resource_tables& tables, char kind, const char* code, bool first,
                               std::string* description) {
  int file = 0, at = 0, size = 0;
  if (first && kind == 'M') file = wsmc_file, at = 24, size = sizeof(wsmc_rec);
  if (first && kind == 'W') file = wswc_file, at = 12, size = sizeof(wswc_rec);
  if (!first && kind == 'O') file = wsem_file, at = 36, size = sizeof(wsem_rec);
  if (!first && kind == 'S') file = wssk_file, at = 14, size = sizeof(wssk_rec);
  description->assign(31, ' ');
  if (file == 0) return 0;
  const int handle = tables.handle(file);
  if (handle == dbstatus::missing) return 0;
  if (handle < 0) return handle;
  char row[400] = {};
  char key[121];
  std::snprintf(key, sizeof key, "%-10.10s", code);
  const int status = ARead(handle, readmode::exact, key, 1, lockflag::none, row, size);
  if (status < 0) return dbstatus::no_row(status) ? 0 : status;
  description->assign(row + at, strnlen(row + at, 31));
  description->resize(31, ' ');
  return 0;
}

// Text of a resource code (11 characters) and its kind.
struct route_resource {
  int code_at, kind_at;
};
constexpr route_resource kRouteResources[3] = {{144, 156}, {158, 170}, {172, 184}};
constexpr int kOperationResourceAt[3] = {142, 188, 238};

// The operation row of a route line: 0, or the failure of a resource table.
int route_operation_fill(ws_resource_tables& resources, const wsroutd_rec& line, const bmwoh_rec& header,
                         int sequence, double quantity, wswop_rec& operation) {
  std::memset(&operation, 0, sizeof operation);
  char key[16];
  std::snprintf(key, sizeof key, "%-10.10s%03d%1.1s", header.order_number,
                std::atoi(std::string(line.operation, 3).c_str()) % 1000, line.suffix);
  std::memcpy(&operation, key, 14);
  wo_copy(&operation, 16, &line, 30, 3);
  wo_copy(&operation, 20, &line, 34, 1);
  wo_copy(&operation, 22, &line, 214, 11);
  wo_copy(&operation, 34, &line, 36, 31);
  wo_copy(&operation, 66, &line, 68, 51);
  wo_copy(&operation, 118, &line, 120, 4);
  wo_copy(&operation, 122, &line, 124, 8);
  wo_copy(&operation, 130, &line, 132, 12);  // the three integers at 132, 136, 140
  for (int r = 0; r < 3; ++r) {
    const int at = kOperationResourceAt[r];
    const char kind = *wo_at(&line, kRouteResources[r].kind_at);
    wo_copy(&operation, at, &line, kRouteResources[r].code_at, 11);
    *wo_at(&operation, at + 12) = kind;
    std::string description;
    const int status =
        route_resource_description(resources, kind, wo_at(&line, kRouteResources[r].code_at), r == 0, &description);
    if (status < 0) return status;
    std::memcpy(wo_at(&operation, at + 14), description.data(), r == 2 ? 30 : 31);
  }
  wo_copy(&operation, 234, &line, 206, 4);
  wo_copy(&operation, 284, &line, 210, 4);
  wo_copy(&operation, 288, &line, 186, 8);
  wo_copy(&operation, 296, &line, 194, 8);
  wo_copy(&operation, 304, &line, 226, 1);
  wo_set_int(&operation, 306, sequence);
  for (int at : {310, 324, 338, 352}) {
    std::memset(wo_at(&operation, at), ' ', 8);
    wo_set_int(&operation, at + 10, -1);
  }
  wo_set_double(&operation, 366, quantity);
  std::memset(wo_at(&operation, 374), ' ', 11 * 3);
  if (*wo_at(&line, 156) == 'M') wo_copy(&operation, 374, &line, 144, 10);
  if (*wo_at(&line, 170) == 'O') wo_copy(&operation, 386, &line, 158, 10);
  if (*wo_at(&line, 184) == 'O') wo_copy(&operation, 398, &line, 172, 10);
  *wo_at(&operation, 422) = 'N';
  wo_copy(&operation, 448, &line, 228, 8);
  wo_copy(&operation, 520, &line, 236, 4);
  for (int k = 0; k < 5; ++k) *wo_at(&operation, 524 + 2 * k) = *wo_at(&line, 240 + 2 * k);
  std::memset(wo_at(&operation, 534), ' ', 84);
  return 0;
}

// With a day to look on: the route superseding the item's on that day is
// taken into the route key, without asking when the supersession mode is
// below 0, else as "WSSUPERLD" says ("ALWAYS" take, "PROMPT" ask, anything
// else do not look). True when it was taken.
bool route_take_superseding(char* route_key, int day, int supersession_mode) {
  int mode = 2;
  if (supersession_mode >= 0) {
    const std::string setting = SysKeyValue("WSSUPERLD", "10");
    mode = setting == "ALWAYS" ? 2 : setting == "PROMPT" ? 1 : 0;
  }
  if (mode == 0) return false;
  wsrouth_rec found{};
  route_alt_xref_rec xref{};
  if (route_superseding_find(route_key, &found, &xref, day) != 1) return false;
  char superseding[kRouteKey + 1];
  alternative_key_text(superseding, xref.alternative_key);
  if (mode == 1) {
    allowkey(fkey::abandon, fkey::accept, 0);
    const int key = poplist(fmsg("route_superseeded", trimmed_right(route_key).c_str(),
                                 trimmed_right(superseding).c_str(), 0),
                            fmsg("list_19_super", 0), 0);
    allowkey(0);
    if (key != fkey::accept) return false;
  }
  std::snprintf(route_key, kRouteKey + 1, "%s", superseding);
  return true;
}

// Asks whether the route's batch size replaces the order's: the two sizes
// to the order's quantity decimals. True on F9.
bool route_batch_taken(const bmwoh_rec& header, double batch, const wsrouth_rec& route) {
  const char digit = *wo_at(&header, route_header_at::decimals);
  const int decimals = digit >= '0' && digit <= '9' ? digit - '0' : 0;
  char old_size[32], new_size[32];
  std::snprintf(old_size, sizeof old_size, "%.*f", decimals, batch);
  std::snprintf(new_size, sizeof new_size, "%.*f", decimals, route.batch_size);
  allowkey(fkey::abandon, fkey::accept, 0);
  const int key = poplist(fmsg("update_batch", 0), fmsg("old_new_size", old_size, new_size, 0), fmsg("list_19", 0), 0);
  allowkey(0);
  return key == fkey::accept;
}

// A batch mode letter as the operator reads it: its text "mode_<letter>"
// (20 characters at most), else the letter itself.
std::string route_batch_mode_text(char mode) {
  const char name[] = {'m', 'o', 'd', 'e', '_', mode, '\0'};
  return message_exists(name) ? std::string(fmsg(name, 0)).substr(0, 20) : std::string(1, mode);
}

// Asks whether the route's batch mode replaces the order's. True on F9.
bool route_batch_mode_taken(char order_mode, char route_mode) {
  allowkey(fkey::abandon, fkey::accept, 0);
  const int key = poplist(fmsg("update_batch_mode", 0),
                          fmsg("old_new_mode", route_batch_mode_text(order_mode).c_str(),
                               route_batch_mode_text(route_mode).c_str(), 0),
                          fmsg("list_19", 0), 0);
  allowkey(0);
  return key == fkey::accept;
}

// The route detail routines read the alternative route's tables while one
// lives (the combined layout has one table for both); left off at every
// return.
class route_detail_tables {
 public:
  explicit route_detail_tables(bool alternative) {
    if (alternative && !ws_combined_files())
      wsrout_use_alternative();
    else
      wsrout_use_standard();
  }
  ~route_detail_tables() { wsrout_use_standard(); }
  route_detail_tables(const route_detail_tables&) = delete;
  route_detail_tables& operator=(const route_detail_tables&) = delete;
};

// The operation's analysis from the route line's, completed from its three
// resources (each side taken as unchanged, so only blanks are filled).
void route_operation_analysis(const wsroutd_rec& line, const ws_operation_codes& line_codes,
                              ws_operation_codes& codes) {
  ws_operation_codes from = line_codes;
  ws_op_expense_codes_copy(from.codes, from.machine_resource, from.setup_resource, from.run_resource, codes.codes,
                           codes.machine_resource, codes.setup_resource, codes.run_resource);
  char resources[3][ws_op_resource_width] = {};
  char kinds[3];
  for (int r = 0; r < 3; ++r) {
    std::memcpy(resources[r], wo_at(&line, kRouteResources[r].code_at), 11);
    kinds[r] = *wo_at(&line, kRouteResources[r].kind_at);
  }
  ws_op_expense_codes(kinds[0], resources[0], kinds[0], resources[0], kinds[1], resources[1], kinds[1], resources[1],
                      kinds[2], resources[2], kinds[2], resources[2], codes.codes, codes.machine_resource,
                      codes.setup_resource, codes.run_resource);
}

// The next route line with its project analysis (the alternative route
// tables carry none).
int route_next_line(int file, int handle, char* key, wsroutd_rec& line, ws_operation_codes& codes) {
  std::memset(&codes, 0, sizeof codes);
  if (!FileExtensionsDefined(file)) return ARead(handle, readmode::next, key, 1, lockflag::none, &line, sizeof line);
  FXSelect(file, -1);
  if (!readx(file, handle, "N", 1, key, lockflag::none, &line, &codes, 0, sizeof line, sizeof codes))
    return *Geterrcode() < 0 ? *Geterrcode() : dbstatus::error;
  return 0;
}

}  // namespace

int route_load(char* route_key, bmwoh_rec* header, const bmwoh_xstruct* extension, int route_choice,
               int supersession_mode, int operations_handle) {
  // The load's pop-ups speak its own texts; the caller's come back on every return.
  const ScopedApp app("wr", "route_load");
  const bool alternatives = UsingProject("DA0492") != 0;
  bool superseded = false;
  if (alternatives && route_choice > 0) superseded = route_take_superseding(route_key, route_choice, supersession_mode);
  const bool alternative_tables = alternatives && (superseded || route_choice == -2 || route_choice == -3);
  char wanted[kRouteKey + 1];
  std::snprintf(wanted, sizeof wanted, "%-22.22s", route_key);
  char key[121];
  std::snprintf(key, sizeof key, "%s", wanted);
  wsrouth_rec route{};
  {
    const TableHandle headers(route_open(alternative_tables ? wsaltrh_file : wsrouth_file));
    if (headers.handle() == dbstatus::missing) return kRouteMissing;  // no routes kept
    if (headers.handle() < 0) return headers.handle();
    const int status = ARead(headers.handle(), readmode::exact, key, 1, lockflag::none, &route, sizeof route);
    if (status < 0) return dbstatus::no_row(status) ? kRouteMissing : status;
  }
  wo_copy(header, route_header_at::spec_number, &route, 216, 15);
  wo_copy(header, route_header_at::spec_revision, &route, 196, 4);
  // A zero batch size takes the route's, and a blank batch mode; a differing
  // one is the operator's choice (F9 the route's), and stands in a
  // background run.
  const double batch = wo_double(header, route_header_at::batch_size);
  if (batch == 0 || batch == route.batch_size || (*Get_bkgflag() == 0 && route_batch_taken(*header, batch, route)))
    wo_set_double(header, route_header_at::batch_size, route.batch_size);
  char* mode = wo_at(header, route_header_at::batch_mode);
  if (*mode == ' ' || *mode == '\0' || *mode == route.batch_mode[0] ||
      (*Get_bkgflag() == 0 && route_batch_mode_taken(*mode, route.batch_mode[0])))
    *mode = route.batch_mode[0];

  const int line_file = alternative_tables ? wsaltrd_file : wsroutd_file;
  const TableHandle lines(route_open(line_file));
  if (lines.handle() < 0) return lines.handle();
  // The progress goes to the run's own form, when it shows one.
  const bool shown = *Get_bkgflag() == 0;
  if (shown) putfield("tickover", "text", fmsg("loading_ops", 0), 0);
  const route_detail_tables details(alternative_tables);
  const bool analysis = WSProjectPosting() && extension != nullptr && !blank(extension->project, sizeof extension->project);
  const char digit = *wo_at(header, route_header_at::decimals);
  const int decimals = digit >= '0' && digit <= '9' ? digit - '0' : 0;
  double scrap = 0, remembered = header->quantity_required;
  int loaded = 0;
  char last_operation[4] = {' ', '\0', '\0', '\0'};
  ws_resource_tables resources;
  wsroutd_rec line{};
  ws_operation_codes line_codes{};
  // Positioned on the route key: its first line is the next one.
  int status = ARead(lines.handle(), readmode::exact, key, 1, lockflag::none, &line, sizeof line);
  if (status < 0 && !dbstatus::no_row(status)) return status;
  for (status = route_next_line(line_file, lines.handle(), key, line, line_codes);
       status >= 0 && std::memcmp(line.route_key, wanted, kRouteKey) == 0;
       status = route_next_line(line_file, lines.handle(), key, line, line_codes)) {
    double quantity = remembered;
    if (line.suffix[0] == ' ' || line.suffix[0] == '\0') {
      quantity = header->quantity_required - scrap;
      scrap += vemoround(quantity * wo_double(&line, 194) / 100, decimals, 0);
      remembered = quantity;
    }
    if (shown) {
      const std::string shown_operation = std::string(line.operation, 3) + line.suffix[0];
      putfield("tickover", "operation", shown_operation.c_str(), 0);
      scrflush(1);
    }
    wswop_rec operation;
    const int filled = route_operation_fill(resources, line, *header, loaded, quantity, operation);
    if (filled < 0) return filled;
    ws_operation_codes codes{};
    if (analysis) route_operation_analysis(line, line_codes, codes);
    const int copied = copy_sub_details(line, header->order_number, loaded);
    if (copied < 0) return copied;
    // An outwork operation takes its route's subcontract details.
    if (UsingDA0553() && *wo_at(&line, 34) == 'Y' &&
        !wo_outwork_write(line.route_key, reinterpret_cast<const char*>(&operation), *header))
      return *Geterrcode() < 0 ? *Geterrcode() : dbstatus::error;
    FXSelect(wswop_file, -1);
    if (!writex(wswop_file, operations_handle, &operation, &codes, 0, sizeof operation, sizeof codes))
      return *Geterrcode() < 0 ? *Geterrcode() : dbstatus::error;
    ++loaded;
    std::snprintf(last_operation, sizeof last_operation, "%.3s", line.operation);
  }
  if (status < 0 && !dbstatus::no_row(status)) return status;
  if (shown) putfield("tickover", "text", "", "operation", "", 0);
  wo_set_int(header, route_header_at::operations, loaded);
  std::memset(wo_at(header, route_header_at::cleared), ' ', 4);
  char* last = wo_at(header, route_header_at::last_operation);
  std::memset(last, '\0', 5);
  if (loaded == 0)
    last[0] = ' ';
  else
    std::snprintf(last, 5, "%.3s ", last_operation);
  return superseded ? 1 : 0;
}
