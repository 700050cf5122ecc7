// The currency and exchange rate of an invoice document, and the
// conversions of its amounts into the home currency.
#include "src/invoicing/loop/invoice_currency.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/core/values/numbers.h"
#include "platform/core/values/strings.h"
#include "platform/core/values/times.h"
#include "platform/globals/globals.h"
#include "platform/screen/popups.h"
#include "src/datafile/settings/module_switches.h"
#include "src/datafile/settings/syskeys.h"
#include "src/datafile/settings/using_da.h"
#include "src/invoicing/loop/invoice_start.h"
#include "src/invoicing/run/invoice_run.h"
#include "src/pricing/currency/conversion_build.h"
#include "src/pricing/currency/currency_codes.h"
#include "src/pricing/currency/currency_conversion.h"
#include "src/pricing/currency/exchange_rate.h"
#include "src/pricing/periods/periods.h"
#include "src/salesledger/customer_read.h"
#include "src/salesledger/tables/slcust_table.h"
#include "src/datafile/access/told_after.h"

namespace {

// exchange_rate_read found a rate, for the period or an earlier one.
bool rate_found(int result) { return result == 0 || result == -2; }

// Turns the decimals into printf formats: 2 gives "%20.2f" for right-aligned and "%-20.2f" for
// left-aligned amounts. Setting all three fields here keeps doc_dec and the formats in step.
void make_formats(invoice_run& run, int decimals) {
  run.doc_dec = decimals;
  std::snprintf(run.doc_fmt, sizeof run.doc_fmt, "%%20.%df", decimals);
  std::snprintf(run.doc_fmt_left, sizeof run.doc_fmt_left, "%%-20.%df", decimals);
}

// Three blanks in doc_curr stand for the home currency; document_currency and base_amount_text
// test for them with blank and then convert nothing.
void home_currency(invoice_run& run) { std::snprintf(run.doc_curr, sizeof run.doc_curr, "   "); }

// The rate date's period and year, and the header's rate date fields.
void rate_period(invoice_run& run) {
  // Today's date is the starting choice. An instant run prefers the header's effective date when
  // it has one, and a batch run takes its eff_date.
  gettime(Getsyspdate(), Getsystime(), Getsysdate());
  const char* date = Getsysdate();
  if (run.instant && !blank(run.head.effective_date)) date = run.head.effective_date;
  if (!run.instant) date = run.eff_date;
  std::snprintf(run.conv_date, sizeof run.conv_date, "%.8s", date);
  std::snprintf(run.doc_rate_date, sizeof run.doc_rate_date, "%s", run.conv_date);
  char period[8] = {}, year[8] = {};
  if (period_of_date(run.conv_date, period, year)) {
    std::snprintf(run.rate_period, sizeof run.rate_period, "%.2s", period);
    std::snprintf(run.rate_year, sizeof run.rate_year, "%.2s", year);
  } else {
    // When no period is found for the date, the run's own ledger period and year serve, so the
    // rate lookup still has both.
    std::snprintf(run.rate_period, sizeof run.rate_period, "%.2s", run.sl_period.c_str());
    std::snprintf(run.rate_year, sizeof run.rate_year, "%.2s", run.sl_year.c_str());
  }
  std::snprintf(run.head.effective_date, sizeof run.head.effective_date, "%-8.8s", run.conv_date);
  char full[8];
  // rate_year keeps two characters for the rate lookup, while the header takes the year with four
  // digits.
  std::snprintf(full, sizeof full, "%4d", full_year(std::atoi(run.rate_year)));
  std::snprintf(run.head.year, sizeof run.head.year, "%.4s", full);
  std::snprintf(run.head.period, sizeof run.head.period, "%.2s", run.rate_period);
}

}  // namespace

