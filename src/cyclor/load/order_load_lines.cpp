// The order load's service and comment lines and the steps every loaded line
// shares: price copies, derived fields, the project check, the write with
// its history row and the customer's order balance.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/core/storage/dbi.h"
#include "platform/core/values/numbers.h"
#include "platform/core/run/held_rows.h"
#include "platform/core/run/paths.h"
#include "platform/core/run/sysrec.h"
#include "platform/globals/status.h"
#include "src/common/lines/order_line_values.h"
#include "src/datafile/access/document_failure.h"
#include "src/common/units/unit_conversion.h"
#include "src/cyclor/rows/order_line_history.h"
#include "src/cyclor/rows/order_service.h"
#include "src/stock/rows/stock_key.h"
#include "src/stock/rows/stock_table.h"
#include "src/cyclor/load/order_load_report.h"
#include "src/cyclor/load/order_load_steps.h"
#include "src/cyclor/load/order_load_rules.h"
#include "src/cyclor/load/order_load_line_steps.h"
#include "src/tax/ec/details/ec_line_details.h"
#include "src/tax/ec/ec_trade.h"
#include "src/cyclor/load/order_load_state.h"
#include "src/cyclor/load/order_load_waits.h"
#include "src/datafile/settings/combined_switches.h"
#include "src/datafile/extensions/extension.h"
#include "src/datafile/settings/feature_switches.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/access/tracked_handles.h"
#include "src/datafile/settings/syskeys.h"
#include "src/datafile/settings/using_da.h"
#include "src/discounts/tax/line_tax_amounts.h"
#include "src/pricing/currency/currency_conversion.h"
#include "src/pricing/vat/line_value_tax.h"
#include "src/pricing/prices/price_search.h"
#include "src/pricing/vat/vat_codes.h"

namespace {

// A numeric work-file column through numchk: 1 a number, 0 blank, -1 bad.
int order_load_lines_column_number(const std::string& text, int decimals, double* value) {
  *value = 0;
  // The value is zeroed first, so a blank column reads as 0 and returns 0. That return lets
  // callers tell a blank from a typed zero, which returns 1.
  if (text.find_first_not_of(' ') == std::string::npos) return 0;
  return numchk(text.c_str(), value, decimals) == 0 ? 1 : -1;
}

}  // namespace

// The width is given twice, as minimum and as precision, so short text is filled with blanks and
// long text is cut: "AB" at width 5 gives "AB" and three blanks. The buffer limits the result to
// 63 characters.
std::string load_padded(const std::string& text, int width) {
  char out[64];
  std::snprintf(out, sizeof out, "%-*.*s", width, width, text.c_str());
  return out;
}

// Empty text counts as blank too. Only spaces are skipped, so a tab makes the text non-blank.
bool load_blank(std::string_view text) { return text.find_first_not_of(' ') == std::string_view::npos; }

namespace {

// A text of a packed row at an offset, n characters at most.
std::string row_field(const void* row, int offset, int length) {
  // A field filled to its full width has no terminating zero, so the scan is bounded by the
  // field's length rather than left to run into the next field.
  const char* start = static_cast<const char*>(row) + offset;
  return std::string(start, strnlen(start, length));
}

}  // namespace

// The format may use fewer than four texts, since printf ignores the surplus ones. The result is
// cut at 511 characters.
std::string load_error_text(const char* format, const char* a, const char* b, const char* c, const char* d) {
  char text[512];
  std::snprintf(text, sizeof text, format, a, b, c, d);
  return text;
}

