// The recount of a stored order into its header.
#include "src/cyclor/oi/totals/oi_recount.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/core/fields.h"
#include "platform/core/output/messages.h"
#include "platform/globals/globals.h"
#include "platform/screen/popups.h"
#include "src/common/general_text.h"
#include "src/cyclor/oi/totals/oi_order_totals.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/access/told_after.h"
#include "src/datafile/settings/syskeys.h"
#include "src/datafile/settings/using_da.h"
#include "src/pricing/currency/conversion_build.h"
#include "src/pricing/currency/currency_codes.h"
#include "src/pricing/currency/currency_conversion.h"
#include "src/pricing/currency/exchange_rate.h"
#include "src/salesledger/customer_read.h"

namespace {

// Recounts a stored order in its customer's currency and either stores the result through
// oi_header_totals or puts it only into the caller's header through oi_totals_into_header. Both
// entry points share recount_totals, which builds a fresh currency context from the system keys,
// reads the customer, sets the order currency and then has the lines summed. That order matters,
// because oi_order_currency works from the local decimals, base currency, year and period that
// fill_from_system_keys has put into the context. A rate found by exchange_rate_read hands over
// its decimals in the shared current_rate record.
constexpr int kCurrencyTable = 66;
constexpr unsigned kRecountMode = order_mode::allocates;

// Derives both the print and the field format from value_decimals, so it has to run again after
// each change of value_decimals, or the formats keep the old precision.
void set_value_formats(currency_ctx* currency) {
  oi_print_format(currency->value_format, currency->value_decimals);
  oi_field_format(currency->value_field, currency->value_decimals);
}

// A missing rate ends order and invoice entry when foreign currencies
// without a rate are forbidden.
bool missing_rate_forbidden() {
  const std::string program = Getc_appid();
  // Both conditions must hold: with FORBIDDEN set, a program other than order_entry and
  // invoice_entry still carries on without a rate.
  return std::strcmp(SysKeyValue("OPWARNCURR", "10"), "FORBIDDEN") == 0 &&
         (program == "order_entry" || program == "invoice_entry");
}

// Clears the whole context first, which leaves value_decimals, its two formats and the currency
// code empty until oi_order_currency sets them.
void fill_from_system_keys(currency_ctx* currency) {
  *currency = currency_ctx{};
  const int quantity_decimals = SysKeyInt("STQTYDEC", "00");
  currency->stock_qty_decimals = currency->qty_decimals = currency->qty2_decimals = quantity_decimals;
  currency->stock_value_decimals = SysKeyInt("STVALDEC", "00");
  oi_print_format(currency->stock_qty_format, quantity_decimals);
  oi_print_format(currency->qty_format, quantity_decimals);
  oi_print_format(currency->qty2_format, quantity_decimals);
  oi_print_format(currency->stock_value_format, currency->stock_value_decimals);
  oi_field_format(currency->stock_qty_field, quantity_decimals);
  oi_field_format(currency->qty_field, quantity_decimals);
  oi_field_format(currency->qty2_field, quantity_decimals);
  oi_field_format(currency->stock_value_field, currency->stock_value_decimals);
  currency->local_decimals = SysKeyInt("LOCALDEC", "00");
  copy_text(currency->sl_period, SysKeyValue("SLPERIOD", "00"));
  sl_currency_settings(FileHandle(0, 1), currency->sl_year, currency->sl_curr_type,
                       currency->base_currency);
  currency->currency_cost_decimals = SysKeyYes("OPCURECDEC", "00") ? 1 : 0;
}

}  // namespace

void oi_order_currency(currency_ctx* currency, const char* currency_code, int) {
  // Local decimals go in before a rate is looked for, so a blank code or a missing rate still
  // leaves a precision with matching formats.
  currency->value_decimals = currency->local_decimals;
  set_value_formats(currency);
  copy_text(currency->currency_code, sizeof currency->currency_code, currency_code);
  if (blank_text(currency->currency_code, 3)) return;
  if (!UsingDA0659()) {
    const int found = exchange_rate_read(currency->base_currency, currency->sl_year,
                                         currency->currency_code, currency->sl_curr_type,
                                         currency->sl_period, Getsysdate(), "");
    // Both 0 and -2 count as a rate found, and the decimals then come from current_rate.
    if (found == 0 || found == -2) {
      currency->value_decimals = current_rate.decimals;
      set_value_formats(currency);
      return;
    }
    if (missing_rate_forbidden())
      aborterr(fmsg("rate_missing", currency->sl_year, currency->currency_code,
                    currency->sl_curr_type, 0));
    // Inside the order's transaction the operator is told once it is over.
    tell_after_transaction("rate_missing", currency->sl_year, currency->currency_code, currency->sl_curr_type, 0);
    // With the code emptied, the context names no foreign currency, which agrees with the local
    // decimals set at the start.
    currency->currency_code[0] = '\0';
    return;
  }
  if (currency_convert_dated(currency->base_currency, currency->currency_code,
                             currency->sl_curr_type, currency->sl_year, currency->sl_period,
                             Getsysdate(), "", -1, 0) == 0) {
    // On this path the decimals are looked up by currency code and not taken from current_rate.
    currency->value_decimals = currency_decimals(currency->currency_code);
    set_value_formats(currency);
    return;
  }
  if (missing_rate_forbidden())
    aborterr(fmsg("rate_missing", currency->sl_year, currency->currency_code,
                  currency->sl_curr_type, 0));
}

namespace {

// The order's totals counted from its lines in the currency of its
// customer; false when the customer is missing (nothing counted) or the
// lines could not all be read.
bool recount_totals(ophead_rec* header, ophead_xstruct* header_ext, opheadl_rec* tax_details,
                    const std::vector<opdet_rec>* lines_in_hand, order_totals& totals) {
  currency_ctx currency{};
  fill_from_system_keys(&currency);
  slcust_rec customer{};
  if (!customer_read(header->customer, &customer)) return false;
  char currency_code[4];
  // Takes at most three characters, so the code and its terminator fit the four bytes even if the
  // customer's field is full and unterminated.
  std::snprintf(currency_code, sizeof currency_code, "%.3s", customer.currency);
  oi_order_currency(&currency, currency_code, FileHandle(kCurrencyTable, 1));
  // oi_sum_order_lines needs these counters to write to, but a recount drops them and hands back
  // only the totals.
  int lines_read = 0, open_lines = 0, back_lines = 0;
  return oi_sum_order_lines(header, kRecountMode, &totals, header->order_no, FileHandle(opdet_file, 1),
                            &lines_read, &open_lines, &back_lines, &currency, tax_details, header_ext, lines_in_hand);
}

}  // namespace

void oi_recount_order(ophead_rec* header, ophead_xstruct* header_ext, opheadl_rec* tax_details,
                      const std::vector<opdet_rec>* lines_in_hand) {
  // The totals must start at zero because the lines are added into them.
  order_totals totals{};
  if (recount_totals(header, header_ext, tax_details, lines_in_hand, totals)) oi_header_totals(header, &totals);
}

bool oi_recount_into_header(ophead_rec* header, ophead_xstruct* header_ext, opheadl_rec* tax_details,
                            const std::vector<opdet_rec>* lines_in_hand) {
  order_totals totals{};
  if (!recount_totals(header, header_ext, tax_details, lines_in_hand, totals)) return false;
  // The values go into a copy first, and the caller's header is replaced only once
  // oi_totals_into_header succeeds, so a failure there cannot leave it half updated.
  ophead_rec counted = *header;
  if (!oi_totals_into_header(&counted, &totals)) return false;
  *header = counted;
  return true;
}
