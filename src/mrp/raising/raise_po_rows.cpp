// The header and the line of a purchase order raised from a planned record.
#include "src/mrp/raising/raise_po_rows.h"

#include <cstddef>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/core/output/messages.h"
#include "platform/core/storage/dbi.h"
#include "platform/core/storage/lock_wait.h"
#include "platform/core/values/dates.h"
#include "platform/core/values/numbers.h"
#include "platform/core/values/strings.h"
#include "platform/globals/globals.h"
#include "platform/globals/status.h"
#include "src/common/general_text.h"
#include "src/common/units/unit_conversion.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/extensions/extension.h"
#include "src/datafile/settings/using_da.h"
#include "src/mrp/raising/planned_texts.h"
#include "src/mrp/raising/raise_run.h"
#include "src/pricing/currency/conversion_build.h"
#include "src/pricing/currency/currency_conversion.h"
#include "src/pricing/currency/exchange_rate.h"
#include "src/pricing/postcode_address.h"
#include "src/pricing/reference/authorisation_lists.h"
#include "src/pricing/units/factor_conversion.h"
#include "src/pricing/units/product_units.h"
#include "src/purchasing/orders/po_line_creation.h"
#include "src/purchasing/orders/tran_code_defaults.h"
#include "src/stock/updates/alloc_diagnostics.h"
#include "src/tax/ec/details/ec_po_header_details.h"
#include "src/tax/ec/ec_trade.h"