// Opens each side table on first use and keeps its handle in the run's state, so later lines reuse
// it. The result is either a handle or a negative status, and callers must test for below zero
// before reading.
int load_line_table(const order_load_state& r, load_table which) {
  int& handle = r.line_tables[static_cast<int>(which)];
  // A table found missing is remembered and not looked for again. Another negative value does not
  // stop here, so the open is tried again on the next call.
  if (handle >= 0 || handle == dbstatus::missing) return handle;
  char path[512];
  int mode = 0;
  // The customer and system tables are among those opened with mode 2; the load locks and rewrites
  // rows through both handles, for the order balance and for the number series.
  switch (which) {
    case load_table::stock: evalpath(path, r.settings.st_dir, stock_table), mode = 2; break;
    case load_table::customers: evalpath(path, r.settings.sl_dir, slcust_table), mode = 2; break;
    case load_table::services: evalpath(path, r.settings.op_dir, opserv_table); break;
    case load_table::categories: evalpath(path, r.settings.op_dir, "opcos.m"); break;
    case load_table::system: std::snprintf(path, sizeof path, "%s", sysdir_path()), mode = 2; break;
    case load_table::settlement: evalpath(path, system_directory("CEFILESDD").c_str(), "cesett.m"); break;
  }
  AOpen(path, nullptr, mode, &handle, 0, 0);
  return handle;
}

// The decimals mode of a conversion that is not rounded.
constexpr int unrounded = -5;

bool foreign_currency(const order_load_state& r) { return r.currency.currency_code[0] != '\0'; }

// Turns a base amount into the order's currency, the inverse of load_in_base_currency. With rate
// 1.25, an amount of 100 becomes 125 when the operator is "/" and 80 otherwise. The result is
// rounded to the currency's value decimals on this path.
double load_in_order_currency(const order_load_state& r, double amount) {
  if (!foreign_currency(r)) return amount;
  if (UsingDA0659()) return currency_unconvert(amount, &current_conversion, -3);
  // A rate of zero counts as 1, which leaves the amount unchanged and keeps the division below
  // from dividing by zero.
  const double rate = current_rate.rate != 0 ? current_rate.rate : 1;
  const double converted = current_rate.currency_operator[0] == '/' ? amount * rate : amount / rate;
  return vemoround(converted, r.currency.value_decimals, 0);
}

// The way back to base currency: with rate 1.25 and an operator other than "/", 80 becomes 100.
// Unlike its counterpart it does not round, so a caller that stores the amount has to round it.
double load_in_base_currency(const order_load_state& r, double amount) {
  if (!foreign_currency(r)) return amount;
  // With DA0659 the rate lives in the order's conversion record alone.
  if (UsingDA0659()) return currency_convert(amount, &current_conversion, unrounded);
  const double rate = current_rate.rate != 0 ? current_rate.rate : 1;
  return current_rate.currency_operator[0] == '/' ? amount / rate : amount * rate;
}

// Either keeps the work file's net price, list price and discount, or starts from the item's own
// price, converted to the order's currency, with no discount. In the second case the net and list
// price are equal until a price search runs.
void load_line_prices(order_load_state& r, opdet_rec& line, const load_line_numbers_rec& numbers,
                      bool keep_work_prices, double item_price) {
  if (keep_work_prices) {
    line.net_price = numbers.net_price;
    work_column_number(r.fields[wc_list_price], &line.list_price);
    work_column_number(r.fields[wc_discount], &line.discount);
  } else {
    line.list_price = line.net_price = load_in_order_currency(r, item_price);
    line.discount = 0;
  }
  // The copies are needed because detail_fields later reads list price, net price and discount
  // back from the unit fields; without them it would put older values over the prices set here.
  set_other_prices(line);
}

void set_other_prices(opdet_rec& line) {
  line.unit_list_price = line.search_list_price = line.list_price;
  line.unit_net_price = line.search_net_price = line.net_price;
  line.unit_discount = line.search_discount = line.discount;
}

