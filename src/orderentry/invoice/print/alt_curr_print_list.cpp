// The print texts of a document's alternative currency, and the print rate
// fixed on its order header.
#include "src/orderentry/invoice/print/alt_curr_print_list.h"

#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <new>
#include <string>

#include "platform/core/run/appstate.h"
#include "platform/core/output/printlog.h"
#include "platform/core/values/times.h"
#include "platform/core/output/messages.h"
#include "platform/globals/globals.h"
#include "platform/globals/status.h"
#include "platform/screen/popups.h"
#include "src/common/general_text.h"
#include "src/cyclor/oi/stock/oi_pick_rows.h"
#include "src/cyclor/rows/order_header.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/extensions/extension.h"
#include "src/datafile/extensions/xstruct_customer_stock.h"
#include "src/datafile/extensions/xstruct_orders.h"
#include "src/datafile/settings/syskeys.h"
#include "src/orderentry/invoice/print/alt_curr_print_rows.h"
#include "src/pricing/currency/conversion_build.h"
#include "src/pricing/currency/currency_conversion.h"
#include "src/pricing/periods/periods.h"
#include "src/salesledger/customer_read.h"
#include "src/salesledger/tables/slcust_table.h"

namespace {

// Supplies the currency texts of a printed document and fixes the conversion rate on its order
// header. The print texts share one static list: "P" keeps the header extension, "I" then reads
// the customer and builds the conversion from it, and the later actions add texts. That order
// matters, because "I" takes the alternative currency and its rates from the kept extension.
// Fixing the rate does not touch the list; it locks the header, converts for the document date and
// rewrites the row.
constexpr int opheadeu_file = 895;
constexpr int slcusteu_file = 891;
constexpr int settings_instance = 3;
// The locked read, the rewrite and the unlock must all use this same instance.
constexpr int header_lock_instance = 4;

using PrintItem = std::array<char, 31>;

// One document's print list and what it was started with.
struct PrintList {
  bool started = false;
  std::deque<PrintItem> items;  // a deque keeps earlier items in place as it grows
  currency_conversion conversion{};
  // True only while conversion holds rates built for the current document; "A", "D" and "T" add
  // nothing otherwise.
  bool converting = false;
  alt_curr_print_row settings{};
  slcust_rec customer{};
  slcust_xstruct customer_extension{};
  // Starting a document does not clear this record. Each document needs its own "P" before its
  // "I", or the currency and rates of the one before would be used.
  ophead_xstruct kept_extension{};
};

PrintList list;
const char empty_item[31] = "";
char blank_item[30];

// Adds an item; when memory runs out the run ends.
const char* add_item(const char* text) {
  // An item holds 30 characters and the end mark; longer text is cut.
  PrintItem item{};
  std::snprintf(item.data(), item.size(), "%s", text);
  try {
    list.items.push_back(item);
  } catch (const std::bad_alloc&) {
    aborterr(fmsg(list.items.empty() ? "failed_list_create" : "failed_list_extend", 0));
  }
  return list.items.back().data();
}

// The invoice customer is used, or the ordering customer when that is blank. The key is padded or
// cut to 8 characters, so "ABC" becomes "ABC" and five blanks.
std::string customer_key(const ophead_rec& header) {
  const char* account = blank_text(header.customer_inv, sizeof header.customer_inv) ? header.customer
                                                                                     : header.customer_inv;
  char key[9];
  std::snprintf(key, sizeof key, "%-8.8s", std::string(account, strnlen(account, 10)).c_str());
  return key;
}

// The invoice customer of the header with its extension.
CustomerRead read_invoice_customer(const ophead_rec& header, slcust_rec* customer, slcust_xstruct* extension) {
  return read_customer_on_instance(0, customer_key(header).c_str(), customer, extension, slcusteu_file);
}

// The settings are cleared first, so a table that cannot be opened leaves both print flags off.
void read_print_settings(const char* customer) {
  std::memset(&list.settings, 0, sizeof list.settings);
  if (FileOpenInstance(cealtrp_file, settings_instance, 0) < 0) return;
  char key[121];
  // Program and customer each fill 20 characters, matching the first two fields of the row.
  std::snprintf(key, sizeof key, "%-20s%-20s", getprog(), customer);
  bool read = FileRead(cealtrp_file, settings_instance, "D", 1, key, 0, &list.settings, 0);
  // Only a missing customer row leads to the program's default row with a blank customer. Any
  // other failure is kept and reported below instead of being hidden by the default.
  if (!read && *Geterrcode() == dbstatus::missing) {
    std::snprintf(key, sizeof key, "%-20s%-20s", getprog(), "");
    read = FileRead(cealtrp_file, settings_instance, "D", 1, key, 0, &list.settings, 0);
  }
  if (!read) {
    // Without settings nothing is converted; a table that failed is told.
    const int status = *Geterrcode();
    std::memset(&list.settings, 0, sizeof list.settings);
    if (status != dbstatus::missing) oi_system_error(status);
  }
  FileCloseInstance(cealtrp_file, settings_instance);
}

// Prepares the list for one document. Conversion is off from the start and is turned on only after
// the rates have been built, so each early return leaves a document without converted amounts.
void start_document(const ophead_rec& header) {
  list.converting = false;
  list.started = true;
  // Clearing the list ends the life of the items handed out for the previous document; their
  // pointers must not be used after this.
  list.items.clear();
  std::memset(&list.customer, 0, sizeof list.customer);
  std::memset(&list.customer_extension, 0, sizeof list.customer_extension);
  // A customer that cannot be read is told, and its document prints no
  // converted amounts: it is not taken for a customer without a currency.
  const bool unreadable =
      read_invoice_customer(header, &list.customer, &list.customer_extension) == CustomerRead::failed;
  if (unreadable) {
    oi_system_error(*Geterrcode());
    std::memset(&list.customer, 0, sizeof list.customer);
    std::memset(&list.customer_extension, 0, sizeof list.customer_extension);
  }
  // A customer without a currency counts as using the base currency, which also keeps "C" from
  // treating it as foreign.
  if (blank_text(list.customer.currency, 3)) {
    std::snprintf(list.customer.currency, sizeof list.customer.currency, "%s", SysKeyValue("BASECURR", "10"));
  }
  const ophead_xstruct& kept = list.kept_extension;
  if (unreadable || blank_text(kept.alt_currcode, 3)) return;
  gettime(Getsyspdate(), Getsystime(), Getsysdate());
  // The rates come from the header, where order_set_print_rate stores them, so the print uses the
  // fixed rate and not a newly looked-up one.
  if (currency_convert_rates(kept.alt_currcode, list.customer.currency, kept.alt_rate1, kept.alt_op1, kept.alt_rate2,
                             kept.alt_op2, Getsysdate(), "", 1, 1) != 0)
    return;
  // The global result is copied, so conversions made elsewhere during the print do not change this
  // document's amounts.
  list.conversion = current_conversion;
  list.converting = true;
  read_print_settings(std::string(list.customer.customer, strnlen(list.customer.customer, 10)).c_str());
}

bool wanted(const char flag[2]) { return flag[0] == 'Y'; }

// A null text counts as 0, and so does a text that does not begin with a number. The same rounding
// goes to the conversion and to the format, so the digits shown match the value.
const char* converted_amount(const void* text, int rounding) {
  const double amount = text ? std::atof(static_cast<const char*>(text)) : 0.0;
  const double value = currency_convert(amount, &list.conversion, rounding);
  char formatted[64];
  std::snprintf(formatted, sizeof formatted, currency_format(list.conversion.target_currency, rounding), value);
  return add_item(formatted);
}

}  // namespace

