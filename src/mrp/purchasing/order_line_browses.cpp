// The order lines of a contract line and the history of an order line.
#include "src/mrp/purchasing/order_line_browses.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/core/output/messages.h"
#include "platform/core/run/appstate.h"
#include "platform/core/values/dates.h"
#include "platform/core/values/strings.h"
#include "platform/globals/globals.h"
#include "platform/globals/keys.h"
#include "platform/screen/browse.h"
#include "platform/screen/field_input.h"
#include "platform/screen/forms.h"
#include "platform/screen/keyboard.h"
#include "platform/screen/popups.h"
#include "src/common/browses/browse_columns.h"
#include "src/datafile/access/failed_tables.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/settings/syskeys.h"
#include "src/mrp/purchasing/contract_tables.h"
#include "src/purchasing/po_line_table.h"
#include "src/purchasing/purchase_invoice_lines.h"
#include "src/stock/postings/variance_rows.h"

namespace {

// Shows two scrolling lists: the order lines linked to a contract line, and the receipts and
// invoices of one order line, which the first list opens with the accept key. Each entry function
// sets up columns, key range, row filter and function keys, then hands control to browse(), which
// works through the callbacks. These receive little more than the row, so date ranges, decimals,
// the current order line and a one-row cache are shared at file level and must be set before
// browse() runs. F8 and F5 change a range and make the entry function's loop set everything up
// again.
constexpr int line_browses_instance = 3;

// Both ends are inclusive and 0 leaves an end open: start 100 with end 0 holds 100 and later days
// but not 99. While off, it holds every day.
struct line_browses_range {
  bool on = false;
  long start = 0, end = 0;  // 0: open
  bool holds(long day) const { return !on || ((start == 0 || day >= start) && (end == 0 || day <= end)); }
};
// These outlast a browse, as the entry functions do not clear them; a range still on applies to
// the next browse of its kind.
line_browses_range contract_lines_range, history_range;

// The order line of the last order and line asked for.
struct line_browses_order_line {
  std::string key;
  podet_rec line{};
  // A failed lookup is cached too, so a link without its order line is not read again for the next
  // column.
  bool found = false;
};
line_browses_order_line order_line_cache;

// Returns a reference to the single cache entry, which the next call for another order line
// overwrites. The row filter and five columns ask for the same row in turn, so one read can serve
// them.
const line_browses_order_line& line_browses_order_line_of(const char* order, const char* line) {
  char key[32];
  std::snprintf(key, sizeof key, "%-10.10s%-4.4s", order, line);
  if (order_line_cache.key == key) return order_line_cache;
  order_line_cache = line_browses_order_line{};
  order_line_cache.key = key;
  char at[121];
  std::snprintf(at, sizeof at, "%s", key);
  order_line_cache.found =
      file_row_or_stop(FileRead(podet_file, line_browses_instance, "D", 1, at, 0, &order_line_cache.line, 0), "podet.m");
  return order_line_cache;
}

// The row's fields have no terminators, so each is copied to its exact width before it is used as
// text.
const line_browses_order_line& line_browses_link_line(char* row) {
  const poconpo_rec& link = *reinterpret_cast<const poconpo_rec*>(row);
  return line_browses_order_line_of(std::string(link.order, 10).c_str(), std::string(link.order_line, 4).c_str());
}

// The decimals come from the order line's own digit, with 0 when it is not a digit: digit 2 and
// 12.5 give 12.50, padded to ten places. A missing order line leaves the column empty.
void line_browses_quantity(char* text, const line_browses_order_line& l, double value) {
  if (!l.found) {
    text[0] = '\0';
    return;
  }
  const char digit = l.line.qty_decimals;
  std::snprintf(text, BROWSE_TEXT_SIZE, "%-10.*f", digit >= '0' && digit <= '9' ? digit - '0' : 0, value);
}

void contract_lines_ordered(char* text, char* row) {
  const line_browses_order_line& l = line_browses_link_line(row);
  line_browses_quantity(text, l, l.line.stock_qty_outstanding);
}
void contract_lines_received(char* text, char* row) {
  const line_browses_order_line& l = line_browses_link_line(row);
  line_browses_quantity(text, l, l.line.qty_received);
}
// The figure shown as ordered less the receipts: 100 and 30 give 70. Despite its name,
// stock_qty_outstanding has not had the receipts taken off here.
void contract_lines_outstanding(char* text, char* row) {
  const line_browses_order_line& l = line_browses_link_line(row);
  line_browses_quantity(text, l, l.line.stock_qty_outstanding - l.line.qty_received);
}
void contract_lines_due(char* text, char* row) {
  const line_browses_order_line& l = line_browses_link_line(row);
  std::snprintf(text, BROWSE_TEXT_SIZE, "%.8s", l.found ? field_text(l.line.due_date, 8).c_str() : "");
}
void contract_lines_status(char* text, char* row) {
  const line_browses_order_line& l = line_browses_link_line(row);
  std::snprintf(text, BROWSE_TEXT_SIZE, "%.1s", l.found ? field_text(l.line.flag_text, 1).c_str() : "");
}

// Without a range a link is shown even if its order line is missing; with one it is hidden, having
// no due date to test.
int contract_lines_shown(char* row) {
  if (!contract_lines_range.on) return 1;
  const line_browses_order_line& l = line_browses_link_line(row);
  return l.found && contract_lines_range.holds(datchk(field_text(l.line.due_date, 8).c_str()));
}

// F8: a range of dates asked, the browse begun again within it.
template <line_browses_range* Range>
int line_browses_dates(char*) {
  // Works on copies, so abandoning the form leaves the range as it was. The old dates are offered
  // again even after F5, which clears only the switch.
  long start = Range->start, end = Range->end;
  if (browse_date_range_entry(&start, &end)) {
    *Range = line_browses_range{true, start, end};
    *Getgotkey() = *Getfnkey() = fkey::f8;
    // The date form ended on its own accept key, so F8 had to be put back first: the entry
    // function's loop tests it to decide whether to start over.
    BrEnsue();
  }
  return 0;
}

// F5: the range dropped, the browse begun again.
template <line_browses_range* Range>
int line_browses_all_dates(char*) {
  Range->on = false;
  *Getgotkey() = *Getfnkey() = fkey::f5;
  BrEnsue();
  return 0;
}

// The offsets follow poconpo_rec: 10 + 4 characters of contract and line, then the order at 14 and
// its line at 24.
int contract_lines_history(char* key) {
  order_history_browse(std::string(key + 14, 10).c_str(), std::string(key + 24, 4).c_str(), 0);
  return 0;
}

bool line_browses_empty_with_range = false;
int contract_lines_empty() {
  // Must be noted before the range is cleared below. It tells contract_po_browse to run again
  // without dates; when nothing was found without a range, the browse ends instead.
  line_browses_empty_with_range = contract_lines_range.on;
  fpopmsg(contract_lines_range.on ? "no_pos_for_date" : "no_pos_for_line", 0);
  contract_lines_range.on = false;
  return 0;
}

// The history rows: the reference and quantity of a receipt or invoice,
// the invoice's own reference.
struct history_decimals {
  int quantity = 2, value = 2;
};
history_decimals history_places;

const povhst_rec& history_row(const char* row) { return *reinterpret_cast<const povhst_rec*>(row); }
bool history_receipt(const povhst_rec& r) { return std::strncmp(r.row_type, "REC", 3) == 0; }

// A receipt's reference is held in two six-character parts, joined here and cut to the column's
// ten: 123456 and 789012 show as 1234567890.
void history_reference(char* text, char* row) {
  const povhst_rec& r = history_row(row);
  const std::string reference = history_receipt(r) ? field_text(r.receipt_ref, 6) + field_text(r.receipt_ref2, 6)
                                                   : field_text(r.invoice_no, 10);
  std::snprintf(text, BROWSE_TEXT_SIZE, "%.10s", reference.c_str());
}
void history_quantity(char* text, char* row) {
  const povhst_rec& r = history_row(row);
  std::snprintf(text, BROWSE_TEXT_SIZE, "%.*f", history_places.quantity, history_receipt(r) ? r.qty : r.invoice_qty);
}
void history_price(char* text, char* row) {
  std::snprintf(text, BROWSE_TEXT_SIZE, "%.*f", history_places.value, history_row(row).unit_price);
}
// The text is emptied first, so receipts and invoices without a poinvh row show a blank. The
// invoice is read by supplier (8) and invoice number (10) each time the column is drawn.
void history_our_reference(char* text, char* row) {
  const povhst_rec& r = history_row(row);
  text[0] = '\0';
  if (std::strncmp(r.row_type, "INV", 3) != 0) return;
  char key[121];
  std::snprintf(key, sizeof key, "%-8.8s%-10.10s", field_text(r.supplier, 8).c_str(), field_text(r.invoice_no, 10).c_str());
  poinvh_rec invoice{};
  if (file_row_or_stop(FileRead(poinvh_file, line_browses_instance, "D", 1, key, 0, &invoice, 0), "poinvh.m"))
    std::snprintf(text, BROWSE_TEXT_SIZE, "%.11s", field_text(invoice.our_reference, 20).c_str());
}

int history_shown(char* row) {
  const povhst_rec& r = history_row(row);
  if (!history_receipt(r) && std::strncmp(r.row_type, "INV", 3) != 0) return 0;
  return history_range.holds(r.date);
}

// Set by order_history_browse before the decimals are read and the browse starts; the search uses
// it both as its starting key and as its stopping test.
std::string history_order_line;  // the order and line of the browse (14)

// F2: the first receipt (or, without a receipt number, invoice) whose
// reference begins with the text; the window moves to it. The text is
// compared as data.
int history_reference_search(char*) {
  openform("reference_search");
  char reference[11] = "";
  fkeys(fmsg("list_19", 0), 0);
  setkeys(fkey::abandon, 1, fkey::accept, 1, 0);
  getfield("reference_search", 1, 1, "reference", reference, "S10", 0);
  const int key = *Getgotkey();
  closform("reference_search");
  if (key != fkey::accept) return 0;
  // A blank entry becomes one space because an empty text would count as the beginning of any
  // reference and match the first row.
  const std::string wanted = blank(reference) ? " " : trimmed_right(reference);
  popup(fmsg("please_wait", 0), nullptr);
  char at[121];
  std::snprintf(at, sizeof at, "%s", history_order_line.c_str());
  povhst_rec r{};
  std::string found;
  for (bool more = file_row_or_stop(FileReadFrom(povhst_file, line_browses_instance, 1, at, &r), "povhst.m");
       more && std::memcmp(r.order_no, history_order_line.data(), 14) == 0;
       more = file_row_or_stop(FileRead(povhst_file, line_browses_instance, "N", 1, at, 0, &r, 0), "povhst.m")) {
    const std::string receipt = field_text(r.receipt_ref, 6) + field_text(r.receipt_ref2, 6);
    const std::string invoice = field_text(r.invoice_no, 10);
    // rfind from position 0 is a starts-with test: 123 finds 123456. The invoice number counts
    // only when the row has no receipt reference.
    if (receipt.rfind(wanted, 0) == 0 || (receipt.empty() && invoice.rfind(wanted, 0) == 0)) {
      // The row's key begins at order_no and runs on through the following fields without a
      // terminator, so its length is given.
      found.assign(r.order_no, kVarianceKeyLength);
      break;
    }
  }
  popdown();
  if (found.empty())
    fpopmsg("ref_not_found", 0);
  else
    BrMoveTo(found.c_str());
  return 0;
}

int history_empty() {
  fpopmsg("no_variance", 0);
  return 0;
}

// The decimals of the order line's history: those of its order row, else
// the stock settings.
void history_decimals_read() {
  // The settings are the fallback, set first so they stand if row number 1 is missing. Otherwise
  // its digits replace them one by one: 3 gives three decimals, a blank keeps the setting.
  history_places.quantity = SysKeyInt("STQTYDEC", "10");
  history_places.value = SysKeyInt("STVALDEC", "10");
  char key[121];
  std::snprintf(key, sizeof key, "%s", VarianceKey(history_order_line.c_str(), history_order_line.c_str() + 10, 1));
  povhst_rec first{};
  if (!file_row_or_stop(FileRead(povhst_file, line_browses_instance, "D", 1, key, 0, &first, 0), "povhst.m")) return;
  const auto digit = [](char c, int fallback) { return c >= '0' && c <= '9' ? c - '0' : fallback; };
  history_places.quantity = digit(first.qty_decimals[0], history_places.quantity);
  history_places.value = digit(first.currency_decimals[0], history_places.value);
}

}  // namespace