// Fills what follows from quantity, price and cost, so those must be set before the call. It also
// adds the line's value to the order total, so it may run only once for a line.
void detail_fields(order_load_state& r, opdet_rec& line, const char* item_decimals_text, int item_decimals,
                   const char* item_tax_class) {
  set_row_text(line.conv_operator, "*");
  line.vat_amount = line.vat_rate = line.tax_amount = 0;
  // With factor 1 and operator "*" the ordering unit and the stock unit are the same, which is why
  // the unit quantities below are plain copies of the line's quantities.
  line.conv_factor = line.second_factor = 1.0;
  set_row_text(line.orig_ordno, "          ");

  char decimals[4] = {};
  const int unit_dec = unit_decimals(r.settings.unit_mode > 0, line.unit, line.qty_dec, item_decimals_text, item_decimals);
  std::snprintf(decimals, sizeof decimals, "%1d", unit_dec);
  set_row_text(line.qty_dec, decimals);
  set_row_text(line.unit_qty_dec, decimals);
  line.unit_tax_amount = line.tax_amount;

  line.unit_qty_ordered = line.qty_ordered;
  line.unit_qty_allocated = line.qty_allocated;
  line.unit_qty_despatched = line.qty_despatched;
  // The unit fields win here: whatever price and discount they hold by now replaces the line's
  // own, just before the value and margin are worked out from them.
  line.list_price = line.unit_list_price;
  line.net_price = line.unit_net_price;
  line.discount = line.unit_discount;
  line.unit_cost = line.cost;

  // The value is rounded per line before it is summed, so the total matches the stored lines. With
  // two decimals, 3 at 2.499 is 7.497 and is kept and added as 7.50.
  line.value = vemoround(line.qty_ordered * line.net_price, r.settings.value_decimals, 0);
  r.order_total += line.value;
  line.margin = load_line_margin(line.net_price, line.cost);
  set_row_text(line.alt_conv_operator, "*");

  char vat_code[4] = {};
  // The VAT code comes from the order's VAT type combined with the item's tax class, not from the
  // work file.
  vat_matrix_lookup(vat_code, r.header.vat_type, item_tax_class, "");
  set_row_text(line.vat_code, vat_code);
  line.supp_vat_code[0] = '\0';
  // The substitute code is looked up only when the system key is on and the matrix gave a code;
  // otherwise the supplementary code stays empty.
  if (SysKeyYes("OPSUPPVAT", "00") && !load_blank(row_text(line.vat_code))) {
    char replaced[4] = {};
    vat_code_substitute(line.vat_code, replaced, "");
    set_row_text(line.supp_vat_code, row_text(replaced));
  }

  // Cleared so that nothing from the previous line's extension reaches the nominal code and tax
  // steps.
  r.line_ext = opdet_xstruct{};
  const int category = load_line_table(r, load_table::categories);
  const int sysdir = load_line_table(r, load_table::system);
  line_nominal_codes(&line, r.currency.cos_post, r.currency.service_cos, r.currency.nl_goods, r.currency.nl_stock,
                     r.currency.nl_cost, r.currency.nl_sales, sysdir, category, r.customer.category);

  double vat_rate = 0, svat_rate = 0, svat_amount = 0, goods = 0, vat_amount = 0, net = 0, total = 0;
  double excise = 0, excise_rate = 0, assessable = 0, core = 0;
  opheadl_rec tax_details{};
  opdetl_rec tax_context{};
  char svat_code[4] = {};
  std::snprintf(svat_code, sizeof svat_code, "%s", line.supp_vat_code);
  // Goods, net, total, excise and the other results land in locals and are dropped; the VAT amount
  // and rate are the ones copied into the line below.
  line_tax_amounts(line.vat_code, &vat_rate, svat_code, &svat_rate, &svat_amount, &r.header, &line, 0, &goods,
                   &vat_amount, &net, r.currency.local_decimals, r.settings.smt_by_customer, r.settings.sett_disc, r.settings.split_vat, &total,
                   &tax_details, &tax_context, r.settings.using_da0370, &r.line_ext, &excise, &excise_rate, &assessable,
                   &core, static_cast<int>(r.mode_word));
  line.vat_amount = vat_amount;
  line.vat_rate = vat_rate;
  line.svat_amount = line.supp_vat_rate = 0;
}

// Runs after the order line has been written, for comment lines as well as for lines that go
// through load_write_line. With neither switch on it does nothing.
void load_line_history(const opdet_rec& line) {
  if (!UsingProject("DA0514") && !UsingDA0619()) return;
  // A line without its history row has no place in the display order: one
  // that cannot be written fails the order's transaction.
  row_changed(file_status(opdeth_add_line(line.order_no)), "line history");
}

