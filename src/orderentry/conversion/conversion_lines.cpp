// The lines of a converted standard order or quotation.
#include "src/orderentry/conversion/conversion_lines.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/core/values/dates.h"
#include "platform/core/storage/dbi.h"
#include "platform/core/values/strings.h"
#include "platform/globals/status.h"
#include "src/cyclor/oi/stock/oi_pick_rows.h"
#include "src/cyclor/oi/stock/oi_stock_locking.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/access/row_locks.h"
#include "src/datafile/extensions/extension.h"
#include "src/datafile/extensions/xstruct_customer_stock.h"
#include "src/datafile/settings/combined_switches.h"
#include "src/datafile/settings/syskeys.h"
#include "src/datafile/settings/using_da.h"
#include "src/discounts/bundles/bundle_lines.h"
#include "src/discounts/bundles/bundle_lines_copy.h"
#include "src/orderentry/allocation/order_allocation.h"
#include "src/orderentry/conversion/conversion_line_links.h"
#include "src/orderentry/header/order_header_transport.h"
#include "src/orderlines/line_checks/line_ectrade_record.h"
#include "src/orderlines/original_orders/original_order_links.h"
#include "src/orderlines/sections/order_sections.h"
#include "src/orderlines/stock/period_dates.h"
#include "src/orderlines/stock/period_demand.h"
#include "src/release/transport/transport_tables.h"
#include "src/stock/rows/stock_key.h"
#include "src/stock/rows/stock_table.h"
#include "src/stock/stock_settings.h"
#include "src/tax/legal_paper/legal_paper.h"

namespace {

// source_lines reads the source rows through this instance, while the copies are written through
// cycle_line_handle().
constexpr int read_instance = 4;

// The line-number part of a plan row's key.
std::string line_part(int number) {
  char text[12];
  std::snprintf(text, sizeof text, "%4d", number);
  return text;
}

bool bundle_line(const opdet_rec& line) { return line.line_type[0] == 'B' || line.line_type[0] == 'b'; }

// Writes the copied line with its extension tables and, when the source had
// one, its legal-paper row under the new key.
void write_copied_line(source_line& row) {
  FXSelect(opdet_file, -1);
  if (!writex(opdet_file, cycle_line_handle(), &row.line, &row.ext, 0, 0, sizeof row.ext)) {
    // A lost line loses the conversion: its commit rolls everything back
    // and reports why.
    dbi_failx("a converted line could not be written");
    return;
  }
  // Reached only when the line itself was stored, so no legal-paper row is written for a line that
  // failed.
  if (!row.has_legal_paper) return;
  // The row still carries the source's key from source_lines. The new one is taken from the line,
  // so opdet_set_key must have run before this; the bytes from order_no on hold order and line
  // number together.
  std::memcpy(row.legal_paper.key, row.line.order_no, opdet_key_length);
  row.legal_paper.key[opdet_key_length] = '\0';
  lp_write(lp_write_new, 1, &row.legal_paper, lp_record::order_line);
}

// Under "OPSHIPDATE" a line shipping before the order's required date ships
// on it (comments and services keep theirs).
void ship_date_follows_order(opdet_rec* line, const ophead_rec& header, bool ship_dates) {
  if (!ship_dates || line->line_type[0] == 'C' || line->line_type[0] == 'S') return;
  if (std::strncmp(line->crsd, header.date_required, 8) == 0) return;
  // Dates only move later: with the order required on the 15th, a line for the 10th goes to the
  // 15th and one for the 20th stays.
  if (datchk(header.date_required) >= datchk(line->crsd))
    std::snprintf(line->crsd, sizeof line->crsd, "%.8s", header.date_required);
}

// The ordered quantity of a copied stock line goes to its product's demand
// for the period.
void period_demand_of_line(order_cycle* c, const opdet_rec& line, int decimals, const std::int32_t* period_dates) {
  stock_rec stock{};
  const int handle = FileHandle(stock_file, 2);
  bundle_component_stock_read(handle, stock_key(line.warehouse, line.product).c_str(), &stock);
  // The full ordered quantity counts as demand, whatever was allocated. The decimals are those
  // allocate_line_stock returned for this line, so allocation comes first.
  update_period_demand(line.order_no, handle, &stock, stock_settings.period, 0, -1, line.qty_ordered, decimals,
                       c->settings->demand_mode, c->order->header.date_required, 0,
                       period_dates, 0);
  dbi_unlock(handle, 0);
}

// The component lines of a bundle line of a live order go to the new order
// with the bundle, allocated in whole bundles (moved from a quotation);
// the bundle line becomes a back order when its allocation falls short.
void copy_bundle(order_cycle* c, opdet_rec* line, const opdet_rec& source, bool quotation) {
  std::int32_t period_dates[64];
  load_period_dates(period_dates, 64);
  bundle_copy_target target;
  // The target only points at the header, the line and the local period dates, so it must not
  // outlive this call.
  target.header = &c->order->header;
  target.move = quotation;
  target.demand_period = stock_settings.period;
  target.demand_update = -1;
  target.demand_mode = c->settings->demand_mode;
  target.period_dates = period_dates;
  target.bundle_copy = line;
  target.ec_decimals = c->currency.value_decimals;
  target.original_links = c->order->original_order;
  target.link_handle = FileHandle(oporigx_file, 2);
  target.original_order = c->order->number;
  target.section_handle = FileHandle(opsect_file, 2);
  // The result counts towards the order's back-order lines; the bundle line itself is counted
  // separately below.
  c->back_order_lines += bundle_lines_copy(source, cycle_line_handle(), FileHandle(stock_file, 2), target);
  const double short_by = line->unit_qty_ordered - line->unit_qty_allocated;
  // The tolerance absorbs rounding in the doubles: 10 ordered and 8 allocated leaves 2 and marks
  // the line "B", while a difference of 0.0000001 passes as fully allocated.
  if (short_by > 0.000001 || short_by < -0.000001) {
    line->order_line_status[0] = 'B';
    ++c->back_order_lines;
  }
}

// Under DA0650 a product line follows its product's supersession chain
// (every successor in force taken without asking) before it is allocated.
void line_superseded(const ophead_rec& header, opdet_rec* line) {
  if (!UsingDA0650() || line->line_type[0] == 'C' || line->line_type[0] == 'S') return;
  const int handle = FileHandle(stock_file, 2);
  stock_rec stock{};
  stock_xstruct usage{};
  char key[121];
  std::snprintf(key, sizeof key, "%s", stock_key(line->warehouse, line->product).c_str());
  FXSelect(stock_file, -1);
  if (!readx(stock_file, handle, "D", 1, key, lockflag::none, &stock, &usage, 0, sizeof stock, sizeof usage)) {
    // A product without a stock row is no error here: the line keeps its product and goes on to
    // allocation. Other failures are reported, and the line is likewise left as it was.
    if (*Geterrcode() != dbstatus::missing) oi_system_error(*Geterrcode());
    return;
  }
  char key_text[24] = "";
  oi_supersession(&stock, &usage, &header, line, key_text, handle, 0, 1, 0, 0);
  dbi_unlock(handle, 0);
}

}  // namespace

