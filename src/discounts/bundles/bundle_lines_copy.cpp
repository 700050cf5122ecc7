// Copying or moving the component lines of a bundle to another order.
#include "src/discounts/bundles/bundle_lines_copy.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/core/storage/dbi.h"
#include "platform/core/values/numbers.h"
#include "platform/globals/globals.h"
#include "platform/globals/status.h"
#include "src/common/lines/order_line_values.h"
#include "src/datafile/access/document_failure.h"
#include "src/cyclor/oi/stock/oi_stock_locking.h"
#include "src/cyclor/oi/order_context.h"
#include "src/cyclor/rows/order_header.h"
#include "src/cyclor/rows/order_line.h"
#include "src/cyclor/rows/order_line_history.h"
#include "src/datafile/settings/combined_switches.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/extensions/extension.h"
#include "src/datafile/settings/syskeys.h"
#include "src/datafile/settings/using_da.h"
#include "src/discounts/bundles/bundle_lines.h"
#include "src/discounts/bundles/bundle_short_fall.h"
#include "src/orderlines/line_checks/line_ectrade_record.h"
#include "src/orderlines/original_orders/original_order_links.h"
#include "src/orderlines/stock/period_demand.h"
#include "src/orderlines/stock/stock_error.h"
#include "src/pricing/units/factor_conversion.h"
#include "src/stock/rows/stock_key.h"
#include "src/stock/rows/stock_table.h"
#include "src/tax/legal_paper/legal_paper.h"