// The line's value is passed by address, so this step belongs before the write and before
// load_balance_line, which both take the value as it then stands. The two header and line records
// are scratch space for the call.
void load_line_value_tax(order_load_state& r, opdet_rec& line) {
  r.line_ext = opdet_xstruct{};
  opdetl_rec lp_line{};
  opheadl_rec lp_header{};
  line_value_tax(&line.value, line.qty_ordered, line.unit_net_price, &line, r.currency.value_decimals, &lp_line,
                 &lp_header, &r.line_ext);
}

// Writes the line with its extension, then does the work that depends on a stored row: the note
// for the order's printout, the EC detail and the history row. A failed write returns before all
// three.
void load_write_line(order_load_state& r, opdet_rec& line) {
  r.line_ext = opdet_xstruct{};
  // The extension is emptied and then takes just its first byte from the order header's extension,
  // so the line carries the same leading byte as its order.
  std::memcpy(&r.line_ext, &r.header_ext, 1);
  FXSelect(opdet_file, 180);
  // A line that cannot be written fails the order's transaction.
  if (!row_changed(file_status(FileWritex(opdet_file, -1, r.files.opdet, &line, &r.line_ext, 1, opdet_size,
                                          sizeof r.line_ext)),
                   "order line"))
    return;
  // Noted only after a successful write, so load_lines_written can hand back the order's lines
  // without reading them from the file again.
  r.written_lines.note(r.files.opdet, &line, opdet_size);
  if (ec_trade_active() == -1) {
    // The EC detail needs a key that fits the kind of item: a service uses its code padded to 20
    // characters, a stock line the key built from warehouse and product.
    const bool service = opdet_service(line) != 0;
    char item[32];
    if (service)
      std::snprintf(item, sizeof item, "%-20.20s", line.product);
    else
      set_stock_key(item, line.warehouse, line.product);
    ec_detail_update(opdet_key(r.order_no, opdet_lineno(line)).c_str(), r.header.customer, item,
                     service ? ec_item_kind::sales_service : ec_item_kind::stock_product, nullptr,
                     ec_line_kind::sales_order, 1, r.currency.value_decimals, 0, 0, line.weight, 0, 0, nullptr, 0,
                     nullptr);
  }
  load_line_history(line);
}

// Rebuilds the lines from the rows noted at their writes. It returns false when none were noted
// for this file, and end_standard_order then gets the lines by another route.
bool load_lines_written(const order_load_state& r, std::vector<opdet_rec>& lines) {
  const std::vector<std::string>* rows = r.written_lines.rows(r.files.opdet);
  if (!rows) return false;
  lines.resize(rows->size());
  for (std::size_t n = 0; n < rows->size(); ++n) std::memcpy(&lines[n], (*rows)[n].data(), sizeof lines[n]);
  // Key order, as a read of them gives it: the line numbers are "%4d" texts.
  std::stable_sort(lines.begin(), lines.end(), [](const opdet_rec& a, const opdet_rec& b) {
    // Comparing bytes gives number order because the line numbers are right-aligned: "   9" sorts
    // before "  10", as a blank is lower than "1". Numbers without that padding would sort
    // wrongly.
    const std::size_t at = opdet_keys[0].first;
    return std::memcmp(reinterpret_cast<const char*>(&a) + at, reinterpret_cast<const char*>(&b) + at,
                       opdet_key_length) < 0;
  });
  return true;
}

// Only collects the value. The customer row is not touched until load_customer_balance adds the
// collected values, so it is not locked while lines are still loading.
void load_balance_line(order_load_state& r, const opdet_rec& line) {
  const double value = line.value;  // a packed field, read before it is kept
  r.balance_lines.push_back(value);
}