namespace {

// Builds and stores the header and the line of a purchase order and adds the ordered quantity to
// the stock row. The header step reads the supplier, fills the row in memory, writes it and reads
// it back under lock; the line step then uses that header, locks the stock row, converts the
// quantity to the order unit and has the line created. Everything passes through mr_po_rows, so
// the header, supplier and contract must be filled before the line is made. Results tell refused,
// for missing or barred records, from failed, for read and write errors. No transaction is opened
// or closed here, so undoing a half-finished order is up to the caller.
std::string po_rows_text(const char* field, std::size_t width) { return field_text(field, width); }

// The text, blank-padded and cut to the width, at the offset of the row.
void po_rows_put(void* row, std::size_t offset, int width, const std::string& text) {
  // Writes width + 1 bytes, the last being the terminator. Offset 12 with width 9 fills bytes 12
  // to 20 and puts the zero at 21, so the next field may start at 22 but not earlier.
  std::snprintf(static_cast<char*>(row) + offset, static_cast<std::size_t>(width) + 1, "%-*.*s", width, width,
                text.c_str());
}

// The order's rate when the supplier has a currency: found for the
// purchase ledger's type, year and period today, else 0 (not foreign).
// With alternative currencies (DA0659) the conversion's rates and operators
// go to the extension instead and the header's rate stays 0.
double po_rows_exchange_rate(const mr_raise_run& run, const std::string& currency, pohead_xstruct* extension,
                             bool* foreign) {
  *foreign = false;
  // No currency means an order in base currency: rate 0 and foreign false.
  if (currency.empty()) return 0;
  const mr_raise_settings& s = run.settings;
  if (UsingDA0659()) {
    // The call leaves its result in the shared current_conversion, from which the rates and
    // operators are copied at once. A non-zero result leaves the order not foreign.
    if (currency_convert_dated(currency.c_str(), s.pl_base.c_str(), s.pl_type.c_str(), s.pl_year.c_str(),
                               s.pl_period.c_str(), Getsysdate(), "", 0, 0) != 0)
      return 0;
    *foreign = true;
    extension->exrate1 = current_conversion.exchange_rate1;
    extension->exrate2 = current_conversion.exchange_rate2;
    std::snprintf(extension->exop1, sizeof extension->exop1, "%.1s", current_conversion.operator1);
    std::snprintf(extension->exop2, sizeof extension->exop2, "%.1s", current_conversion.operator2);
    return 0;
  }
  const int found = exchange_rate_read(s.pl_base.c_str(), s.pl_year.c_str(), currency.c_str(), s.pl_type.c_str(),
                                       s.pl_period.c_str(), Getsysdate(), "");
  // Both 0 and -2 are accepted as a rate found. Any other result leaves foreign false, and the
  // line is then priced from base_price.
  if (found != 0 && found != -2) return 0;
  *foreign = true;
  const double rate = current_rate.rate;
  // A zero rate would divide by zero below, so it counts as 1.
  if (rate == 0) return 1;
  if (current_rate.currency_operator[0] == '/') return rate;
  // A rate with the operator '/' is stored as it stands, any other as its reciprocal to 6 places:
  // 1.25 becomes 0.8, and 3 becomes 0.333333.
  return vemoround(1 / rate, 6, 0);
}

// The planned supplier: written when read, refused when there is none.
mr_po_write po_rows_supplier_read(const mr_raise_run& run, plsupp_rec* supplier) {
  char key[121];
  std::snprintf(key, sizeof key, "%-8.8s", run.record.supplier);
  if (FileRead(plsupp_file, 1, "D", 1, key, 0, supplier, 0)) return mr_po_write::written;
  // A supplier that does not exist is refused; any other read error is a failure.
  return dbstatus::no_row(*Geterrcode()) ? mr_po_write::refused : mr_po_write::failed;
}

// Fills the row by byte offset, so a change to the layout of pohead_rec has to be followed here.
// The order matters: general values first, then the default transaction codes, then the contract,
// whose values replace the earlier ones.
void po_rows_fill_header(mr_raise_run& run, const char* number, mr_po_rows& rows) {
  pohead_rec* header = &rows.header;
  // Both rows start as zeros, so bytes that no put reaches are defined and nothing remains from an
  // earlier order.
  std::memset(header, 0, sizeof *header);
  std::memset(&rows.header_extension, 0, sizeof rows.header_extension);
  const mr_raise_settings& s = run.settings;
  po_rows_put(header, 0, 10, number);
  if (s.pl_installed) {
    // postcode_address is given a copy, so rows.supplier keeps the row as read; the transaction
    // code defaults and the line creation use that one.
    plsupp_rec supplier = rows.supplier;
    postcode_address(&supplier, "PO");
    po_rows_put(header, 12, 9, po_rows_text(supplier.alpha, 9));
    po_rows_put(header, 22, 8, po_rows_text(supplier.supplier, 8));
    po_rows_put(header, 32, 33, po_rows_text(supplier.name, 33));
    // Lines start at 66, 100, 134 and 168, in steps of 34: 33 characters and a terminator.
    for (int line = 0; line < 4; ++line) po_rows_put(header, 66 + 34 * line, 33, po_rows_text(supplier.address[line], 33));
    const std::string currency = po_rows_text(supplier.currency, 3);
    po_rows_put(header, 254, 3, currency);
    // Also sets rows.foreign, which decides later whether the line takes the supplier's price or
    // the base price.
    header->exchange_rate = po_rows_exchange_rate(run, trimmed_right(currency), &rows.header_extension, &rows.foreign);
    // Three codes at 372, 383 and 394, each 10 characters and a terminator.
    for (int code = 0; code < 3; ++code)
      po_rows_put(header, 372 + 11 * code, 10, po_rows_text(supplier.tran_codes[code], 10));
    po_rows_put(header, 445, 10, po_rows_text(supplier.tax_class, 10));
    po_rows_put(header, 456, 3, po_rows_text(supplier.price_list_currency, 3));
    po_rows_put(header, 460, 5, po_rows_text(supplier.own_price_list, 5));
  } else {
    po_rows_put(header, 12, 9, "");
    po_rows_put(header, 22, 8, "");
    // Five lines from 32 cover the name as well as the four address lines of the branch above.
    for (int line = 0; line < 5; ++line) po_rows_put(header, 32 + 34 * line, 33, "");
    po_rows_put(header, 254, 2, "");
    header->exchange_rate = 0;
    rows.foreign = false;
    for (int code = 0; code < 3; ++code) po_rows_put(header, 372 + 11 * code, 10, "");
    po_rows_put(header, 445, 10, "");
    po_rows_put(header, 456, 3, "");
    po_rows_put(header, 460, 5, "");
  }
  char order_date[12] = {};
  // The planned order day is used only when it lies after today, so a day that has already passed
  // does not become the order date.
  const bool planned_date = run.answers.order_date[0] == 'r' && run.record.order_day > run.today;
  if (planned_date)
    datconv(order_date, run.record.order_day);
  else
    std::snprintf(order_date, sizeof order_date, "%s", Getsysdate());
  po_rows_put(header, 202, 9, order_date);
  po_rows_put(header, 212, 9, mr_raise_due_text(run.record));
  po_rows_put(header, 222, 8, "");
  po_rows_put(header, 232, 20, "");
  po_rows_put(header, 258, 1, s.print_status_p ? "P" : "");
  po_rows_put(header, 260, 1, "");
  po_rows_put(header, 270, 10, po_rows_text(run.record.tag_reference, 10));
  po_rows_put(header, 282, 1, "Y");
  po_rows_put(header, 284, 14, "");
  po_rows_put(header, 300, 16, "");
  po_rows_put(header, 317, 8, Get_wdname());
  po_rows_put(header, 326, 1, "");
  po_rows_put(header, 328, 1, "");
  for (std::size_t at : {330u, 341u, 352u, 405u, 416u}) po_rows_put(header, at, 10, "");
  for (std::size_t at : {363u, 427u, 436u, 466u}) po_rows_put(header, at, 8, "");
  // Six lines from 475 on; the last starts at 645 and its terminator falls on 678, just before the
  // field at 679.
  for (int line = 0; line < 6; ++line) po_rows_put(header, 475 + 34 * line, 33, "");
  po_rows_put(header, 679, 1, "N");
  if (UsingDA0534()) po_tran_codes_default(header, nullptr, &rows.supplier);
  // Comes after the blanks written above, which would otherwise wipe the contract's values.
  if (rows.contract.found) mr_po_contract_header(rows.contract, rows);
  if (UsingDA0569())
    std::snprintf(rows.header_extension.sales_order_type, sizeof rows.header_extension.sales_order_type,
                  "%-10.10s%.10s", s.po_type.c_str(), number);
}

// Reads the order header with its extension under lock, waiting (bounded)
// while another user holds it. The read's status.
int po_rows_header_lock(const char* number, mr_po_rows& rows) {
  LockWait wait(std::string("purchase order ") + number);
  for (;;) {
    char key[121];
    std::snprintf(key, sizeof key, "%-10.10s", number);
    mr_po_header_select();
    if (FileReadx(pohead_file, mr_po_instance, -1, "D", 1, key, 1, &rows.header, &rows.header_extension, 0,
                  sizeof rows.header, sizeof rows.header_extension))
      return 0;
    const int status = *Geterrcode();
    // When the wait gives up, the locked status itself is returned, so the caller sees a non-zero
    // result instead of a row.
    if (status != dbstatus::locked || !wait.again()) return status;
  }
}

// Reads the stock row of the key with its extensions under lock, showing
// "stock_locked" while another user holds it (bounded). The status.
int po_rows_stock_lock(mr_raise_run& run, const std::string& key_text, mr_po_rows& rows) {
  LockWait wait("stock row " + trimmed_right(key_text));
  for (;;) {
    char key[121];
    std::snprintf(key, sizeof key, "%s", key_text.c_str());
    FXSelect(stock_file, -1);
    if (FileReadx(stock_file, mr_po_instance, -1, "D", 1, key, 1, &rows.stock, &rows.stock_extension, 0,
                  sizeof rows.stock, sizeof rows.stock_extension))
      return 0;
    const int status = *Geterrcode();
    if (status != dbstatus::locked) return status;
    // Shown again on every attempt; mr_raise_show drops it in a background or direct run.
    mr_raise_show(run, "error", fmsg("stock_locked", trimmed_right(key_text).c_str(), 0));
    if (!wait.again()) return status;
  }
}

}  // namespace

