// The conversion records of a cash-book batch and its documents.
#include "src/cheques/cash_book/cash_book_currency.h"

#include <cstdio>
#include <cstring>

#include "platform/core/values/strings.h"
#include "platform/globals/globals.h"
#include "platform/globals/status.h"
#include "src/cheques/cash_book/cash_book_batches.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/extensions/extension.h"
#include "src/datafile/settings/syskey_getters.h"
#include "src/datafile/settings/using_da.h"
#include "src/pricing/currency/conversion_build.h"
#include "src/pricing/vat/rounding_rules.h"
#include "src/tables/cash_book/cash_book_keys.h"
#include "src/tables/cash_book/cash_book_tables.h"

namespace {

// The bank's currency, or the base currency for a bank in the local one.
std::string cash_book_source_currency(const cash_book_run& run) {
  return run.currency.empty() ? run.settings.base_currency : run.currency;
}

}  // namespace

bool cash_book_converts() { return UsingDA0659() != 0; }

int cash_book_conversion_dated(const cash_book_run& run, const char* year, const char* period, const char* date,
                               currency_conversion* conversion) {
  const current_conversion_kept kept;
  const std::string source = cash_book_source_currency(run);
  int failed = 0;
  if (run.currency.empty())
    failed = currency_convert_rates(run.settings.base_currency.c_str(), source.c_str(), 1, "*", 0, "", date, "", 0, 0);
  else
    failed = currency_convert_dated(run.settings.base_currency.c_str(), source.c_str(), run.settings.currency_type.c_str(), year, period, date,
                                    "", 0, 0);
  *conversion = current_conversion;
  // A bank in the local currency converts at 1 whatever the tables hold.
  return run.currency.empty() ? 0 : failed;
}

void cash_book_rates_keep(const currency_conversion& conversion, cbbatch_xstruct* extension) {
  extension->exrate1 = conversion.exchange_rate1;
  extension->exrate2 = conversion.exchange_rate2;
  std::snprintf(extension->exop1, sizeof extension->exop1, "%.1s", conversion.operator1);
  std::snprintf(extension->exop2, sizeof extension->exop2, "%.1s", conversion.operator2);
}

currency_conversion cash_book_document_conversion(const cash_book_run& run, const cbbatch_xstruct& extension,
                                                  const char* date) {
  // A document saved without rates (before the conversion records were in
  // use) posts at the batch's; a rate of 0 would silently post at 1.
  if (!(extension.exrate1 > 0) || (extension.exop1[0] != '*' && extension.exop1[0] != '/')) return run.conversion;
  const current_conversion_kept kept;
  const std::string source = cash_book_source_currency(run);
  // A pair the tables do not describe still converts at the rates given.
  [[maybe_unused]] const int built =
      currency_convert_rates(run.settings.base_currency.c_str(), source.c_str(), extension.exrate1, extension.exop1, extension.exrate2,
                             extension.exop2, date, "", 0, 0);
  return current_conversion;
}

bool cash_book_batch_conversions(const cash_book_run& run, std::map<std::string, currency_conversion>* conversions) {
  conversions->clear();
  if (!cash_book_converts()) return true;
  // A document's first page gives its conversion.
  const auto take_conversion = [&](const cbbatch_rec& row, const cbbatch_xstruct& extension) {
    cbbatch_key1_fields fields{};
    cbbatch_key1_unpack(row.key, &fields);
    if (fields.line != 1) return true;
    const std::string date = field_text(row.effective_date, sizeof row.effective_date);
    conversions->emplace(std::string(row.key, 26),
                         cash_book_document_conversion(run, extension, blank(date.c_str()) ? row.date : date.c_str()));
    return true;
  };
  return batch_rows_each(run.batch, take_conversion) == 1;
}

double cash_book_vat_line_rounded(const cash_book_run& run, const char* vat_code, double amount,
                                  const currency_conversion& conversion) {
  cerrule_rec rule{};
  if (!UsingDA0370() || vat_rounding_rule(vat_code, &rule, 0) != 1) return amount;
  const current_conversion_kept kept;
  current_conversion = cash_book_converts() ? conversion : currency_conversion{};
  // The rate by which the rule's base amount is the amount divided.
  const double rate = run.currency.empty() || run.rate == 0 ? 1 : run.rate_operator == '*' ? 1 / run.rate : run.rate;
  double base = 0;
  apply_rounding_rule(&amount, &base, field_text(rule.round_rule, sizeof rule.round_rule).c_str(), rate,
                      run.settings.local_decimals, run.decimals, run.settings.vat_rounding.c_str(),
                      run.currency.c_str());
  return amount;
}

const currency_conversion& cash_book_conversion_of(const cash_book_run& run,
                                                   const std::map<std::string, currency_conversion>& conversions,
                                                   const char* document_key) {
  const auto found = conversions.find(std::string(document_key, 26));
  return found != conversions.end() ? found->second : run.conversion;
}