// The customer's order balance. A customer row another user holds is waited
// for within the bound, unasked (the order's transaction is open), and past
// it the order is rolled back, since an order without its balance would
// stand wrong; a customer row that is not there gets the report's note. Read
// and rewritten once an order, the lines' values added one by one, as the
// balance took them line by line.
void load_customer_balance(order_load_state& r) {
  // An order with no valued lines, such as one of comments alone, neither reads nor locks the
  // customer row.
  if (r.balance_lines.empty()) return;
  const int handle = load_line_table(r, load_table::customers);
  slcust_rec customer{};
  char key[121] = {};
  std::snprintf(key, sizeof key, "%-8.8s", r.header.customer);
  // If the table did not open, its negative handle serves as the status and no read is tried.
  const int status = handle < 0 ? handle
                                : load_read_locked(handle, key, &customer, sizeof customer,
                                                   std::string("customer row ") + key, [] { return false; });
  // All negative statuses come here, a missing table or row included. The notes stop once the
  // transaction has failed, as the order is then rolled back anyway.
  if (status < 0) {
    // The report's note stands for each line whose value the balance misses.
    for (std::size_t n = 0; n < r.balance_lines.size() && !dbi_failedx(); ++n)
      load_error(r, load_error_text("Order no. %s, customer %s locked - %-s", r.order_no,
                                                 key, "cust order bal not updated").c_str(), false);
  } else {
    // The row was read under its lock, so the sums start from the current balance and no other
    // user's change can fall between the read and the rewrite. The lock is released only after the
    // rewrite.
    for (const double value : r.balance_lines)
      customer.order_balance = load_order_balance(customer.order_balance, value, r.order_no);
    row_changed(ARewrite(handle, &customer, sizeof customer, 0), "customer's order balance");
    dbi_unlock(handle, 0);
  }
  // Cleared after success and failure alike; values left behind would be added to the next order's
  // customer.
  r.balance_lines.clear();
}

// Writes a type "C" line from a fresh record rather than the run's shared one. It bypasses
// load_write_line, so it gets no EC detail, and it adds nothing to the order total or the
// customer's balance.
void comment_line(order_load_state& r) {
  r.gosub.enter("comment_line");
  opdet_rec line = opdet_new();
  ++r.line_no;
  opdet_set_key(line, r.order_no, r.line_no);
  set_row_text(line.line_type, "C");
  set_row_text(line.warehouse, r.fields[wc_warehouse]);
  set_row_text(line.description2, work_comment_text(r.fields));
  if (!row_changed(AWrite(r.files.opdet, &line, opdet_size, 0), "comment line")) return;
  // Noted like the other lines, so comments appear in their place when the order is printed.
  r.written_lines.note(r.files.opdet, &line, opdet_size);
  load_line_history(line);
  ++r.lines_loaded;
}

// Checks quantity, cost and price in that order and stops at the first bad one, after reporting
// it. Returns 1 when the line may go on and 0 when it is refused.
int load_line_numbers(order_load_state& r, const std::string& code, load_line_numbers_rec& out) {
  const std::string& warehouse = r.fields[wc_warehouse];
  const std::string& quantity = r.fields[wc_quantity];
  // Blank, unreadable and zero quantities are all refused. A negative quantity is not refused
  // here.
  if (order_load_lines_column_number(quantity, r.settings.qty_decimals, &out.quantity) < 1 || out.quantity == 0) {
    load_error(r, load_error_text("Order No. %s, W/H %s, Product %s Qty %s invalid.", r.order_no,
                                   warehouse.c_str(), code.c_str(), quantity.c_str()).c_str());
    return 0;
  }
  const std::string& cost = r.fields[wc_cost];
  const int cost_state = order_load_lines_column_number(cost, r.settings.value_decimals, &out.cost);
  if (cost_state < 0 || out.cost < 0) {
    load_error(r, load_error_text("Order No. %s, W/H %s, Product %s Cost %s invalid.", r.order_no,
                                   warehouse.c_str(), code.c_str(), cost.c_str()).c_str());
    return 0;
  }
  // A blank cost and a cost of 0 both count as not given, so the caller falls back on the item's
  // own cost.
  out.cost_given = cost_state > 0 && out.cost != 0;
  const std::string& price = r.fields[wc_net_price];
  const int price_state = order_load_lines_column_number(price, r.settings.value_decimals, &out.net_price);
  if (price_state < 0) {
    load_error(r, load_error_text("Order No. %s, W/H %s, Product %s, Price %s invalid.", r.order_no,
                                   warehouse.c_str(), code.c_str(), price.c_str()).c_str());
    return 0;
  }
  // Unlike the cost, a typed price of 0 counts as given: the line is kept at 0 and no price search
  // runs. Only a blank price leads to the item's price.
  out.price_given = price_state > 0;
  return 1;
}