// Selects the two header extensions and is called before both the write and the locked read of the
// header.
void mr_po_header_select() {
  FXSelect(pohead_file, mr_po_pohdct_file);
  FXSelect(pohead_file, mr_po_poheadeu_file);
}

bool mr_po_supplier_barred(const plsupp_rec& supplier) {
  // Only 'Y' and 'Z' bar the supplier, and only with DA0383 on; other values let the order
  // through.
  return UsingDA0383() && (supplier.order_bar[0] == 'Y' || supplier.order_bar[0] == 'Z');
}

mr_po_write mr_po_header_create(mr_raise_run& run, const char* number, mr_po_rows& rows) {
  if (run.settings.pl_installed) {
    // The supplier is read and judged before anything is written, so a refusal leaves no header
    // behind.
    if (const mr_po_write read = po_rows_supplier_read(run, &rows.supplier); read != mr_po_write::written)
      return read;
    if (mr_po_supplier_barred(rows.supplier)) return mr_po_write::refused;
    if (UsingDA0555() && !plsuppu_absent(rows.supplier.supplier)) return mr_po_write::refused;
  } else {
    // A zeroed supplier keeps one from an earlier record out of the header and the line.
    rows.supplier = plsupp_rec{};
  }
  po_rows_fill_header(run, number, rows);
  // This extension is selected for the write alone; the read-back further down uses the two from
  // mr_po_header_select.
  FXSelect(pohead_file, mr_po_pohdrt_file);
  mr_po_header_select();
  if (!FileWritex(pohead_file, mr_po_instance, -1, &rows.header, &rows.header_extension, 0, sizeof rows.header,
                  sizeof rows.header_extension))
    return mr_po_write::failed;
  if (ec_trade_active()) ec_po_header_details(number, 1);
  // The stored row replaces the one built in memory, and its lock is still held when the function
  // returns.
  return po_rows_header_lock(number, rows) == 0 ? mr_po_write::written : mr_po_write::failed;
}

