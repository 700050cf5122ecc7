// Converting amounts through a currency conversion record of one or two
// legs, the decimals modes, and the rate texts shown and typed for it.
#include "src/pricing/currency/currency_conversion.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/core/values/numbers.h"
#include "platform/core/values/strings.h"
#include "platform/globals/globals.h"
#include "platform/screen/popups.h"
#include "src/datafile/settings/syskeys.h"
#include "src/pricing/currency/currency_codes.h"
#include "src/pricing/currency/currency_text.h"

// Works out an amount in another currency by applying one or two rates, each multiplied or divided
// as its operator says, then rounding by a decimals mode. The way back runs the same arithmetic on
// a copy of the record with currencies swapped and operators inverted. The format builders resolve
// their decimals by the same modes, so shown and converted amounts agree. Rates also travel as
// text, cut or checked by their count of significant digits.
currency_conversion current_conversion{};

// Modes below -4 end in the default and give -1, which currency_convert takes as leave unrounded,
// while the two format builders each put their own form in its place.
int decimals_by_mode(int mode, int currency_decimals) {
  if (mode >= 0) return mode;
  const int stock_decimals = SysKeyInt("STVALDEC", "00");
  switch (mode) {
    case -1: return currency_decimals;
    case -2: return stock_decimals;
    case -3: return SysKeyYes("OPCURECDEC", "00") ? currency_decimals : stock_decimals;
    case -4: return SysKeyYes("POCURECDEC", "00") ? currency_decimals : stock_decimals;
    default: return -1;
  }
}

int currency_value_decimals(const char* code, int mode) { return decimals_by_mode(mode, currency_decimals(code)); }

const char* currency_format(const char* code, int mode) {
  static char format[24];
  const int d = currency_value_decimals(code, mode);
  // The doubled percent sign survives as one, so 2 decimals give "%20.2f"; no rounding shows 9
  // decimals. The buffer is static, so the next call overwrites the text returned earlier.
  std::snprintf(format, sizeof format, "%%20.%df", d < 0 ? 9 : d);
  return format;
}

const char* currency_screen_format(const char* code, int mode) {
  static char format[24];
  const int d = currency_value_decimals(code, mode);
  if (d < 0)
    std::snprintf(format, sizeof format, "N20.");
  else
    std::snprintf(format, sizeof format, "N20.%d", d);
  return format;
}

namespace {
bool usable_operator(const char* op) { return op[0] == '*' || op[0] == '/'; }
double apply(double amount, char op, double rate) { return op == '*' ? amount * rate : amount / rate; }
}  // namespace

double currency_convert(double amount, currency_conversion* c, int mode) {
  if (c->exchange_rate1 == 0) c->exchange_rate1 = 1;
  // Written as !(rate > 0), the test turns away a NaN as well as a negative rate, and the division
  // below never meets a zero first rate.
  if (blank(c->target_currency) || c->target_decimals < 0 ||
      blank(c->source_currency) || c->source_decimals < 0 || !(c->exchange_rate1 > 0) ||
      !usable_operator(c->operator1) || c->exchange_rate2 < 0 ||
      (c->exchange_rate2 > 0 && !usable_operator(c->operator2)))
    return 0;
  // With 100, "*" 1.25 and then "/" 2, the first leg gives 125 and the second 62.5. Rounding waits
  // until both legs are done, so no intermediate rounding error is carried on.
  double value = apply(amount, c->operator1[0], c->exchange_rate1);
  if (c->exchange_rate2 != 0) value = apply(value, c->operator2[0], c->exchange_rate2);
  const int decimals = decimals_by_mode(mode, c->target_decimals);
  return decimals >= 0 ? vemoround(value, decimals, 0) : value;
}

double currency_unconvert(double amount, const currency_conversion* c, int mode) {
  // Working on a copy keeps the caller's record const, though currency_convert may write a 1 into
  // exchange_rate1. The source decimals become the target ones, so modes -1, -3 and -4 can round
  // to the source currency.
  currency_conversion back = *c;
  std::memcpy(back.target_currency, c->source_currency, sizeof back.target_currency);
  std::memcpy(back.source_currency, c->target_currency, sizeof back.source_currency);
  back.target_decimals = c->source_decimals;
  back.source_decimals = c->target_decimals;
  operator_copy(back.operator1, c->operator1, 1);
  if (c->exchange_rate2 != 0) operator_copy(back.operator2, c->operator2, 1);
  return currency_convert(amount, &back, mode);
}

void operator_copy(char* destination, const char* op, int invert) {
  if (!invert) {
    destination[0] = op[0];
    destination[1] = '\0';
    return;
  }
  std::strcpy(destination, op[0] == '*' ? "/" : "*");
}

void rate_text_format(char* buffer, double rate, int digits) {
  std::snprintf(buffer, 21, "%-20.*f", 9, rate);
  if (digits == 0) return;
  const bool all_zero = rate == 0;
  int counted = 0;
  bool started = all_zero;
  // Leading zeros and the point are not counted: 0.012345678 cut to 5 digits becomes "0.012345". A
  // zero rate has no significant digit to start from, so its zeros count from the first, and 3
  // digits leave "0.00".
  for (char* p = buffer; *p; ++p) {
    if (*p < '0' || *p > '9') continue;
    if (!started && *p != '0') started = true;
    if (!started) continue;
    if (++counted == digits) {
      p[1] = '\0';
      return;
    }
  }
}

int rate_text_check(const char* text, double* rate, int digits, int popup_flag, int zero_allowed) {
  const int saved = *Geterrcode();
  double value = 0;
  int result = 0;
  std::string digit_text;
  if (numchk(text, &value, 9) != 0) {
    result = 1;
  } else if (value == 0 && !zero_allowed) {
    result = 2;
  } else if (digits != 0 && value != 0) {
    // Trailing zeros count as typed: "1.2500" has 5 digits, "0.0125" has 3.
    int counted = 0;
    bool started = false;
    for (const char* p = text; *p; ++p) {
      if (*p < '0' || *p > '9') continue;
      if (!started && *p != '0') started = true;
      if (started) ++counted;
    }
    if (counted != digits) {
      result = 3;
      char n[24];
      std::snprintf(n, sizeof n, "%ld", static_cast<long>(digits));
      digit_text = n;
    }
  }
  if (result != 0 && popup_flag) {
    if (result == 1) fpopmsg("invalid_rate", 0);
    if (result == 2) fpopmsg("enter_rate", 0);
    if (result == 3) fpopmsg("wrong_rate_digits", digit_text.c_str(), 0);
  }
  // The caller's rate is written only on success, so a rejected text leaves the earlier rate in
  // place.
  if (result == 0) *rate = value;
  *Geterrcode() = saved;
  return result;
}
