// The sales tax of an order: taxable values by code, thresholds, minimums,
// the two currencies, and the windows that show it.
#include "src/tax/registers/sales_tax_details.h"

#include <cstdio>
#include <cstring>
#include <iterator>
#include <sstream>
#include <string>

#include "platform/core/run/appstate.h"
#include "platform/core/output/messages.h"
#include "platform/core/values/numbers.h"
#include "platform/core/values/strings.h"
#include "platform/core/values/unaligned.h"
#include "platform/globals/globals.h"
#include "platform/globals/keys.h"
#include "platform/screen/forms.h"
#include "platform/screen/keyboard.h"
#include "platform/screen/popups.h"
#include "platform/screen/screen.h"
#include "src/common/general_text.h"
#include "src/common/lines/order_line_values.h"
#include "src/cyclor/rows/order_line.h"
#include "src/datafile/settings/combined_switches.h"
#include "src/datafile/extensions/extension.h"
#include "src/datafile/access/failed_tables.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/access/told_after.h"
#include "src/datafile/directory/table_directory.h"
#include "src/datafile/settings/syskeys.h"
#include "src/datafile/extensions/xstruct_customer_stock.h"
#include "src/pricing/currency/currency_codes.h"
#include "src/pricing/currency/exchange_rate.h"
#include "src/salesledger/tables/slcust_table.h"
#include "src/tax/tax_codes.h"

namespace {

// Works out an order's sales tax for up to three codes taken from the customer's extension record.
// The order lines are summed into a taxable value per code, the order discount is spread over
// them, and threshold, rate and minimum then give the tax. Slot n of the stored codes belongs with
// slot n of the amounts, both in the order's extension and in the display record that feeds the
// windows. A foreign customer gets the two-currency form, other customers the local one, and
// stored amounts can be shown again without reading the order lines.
constexpr int tax_codes = 3;
constexpr int line_instance = 3;

// Reads at most three characters, so a field filled to its width needs no terminator, and drops
// trailing blanks so that a blank code compares as empty.
std::string sales_tax_details_code_text(const char* code) {
  char text[4];
  std::snprintf(text, sizeof text, "%.3s", code);
  return trimmed_right(text);
}

bool code_set(const char* code) { return !sales_tax_details_code_text(code).empty(); }

// The tax code's row; "missing_stax_details" when there is none (told once
// the invoice's transaction, when one is open, has ended). A row
// that cannot be read ends the run, here and below: no tax is ever worked
// out on a code, an exemption or a customer taken for missing.
bool sales_tax_code(const char* code, cestax_rec* row) {
  char key[121];
  std::snprintf(key, sizeof key, "%-3.3s", code);
  if (file_row_or_stop(FileRead(cestax_file, 1, "D", 1, key, 0, row, 0), FileName(cestax_file))) return true;
  tell_after_transaction("missing_stax_details", sales_tax_details_code_text(code).c_str(), 0);
  return false;
}

// The key joins the code padded to 3 and the product padded to 20, so an exemption holds for one
// code and one product together.
bool exempt(const char* code, const char* product) {
  char key[121];
  std::snprintf(key, sizeof key, "%-3.3s%-20.20s", code, product);
  cestaxe_rec row{};
  // A company without the table of exemptions exempts no product.
  return optional_file_row_or_stop(FileRead(cestaxe_file, 1, "D", 1, key, 0, &row, 0), cestaxe_file, 1,
                                   FileName(cestaxe_file));
}

// Waits for the confirm key under its legend.
void wait_for_confirm(const char* source) {
  const std::string press = fmsg("press_label", getlabel(fkey::confirm), 0);
  fkeys(press.c_str(), 0);
  allowkey(fkey::confirm, 0);
  WRecordSourceLocation("GETKEY", source, __LINE__);
  getkey(0);
  allowkey(0);
  fkeys(0);
}

// The window of an order in the local currency: a heading and a line a code.
void show_local(const tax_display& display, const double invoiced[tax_codes]) {
  char heading[128];
  const std::string code_h = fmsg("at_tax_code", 0), desc_h = fmsg("at_tax_desc", 0),
                    invoiced_h = fmsg("at_invoiced_amount", 0), tax_h = fmsg("at_tax_amount", 0);
  std::snprintf(heading, sizeof heading, "%-5.4s%-22.22s%12.12s%12.12s", code_h.c_str(), desc_h.c_str(),
                invoiced_h.c_str(), tax_h.c_str());
  // A slot without a code keeps its empty line, so the codes after it stay in their own position.
  char lines[tax_codes][128] = {};
  for (int i = 0; i < tax_codes; ++i)
    if (code_set(display.code[i]))
      std::snprintf(lines[i], sizeof lines[i], "%-5.4s%-22.22s%12.*f%12.*f", display.code[i], display.description[i],
                    display.decimals, invoiced[i], display.decimals, display.tax_local[i]);
  std::istringstream text(fmsg("tax_codes", heading, lines[0], lines[1], lines[2], 0));
  openform("tax_detail_display");
  std::string line;
  // The expanded message is cut at its line breaks into array elements, at most four: the heading
  // and one for each code slot.
  for (int element = 1; std::getline(text, line) && element <= tax_codes + 1; ++element)
    putarray("tax_detail_display", "taxcodemsg", element, line.c_str(), 0);
  wait_for_confirm("cetaxfns");
  closform("tax_detail_display");
}

}  // namespace