mr_po_write mr_po_line_create(mr_raise_run& run, mr_po_rows& rows) {
  const mr_raise_settings& s = run.settings;
  const std::string stock_key = mr_raise_stock_key(run.record);
  // The stock row stays locked from here on, so each exit below has to release it.
  if (const int status = po_rows_stock_lock(run, stock_key, rows); status < 0)
    return dbstatus::no_row(status) ? mr_po_write::refused : mr_po_write::failed;
  const std::string due = mr_raise_due_text(run.record);

  char order_unit[12] = {};
  // A contract's line dictates the order unit; otherwise it comes from the product.
  if (rows.contract.named)
    std::snprintf(order_unit, sizeof order_unit, "%s", po_rows_text(rows.contract.line_row.unit, 10).c_str());
  else
    product_unit(order_unit, &rows.stock, s.multi_unit > 0 ? 2 : 0);
  const std::string stock_unit = po_rows_text(rows.stock.unit, 6);
  char stock_decimals_text[2] = {}, order_decimals_text[2] = {};
  const int stock_decimals = unit_decimals(s.multi_unit, stock_unit.c_str(), stock_decimals_text,
                                           rows.stock.qty_decimals, s.qty_decimals);
  // Both units are fitted to 6 characters, so a difference in padding does not make them unequal.
  // For equal units the stock row's decimals are passed on for the order unit too.
  const bool same_unit = fit_text(order_unit, 6) == fit_text(stock_unit.c_str(), 6);
  int order_decimals = unit_decimals(s.multi_unit, order_unit, order_decimals_text,
                                     same_unit ? stock_decimals_text : "", s.qty_decimals);

  // A foreign order takes the supplier's price, rounded to the value decimals; any other takes the
  // base price unrounded.
  const double price = rows.foreign ? vemoround(run.record.supplier_price, s.value_decimals, 0) : run.record.base_price;
  // The difference is rounded before the test: with 2 decimals, 10.004 against 10.001 differs by
  // 0.003, which rounds to 0 and counts as equal.
  const int price_differs = vemoround(run.record.base_price - run.record.comparison_price, s.value_decimals, 0) != 0;

  double factor = 1;
  char op[4] = "*";
  double quantity = run.record.stock_quantity;
  double order_quantity = quantity;
  if (!unit_conversion_factor(stock_key.c_str(), order_unit, stock_unit.c_str(), stock_unit.c_str(), &factor, op, 1,
                              "*", &rows.stock, 2, 0)) {
    // Without a conversion the line is ordered in the stock unit: unit, decimals, factor and
    // operator are all replaced together, and the quantity stays as planned.
    std::snprintf(order_unit, sizeof order_unit, "%s", stock_unit.c_str());
    std::memcpy(order_decimals_text, stock_decimals_text, sizeof order_decimals_text);
    order_decimals = stock_decimals;
    factor = 1;
    std::snprintf(op, sizeof op, "*");
  } else {
    order_quantity = factor_unconvert(quantity, order_decimals, factor, op);
    // Converting back from the rounded order quantity makes the stock quantity match what is
    // really ordered, even where that differs from the planned one.
    quantity = factor_convert(order_quantity, stock_decimals, factor, op);
  }

  const char analysis[80] = {};
  // Contract number, row and extension are passed only when a contract is named; otherwise the
  // call gets an empty number and null pointers.
  const podet_rec* line =
      create_po_line('M', rows.header.order_no, due.c_str(), &rows.stock, &rows.supplier, &rows.header, order_unit,
                     order_quantity, order_decimals_text, quantity, stock_decimals_text, factor, op, s.po_dir.c_str(),
                     s.pricing, s.value_decimals, s.multi_unit, -1, 0, s.po_nl_category ? 1 : 0, ' ', ' ', price,
                     run.record.base_price, FileHandle(podet_file, mr_po_instance), "tickover",
                     run.background() || run.direct ? 1 : 0, price_differs, "", "P", nullptr, analysis,
                     rows.contract.named ? rows.contract.number.c_str() : "", &rows.stock_extension,
                     rows.contract.named ? reinterpret_cast<const char*>(&rows.contract.line_row) : nullptr,
                     rows.contract.named ? reinterpret_cast<const char*>(&rows.contract.line_extension) : nullptr);
  char line_key[121] = {};
  // Order number and line number, 14 characters from order_no on, form the key of the line.
  if (line) std::snprintf(line_key, sizeof line_key, "%.14s", line->order_no);
  podet_rec written;
  // The line is read back to make sure it is stored before the stock row is changed; the row read
  // is not used further.
  if (!line || !FileRead(podet_file, mr_po_instance, "D", 1, line_key, 0, &written, 0)) {
    FileUnlock(stock_file, mr_po_instance);
    return mr_po_write::failed;
  }
  // Copied into the caller's rows, where the contract call-off later finds the line's key and
  // ordered quantity.
  rows.line = *line;
  // Logged before the addition, so that the entry shows the old on-order quantity and the change
  // to it.
  if (OnOrderDiagOn())
    OnOrderDiagLog(&rows.stock, "mrmrpord", Getc_appid(), 1, 0, rows.stock.on_order_qty, quantity);
  // Adds the stock-unit quantity after the conversion back, not the planned quantity or the order
  // quantity.
  rows.stock.on_order_qty += quantity;
  if (!FileRewrite(stock_file, mr_po_instance, &rows.stock)) {
    // The line stands without its on-order: none of the record's rows may.
    dbi_failx("the stock on-order could not be rewritten");
    FileUnlock(stock_file, mr_po_instance);
    return mr_po_write::failed;
  }
  FileUnlock(stock_file, mr_po_instance);
  // Empties the detail field of the progress form now that the line is finished.
  mr_raise_show(run, "detail", "");
  return mr_po_write::written;
}