bool source_lines(const char* order_no, std::vector<source_line>* rows) {
  rows->clear();
  int walked = dbstatus::ok;
  const std::vector<opdet_rec> plain_lines = cycle_order_lines(order_no, &walked);
  // A negative status means the walk broke off, so the list may be short; copying it would lose
  // lines from the new order.
  if (walked < 0) return false;
  for (const opdet_rec& plain : plain_lines) {
    source_line row;
    char key[121];
    std::snprintf(key, sizeof key, "%.14s", plain.order_no);
    FXSelect(opdet_file, -1);
    if (!readx(opdet_file, FileHandle(opdet_file, read_instance), "D", 1, key, lockflag::none, &row.line, &row.ext,
               0, 0, sizeof row.ext))
      return false;
    std::snprintf(key, sizeof key, "%.14s", plain.order_no);
    // Legal paper off answers 0 with the status code as it was set.
    *Geterrcode() = dbstatus::ok;
    row.has_legal_paper = lp_read(1, 0, key, lockflag::none, &row.legal_paper, lp_record::order_line) != 0;
    // No legal-paper row is normal and leaves the flag false. Another negative status means the
    // row may exist but could not be read, so the whole read fails.
    if (!row.has_legal_paper && *Geterrcode() < 0 && *Geterrcode() != dbstatus::missing) return false;
    rows->push_back(row);
  }
  return true;
}