// Needs doc_curr and the local formats set beforehand. A blank currency returns at once, leaving
// the formats and the header's rate date as they were. When no conversion or rate is found, the
// document falls back to the home currency and keeps those formats.
void document_currency(invoice_run& run, double credit_rate) {
  if (blank(run.doc_curr)) return;
  rate_period(run);
  if (UsingDA0659()) {
    if (currency_convert_dated(run.base_curr.c_str(), run.doc_curr, run.sl_rate_type.c_str(), run.rate_year,
                               run.rate_period, run.conv_date, "", -1, 0) == 0) {
      make_formats(run, currency_decimals(run.doc_curr));
      // The document's own conversion: the printing builds others.
      run.doc_conversion = current_conversion;
    } else
      home_currency(run);
  } else if (!rate_found(exchange_rate_read(run.base_curr.c_str(), run.rate_year, run.doc_curr,
                                           run.sl_rate_type.c_str(), run.rate_period, run.conv_date, ""))) {
    tell_after_transaction_list("rate_missing", {run.sl_year, run.doc_curr, run.sl_rate_type});
    home_currency(run);
  } else {
    make_formats(run, current_rate.decimals);
    // The credit rate goes into the shared current_rate, so base_amount_text converts with it too
    // until another rate is read. The zero test that follows keeps the reciprocal from dividing by
    // zero.
    if (run.is_credit && credit_rate > 0) current_rate.rate = credit_rate;
    if (current_rate.rate == 0) current_rate.rate = 1;
    // doc_rate is held as a divisor whatever the operator. A multiplying rate of 0.8 becomes 1 /
    // 0.8 = 1.25, and 100 / 1.25 gives the same 80 as 100 * 0.8.
    double rate = current_rate.currency_operator[0] == '/' ? current_rate.rate : 1 / current_rate.rate;
    if (!run.exch_no_round) rate = vemoround(rate, 6, 0);
    run.doc_rate = rate;
  }
  // Both codes are trimmed because either may carry padding. A document in the base currency has
  // its rate date and period in the header by now, and from here counts as home currency.
  if (std::strcmp(trimmed_right(run.doc_curr).c_str(), trimmed_right(SysKeyValue("BASECURR", "10")).c_str()) == 0)
    home_currency(run);
}

// Converts the amounts in place from the customer's currency. a, b and c must point to amounts; d
// may be null and is converted only for India. Without a customer currency, conversion or rate the
// amounts stay unchanged. The lookup replaces the shared conversion or rate that base_amount_text
// reads.
void amounts_to_local(invoice_run& run, double* a, double* b, double* c, int messages, const char* date,
                      double* d) {
  slcust_rec customer{};
  // A customer that cannot be read fails the document: its totals would
  // stand unconverted as though it dealt in the home currency.
  if (!document_customer(run.h_slcust, run.head.customer, &customer) || blank(customer.currency)) return;
  char currency[4];
  std::snprintf(currency, sizeof currency, "%.3s", customer.currency);
  gettime(Getsyspdate(), Getsystime(), Getsysdate());
  const std::string base = trimmed_right(SysKeyValue("BASECURR", "10"));
  std::string year = SysKeyValue("SLYEAR", "10"), type = SysKeyValue("SLCURRTYPE", "10");
  std::string period_text = SysKeyValue("SLPERIOD", "10");
  char period[8] = {}, year_found[8] = {};
  // The ledger year and period from the settings stand only when the date itself yields none.
  if (period_of_date(date, period, year_found)) {
    period_text = period;
    year = year_found;
  }
  const bool indian = LegalPaperIndia();
  if (UsingDA0659()) {
    if (currency_convert_dated(base.c_str(), currency, type.c_str(), year.c_str(), period_text.c_str(), date, "",
                               messages ? -1 : 0, messages ? 0 : -1) != 0)
      return;
    for (double* value : {a, b, c}) *value = currency_convert(*value, &current_conversion, -1);
    if (indian && d) *d = currency_convert(*d, &current_conversion, -1);
    return;
  }
  if (!rate_found(exchange_rate_read(base.c_str(), year.c_str(), currency, type.c_str(), period_text.c_str(), date,
                                     ""))) {
    if (messages) fpopmsg("rate_missing", year.c_str(), currency, type.c_str(), 0);
    return;
  }
  const double rate = current_rate.rate;
  // A zero rate would divide by zero or wipe the amounts out, so they are left as they are.
  if (rate == 0) return;
  const bool divide = current_rate.currency_operator[0] == '/';
  for (double* value : {a, b, c}) *value = divide ? *value / rate : *value * rate;
  if (indian && d) *d = divide ? *d / rate : *d * rate;
}

// The result lives in one static buffer that the next call overwrites, so copy it before calling
// again. The conversion uses whichever conversion or rate was loaded last: with a '/' rate of
// 1.25, "12.50" becomes "10.000000".
const char* base_amount_text(invoice_run& run, const char* text) {
  static char result[64];
  if (blank(run.doc_curr)) {
    std::snprintf(result, sizeof result, "%s", text);
    return result;
  }
  const double value = std::atof(text);
  double converted;
  if (UsingDA0659())
    converted = currency_convert(value, &current_conversion, -1);
  else if (current_rate.rate == 0)
    converted = value;
  else
    converted = current_rate.currency_operator[0] == '/' ? value / current_rate.rate : value * current_rate.rate;
  std::snprintf(result, sizeof result, "%f", converted);
  return result;
}