// Each of the first three codes comes from the item and falls back on the order header's code when
// blank, slot by slot, so one line can mix both sources. The other three come from the customer
// row, cut to 10 characters.
void load_analysis_codes(order_load_state& r, opdet_rec& line, const char* a, const char* b, const char* c) {
  const char* own[3] = {a, b, c};
  const char* header[3] = {r.header.tran_code1, r.header.tran_code2, r.header.tran_code3};
  char* codes[3] = {line.analysis_a, line.analysis_b, line.analysis_c};
  for (int i = 0; i < 3; ++i) {
    const std::string code = row_field(own[i], 0, 10);
    std::snprintf(codes[i], sizeof line.analysis_a, "%s", load_blank(code) ? row_field(header[i], 0, 10).c_str() : code.c_str());
  }
  set_row_text(line.analysis_code_1, row_text(r.customer.text_312).substr(0, 10));
  set_row_text(line.analysis_code_2, row_text(r.customer.text_324).substr(0, 10));
  set_row_text(line.analysis_code_3, row_text(r.customer.text_336).substr(0, 10));
}

// The other price fields are aligned first, because the request is built from the line and should
// see one consistent set of prices. The stock row may be null, as it is for service lines.
void load_price_search(order_load_state& r, opdet_rec& line, char* stock_unit, stock_rec* stock, int qty_decimals) {
  set_other_prices(line);
  r.line_ext = opdet_xstruct{};
  price_request request{};
  const char point[2] = {r.settings.price_point, '\0'};
  price_request_from_order(&line, &r.header, &request, line.qty_ordered, line.qty_ordered, r.settings.value_decimals,
                           qty_decimals, 0, r.header.price_date, r.settings.unit_mode, r.settings.list_unit_price, stock_unit,
                           r.customer.special_price_list, point, line.unit_tax_amount, stock, 0, 0, &r.line_ext);
  price_search(&request);
}

namespace {

// The service rows of the run's service lines, held for the run as the VAT
// rows are (held_rows.h): the load reads the same few codes for every
// order, and changes none. A handle the data layer tracks (live extension
// tables of the service table) is read through it each time.
HeldRows& load_held_services() {
  // Created on first use and shared by later calls, so rows read for one order serve the next.
  static HeldRows rows;
  return rows;
}

// The read's status: 0 found, below 0 no row or a failed read.
int load_service_read(int handle, const std::string& code, opserv_rec& service) {
  if (handle < 0) return handle;  // the table is not there, or could not be opened
  char key[121] = {};
  std::snprintf(key, sizeof key, "%s", code.c_str());
  if (HandleFileNo(handle) >= 0) return ARead(handle, readmode::exact, key, 1, lockflag::none, &service, sizeof service);
  HeldRows& held = load_held_services();
  // A kept answer also sets the error code, so code that looks there finds what a real read would
  // have left. A code known to be missing is answered from here too, and the service record is
  // then left untouched.
  if (const HeldRows::Read* kept = held.find(handle, code)) {
    if (kept->found) std::memcpy(&service, kept->row.data(), sizeof service);
    *Geterrcode() = kept->found ? dbstatus::ok : dbstatus::missing;
    return kept->found ? dbstatus::ok : dbstatus::missing;
  }
  const int status = dbi_read(handle, readmode::exact, key, 1, lockflag::none, &service, sizeof service);
  // Only final answers are kept, a row or its absence. Another failure may pass, so the next line
  // with that code reads again.
  if (status >= 0 || status == dbstatus::missing) held.keep(handle, code, status >= 0, &service, sizeof service);
  return status;
}

}  // namespace