const char* alt_curr_print_list(const void* text, char action, int rounding) {
  std::memset(blank_item, ' ', 29);
  blank_item[29] = '\0';
  // The action decides what text must point to: a whole header extension for "P", a header row for
  // "I", and an amount in characters for "D" and "T". The compiler cannot check this through the
  // void pointer.
  if (action == 'P') {
    std::memcpy(&list.kept_extension, text, sizeof list.kept_extension);
  } else if (action == 'I') {
    start_document(*static_cast<const ophead_rec*>(text));
  } else if (action == 'N') {
    list.converting = false;
  }
  if (!list.started) return blank_item;
  const char* added = nullptr;
  // The currency code does not need a conversion. It is added when the customer's currency differs
  // from the base currency, or when the customer's print_base_curr is "Y" or "y"; a base-currency
  // customer without that flag gets the empty text.
  if (action == 'C') {
    const char* base = SysKeyValue("BASECURR", "10");
    const bool foreign = std::strncmp(list.customer.currency, base ? base : "", 3) != 0;
    const char print_flag = list.customer_extension.print_base_curr[0];
    if (foreign || print_flag == 'Y' || print_flag == 'y') added = add_item(list.customer.currency);
  } else if (list.converting) {
    if (action == 'A') added = add_item(list.conversion.target_currency);
    if (action == 'T' && wanted(list.settings.print_totals)) added = converted_amount(text, rounding);
    if (action == 'D' && wanted(list.settings.print_lines)) added = converted_amount(text, rounding);
  }
  // The result is never null, so a caller can print it without a test.
  return added ? added : empty_item;
}