namespace {

// Carries a bundle's component lines from one order to another. The lines after the bundle line
// are gathered first, then bundle_short_fall allocates them as one list, and only then is each
// line given its new key, its allocation and status, and written. Stock, demand, statistics,
// history and link rows are updated along the way. Failed writes go through row_changed, while
// failed reads of lines or stock end the run. The line handle is shared with the caller and is put
// back on the bundle line at the end.
constexpr int history_instance = 2;

// Quantities closer than 0.000001 count as equal, so the tiny residue of floating-point conversion
// does not turn a covered line into a back order.
bool bundle_lines_copy_differs(double a, double b) { return a - b >= 0.000001 || b - a >= 0.000001; }

// A digit gives its own value, "3" giving 3; any other character, such as a blank, falls back to
// the STQTYDEC setting.
int decimals_of(const char* digit) {
  return digit[0] >= '0' && digit[0] <= '9' ? digit[0] - '0' : SysKeyInt("STQTYDEC", "10");
}

char operator_of(const opdet_rec& line) { return line.conv_operator[0] ? line.conv_operator[0] : '*'; }

// A component line with its extension rows.
struct component_line {
  opdet_rec line{};
  opdet_xstruct extension{};
};

// The component lines that follow the bundle line, with their extensions.
std::vector<component_line> component_lines(const opdet_rec& bundle_line, int handle) {
  std::vector<component_line> lines;
  // Five characters and the terminator: type "B" and number 12 give "B  12". Only the five are
  // compared below.
  char marker[6];
  bundle_marker(marker, bundle_line.line_type[0], opdet_lineno(bundle_line));
  const std::string order_no(bundle_line.order_no, sizeof bundle_line.order_no);
  // Components are numbered without gaps after the bundle line, so the first missing number or the
  // first line with another marker ends the list.
  for (int number = opdet_lineno(bundle_line) + 1;; ++number) {
    component_line read;
    char key[121] = {};
    std::snprintf(key, sizeof key, "%s", opdet_key(order_no, number).c_str());
    FXSelect(opdet_file, -1);
    if (!readx(opdet_file, handle, "D", 1, key, 0, &read.line, &read.extension, 0, 0, sizeof read.extension)) {
      // A missing row is the normal end. Any other failure must stop here, or a partly read bundle
      // would be copied as if complete.
      if (*Geterrcode() != dbstatus::missing) stock_error_exit(*Geterrcode());
      break;
    }
    if (std::memcmp(read.line.bundle_link, marker, 5) != 0) break;
    lines.push_back(read);
  }
  return lines;
}

// The allocation entry of a component: the bundle's bundles times its
// quantity per bundle.
bundle_node allocation_entry(const opdet_rec& line, double bundles) {
  bundle_node node;
  node.component = stock_key(line.warehouse, line.product);
  node.type = line.line_type[0];
  node.unit = std::string(line.unit, strnlen(line.unit, sizeof line.unit));
  node.conv_operator = operator_of(line);
  node.factor = line.conv_factor == 0 ? 1 : line.conv_factor;
  // With 5 bundles and 20 ordered this gives 4 per bundle and 20 required. Zero bundles give 0 for
  // both instead of a division by zero.
  node.qty_per_bundle = line.line_type[0] == 'C' || bundles == 0 ? 0 : line.unit_qty_ordered / bundles;
  node.required = bundles * node.qty_per_bundle;
  return node;
}

// The source line erased, with its extension rows and legal-paper row.
void erase_source(const opdet_rec& line, int handle) {
  char key[121];
  // The line's key is 14 characters: the order number in 10, then the line number.
  std::snprintf(key, sizeof key, "%.14s", line.order_no);
  // The row is locked before it is deleted. One that is already gone is accepted, and its
  // legal-paper row is still deleted below.
  const int held = ARead(handle, readmode::exact, key, 1, lockflag::lock, nullptr, 0);
  if (held >= 0) {
    FXSelect(opdet_file, -1);
    row_changed(file_status(deletex(opdet_file, handle, key, 1)), "moved component line");
  } else if (!dbstatus::no_row(held)) {
    row_changed(held, "moved component line");
  }
  lp_delete(1, key, lp_record::order_line);
}

// A back-ordered product line raises its stock row's back orders; the
// ordered quantity goes to the demand of the period.
void stock_for_line(const opdet_rec& line, int stock_handle, const bundle_copy_target& target) {
  stock_rec stock{};
  bundle_component_stock_read(stock_handle, stock_key(line.warehouse, line.product).c_str(), &stock);
  if (line.order_line_status[0] == 'B') {
    // Only the uncovered part is added: 10 ordered with 6 allocated raises the back orders by 4.
    stock.back_order_qty = vemoround(stock.back_order_qty + line.qty_ordered - line.qty_allocated,
                                     decimals_of(line.qty_dec), 0);
    row_changed(ARewrite(stock_handle, &stock, sizeof stock, 0), "stock row of a component");
  }
  update_period_demand(line.order_no, stock_handle, &stock, target.demand_period, target.demand_ask,
                       target.demand_update, line.qty_ordered, decimals_of(line.qty_dec),
                       target.demand_mode, target.header->date_required, 0, target.period_dates, 0);
  // The lock from the read is held over the rewrite and the demand update, and is given back here
  // for lines that are not back orders too.
  dbi_unlock(stock_handle, 0);
}

}  // namespace

void line_history_copy(const opdet_rec& line, const std::string& target_order, bool move) {
  char key[121];
  std::snprintf(key, sizeof key, "%.14s", line.order_no);
  opdeth_rec row{};
  if (!FileRead(opdeth_file, history_instance, "D", 1, key, move ? 1 : 0, &row, 0)) {
    if (!dbstatus::no_row(*Geterrcode())) row_changed(*Geterrcode(), "history row of a component");
    return;
  }
  // The old row must be gone before the new one is written; if the delete fails, nothing is
  // written under the target order.
  if (move && !row_changed(file_status(FileDelete(opdeth_file, history_instance)), "history row of a component"))
    return;
  opdeth_rec copy = row;
  char order_no[11];
  // The number is padded with blanks to 10 characters, so the line number behind it in both keys
  // stays untouched.
  std::snprintf(order_no, sizeof order_no, "%-10.10s", target_order.c_str());
  std::memcpy(copy.line_key, order_no, 10);
  std::memcpy(copy.display_key, order_no, 10);
  row_changed(file_status(FileWrite(opdeth_file, history_instance, &copy, 0)), "history row of a component");
}