void copy_lines(order_cycle* c, std::vector<source_line>& lines, bool quotation) {
  const ophead_rec& h = c->order->header;
  const bool ship_dates = SysKeyYes("OPSHIPDATE", "10") != 0;
  const bool lines_planned = transport_planning_on() && c->header_ext.planning_level[0] == planning_level::by_line;
  std::int32_t period_dates[64];
  load_period_dates(period_dates, 64);
  const long required = datchk(h.date_required);
  const char flag = h.back_to_back[0];
  // Back-to-back flags "y" and "c" override the standard allocation setting with rule "N" for
  // every line allocated below.
  const char* rule = (flag == 'y' || flag == 'c') ? "N" : c->settings->std_allocation;
  // convert_order sets status "1" for an order required beyond the forward limit. Its bundles are
  // not expanded by copy_bundle: the bundle line and its components each pass through the loop as
  // lines of their own.
  const bool forward = h.status[0] == '1';
  const bool history = UsingDA0514() || UsingDA0619();
  const std::string order_no = trimmed_right(c->order->number);
  char copied_bundle[6] = "";
  for (source_line& row : lines) {
    // A copy, not a reference: the row is rekeyed and changed below, while the history, links and
    // plan row still need the source's values.
    const opdet_rec source = row.line;
    const std::string source_key(source.order_no, strnlen(source.order_no, opdet_key_length));
    const int number = opdet_lineno(source);
    // Components of the bundle last handled by copy_bundle are already in the new order; copying
    // them again would double them, so only their plan rows move. An empty marker matches nothing,
    // which lets a forward order's components through.
    if (copied_bundle[0] && std::memcmp(source.bundle_link, copied_bundle, 5) == 0) {
      if (lines_planned) plan_row_moved(source.order_no, c->order->number, line_part(number).c_str());
      continue;
    }
    opdet_rec& line = row.line;
    const std::string section = source_line_section(source_key.c_str());
    if (history) line_history_copy(source, order_no, quotation);
    opdet_set_key(line, order_no.c_str(), number);
    // Supersession works on the line before allocation, because the stock is allocated for the
    // product the line then holds.
    line_superseded(h, &line);
    if (bundle_line(line) && !forward) {
      copy_bundle(c, &line, source, quotation);
      bundle_marker(copied_bundle, line.line_type[0], number);
    } else if (line.line_type[0] != 'C') {
      stock_rec stock{};
      char format_1[16] = "%10.2f", format_2[16] = "%10.2f";
      int decimals = 2, back_order_mark = 0;
      double free = 0;
      allocate_line_stock(&line, &stock, rule, format_1, "2", format_2, c->settings->inspection,
                          FileHandle(stock_file, 2), c->settings->modules.stock ? -1 : 0, &decimals,
                          static_cast<int>(required), static_cast<int>(c->settings->forward_limit), &back_order_mark,
                          &free);
      if (back_order_mark) ++c->back_order_lines;
      line_ectrade_record(source_key.c_str(), line, h, c->currency.value_decimals, quotation);
      // Only product lines add demand here; bundle components get theirs through the target given
      // to bundle_lines_copy.
      if (line.line_type[0] == 'P' && c->settings->modules.stock) period_demand_of_line(c, line, decimals, period_dates);
    }
    ship_date_follows_order(&line, h, ship_dates);
    // The row is stored as it stands, so every change to the line has to come before this call.
    write_copied_line(row);
    converted_line_links(line, source.order_no, section, c->order->original_order);
    if (lines_planned) plan_row_moved(source.order_no, c->order->number, line_part(number).c_str());
  }
}

void plan_row_moved(const char* source_no, const char* order_no, const char* line_part) {
  char key[121];
  std::snprintf(key, sizeof key, "%-10.10s%4.4s", source_no, line_part);
  opordtp_rec plan{};
  // With no plan row locked under the source key there is nothing to move, and the call ends
  // without failing the conversion.
  if (!FileLockRow(opordtp_file, 2, key, &plan, nullptr, lockwait::retry, 0)) return;
  char new_key[121] = "";
  std::snprintf(new_key, sizeof new_key, "%-10.10s%4.4s", order_no, line_part);
  opordtp_rec existing{};
  // Read through another instance, so the source row stays current and locked on instance 2 for
  // the delete. A plan already under the new key wins, and the source's row stays where it is.
  if (FileRead(opordtp_file, 3, "D", 1, new_key, 0, &existing, 0)) {
    FileUnlock(opordtp_file, 2);
    return;
  }
  // The delete comes before the write because both use instance 2 and the delete acts on the row
  // locked there.
  const bool deleted = FileDelete(opordtp_file, 2);
  FileUnlock(opordtp_file, 2);
  // new_key was zero-filled, so the bytes after its fourteen characters clear any remainder of the
  // old key.
  std::memcpy(plan.key, new_key, sizeof plan.key);
  // A plan left behind, or lost, fails the conversion's transaction.
  if (!deleted || !FileWrite(opordtp_file, 2, &plan, 0)) dbi_failx("a transport plan row could not be moved");
}