// Answers 0 and -2 of the read are both accepted, and the result is then taken from the global
// current_rate. The fallback of 1 leaves amounts unchanged whether the caller multiplies or
// divides by the factor.
double tax_exchange_rate(const char* currency) {
  char year[4] = {}, type[4] = {}, base[5] = {}, period[4];
  sl_currency_settings(FileHandle(0, 1), year, type, base);
  std::snprintf(period, sizeof period, "%.3s", SysKeyValue("SLPERIOD", "00"));
  const int found = exchange_rate_read(base, year, currency, type, period, Getsysdate(), "");
  if (found != 0 && found != -2) {
    tell_after_transaction("rate_missing", year, currency, type, 0);
    return 1;
  }
  // A rate of 0 counts as 1, because the rate may be divided by below.
  const double rate = current_rate.rate == 0 ? 1 : current_rate.rate;
  // With the operator "/" the rate is already the factor. Otherwise it is inverted: 0.8 gives
  // 1.25, and 3 gives 0.333333 when EXCHROUND asks for six decimals.
  if (current_rate.currency_operator[0] == '/') return rate;
  return SysKeyYes("EXCHROUND", "10") ? vemoround(1 / rate, 6, 0) : 1 / rate;
}

void tax_details_show(const ophead_rec* header, ophead_xstruct* extension, int mode) {
  if (UsingDA0525() && mode == 2) {
    tax_details_stored(header, extension);
    return;
  }
  tax_display display{};
  // Codes and local amounts are cleared before the customer is read, so a customer without tax
  // codes does not keep the figures of an earlier calculation.
  std::memset(extension->stax_code, 0, sizeof extension->stax_code);
  for (std::size_t n = 0; n < sizeof extension->stax_amount / sizeof extension->stax_amount[0]; ++n) store_unaligned(&extension->stax_amount[n], 0.0);
  char key[121];
  std::snprintf(key, sizeof key, "%-8.8s", header->customer);
  slcust_rec customer{};
  slcust_xstruct customer_ext{};
  FXSelect(slcust_file_no, slcusta_file);
  if (!file_row_or_stop(FileReadx(slcust_file_no, 1, -1, "D", 1, key, 0, &customer, &customer_ext, 0,
                                  sizeof customer, sizeof customer_ext),
                        FileName(slcust_file_no)))
    return;
  // The codes lie four bytes apart in one field. The same step is used when they are stored in the
  // order's extension and when they are read back.
  const char* codes[tax_codes] = {customer_ext.stax_code, customer_ext.stax_code + 4, customer_ext.stax_code + 8};
  // This return comes before saveapp, so there is no application state to restore.
  if (!code_set(codes[0]) && !code_set(codes[1]) && !code_set(codes[2])) return;
  bool foreign = false;
  double factor = 1;
  if (UsingDA0525()) {
    const std::string currency = sales_tax_details_code_text(customer.currency);
    // Both BASECURR and VALIDCURR count as local, and so does a blank currency. Without DA0525 the
    // customer is treated as local whatever the currency, and the factor stays 1.
    foreign = !currency.empty() && currency != trimmed_right(SysKeyValue("BASECURR", "10")) &&
              currency != trimmed_right(SysKeyValue("VALIDCURR", "10"));
    if (foreign) factor = tax_exchange_rate(currency.c_str());
  }
  char saved[APPSTATE_SIZE];
  saveapp(saved);
  setapp("ce", "cetaxfns", 5);
  const int decimals = SysKeyInt("LOCALDEC", "00");
  display.decimals = decimals;

  // order_total takes in the exempt lines too, because the order discount is spread over the whole
  // order; taxable leaves them out code by code.
  double order_total = 0, taxable[tax_codes] = {};
  opdet_rec line{};
  char line_key[121];
  std::snprintf(line_key, sizeof line_key, "%-10.10s", header->order_no);
  // The order number is kept apart from line_key, which is handed to the reads, so the end of the
  // order is tested against a fixed text.
  const std::string order(line_key, 10);
  // The order number alone matches no line key: the table is placed before the order's first line.
  file_row_or_stop(FileFindKey(opdet_file, line_instance, "D", 1, line_key), FileName(opdet_file));
  while (file_row_or_stop(FileRead(opdet_file, line_instance, "N", 1, line_key, 0, &line, 0), FileName(opdet_file)) &&
         std::memcmp(line.order_no, order.data(), 10) == 0) {
    const double value = line_value_for_total(&line, line.value);
    // Lines of type C and lines without value count neither for the order total nor for a taxable
    // value.
    if (line.line_type[0] == 'C' || value == 0) continue;
    order_total += value;
    for (int i = 0; i < tax_codes; ++i)
      if (code_set(codes[i]) && !exempt(codes[i], line.product)) taxable[i] += value;
  }
  // Guards the division below: an order whose lines cancel out to 0 at five decimals gets no
  // discount share.
  const bool discounted = vemoround(order_total, 5, 0) != 0;
  for (double& value : taxable) {
    // The discount is added, so a reduction is a negative amount: lines of 200 with a discount of
    // -20 turn a taxable value of 100 into 90.
    if (discounted) value *= 1 + header->order_discount / order_total;
    value = vemoround(value, decimals, 0);
  }

  double invoiced[tax_codes] = {};
  for (int i = 0; i < tax_codes; ++i) {
    if (!code_set(codes[i])) continue;
    // The code is stored before its row is looked up, so a code without a row stays on the order
    // with a tax of 0.
    std::snprintf(extension->stax_code + 4 * i, 4, "%.3s", codes[i]);
    std::snprintf(display.code[i], sizeof display.code[i], "%.3s", codes[i]);
    cestax_rec row{};
    if (!sales_tax_code(codes[i], &row)) continue;
    std::snprintf(display.description[i], sizeof display.description[i], "%s", row.description);
    // Threshold and minimum are local amounts, while the line values of a foreign customer are in
    // that customer's currency, so the limits are converted before they are compared.
    const double threshold = foreign ? row.threshold * factor : row.threshold;
    const double minimum = foreign ? row.minimum * factor : row.minimum;
    const double rest = taxable[i] - threshold;
    // Only the value above the threshold is taxed: 1000 with a threshold of 200 and a rate of 5
    // gives 40. At or below the threshold the tax is 0.
    double tax = rest > 0 ? vemoround(row.rate / 100 * rest, decimals, 0) : 0;
    // The minimum does not raise a small tax, it drops it: a tax of 40 with a minimum of 50
    // becomes 0.
    if (tax < minimum) tax = 0;
    invoiced[i] = vemoround(rest, decimals, 0);
    // The tax was worked out in the customer's currency, so the foreign amount is stored as it is
    // and the local one is divided by the factor: 40 at a factor of 1.25 is 32.
    if (foreign) {
      extension->stax_amountf[i] = display.tax_foreign[i] = vemoround(tax, decimals, 0);
      extension->stax_amount[i] = display.tax_local[i] = vemoround(tax / factor, decimals, 0);
      display.invoiced_foreign[i] = invoiced[i];
      display.invoiced_local[i] = vemoround(rest / factor, decimals, 0);
    } else {
      extension->stax_amount[i] = display.tax_local[i] = tax;
      display.invoiced_local[i] = invoiced[i];
    }
  }
  if (mode != 0) {
    if (foreign)
      tax_details_window(&display);
    else
      show_local(display, invoiced);
  }
  restapp(saved);
}