void bundle_component_stock_read(int stock_handle, const char* component_key, void* stock_row) {
  // The caller's buffer must be a whole stock_rec, since the untyped pointer is cast without a
  // check.
  if (!oi_lock_stock(stock_handle, static_cast<stock_rec*>(stock_row), component_key, 0)) stock_error_exit(-2);
}

int bundle_lines_copy(const opdet_rec& bundle_line, int line_handle, int stock_handle,
                      const bundle_copy_target& target) {
  // All lines are read before the loop below erases or writes any, so the changes cannot disturb
  // the search for the next component.
  std::vector<component_line> lines = component_lines(bundle_line, line_handle);
  bundle_list list;
  for (const component_line& read : lines)
    if (read.line.line_type[0] != 'C') list.push_back(allocation_entry(read.line, bundle_line.unit_qty_ordered));
  // A working copy, because the short fall sets the bundle's allocated quantities and the caller's
  // line is const.
  opdet_rec bundle = bundle_line;
  bundle_short_fall(target.move ? order_mode::quotation : order_mode::standard_order, SysKeyYes("OPBACKORD", "00"),
                    list, bundle, 0, false, 0);
  if (target.bundle_copy) {
    target.bundle_copy->unit_qty_allocated = bundle.unit_qty_allocated;
    target.bundle_copy->qty_allocated = bundle.qty_allocated;
  }
  const std::string target_order(target.header->order_no, strnlen(target.header->order_no, 10));
  const bool history = UsingDA0514() || UsingDA0619();
  int back_orders = 0;
  // Comment lines have no list entry, so this index advances only on the other lines and keeps
  // both sequences in step.
  std::size_t entry = 0;
  for (component_line& read : lines) {
    opdet_rec& line = read.line;
    // Kept before the key changes, because the statistics row is still found under the source
    // line's key.
    const std::string source_key(line.order_no, strnlen(line.order_no, 14));
    if (history) line_history_copy(line, target_order, target.move);
    if (target.move) erase_source(line, line_handle);
    // The history copy and the erase above use the old key in this same row, so they must come
    // before this.
    opdet_set_key(line, target_order, opdet_lineno(line));
    if (line.line_type[0] != 'C') {
      const bundle_node& node = list[entry++];
      const char op[2] = {operator_of(line), '\0'};
      line.unit_qty_allocated = node.allocated;
      // With factor 12 and "*", 3 allocated units become 36 in the stock unit. The entry's factor
      // is used because it replaces a stored 0 by 1.
      line.qty_allocated = factor_convert(node.allocated, decimals_of(line.qty_dec), node.factor, op);
      if (bundle_lines_copy_differs(line.qty_allocated, line.qty_ordered)) {
        line.order_line_status[0] = 'B';
        ++back_orders;
      }
      // Runs after the allocation and status are set, as both decide the back-order quantity.
      // Service lines touch no stock.
      if (line.line_type[0] == 'P') stock_for_line(line, stock_handle, target);
      line_ectrade_record(source_key.c_str(), line, *target.header, target.ec_decimals, target.move);
      if (target.total) *target.total += line_value_for_total(&line, line.value);
    }
    FXSelect(opdet_file, -1);
    row_changed(file_status(writex(opdet_file, line_handle, &line, &read.extension, 0, 0, sizeof read.extension)),
                "copied component line");
    if (target.original_links && origx_in_use() &&
        !orig_link_write(orig_link::new_line, target.link_handle, std::string(line.order_no, 14).c_str(),
                         target.original_order, "", target.section_handle, "", 0))
      row_changed(*Geterrcode() < 0 ? *Geterrcode() : dbstatus::error, "original-order link of a component");
  }
  char key[121];
  // This is still the source order's key, so the bundle line itself must not be erased before this
  // call, even in a move.
  std::snprintf(key, sizeof key, "%.14s", bundle_line.order_no);
  // The caller's reads go on from the bundle line.
  if (!HandleFileRead(opdet_file, line_handle, "D", 1, key, 0, nullptr, 0))
    row_changed(*Geterrcode(), "bundle line");
  return back_orders;
}
