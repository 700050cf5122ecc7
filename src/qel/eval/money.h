// Money values: the base currency, the default currency types of modules
// and transaction types, currencies, currency types and exchange rates, all
// read from the dictionary's currency tables once a run. Codes are interned:
// equal codes are one pointer.
#pragma once

#include <cstdint>

namespace qel {

struct rate_entry;

struct currency_entry {
  const char* code = nullptr;  // interned
  char* description = nullptr;
  std::int16_t precision = 0;  // decimals shown, 0-9
  double smallest_unit = 0;    // the step amounts round to
  std::int16_t rounding = 0;   // val_round mode 0-3
  char method = '*';           // "*" multiplies by the rate, "/" divides
  bool not_found = true;
  rate_entry* rates = nullptr;
  currency_entry* next = nullptr;
};

// Rate frequencies: from a date, per period, per year.
enum rate_frequency : int { kRateDaily = 0, kRatePeriod = 1, kRateYearly = 2 };

struct currency_type_entry {
  const char* code = nullptr;
  char* description = nullptr;
  int frequency = kRateDaily;
  bool not_found = true;
  currency_type_entry* next = nullptr;
};

struct default_type_entry {
  const char* module = nullptr;
  const char* transaction_type = nullptr;
  currency_type_entry* type = nullptr;
  bool not_found = true;
  default_type_entry* next = nullptr;
};

constexpr int kRateNotFound = 1;
constexpr int kRateSet = 2;

struct rate_entry {
  rate_entry* next = nullptr;
  const char* target = nullptr;
  const char* currency_type = nullptr;
  double rate = 0;
  int flags = kRateNotFound;
  int frequency = kRateDaily;
  char year[8] = "";
  long from_date = 0;   // daily rates: the row's date as yyyymmdd
  char period[8] = "";  // period rates
};

// The interned copy of a text (null for null).
const char* code_intern(const char* text);

// The system key BASECURR as exactly three characters, read at every call.
const char* qel_base_currency();
// The interned base currency, worked out once a run.
const char* base_currency();
// The interned default currency type of a module ("sy" when none) and a
// transaction type (empty when none); none at all ends the run.
const char* default_currency_type(const char* module, const char* transaction_type);
// The currency, the currency type, or null when unknown.
currency_entry* currency_lookup(const char* code);
currency_type_entry* currency_type_lookup(const char* code);
// The rate converting amounts of the currency into the target currency for
// the currency type, as at today; null when there is none.
rate_entry* rate_lookup(currency_entry* currency, const char* currency_type, const char* target);

}  // namespace qel
