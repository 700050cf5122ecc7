// Rounding quantities up, quantity decimals, formats and masks, and amounts
// rounded to the base currency.
#include "src/pricing/units/quantity_rounding.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/core/values/numbers.h"
#include "src/common/general_text.h"
#include "src/datafile/settings/syskey_getters.h"
#include "src/pricing/currency/currency_codes.h"
#include "src/stock/rows/stock_table.h"

namespace {

// Results of qty_format_for and qty_mask_for live here until the next call of the same function.
// Two buffers let a caller hold a format and a mask together.
char last_format[21];
char last_mask[21];

}  // namespace

// A last digit of 0 leaves the text unchanged; any other is cut off and one is added to what
// remains, so "01.235" becomes "01.24".
void round_up_text(char* number_text) {
  std::size_t length = std::strlen(number_text);
  if (length == 0 || number_text[length - 1] == '0') return;
  number_text[--length] = '\0';
  // Carries leftwards across nines and the point: "09.999" is cut to "09.99" and ends as "10.00".
  // The leading 0 is there to take the last carry.
  for (std::size_t at = length; at-- > 0;) {
    char& digit = number_text[at];
    if (digit == '.') continue;
    if (digit < '0' || digit > '9') return;
    if (digit != '9') {
      ++digit;
      return;
    }
    digit = '0';
  }
}

// A negative value is rounded by its magnitude and keeps its sign, so that
// the text read back is never the "0-..." that rounding the signed text
// would leave.
double round_up_to_decimals(double value, int decimals) {
  if (value < 0) return -round_up_to_decimals(-value, decimals);
  if (decimals < 0) decimals = 0;
  char text[80];
  // One decimal more than wanted is printed, and that digit decides. With 2 decimals 1.2304 prints
  // as "01.230" and stays 1.23, so a tiny binary excess does not push the value up.
  std::snprintf(text, sizeof text, "0%.*f", decimals + 1, value);
  round_up_text(text);
  return std::strtod(text, nullptr);
}

int qty_decimals_for(const stock_rec* stock, int default_decimals, const char* line_type) {
  int decimals = default_decimals;
  // The text "0" is not blank and so overrides the default.
  if (stock && !blank_text(stock->qty_decimals, sizeof stock->qty_decimals - 1)) decimals = std::atoi(stock->qty_decimals);
  // Comes last so that a service line wins over the product's decimals.
  if (line_type && line_type[0] == 'S') decimals = 0;
  return decimals;
}

int stock_item_decimals(const stock_rec* stock, int default_decimals) {
  // The stock row must not be null here, unlike in qty_decimals_for.
  if (stock->serial_flag[0] == 'S') return 0;
  return qty_decimals_for(stock, default_decimals, nullptr);
}

const char* qty_format_for(const stock_rec* stock, int default_decimals, const char* line_type) {
  // With 3 decimals this gives "%20.3f".
  std::snprintf(last_format, sizeof last_format, "%%20.%df", qty_decimals_for(stock, default_decimals, line_type));
  return last_format;
}

const char* qty_mask_for(const stock_rec* stock, int default_decimals, const char* line_type) {
  std::snprintf(last_mask, sizeof last_mask, "N20.%d", qty_decimals_for(stock, default_decimals, line_type));
  return last_mask;
}

double round_company_curr(double amount) {
  char code[5];
  std::snprintf(code, sizeof code, "%-4.4s", BaseCurr());
  return vemoround(amount, currency_decimals(code), 0);
}
