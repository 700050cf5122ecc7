// The works-order cost header and its cost lines.
#include "src/mrp/works_orders/wo_cost_lines.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/core/storage/dbi.h"
#include "platform/core/storage/lock_wait.h"
#include "platform/core/storage/table_handle.h"
#include "platform/core/values/dates.h"
#include "platform/core/values/strings.h"
#include "platform/globals/globals.h"
#include "platform/globals/status.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/access/told_after.h"
#include "src/datafile/directory/file_prefix.h"
#include "src/datafile/directory/table_directory.h"
#include "src/datafile/settings/feature_switches.h"
#include "src/datafile/settings/syskeys.h"
#include "src/datafile/settings/using_da.h"
#include "src/mrp/alternatives/alternative_tables.h"
#include "src/mrp/bmassh_table.h"
#include "src/mrp/works_orders/bill_lines.h"
#include "src/mrp/works_orders/bom_explosion.h"
#include "src/mrp/works_orders/mr_works_order_create.h"
#include "src/mrp/works_orders/wo_create_run.h"

namespace {

// Writes the cost header of a works order and priced rows for the lines of its bill.
// wo_cost_create zeroes the static line counters, stores the header and passes on to
// wo_cost_lines_create, which opens the tables, gathers the settings in a cost_walk and sends one
// or two bills through cost_walk_bill. There a phantom goes to bmexpl, while another line is
// priced from its stock or service row and stored by cost_lines_write. wo_cost_lines_finish later
// moves an order's rows to a single letter. Negative results are storage failures and stop the
// work.
constexpr int kCostLineOrder = 10;

std::string cost_line_key(const char* order_number, int number, char letter) {
  char key[17];
  // Always 15 characters, with the letter at index 14, where wo_cost_lines_finish replaces it:
  // order W123, number 7, letter M gives "W123      0070M".
  std::snprintf(key, sizeof key, "%-10.10s%03d0%c", order_number, number % 1000, letter);
  return key;
}

// The tables and settings of one order's cost lines.
struct cost_walk {
  TableHandle lines, stock, material;
  bool stock_installed = false;
  char cost_type = ' ';
  long due_day = 0;
  // Borrowed from the caller, so the order record must outlive the walk.
  const bmwoh_rec* order = nullptr;
  std::string ref1, ref2;
  char kind = 'N';
};

// The reason for a failed open is dropped; the callers report dbstatus::missing whatever it was,
// and the table argument is left unchanged.
bool cost_open(int file, TableHandle& table) {
  const std::string path = std::string(FilePrefix(file)) + FileName(file);
  int handle = -1;
  if (AOpen(path.c_str(), nullptr, 2, &handle, 0, 0) < 0 || handle < 0) return false;
  table = TableHandle(handle);
  return true;
}

// The unit cost group of a bill line that is not a phantom; all zero for a
// comment or a component without a row.
int cost_line_group(cost_walk& walk, const bmassd_rec& line, const stock_rec* stock, double* group) {
  // Zeroed first, because several paths below leave the group untouched and still succeed.
  for (int i = 0; i < kCostGroup; ++i) group[i] = 0;
  if (stock) {
    line_cost_from_stock(walk.cost_type, *stock, group);
    return 0;
  }
  if (line.component_type[0] == 'S') {
    bmmat_rec material{};
    char code[21];
    // The service row is keyed by the component without its first two characters, padded to 20.
    std::snprintf(code, sizeof code, "%-20.20s", line.component + 2);
    const int found = wo_row_read(walk.material.handle(), code, lockflag::none, &material, sizeof material);
    if (found < 0) return found;
    if (found == 1) line_cost_from_material(material, group);
  }
  return 0;
}

// Writes the lines of one costed bill line. The bill used: "M" when a
// reference is given, "S" without reference 1, "A" without reference 2;
// the second bill: "A" lines of its own numbering.
int cost_lines_write(cost_walk& walk, const bmassd_rec& line, const double* group, int pass) {
  const int handle = walk.lines.handle();
  const char* order = walk.order->order_number;
  // One number serves every letter written for this bill line; the letter alone keeps their keys
  // apart.
  const int number = wo_cost_line_next(pass, order);
  if (number == 0) return 0;  // the order's lines are full
  if (pass == 2) {
    const int status = wo_cost_line_add(handle, 'A', order, line, group, number, 0);
    return status < 0 ? status : 0;
  }
  int status = 0;
  // Without references the line is stored as S and A, with reference 1 alone as M and A, with
  // reference 2 alone as M and S, and with both as M only.
  if (!walk.ref1.empty() || !walk.ref2.empty()) status = wo_cost_line_add(handle, 'M', order, line, group, number, 0);
  if (status >= 0 && walk.ref1.empty()) status = wo_cost_line_add(handle, 'S', order, line, group, number, 0);
  if (status >= 0 && walk.ref2.empty()) status = wo_cost_line_add(handle, 'A', order, line, group, number, 0);
  return status < 0 ? status : 0;
}

// Walks a bill's lines in key order (the first line of each position whose
// sub-position is "0"): a phantom component is exploded in its place with
// its quantity per multiplied through, as deep as "BMLEVELS" (bmexpl),
// every other line costed. Pass 1 is the bill used, pass 2 a second bill.
int cost_walk_bill(cost_walk& walk, const std::string& bill, bool alternative, int pass) {
  TableHandle lines;
  // These are the bill's lines being read; walk.lines is the cost line table being written.
  if (!cost_open(alternative ? bmaltd_file : bmassd_file, lines)) return dbstatus::missing;
  TableHandle headers;
  if (!cost_open(bmassh_file, headers)) return dbstatus::missing;
  char key[121] = {};
  // Copies the full key length, so the bill must come padded, as wo_cost_lines_create does.
  std::memcpy(key, bill.data(), wo_bill_key_length);
  bmassd_rec line;
  std::string last;
  int status = 0;
  for (bool first = true; wo_bill_line_next(lines.handle(), key, first, bill, &line, &status); first = false) {
    const std::string position(line.bundle_key, wo_bill_line_prefix);
    // Only a line that is taken updates last. Of two rows at one position with sub-positions 0 and
    // 1, the first is costed and the second skipped.
    if (position == last || line.alternative[0] != '0') continue;
    last = position;
    stock_rec stock{};
    bool have_stock = false;
    if (line.component_type[0] == 'P' && walk.stock_installed) {
      const int found =
          wo_row_read(walk.stock.handle(), wo_bill_key(line.component).c_str(), lockflag::none, &stock, sizeof stock);
      // A result of 1 is a row and 0 is none; only a negative one stops the walk.
      if (found < 0) return found;
      have_stock = found == 1;
      // Works on the line in place, so it must come before the line is exploded or stored.
      if (have_stock) bom_line_unit_convert(&line, stock);
      // Costed as nothing: the operator is told which component it is, once
      // the works order's transaction has ended.
      if (!have_stock && *Get_bkgflag() == 0)
        tell_after_transaction("stock_not_found", trimmed_right(wo_bill_key(line.component)).c_str(), 0);
    }
    bmassh_rec header{};
    const int found =
        wo_row_read(headers.handle(), wo_bill_key(line.component).c_str(), lockflag::none, &header, sizeof header);
    if (found < 0) return found;
    // Any component type can be a phantom; one without a bill header of its own is costed as an
    // ordinary line.
    if (found == 1 && header.phantom[0] == 'Y') {
      // The total is required by bmexpl but not used here. The phantom itself gets no cost line,
      // since the loop moves on.
      expl_total total{};
      status = bmexpl(wo_bill_key(line.component).c_str(), *walk.order, 0, line.qty_per_bundle, walk.due_day, &total,
                      false, pass == 2 ? bmexpl_mode::second_pass : bmexpl_mode::cost_lines, walk.ref1.c_str(),
                      walk.ref2.c_str(), walk.kind);
      if (status < 0) return status;
      continue;
    }
    double group[kCostGroup];
    status = cost_line_group(walk, line, have_stock ? &stock : nullptr, group);
    if (status >= 0) status = cost_lines_write(walk, line, group, pass);
    if (status < 0) return status;
  }
  // Also carries a failure that wo_bill_line_next reported when it ended the loop; an empty bill
  // gives 0.
  return status;
}

void cost_reference(const char* reference, char* product, int product_width, char* warehouse) {
  const std::string text = reference == nullptr ? "" : reference;
  // Splits a reference into two characters of warehouse and up to 20 of product: "01ABC" gives
  // "01" and "ABC" padded with blanks. An empty reference gives blanks in both, and the warehouse
  // buffer must hold 3 bytes.
  std::snprintf(warehouse, 3, "%-2.2s", text.substr(0, std::min<std::size_t>(2, text.size())).c_str());
  std::snprintf(product, static_cast<std::size_t>(product_width), "%-20.20s",
                text.size() > 2 ? text.substr(2, 20).c_str() : "");
}

// Null, empty and all-blank references count alike as not given.
bool cost_given(const char* reference) {
  if (reference == nullptr) return false;
  for (const char* c = reference; *c; ++c)
    if (*c != ' ') return true;
  return false;
}

std::string cost_trimmed(const char* reference) {
  if (!cost_given(reference)) return "";
  std::string text(reference);
  // Only trailing blanks go; leading ones stay because the first two positions are the warehouse.
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

}  // namespace

namespace {

// A cost group from the stock row: the estimated cost alone for "E", else
// the standard or current costs, whose material cost lies where the table
// keeps it for the caller's use.
void cost_group_from_stock(char cost_type, const stock_rec& stock, int standard_material, int current_material,
                           double* group) {
  // The estimated cost is a single figure, so it fills the first slot and the elements stay zero.
  if (cost_type == 'E') {
    group[0] = wo_double(&stock, 690);
    group[1] = group[2] = group[3] = 0;
    return;
  }
  // Byte offsets into the stock row, in the same slot order as the group. Any type other than S or
  // E, blank included, takes the current costs.
  const int standard[] = {standard_material, 1122, 1130, 1146}, current[] = {current_material, 1258, 1266, 1274};
  const int* at = cost_type == 'S' ? standard : current;
  for (int i = 0; i < kCostGroup; ++i) group[i] = wo_double(&stock, at[i]);
}

}  // namespace

void line_cost_from_stock(char cost_type, const stock_rec& stock, double* group) {
  cost_group_from_stock(cost_type, stock, 1138, 1250, group);
}

void wod_cost_from_stock(char cost_type, const stock_rec& stock, double* group) {
  // Differs from line_cost_from_stock only in the first slot: 674 for 1138 with S, 682 for 1250
  // with current costs. With E both give the same group.
  cost_group_from_stock(cost_type, stock, 674, 682, group);
}

void line_cost_from_material(const bmmat_rec& material, double* group) {
  group[0] = wo_double(&material, 134);
  group[1] = wo_double(&material, 312);
  group[2] = wo_double(&material, 320);
  group[3] = wo_double(&material, 328);
  // Must come last, as it needs all four slots filled: a cost of 10 with elements 2, 3 and 1
  // leaves 4 as material.
  group[0] = cost_material_part(group);
}

int syskey_yes_once(const char* name, int* answer, int* done) {
  // The caller must start the flag at 0; a key changed after the first call is not noticed during
  // the run.
  if (!*done) {
    *answer = SysKeyYes(name, "10") ? -1 : 0;
    *done = 1;
  }
  return *answer;
}

int wo_cost_line_add(int lines_handle, char letter, const char* order_number, const bmassd_rec& bill_line,
                     const double* group, int number, double multiplier) {
  // Columns not set below are stored as zeros.
  bmwocstln_rec row{};
  std::snprintf(row.key, sizeof row.key, "%s", cost_line_key(order_number, number, letter).c_str());
  std::snprintf(row.component, sizeof row.component, "%-22.22s", bill_line.component);
  std::snprintf(row.kind, sizeof row.kind, "%.1s", bill_line.component_type);
  std::snprintf(row.unit, sizeof row.unit, "%-10.10s", bill_line.unit);
  std::snprintf(row.decimals, sizeof row.decimals, "%.1s", bill_line.qty_decimals);
  row.scrap_percentage = bill_line.scrap_percentage;
  // A multiplier of 0 means none: a quantity per of 2 stays 2, while a multiplier of 3 makes it 6.
  row.quantity_per = multiplier > 0 ? bill_line.qty_per_bundle * multiplier : bill_line.qty_per_bundle;
  for (int i = 0; i < kCostGroup; ++i) row.unit_cost[i] = group[i];
  return AWrite(lines_handle, &row, sizeof row, 0);
}

int wo_cost_lines_finish(int lines_handle, char letter, const char* order_number) {
  char key[121] = {};
  // Number 0 with a blank letter sorts ahead of the order's lettered lines, so the first step
  // forward reaches the first of them.
  std::snprintf(key, sizeof key, "%s", cost_line_key(order_number, 0, ' ').c_str());
  bmwocstln_rec row;
  for (;;) {
    // Positioned on the key, the line after it.
    int read = ARead(lines_handle, readmode::exact, key, 1, lockflag::none, &row, sizeof row);
    // The exact read only sets the position, so a missing start key is no failure.
    if (read >= 0 || read == dbstatus::missing)
      read = ARead(lines_handle, readmode::next, key, 1, lockflag::none, &row, sizeof row);
    // Running off the end of the table means every line has been handled.
    if (read < 0) return dbstatus::no_row(read) ? 0 : read;
    // Past the order's own lines (or an order without any): done.
    if (std::strncmp(row.key, cost_line_key(order_number, 0, ' ').c_str(), kCostLineOrder) != 0) return 0;
    const std::string old_key(row.key, 15);
    std::string new_key = old_key;
    new_key[14] = letter;
    // A line that already has the letter is passed over without a lock or a write.
    if (new_key != old_key) {
      // The line is held while it moves; another user's hold is waited on.
      const int held = wo_cost_line_read_locked(lines_handle, old_key, &row);
      // A line that has vanished since it was read is reported as missing.
      if (held <= 0) return held < 0 ? held : dbstatus::missing;
      // Copied from the locked read, so the moved line carries the values as they stand under the
      // lock.
      bmwocstln_rec copy = row;
      std::memcpy(copy.key, new_key.data(), 15);
      int status = AWrite(lines_handle, &copy, sizeof copy, 0);
      if (status >= 0) {
        // AErase is given only the handle, so the old line has to be made the current row again
        // after the write of the new one.
        const int again = wo_cost_line_read_locked(lines_handle, old_key, &row);
        status = again == 1 ? 0 : again < 0 ? again : dbstatus::missing;
      }
      if (status >= 0) status = AErase(lines_handle);
      // Released on success and failure alike, before the status is examined.
      dbi_unlock(lines_handle, 0);
      if (status < 0) return status;
    }
    std::memset(key, 0, sizeof key);
    // The search goes on from the new key, so the line just moved is not met again.
    std::memcpy(key, new_key.data(), 15);
  }
}

int wo_cost_create(char bom_kind, const char* bom_ref2, const char* bom_ref1, char route_kind,
                   const char* route_ref2, const char* route_ref1, const bmwoh_rec& order, const char* bom_used,
                   int alternative, int superseded) {
  // Either switch is enough for the header; the cost lines further down need UsingDA0501.
  if (!UsingDA0501() && !UsingProject("DA0492")) return 0;
  // The counters are static and would otherwise carry on from the previous order.
  wo_cost_line_counter(1) = wo_cost_line_counter(2) = 0;
  TableHandle headers;
  // A cost table that cannot be opened is a file error of the order.
  if (!cost_open(bmwocst_file, headers)) return dbstatus::missing;
  char key[121] = {};
  std::snprintf(key, sizeof key, "%-10.10s", order.order_number);
  bmwocst_rec row{};
  int status;
  LockWait wait("works-order costs " + std::string(key));
  // Repeats only while another user holds the header; when the wait gives up, -8 falls through and
  // is returned as the failure.
  while ((status = ARead(headers.handle(), readmode::exact, key, 1, lockflag::lock, &row, sizeof row)) == -8 &&
         wait.again()) {
  }
  if (status < 0 && !dbstatus::no_row(status)) return status;
  const bool found = status >= 0;
  // A new header starts from zeros, while one that was found keeps the columns not set below.
  if (!found) row = bmwocst_rec{};

  const bool bom_second = bom_kind == 'A' || bom_kind == 'M';
  row.bom_kind = bom_kind == ' ' || bom_kind == '\0' ? 'N' : bom_kind;
  cost_reference(cost_given(bom_ref1) ? bom_ref1 : "", row.bom_ref1_product, sizeof row.bom_ref1_product,
                 row.bom_ref1_warehouse);
  // For other kinds the second reference is written as blanks, which also clears what an existing
  // header held.
  cost_reference(bom_second && cost_given(bom_ref2) ? bom_ref2 : "", row.bom_ref2_product,
                 sizeof row.bom_ref2_product, row.bom_ref2_warehouse);
  const bool route_second = route_kind == 'A' || route_kind == 'M';
  row.route_kind = route_kind == ' ' || route_kind == '\0' ? 'N' : route_kind;
  cost_reference(cost_given(route_ref1) ? route_ref1 : "", row.route_ref1_product, sizeof row.route_ref1_product,
                 row.route_ref1_warehouse);
  cost_reference(route_second && cost_given(route_ref2) ? route_ref2 : "", row.route_ref2_product,
                 sizeof row.route_ref2_product, row.route_ref2_warehouse);
  // An existing header keeps its order number, warehouse and product; only the kinds and
  // references are renewed.
  if (found) {
    status = ARewrite(headers.handle(), &row, sizeof row, 0);
    dbi_unlock(headers.handle(), 0);
  } else {
    std::snprintf(row.order_number, sizeof row.order_number, "%-10.10s", order.order_number);
    std::snprintf(row.warehouse, sizeof row.warehouse, "%.2s", order.warehouse);
    std::snprintf(row.product, sizeof row.product, "%-20.20s", order.product);
    status = AWrite(headers.handle(), &row, sizeof row, 0);
  }
  if (status < 0) return status;
  if (!UsingDA0501()) return 0;

  // Kind L passes its second reference on for the second walk, although the header above stores it
  // as blank. The kind goes in its stored form, N instead of blank.
  return wo_cost_lines_create(order, bom_used, bom_ref1, bom_second || bom_kind == 'L' ? bom_ref2 : "", alternative,
                              superseded, row.bom_kind);
}

int& wo_cost_line_counter(int pass) {
  // Pass 2 has a counter of its own and any other value shares the first. Returning a reference
  // lets callers reset it.
  static int counters[2] = {0, 0};
  return counters[pass == 2 ? 1 : 0];
}

int wo_cost_lines_create(const bmwoh_rec& order, const char* bom_used, const char* bom_ref1, const char* bom_ref2,
                         int alternative, int /*superseded*/, char kind) {
  cost_walk walk;
  if (!cost_open(bmwocstln_file, walk.lines) || !cost_open(bmmat_file, walk.material)) return dbstatus::missing;
  // Without stock control the stock table is never opened, and the walk then skips its stock
  // lookups.
  walk.stock_installed = SysKeyValue("ST_INSTAL", "10") == std::string("YES");
  if (walk.stock_installed && !cost_open(stock_file, walk.stock)) return dbstatus::missing;
  const std::string cost_type = SysKeyValue("STCOSTTYPE", "10");
  // An unset cost type becomes a blank, which selects the current costs.
  walk.cost_type = cost_type.empty() ? ' ' : cost_type[0];
  // The length of 8 bounds the date, so the field needs no terminator.
  walk.due_day = datchk(std::string(order.date_required, 8).c_str());
  walk.order = &order;
  walk.ref1 = cost_trimmed(bom_ref1);
  walk.ref2 = cost_trimmed(bom_ref2);
  walk.kind = kind;
  char bill[wo_bill_key_length + 1];
  std::snprintf(bill, sizeof bill, "%-22.22s", bom_used);
  // The first pass reads the ordinary bill tables even when the alternative flag is set; the flag
  // applies to the second bill alone.
  const int status = cost_walk_bill(walk, bill, false, 1);
  // Only kind L with a second reference goes on to a second bill, and only after the first
  // succeeded.
  if (status < 0 || kind != 'L' || walk.ref2.empty()) return status;
  std::snprintf(bill, sizeof bill, "%-22.22s", walk.ref2.c_str());
  return cost_walk_bill(walk, bill, alternative != 0, 2);
}
