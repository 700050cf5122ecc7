// The linked purchase-invoice enquiry of a purchase order.
#include "src/purchasing/invoice_enquiry/linked_invoice_enquiry.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/core/run/appstate.h"
#include "platform/core/storage/dbi.h"
#include "platform/core/output/messages.h"
#include "platform/core/run/run.h"
#include "platform/globals/keys.h"
#include "platform/screen/forms.h"
#include "platform/screen/keyboard.h"
#include "platform/screen/popups.h"
#include "platform/globals/status.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/directory/path_table.h"
#include "src/datafile/settings/syskeys.h"
#include "src/pricing/currency/currency_codes.h"
#include "src/pricing/currency/currency_handles.h"
#include "src/pricing/currency/currency_tables.h"
#include "src/purchasing/po_header_table.h"
#include "src/purchasing/purchase_invoice_lines.h"

namespace {

constexpr const char* form = "invoice";

constexpr const char* row_arrays[] = {"line_no", "supplier",     "invoice_no", "product", "description", "our_ref",
                                      "status",  "next_id",      "qty_invoiced", "invoice_date", "unit", "line_value"};

std::string linked_invoice_enquiry_field(const char* text, std::size_t width) { return std::string(text, strnlen(text, width)); }

struct enquiry {
  std::string order;
  PathTable lines;
  PathTable headers;
  PathTable orders;
  int rows = 0;
  int page = 1;
  int pages = 1;
};

double currency_amount(const poinvd_rec& line) {
  return line.value_flag[0] == 'N' ? line.currency_value : line.qty_invoiced * line.currency_price;
}
double base_amount(const poinvd_rec& line) {
  return line.value_flag[0] == 'N' ? line.base_value : line.qty_invoiced * line.base_price;
}

// A table that could not be read: the operator is told that what the
// screen shows is short, rather than shown it as the order's whole.
void tell_unreadable(const char* table, int status) {
  fpopmsg("table_unreadable", table, std::to_string(status).c_str(), 0);
}

// A read's status; a failure other than no row is told.
int told_read(int status, const char* table) {
  if (status < 0 && !dbstatus::no_row(status)) tell_unreadable(table, status);
  return status;
}

// Reads on key 2 the line of the key or, when there is none, the one after
// it (mode "D"), or the next line ("N"); false at the end, at a line of
// another order or when the table cannot be read (told).
bool read_line(enquiry& e, char* key, const char* mode, poinvd_rec* line) {
  const int handle = e.lines.handle();
  const bool exact = mode[0] == 'D';
  int status = ARead(handle, exact ? readmode::exact : readmode::next, key, 2, lockflag::none, line, sizeof *line);
  if (exact && status == dbstatus::missing)
    status = ARead(handle, readmode::next, key, 2, lockflag::none, line, sizeof *line);
  return told_read(status, "poinvd.m") >= 0 && linked_invoice_enquiry_field(line->order_line, 10) == e.order;
}

void show_totals(enquiry& e) {
  char key[121];
  std::snprintf(key, sizeof key, "%-10.10s", e.order.c_str());
  int count = 0;
  double currency_total = 0, base_total = 0;
  poinvd_rec line{};
  for (const char* mode = "D"; read_line(e, key, mode, &line); mode = "N") {
    ++count;
    currency_total += currency_amount(line);
    base_total += base_amount(line);
  }
  e.pages = count == 0 ? 1 : (count - 1) / e.rows + 1;
  char text[32];
  std::snprintf(text, sizeof text, "%2d", 1);
  putfield(form, "page_no", text, 0);
  std::snprintf(text, sizeof text, "%2d", e.pages);
  putfield(form, "page_of", text, 0);
  std::snprintf(text, sizeof text, "%20.5f", currency_total);
  putfield(form, "total_fvalue", text, 0);
  std::snprintf(text, sizeof text, "%20.5f", base_total);
  putfield(form, "total_value", text, 0);
}

// The width of the value column, 20 when the form has none.
int value_width() {
  int width = 0;
  return fieldenq(form, nullptr, "line_value", nullptr, nullptr, &width, nullptr, nullptr, nullptr, nullptr) &&
                 width > 0
             ? width
             : 20;
}

// The quantity decimals of the company: a number of 0 to 9, else 0.
int quantity_decimals() {
  const int decimals = SysKeyExists("STQTYDEC") ? std::atoi(GetSysKeyQuiet("STQTYDEC")) : 0;
  return decimals >= 0 && decimals <= 9 ? decimals : 0;
}

// The decimals of the invoice's currency when its record is found.
bool invoice_currency_decimals(const poinvh_rec& header, int* decimals) {
  char code[4];
  std::snprintf(code, sizeof code, "%.3s", header.currency);
  if (linked_invoice_enquiry_field(code, 3).find_first_not_of(' ') == std::string::npos) return false;
  cencur_rec record{};
  if (!currency_record(currency_file(0, 0), code, &record)) return false;
  *decimals = record.decimals;
  return true;
}

void show_page(enquiry& e) {
  const int quantity_places = quantity_decimals();
  const int width = value_width();
  int value_places = 2;
  for (const char* name : row_arrays) clearsub(form, name);
  char order_key[121];
  std::snprintf(order_key, sizeof order_key, "%-10.10s", e.order.c_str());
  pohead_rec order{};
  const bool have_order =
      told_read(ARead(e.orders.handle(), readmode::exact, order_key, 1, lockflag::none, &order, sizeof order),
                "pohead.m") >= 0;
  putfield(form, "last_gr_date", have_order ? linked_invoice_enquiry_field(order.last_received_date, 8).c_str() : "", 0);
  // The page's lines are those after the earlier pages' lines in key order:
  // an order line matched by several invoice lines may span two pages, so
  // the page cannot start after the key of the last line shown.
  char key[121];
  std::snprintf(key, sizeof key, "%-10.10s", e.order.c_str());
  poinvd_rec line{};
  const char* mode = "D";
  for (int passed = 0; passed < (e.page - 1) * e.rows && read_line(e, key, mode, &line); ++passed) mode = "N";
  for (int row = 1; row <= e.rows && read_line(e, key, mode, &line); ++row, mode = "N") {
    const int line_no = std::atoi(linked_invoice_enquiry_field(line.order_line + 10, 4).c_str());
    poinvh_rec header{};
    char header_key[121];
    std::snprintf(header_key, sizeof header_key, "%-8.8s%-14.14s", line.supplier, line.invoice);
    const bool have_header =
        told_read(ARead(e.headers.handle(), readmode::exact, header_key, 1, lockflag::none, &header, sizeof header),
                  "poinvh.m") >= 0;
    if (have_header) invoice_currency_decimals(header, &value_places);
    char quantity[32], value[64], number[16];
    std::snprintf(quantity, sizeof quantity, "%10.*f", quantity_places, line.qty_invoiced);
    std::snprintf(value, sizeof value, "%*.*f", width, value_places, currency_amount(line));
    std::snprintf(number, sizeof number, "%4d", line_no);
    putarray(form, "line_no", row, have_header ? number : "", "supplier", row, linked_invoice_enquiry_field(line.supplier, 8).c_str(),
             "invoice_no", row, linked_invoice_enquiry_field(line.invoice, 14).c_str(), "description", row,
             linked_invoice_enquiry_field(line.description, 21).c_str(), "product", row, linked_invoice_enquiry_field(line.product, 20).c_str(), "unit", row,
             linked_invoice_enquiry_field(line.unit, 17).c_str(), "qty_invoiced", row, quantity, "line_value", row, value, 0);
    if (have_header)
      putarray(form, "our_ref", row, linked_invoice_enquiry_field(header.our_reference, 20).c_str(), "invoice_date", row,
               linked_invoice_enquiry_field(header.invoice_date, 8).c_str(), "status", row, linked_invoice_enquiry_field(header.status, 1).c_str(), "next_id",
               row, linked_invoice_enquiry_field(header.next_id, 10).c_str(), 0);
  }
}

// Page one starts again from the order's first line; a page past the last
// is page one.
void go_to(enquiry& e, int page) {
  if (page > e.pages || page < 1) page = 1;
  e.page = page;
  char text[16];
  std::snprintf(text, sizeof text, "%2d", e.page);
  putfield(form, "page_no", text, 0);
  show_page(e);
}

// True when the order is on file or has invoice lines matched against it
// (those of an order since removed are still shown).
bool order_known(enquiry& e) {
  char key[121];
  std::snprintf(key, sizeof key, "%-10.10s", e.order.c_str());
  pohead_rec order{};
  if (told_read(ARead(e.orders.handle(), readmode::exact, key, 1, lockflag::none, &order, sizeof order), "pohead.m") >=
      0)
    return true;
  poinvd_rec line{};
  return read_line(e, key, "D", &line);
}

}  // namespace

