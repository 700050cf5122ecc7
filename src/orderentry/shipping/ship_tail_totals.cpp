// The packages and shipment weight of an order's lines for the shipping
// tail.
#include "src/orderentry/shipping/ship_tail_totals.h"

#include <cstdio>
#include <string>

#include "platform/core/values/numbers.h"
#include "platform/globals/globals.h"
#include "platform/globals/status.h"
#include "platform/screen/popups.h"
#include "src/common/lines/order_line_values.h"
#include "src/cyclor/rows/order_header.h"
#include "src/cyclor/rows/order_line.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/extensions/extension.h"
#include "src/datafile/extensions/xstruct_orders.h"
#include "src/datafile/settings/module_switches.h"
#include "src/datafile/settings/syskey_getters.h"
#include "src/orderlines/line_checks/order_memo_line.h"
#include "src/stock/shipping/ship_details.h"
#include "src/tax/legal_paper/legal_paper.h"
#include "src/tax/legal_paper/legal_paper_rows.h"

namespace {

constexpr int kLineInstance = 3;  // read only: the caller's positions stay
constexpr int kIndianLineTable = 253;  // opdett.m
constexpr int kLineLegalPaper = 9;

bool ship_tail_totals_bundle_line(const opdet_rec& line) {
  return line.line_type[0] == opdet_line_type::bundle || line.line_type[0] == opdet_line_type::bundle_alt;
}

// With Indian legal paper the line's extension is read along with the row, after FXSelect has
// chosen the extension's table. Otherwise the extension is not touched and stays zeroed as
// tail_totals made it.
bool read_line(const char* mode, char* key, opdet_rec* line, opdet_xstruct* extension) {
  if (!LegalPaperIndia()) return FileRead(opdet_file, kLineInstance, mode, 1, key, 0, line, 0) != 0;
  FXSelect(opdet_file, kIndianLineTable);
  return FileReadx(opdet_file, kLineInstance, -1, mode, 1, key, 0, line, extension, 0, 0, sizeof *extension) != 0;
}

// Adds up the counted lines: the package quantity and the quantity that
// weighs are chosen by the caller.
// A line that cannot be read is told and leaves both figures as they were:
// false then.
template <class Counted, class Packages, class Quantity>
bool tail_totals(const char* order_no, Counted counted, Packages package_quantity, Quantity quantity,
                 int* packages, double* weight) {
  // This is wider than the test in read_line: when only LegalPaperMode is set, line_pack_count is
  // given the zeroed extension.
  const bool legal_paper = LegalPaperIndia() || LegalPaperMode();
  char key[121];
  // The order number is padded with blanks to ten characters, so "1234" becomes a key of "1234"
  // and six blanks.
  std::snprintf(key, sizeof key, "%-10.10s", order_no);
  // The sums are kept in locals and reach the caller only after the last read, so a failure
  // halfway cannot leave partial figures. Packages are rounded once, on the sum: two lines of 0.5
  // make 1.
  double package_total = 0;
  double weight_total = 0;
  opdet_rec line{};
  opdet_xstruct extension{};
  int ended = 0;  // the status of a read that found no line
  // The status is taken straight after a failed read, before another call can replace it, and is
  // judged after the loop.
  auto next = [&](const char* mode) {
    if (read_line(mode, key, &line, &extension)) return true;
    ended = *Geterrcode();
    return false;
  };
  // The bare order number is tried as an exact key first, then the next row is taken. The loop
  // ends at the first line of another order or when no further line is read.
  for (bool found = next("D") || next("N"); found && opdet_of_order(line, order_no); found = next("N")) {
    if (!counted(line)) continue;
    if (legal_paper) {
      opdetl_rec lp_line{};
      char lp_key[121];
      std::snprintf(lp_key, sizeof lp_key, "%s", opdet_key_of(line).c_str());
      // A line without a legal-paper row is still counted; line_pack_count then gets a null
      // pointer rather than an empty row.
      const bool lp_found = lp_read(1, 0, lp_key, 0, &lp_line, kLineLegalPaper) != 0;
      package_total += line_pack_count(&line, lp_found ? &lp_line : nullptr, package_quantity(line), &extension);
    } else {
      package_total += line_value_for_total(&line, package_quantity(line));
    }
    // Quantity and unit weight are multiplied first, so 4 units of 2.5 pass 10 to
    // line_value_for_total.
    weight_total += line_value_for_total(&line, quantity(line) * line.weight);
  }
  // Running out of rows is the normal end, so an order without lines gives 0 packages, 0 weight
  // and true. Any other negative status is shown and returns before the caller's figures are
  // written.
  if (ended < 0 && !dbstatus::no_row(ended)) {
    fpopmsg("file_error", "opdet.m", std::to_string(ended).c_str(), 0);
    return false;
  }
  *packages = static_cast<int>(vemoround(package_total, 0, 0));
  *weight = weight_total;
  return true;
}

}  // namespace

bool ship_tail_totals_despatched(const char* order_no, long despatch_no, int* packages, double* weight) {
  const bool memo_test = StockFifoLifo() && despatch_no != -1;
  return tail_totals(
      order_no,
      [&](const opdet_rec& line) {
        // Bundle lines are accepted before the memo test, so they count even without a memo row of
        // the despatch.
        if (ship_tail_totals_bundle_line(line)) return true;
        if (line.line_type[0] != opdet_line_type::stock) return false;
        return !memo_test || order_memo_line_exists(&line, despatch_no) != 0;
      },
      [](const opdet_rec& line) { return line.unit_qty_despatched; },
      [](const opdet_rec& line) { return line.qty_despatched; }, packages, weight);
}

bool ship_tail_totals_allocated(const char* order_no, int* packages, double* weight) {
  return tail_totals(
      order_no,
      [](const opdet_rec& line) { return ship_tail_totals_bundle_line(line) || line.line_type[0] == opdet_line_type::stock; },
      [](const opdet_rec& line) { return line.unit_qty_allocated; },
      [](const opdet_rec& line) { return line.qty_allocated; }, packages, weight);
}

void ship_tail_header_entry(ophead_rec* header, bool recount, ship_tail_lines lines) {
  if (recount) {
    // The totals work on copies that start from the header's figures. If the lines cannot be read
    // the copies are unchanged and the header gets its own values back, which is why the result of
    // the call is not needed.
    int packages = header->shipping_figure;
    double weight = header->shipping_amount;
    if (lines == ship_tail_lines::despatched)
      ship_tail_totals_despatched(header->order_no, -1, &packages, &weight);
    else
      ship_tail_totals_allocated(header->order_no, &packages, &weight);
    header->shipping_figure = packages;
    header->shipping_amount = weight;
  }
  // These are read after the recount, so the operator starts from the new figures. If the header
  // held 3 packages and the recount gave 5, abandoning the entry leaves 5, not 3.
  long packages = header->shipping_figure;
  double weight = header->shipping_amount;
  if (ShipTailEntry(&packages, &weight, 0)) {
    header->shipping_figure = static_cast<std::int32_t>(packages);
    header->shipping_amount = weight;
  }
}
