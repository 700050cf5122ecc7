// The currency row of a nominal conversion and its display texts.
#include "src/nominal/currency_rate_row.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/core/values/strings.h"
#include "platform/globals/status.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/settings/combined_switches.h"
#include "src/datafile/settings/syskey_getters.h"
#include "src/pricing/currency/currency_codes.h"
#include "src/pricing/currency/currency_pairs.h"
#include "src/pricing/currency/currency_tables.h"

namespace {

// Finds the row that converts an amount between a currency and the nominal base currency, and
// builds the display formats for it. The rate comes either from cencur.m rows scanned by
// rate_row_from_base or, when the currency-code tables are in use, from the currency's own row
// plus a separate relation. nl_currency_descriptor looks up the row first, because that call may
// fill in a blank currency which the later look-ups need.
constexpr int rate_row_currency_at = 5;  // the to-currency within a cencur.m key

// A rate row from the base currency to the currency in cencur.m (key 2).
bool rate_row_from_base(int handle, const std::string& base, const char* currency, cencur_rec* row) {
  char key[121];
  std::snprintf(key, sizeof key, "%-3.3s", currency);
  int mode = readmode::exact;
  // Several base currencies can have a rate to the same currency, so the scan continues through
  // key 2 until the row's from-currency is the base or the to-currency changes.
  while (ARead(handle, mode, key, 2, lockflag::none, row, sizeof *row) >= 0 &&
         std::strncmp(row->key + rate_row_currency_at, currency, 3) == 0) {
    if (std::strncmp(row->key, base.c_str(), 3) == 0) return true;
    std::snprintf(key, sizeof key, "%-3.3s", currency);
    mode = readmode::next;
  }
  return false;
}

}  // namespace

int nl_currency_rate_row(int currency_handle, char* currency, cencur_rec* row) {
  const std::string base = field_text(NLBaseCurr(), 3);
  if (blank(currency)) std::snprintf(currency, 4, "%-3.3s", base.c_str());
  const bool is_base = std::strncmp(currency, base.c_str(), 3) == 0;
  bool found = false;
  if (!CurrencyCodeTables()) {
    if (is_base) {
      char code[4];
      std::snprintf(code, sizeof code, "%-3.3s", currency);
      found = currency_record(currency_handle, code, row) != 0;
      if (found) std::snprintf(row->currency_operator, 2, "*");
    } else {
      found = rate_row_from_base(currency_handle, base, currency, row);
    }
  } else {
    char code[4];
    std::snprintf(code, sizeof code, "%-3.3s", currency);
    found = currency_record(currency_handle, code, row) != 0;
    if (found && is_base) {
      std::snprintf(row->currency_operator, 2, "*");
    } else if (found) {
      // The currency's own row is not enough here: without a relation to the base currency the
      // result turns back to not found.
      found = currency_relation_read(base.c_str(), code) == -1;
      if (found) std::snprintf(row->currency_operator, 2, "%.1s", currency_relation_operator(base.c_str(), code));
    }
  }
  if (!found) {
    // The row may already be filled when the relation is missing, so it is cleared to keep a
    // caller from using half a result.
    std::memset(row, 0, sizeof *row);
    return 0;
  }
  std::memcpy(row->key, base.c_str(), 3);
  return 1;
}

int nl_currency_descriptor(int currency_handle, char* currency, const char* currency_type, double value,
                           nl_currency_display* display) {
  std::memset(display, 0, sizeof *display);
  cencur_rec row{};
  const int found = nl_currency_rate_row(currency_handle, currency, &row);
  display->decimals = currency_decimals_b(currency_handle, currency);
  // Two decimals give the picture "N20.2" and the print format "%20.2f".
  std::snprintf(display->picture, sizeof display->picture, "N20.%d", display->decimals);
  std::snprintf(display->print_format, sizeof display->print_format, "%%20.%1df", display->decimals);
  std::snprintf(display->operator_text, sizeof display->operator_text, "%.1s", row.currency_operator);
  display->value = value;
  cencur_rec type{};
  // Without a type row, type_text stays empty from the clearing above, and the return value is not
  // affected.
  if (currency_type_record(currency_handle, currency_type, &type) == 1)
    std::snprintf(display->type_text, sizeof display->type_text, "%.31s", type.type_description);
  return found;
}