// Loads one service line: finds the service, checks the work file's numbers, fills the line,
// prices it, then writes it and notes its value for the balance. Each refusal returns before the
// write, so a refused line leaves no row.
void ser_lines(order_load_state& r) {
  r.gosub.enter("ser_lines");
  // Padded to 20 characters because the same text serves as the read key, the key of the held rows
  // and the product on the line.
  const std::string code = load_padded(r.fields[wc_product], 20);
  opserv_rec service{};
  const int found = load_service_read(load_line_table(r, load_table::services), code, service);
  // A service table that cannot be read fails the order; only no row is "not found".
  if (!row_read(found, "service row")) return;
  if (found < 0) {
    load_error(r, load_error_text("Order no. %s, service Code %s not found.", r.order_no, code.c_str()).c_str());
    return;
  }
  load_line_numbers_rec numbers;
  if (!load_line_numbers(r, code, numbers)) return;

  // This is the run's shared record and is not cleared here, so a field that neither this method
  // nor its helpers set keeps what it held on entry.
  opdet_rec& line = r.line;
  // Counted up only after the service and its numbers are accepted, so a line refused above uses
  // no line number.
  ++r.line_no;
  opdet_set_key(line, r.order_no, r.line_no);
  set_row_text(line.line_type, "S");
  set_row_text(line.warehouse, "  ");
  set_row_text(line.product, code);
  const std::string& description = r.fields[wc_description];
  // The short description takes the first 20 characters of the work file's text, while the second
  // description below is built from the whole text. A blank column uses the service's own two
  // descriptions.
  set_row_text(line.description, load_blank(description) ? row_text(service.description) : description.substr(0, 20));
  const std::string& unit = r.fields[wc_unit];
  set_row_text(line.unit, load_blank(unit) ? row_text(service.unit) : std::string_view(unit));
  set_row_text(line.order_line_status, r.load_mode == 'I' ? "D" : " ");
  line.bin[0] = '\0';
  const std::string text2 = load_blank(description) ? std::string(row_text(service.description2)) : description;
  set_row_text(line.description2, load_service_description2(text2, r.fields[wc_month]));
  set_row_text(line.disc_code, row_text(service.disc_code));
  set_row_text(line.nl_cat, row_text(service.nl_cat));
  set_row_text(line.serial_ind, " ");
  load_analysis_codes(r, line, service.analysis_a, service.analysis_b, service.analysis_c);
  const bool forward = r.header.status[0] == ophead_status::forward_order;
  // On a forward order both quantities are zero, so detail_fields works out a value of 0 and adds
  // nothing to the order total.
  line.qty_ordered = line.qty_allocated = forward ? 0 : numbers.quantity;
  line.qty_despatched = r.load_mode == 'I' ? numbers.quantity : 0;
  line.weight = service.weight;
  set_row_text(line.vat_ind, row_text(service.vat_ind));
  set_row_text(line.alt_unit, std::string(row_text(service.unit)).substr(0, 6));

  // A cost from the work file is only rounded, being taken as already in the order's currency; the
  // service's own cost is converted.
  line.cost = numbers.cost_given ? vemoround(numbers.cost, r.settings.value_decimals, 0) : load_in_order_currency(r, service.cost);
  load_line_prices(r, line, numbers, numbers.price_given, service.price);
  // The project check comes after the starting prices are set and before the price search. A line
  // refused here has used its line number but is not written.
  if (r.settings.project_installed && !load_project_accepted(r, line)) return;
  // Runs before detail_fields, which works out value, margin and tax from the final prices. A
  // price given in the work file skips the search and stands as it is.
  if (!numbers.price_given) load_price_search(r, line, service.unit, nullptr, r.settings.qty_decimals);
  detail_fields(r, line, "", r.settings.qty_decimals, service.tax_class);
  load_line_value_tax(r, line);
  load_write_line(r, line);
  ++r.lines_loaded;
  // Comes last so that the collected value is the one left after the value tax step, the same as
  // on the written line.
  load_balance_line(r, line);
}