// The two days go in as the proposal and come back changed only on acceptance, with 0 for an end
// left blank. After a rejected range the loop keeps the typed dates for correction.
bool browse_date_range_entry(long* start, long* end) {
  const ScopedApp app("pq", "order_line_browses");
  openform("browse_date_range");
  char from[9] = "", to[9] = "";
  if (*start > 0) datconv(from, *start);
  if (*end > 0) datconv(to, *end);
  bool accepted = false;
  for (;;) {
    fkeys(fmsg("list_19", 0), 0);
    setkeys(fkey::abandon, 1, fkey::accept, 1, 0);
    getfield("browse_date_range", 1, 1, "start_date", from, "D8", "end_date", to, "D8", 0);
    const int key = *Getgotkey();
    if (key == fkey::abandon) break;
    if (key != fkey::accept) continue;
    const long first = blank(from) ? 0 : datchk(from), last = blank(to) ? 0 : datchk(to);
    // An open end passes whatever the start; equal days pass as a range of one day.
    if (last != 0 && last < first) {
      fpopmsg("invalid_browse_dates", 0);
      continue;
    }
    *start = first;
    *end = last;
    accepted = true;
    break;
  }
  fkeys("", 0);
  closform("browse_date_range");
  return accepted;
}

void contract_po_browse(const char* contract, const char* contract_line, char* row) {
  const ScopedApp app("pq", "order_line_browses");
  const int handle = FileHandle(poconpo_file, line_browses_instance);
  if (handle < 0) return;
  char low[16];
  std::snprintf(low, sizeof low, "%-10.10s%-4.4s", contract, contract_line);
  // The added character sorts after digits and letters, so the range from low to high takes in the
  // orders behind this contract and line.
  const std::string high = std::string(low) + '\x7f';
  for (;;) {
    // Dropped on each pass so that order lines are read afresh and not shown from an earlier
    // browse.
    order_line_cache = line_browses_order_line{};
    line_browses_empty_with_range = false;
    // Serves as starting key, row buffer and source of the plain columns at once, so it must live
    // until browse() returns.
    poconpo_rec link{};
    std::memcpy(&link, low, 14);
    int at = 1;
    at = browse_column(at, "order_number", 10, link.order);
    at = browse_column(at, "po_line", 4, link.order_line);
    at = browse_column_fmt(at, "quantity_ordered", 19, contract_lines_ordered);
    at = browse_column_fmt(at, "date", 9, contract_lines_due);
    at = browse_column_fmt(at, "quantity_received", 19, contract_lines_received);
    at = browse_column_fmt(at, "quantity_outstand", 19, contract_lines_outstanding);
    at = browse_column_fmt(at, "status", 1, contract_lines_status);
    brrange(low, high.c_str());
    BrTitle(fmsg("po_for_contract", trimmed_right(std::string(contract)).c_str(), trimmed_right(std::string(contract_line)).c_str(), 0));
    brmsg(2, fmsg("conpo_browse_msg2", 0));
    BrSelrec(contract_lines_shown, 0);
    brfunc(fkey::f8, line_browses_dates<&contract_lines_range>);
    brfunc(fkey::f5, line_browses_all_dates<&contract_lines_range>);
    brfunc(fkey::accept, contract_lines_history);
    BrEmpres(contract_lines_empty);
    browse(at - 1, handle, reinterpret_cast<char*>(&link), 14, 1, reinterpret_cast<char*>(&link), sizeof link);
    const int key = *Getgotkey();
    if (key == fkey::f8 || key == fkey::f5 || line_browses_empty_with_range) continue;
    // Copied whichever key ended the browse, so a filled row does not by itself mean that a line
    // was chosen.
    if (row) std::memcpy(row, &link, sizeof link);
    return;
  }
}

