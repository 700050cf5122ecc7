// Currencies and currency types of another company (blank: the current
// one), each cached by company and code.
#include "src/pricing/currency/currency_company.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/core/values/strings.h"
#include "src/datafile/settings/combined_switches.h"
#include "src/datafile/companies/company_access.h"
#include "src/datafile/access/failed_tables.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/settings/syskeys.h"
#include "src/pricing/currency/currency_codes.h"
#include "src/pricing/currency/currency_text.h"
#include "src/pricing/currency/exchange_rate.h"

using currency_text::padded;

// A company without a currency table (cencur.m, or a table of the currency
// codes) keeps its amounts in its base currency: a read of a table it lacks
// finds no currency (optional_row_or_stop); one that fails ends the run.
namespace {

// The last answer for a company and code.
struct CompanyCache {
  // False until the first answer is stored, so the empty initial entry matches no request.
  bool valid = false;
  std::string company, code;
  // Absences are cached too, with a zeroed row, so repeated questions about an unknown code cause
  // no new read.
  int found = 0;
  cencur_rec row{};
};

bool currency_company_cache_holds(const CompanyCache& c, const std::string& company, const std::string& code) {
  return c.valid && c.company == company && c.code == code;
}

int remember(CompanyCache& c, const std::string& company, const std::string& code, int found,
             const cencur_rec& row, cencur_rec* record) {
  // row is copied to both the cache and the caller; on an absence it must already be zeroed.
  c = {true, company, code, found, row};
  *record = row;
  return found;
}

}  // namespace

int company_currency_record(const char* company_code, const char* code, cencur_rec* record) {
  // Each lookup function has its own entry, so reading a type does not push out the last currency.
  static CompanyCache cache;
  // Padding makes "AB" and "AB      " the same company in the cache comparison.
  const std::string company = padded(company_code, 8);
  std::string currency = padded(code, 3);
  // Done before the early returns below, which would otherwise leave old data in the caller's
  // record.
  std::memset(record, 0, sizeof *record);
  if (blank(currency.c_str())) {
    char base[32] = {};
    if (blank(company_code)) {
      if (!SysKeyExists("BASECURR")) return 0;
      std::snprintf(base, sizeof base, "%s", SysKeyValue("BASECURR", "11"));
    } else if (!CompanyKeyValue(trimmed_right(company_code).c_str(), "BASECURR", base, 0)) {
      return 0;
    }
    // A blank code is cached under the currency it stands for: with base "GBP", a blank request
    // and a request for "GBP" share one entry.
    currency = padded(base, 3);
  }
  if (currency_company_cache_holds(cache, company, currency)) {
    *record = cache.row;
    return cache.found;
  }
  // Built only after a cache miss; its handles belong to the requested company.
  CurrencyTables tables(company_code);
  cencur_rec row{};
  char key[121] = {};
  std::snprintf(key, sizeof key, "%s", currency.c_str());
  int found = 0;
  if (CurrencyCodeTables()) {
    cecucod_rec stored{};
    if (optional_row_or_stop(ARead(tables.cecucod(), 1, key, 1, 0, &stored, sizeof stored), tables.cecucod(),
                             "cecucod.m")) {
      currency_row_from_code(stored, row);
      found = 1;
    }
  } else {
    // currency_record may write into the code it is given, so it gets the local key buffer and not
    // the caller's text.
    found = currency_record(tables.cencur(), key, &row);
  }
  return remember(cache, company, currency, found, row, record);
}

int company_currency_decimals(const char* company, const char* code) {
  // The current company takes its answer from currency_decimals and so uses that function's cache
  // and fallback.
  if (blank(company)) return currency_decimals(code);
  cencur_rec row{};
  // 0 decimals on a found currency is a real answer and is returned without looking at LOCALDEC.
  if (company_currency_record(company, code, &row)) return row.decimals;
  char local[32] = {};
  if (CompanyKeyValue(trimmed_right(company).c_str(), "LOCALDEC", local, 0)) return std::atoi(local);
  return 0;
}

int company_currency_type_record(const char* company_code, const char* type, cencur_rec* record) {
  static CompanyCache cache;
  const std::string company = padded(company_code, 8), code = padded(type, 2);
  std::memset(record, 0, sizeof *record);
  // Refused before the cache is consulted, so a blank type does not replace the last cached
  // answer.
  if (blank(code.c_str())) return 0;
  if (currency_company_cache_holds(cache, company, code)) {
    *record = cache.row;
    return cache.found;
  }
  CurrencyTables tables(company_code);
  cencur_rec row{};
  char key[121] = {};
  std::snprintf(key, sizeof key, "%s", code.c_str());
  int found = 0;
  if (CurrencyCodeTables()) {
    cecutyp_rec stored{};
    if (optional_row_or_stop(ARead(tables.cecutyp(), 1, key, 1, 0, &stored, sizeof stored), tables.cecutyp(),
                             "cecutyp.m")) {
      type_row_from_type_code(stored, row);
      found = 1;
    }
  } else if (optional_row_or_stop(ARead(tables.cencur(), 1, key, 3, 0, &row, sizeof row), tables.cencur(),
                                  "cencur.m")) {
    found = 1;
  } else {
    // The failed read had this row as its buffer; clearing it ensures the cached absence carries
    // zeros.
    std::memset(&row, 0, sizeof row);
  }
  return remember(cache, company, code, found, row, record);
}