void tax_details_window(const tax_display* display) {
  const char* form = "tax_details";
  openform(form);
  const std::string local = fmsg("local", 0), foreign = fmsg("foreign", 0);
  putfield(form, "tax_code_p", fmsg("at_tax_code", 0), "tax_desc_p", fmsg("at_tax_desc", 0), "tax_amount_p",
           fmsg("at_tax_amount", 0), "tax_local_p", local.c_str(), "tax_foreign_p", foreign.c_str(), 0);
  // When the invoiced columns are blank their headings are blank too, so the form shows no empty
  // column under a title.
  const bool blank = display->blank_invoiced != 0;
  const std::string invoiced = blank ? "" : fmsg("at_invoiced_amount", 0);
  putfield(form, "inv_amount_p", invoiced.c_str(), "inv_local_p", blank ? "" : local.c_str(), "inv_foreign_p",
           blank ? "" : foreign.c_str(), 0);
  auto amount = [&](double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%12.*f", display->decimals, value);
    return std::string(text);
  };
  for (int i = 0; i < tax_codes; ++i) {
    const int row = i + 1;
    putarray(form, "tax_code", row, display->code[i], "tax_desc", row, display->description[i], 0);
    putarray(form, "inv_amount", row, blank ? "" : amount(display->invoiced_local[i]).c_str(), "inv_amountf", row,
             blank ? "" : amount(display->invoiced_foreign[i]).c_str(), 0);
    putarray(form, "tax_amount", row, amount(display->tax_local[i]).c_str(), "tax_amountf", row,
             amount(display->tax_foreign[i]).c_str(), 0);
  }
  wait_for_confirm("cetaxfns");
  closform(form);
}

void tax_details_stored(const ophead_rec* /*header*/, const ophead_xstruct* extension) {
  char saved[APPSTATE_SIZE];
  saveapp(saved);
  setapp("ce", "cetaxfns", 5);
  tax_display display{};
  // The extension record holds codes and tax amounts but no invoiced values, so those columns are
  // left empty.
  display.blank_invoiced = 1;
  display.decimals = SysKeyInt("LOCALDEC", "00");
  for (int i = 0; i < tax_codes; ++i) {
    const char* code = extension->stax_code + 4 * i;
    std::snprintf(display.code[i], sizeof display.code[i], "%.3s", code);
    cestax_rec row{};
    // A blank slot skips the look-up, which would otherwise report a missing tax code for it.
    if (code_set(code) && sales_tax_code(code, &row))
      std::snprintf(display.description[i], sizeof display.description[i], "%s", row.description);
    display.tax_local[i] = extension->stax_amount[i];
    display.tax_foreign[i] = extension->stax_amountf[i];
  }
  tax_details_window(&display);
  restapp(saved);
}