void order_history_browse(const char* order, const char* line, int start) {
  const ScopedApp app("pq", "order_line_browses");
  const int handle = FileHandle(povhst_file, line_browses_instance);
  if (handle < 0) return;
  char order_line[16];
  std::snprintf(order_line, sizeof order_line, "%-10.10s%-4.4s", order, line);
  history_order_line = order_line;
  // Needs history_order_line from the line above, since it builds its key from it.
  history_decimals_read();
  const std::string low = VarianceKey(order, line, 0), high = VarianceKey(order, line, 9999);
  for (;;) {
    povhst_rec r{};
    // Places the browse at row number start of the order line, while the range still spans numbers
    // 0 to 9999.
    std::memcpy(&r, VarianceKey(order, line, start), kVarianceKeyLength);
    int at = 1;
    at = browse_column_fmt(at, "reference", 10, history_reference);
    at = browse_column(at, "type", 3, r.row_type);
    BrFmtJdate(at++, fmsg("date", 0), 8, &r.date, 0);
    at = browse_column_fmt(at, "quantity", 12, history_quantity);
    at = browse_column(at, "unit", 10, r.unit);
    at = browse_column_fmt(at, "order_price", 12, history_price);
    at = browse_column(at, "currency", 3, r.currency);
    at = browse_column_fmt(at, "our_ref", 11, history_our_reference);
    brrange(low.c_str(), high.c_str());
    BrTitle(fmsg("order_history", trimmed_right(std::string(order)).c_str(), trimmed_right(std::string(line)).c_str(), 0));
    brmsg(1, fmsg("f2_search", 0));
    brmsg(2, fmsg("browse_dates", 0));
    BrSelrec(history_shown, 0);
    brfunc(fkey::lookup, history_reference_search);
    brfunc(fkey::f8, line_browses_dates<&history_range>);
    brfunc(fkey::f5, line_browses_all_dates<&history_range>);
    BrEmpres(history_empty);
    browse(at - 1, handle, reinterpret_cast<char*>(&r), kVarianceKeyLength, 1, reinterpret_cast<char*>(&r), sizeof r);
    const int key = *Getgotkey();
    // Only the date keys start over; an empty history ends here even with a range on, unlike the
    // contract's browse.
    if (key != fkey::f8 && key != fkey::f5) return;
  }
}