int order_set_print_rate(const ophead_rec* header, int* errors, const char* currency, const char* ledger,
                         const char* date) {
  slcust_rec customer{};
  slcust_xstruct extension{};
  if (const CustomerRead read = read_invoice_customer(*header, &customer, &extension); read != CustomerRead::found) {
    // A missing customer counts as nothing to do and returns 1, while a failed read is reported
    // and counted as an error.
    if (read == CustomerRead::missing) return 1;
    oi_system_error(*Geterrcode());
    if (errors) ++*errors;
    return 0;
  }
  // Without an alternative currency the header is neither locked nor rewritten.
  if (blank_text(extension.alt_currcode, 3)) return 1;
  char period[8] = "";
  char year[8] = "";
  period_of_date(date, period, year);
  // The currency given by the caller stands in only when the customer has none.
  const char* customer_currency = blank_text(customer.currency, 3) ? currency : customer.currency;
  const std::string number(header->order_no, strnlen(header->order_no, sizeof header->order_no));
  auto failed = [&](const char* message) {
    fpopmsg(message, number.c_str(), 0);
    if (errors) ++*errors;
    return 0;
  };
  ophead_rec row{};
  ophead_xstruct row_extension{};
  char key[121];
  std::snprintf(key, sizeof key, "%s", number.c_str());
  FXSelect(ophead_file, opheadeu_file);
  if (!FileReadx(ophead_file, header_lock_instance, -1, "D", 1, key, 1, &row, &row_extension, 0, 0,
                 sizeof row_extension)) {
    const int status = *Geterrcode();
    // A header that has gone missing is told in the same way as one in use; both stop the
    // document.
    if (status == dbstatus::locked || status == dbstatus::table_held || status == dbstatus::missing)
      return failed("record_locked");
    // The table failed: told as such, not as a header in use.
    oi_system_error(status);
    if (errors) ++*errors;
    return 0;
  }
  // A result of 0 means the rates are in current_conversion, which is read only in that case. The
  // header stays locked during the conversion.
  bool rated = currency_convert_dated(extension.alt_currcode, customer_currency, ledger, year, period, date, "", 1,
                                      1) == 0;
  int rewrite_status = 0;
  if (rated) {
    std::snprintf(row_extension.alt_currcode, sizeof row_extension.alt_currcode, "%s",
                  current_conversion.target_currency);
    row_extension.alt_rate1 = current_conversion.exchange_rate1;
    row_extension.alt_rate2 = current_conversion.exchange_rate2;
    // The operators are copied as raw bytes over the full width of the header's fields, with no
    // end mark added.
    std::memcpy(row_extension.alt_op1, current_conversion.operator1, sizeof row_extension.alt_op1);
    std::memcpy(row_extension.alt_op2, current_conversion.operator2, sizeof row_extension.alt_op2);
    FXSelect(ophead_file, opheadeu_file);
    if (!FileRewritex(ophead_file, header_lock_instance, -1, &row, &row_extension, key, 0, sizeof row_extension))
      rewrite_status = *Geterrcode();
  }
  // The header is let go before the operator is told anything.
  FileUnlock(ophead_file, header_lock_instance);
  if (!rated) {
    printlog(fmsg("order_not_spooled", number.c_str(), 0), 0);
    return failed("order_not_spooled");
  }
  // The rewrite status was kept from before the unlock, so a failed rewrite is still reported and
  // counted here.
  if (rewrite_status == 0) return 1;
  oi_system_error(rewrite_status);
  if (errors) ++*errors;
  return 0;
}
