// The effective date of an invoice-entry header and the document's rate at it.
#include "src/orderentry/invoice/header/header_effective_date.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/core/values/numbers.h"
#include "platform/core/values/strings.h"
#include "platform/core/values/times.h"
#include "platform/globals/globals.h"
#include "platform/screen/forms.h"
#include "platform/screen/popups.h"
#include "src/common/general_text.h"
#include "src/cyclor/oi/oi_currency.h"
#include "src/datafile/settings/syskeys.h"
#include "src/datafile/settings/using_da.h"
#include "src/orderentry/invoice/entry_fields.h"
#include "src/pricing/currency/conversion_build.h"
#include "src/pricing/currency/currency_codes.h"
#include "src/pricing/currency/currency_conversion.h"
#include "src/pricing/currency/exchange_rate.h"
#include "src/pricing/periods/periods.h"
#include "src/pricing/reference/effective_dates.h"
#include "src/pricing/reference/transfer_settings.h"

namespace {

// The document type of invoices in the effective-date rules.
constexpr const char* invoice_document_type = "012";

// The effective-date rules of document types apply only to runs given the
// no-VPN option, with DA0789.
bool effective_date_rules(const invoice_entry_run& run) { return UsingDA0789() && run.no_vpn; }

// The header and the form are cleared together, so the form does not go on showing the period of a
// date that was removed.
void clear_period(ophead_rec* header) {
  std::memset(header->period, 0, sizeof header->period);
  std::memset(header->year, 0, sizeof header->year);
  putfield("main", "period", "", "year", "", 0);
}

// The count of decimals and the two formats made from it must change together, or amounts would be
// shown or entered with another precision than they are rounded to.
void set_value_decimals(currency_ctx* currency, int decimals) {
  currency->value_decimals = decimals;
  oi_print_format(currency->value_format, decimals);
  oi_field_format(currency->value_field, decimals);
}

}  // namespace

// Answers the name of the field to go back to, or null when the date stands. It also fills the
// header: a blank date becomes today unless blanks are allowed, and period and year are derived
// from the date.
const char* effective_date_refusal(const invoice_entry_run& run, ophead_rec* header) {
  if (!trans_ini_method(header->short_name, "SL", -1)) return "short_name";
  if (blank(header->effective_date, sizeof header->effective_date) && !run.settings.effective_date_blank) {
    gettime(nullptr, nullptr, Getsysdate());
    copy_field(header->effective_date, Getsysdate(), 8);
  }
  // Still blank here only when the settings allow it; such a header has no period, and the checks
  // below do not apply.
  if (blank(header->effective_date, sizeof header->effective_date)) {
    clear_period(header);
    return nullptr;
  }
  char period[3] = "", year[3] = "";
  if (!period_of_date(header->effective_date, period, year)) {
    fpopmsg("post_period_error", 0);
    return "effective_date";
  }
  if (effective_date_rules(run) && !eff_date_order_check(header->effective_date, invoice_document_type))
    return "effective_date";
  copy_field(header->period, period, 2);
  // The header takes the year in full, while the posting check below gets the short one. Both are
  // stored before that check, so a date it refuses still shows its period on the form.
  std::snprintf(header->year, sizeof header->year, "%4d", full_year(std::atoi(year)));
  putfield("main", "period", header->period, "year", header->year, 0);
  const invoice_posting_periods& posting = run.settings.posting;
  if (posting.checked && !posting_period_check(-1, posting.allowed_range.c_str(), posting.period.c_str(),
                                               posting.year.c_str(), period, year))
    return "effective_date";
  return nullptr;
}

// The counterpart of the order check in effective_date_refusal, under the same rules; a blank date
// records nothing.
void effective_date_record(const invoice_entry_run& run, const ophead_rec& header) {
  if (effective_date_rules(run) && !blank(header.effective_date, sizeof header.effective_date))
    eff_date_record(header.effective_date, invoice_document_type);
}

// False means that no rate was found and the operator has been told. Without a currency code, or
// when no dated rate is asked for, the plain currency setting is enough and the answer is true.
bool document_currency_set(invoice_document* document, bool at_effective_date) {
  currency_ctx& currency = document->currency;
  const std::string code = field_text(document->customer.currency, 3);
  if (code.empty() || !at_effective_date) {
    oi_set_currency(&currency, code.c_str());
    return true;
  }
  gettime(nullptr, nullptr, Getsysdate());
  const ophead_rec& header = document->header;
  const std::string date = blank(header.effective_date, sizeof header.effective_date)
                               ? field_text(Getsysdate(), 8)
                               : field_text(header.effective_date, 8);
  char period[3] = "", year[3] = "";
  // A date outside the known periods does not stop the rate: the ledger's own period and year are
  // used instead.
  if (!period_of_date(date.c_str(), period, year)) {
    std::snprintf(period, sizeof period, "%.2s", currency.sl_period);
    std::snprintf(year, sizeof year, "%.2s", currency.sl_year);
  }
  // Set before the rate is read, so after a false answer the context already names the new
  // currency while its decimals are still the old ones.
  std::snprintf(currency.currency_code, sizeof currency.currency_code, "%s", code.c_str());
  if (UsingDA0659()) {
    // From the base currency to the document's, as the current rate of
    // the currency is built: the record turns document amounts into base.
    if (currency_convert_dated(currency.base_currency, code.c_str(), currency.sl_curr_type, year, period,
                               date.c_str(), "", -1, 0) != 0)
      return false;  // the conversion routine has shown why
    set_value_decimals(&currency, currency_decimals(code.c_str()));
    return true;
  }
  const int found =
      exchange_rate_read(currency.base_currency, year, code.c_str(), currency.sl_curr_type, period, date.c_str(), "");
  // -2: the rate of an earlier period, the latest there is.
  if (found != 0 && found != -2) {
    fpopmsg("rate_missing", year, code.c_str(), currency.sl_curr_type, 0);
    return false;
  }
  set_value_decimals(&currency, current_rate.decimals);
  return true;
}

// Works from the shared records current_conversion and current_rate, so the document's own rate
// must be the last one read. The limits -1 and -2 are codes, not amounts, and pass unchanged, as
// does any limit while no currency is set.
double credit_limit_in_document_currency(const invoice_document& document, double limit) {
  if (limit == -1 || limit == -2 || blank(document.currency.currency_code, 3)) return limit;
  if (SysKeyYes("SLCREDGEN", "10") || (UsingDA0417() && UsingDA0799())) return limit;
  // The limit is in the base currency: back through the document's record,
  // rounded to the stock value decimals.
  if (UsingDA0659()) return currency_unconvert(limit, &current_conversion, -2);
  // A rate of 0 counts as 1, which keeps the division below defined and leaves the limit as it is.
  const double rate = current_rate.rate == 0 ? 1 : current_rate.rate;
  // The operator tells how document amounts become base amounts, so the limit goes the opposite
  // way: 1000 at a rate of 1.25 becomes 1250 under "/" and 800 otherwise.
  const double converted = current_rate.currency_operator[0] == '/' ? limit * rate : limit / rate;
  return vemoround(converted, document.currency.value_decimals, 0);
}