bool po_linked_invoice_enquiry(const char* order_number) {
  const std::string directory = SysKeyExists("POFILESDD") ? GetSysKeyQuiet("POFILESDD") : "";
  enquiry e;
  e.order = linked_invoice_enquiry_field(order_number ? order_number : "", 10);
  e.order.resize(10, ' ');
  e.lines = PathTable(directory + "poinvd.m", 0);
  e.headers = PathTable(directory + "poinvh.m", 0);
  e.orders = PathTable(directory + "pohead.m", 0);
  const ScopedApp app("pq", "linked_enquiry");
  openform(form);
  int low = 0;
  if (!arraylim(form, "invoice_no", &low, &e.rows) || e.rows < 1) {
    fpopmsg("screen_invalid", 0);
    finish(exit_status::failed);
  }
  if (!order_known(e)) {
    fpopmsg("order_not_found", linked_invoice_enquiry_field(order_number ? order_number : "", 10).c_str(), 0);
    closform(form);
    return false;
  }
  putfield(form, "prompt", fmsg("order_number", 0), "order_number", e.order.c_str(), 0);
  show_totals(e);
  show_page(e);
  for (;;) {
    fkeys(fmsg("list_136", 0), nullptr);
    allowkey(fkey::abandon, fkey::f3, fkey::f6, 0);
    const int key = getkey(1);
    if (key == fkey::abandon) break;
    go_to(e, key == fkey::f3 ? 1 : e.page + 1);
  }
  closform(form);
  return true;
}
