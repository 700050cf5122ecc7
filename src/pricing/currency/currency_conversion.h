// The currency conversion record, the process-wide current_conversion, and
// the arithmetic that converts an amount through it and back.
#pragma once

#include <cstddef>
#include <cstdint>

#pragma pack(push, 1)
struct currency_conversion {
  char target_currency[4];
  std::int32_t target_decimals;  // negative: unusable
  char source_currency[4];
  std::int32_t source_decimals;
  double exchange_rate1;         // 0 is read as 1
  char operator1[2];             // "*" or "/"
  double exchange_rate2;         // 0: no second leg
  char operator2[2];
  char error_text[79];
  char cross_currency[4];
  std::int32_t significant_digits1;
  char fixed_indicator1[2];
  char sub_denomination1[2];
  std::int32_t significant_digits2;
  char fixed_indicator2[2];
  char sub_denomination2[2];
};
#pragma pack(pop)
static_assert(sizeof(currency_conversion) == 135);
static_assert(offsetof(currency_conversion, exchange_rate1) == 16);
static_assert(offsetof(currency_conversion, error_text) == 36);
static_assert(offsetof(currency_conversion, cross_currency) == 115);

// The conversion the building routines last made, for the whole run.
extern currency_conversion current_conversion;

// Puts the run's current_conversion back however the scope is left: the
// building routines leave what they built there.
class current_conversion_kept {
 public:
  current_conversion_kept() = default;
  current_conversion_kept(const current_conversion_kept&) = delete;
  current_conversion_kept& operator=(const current_conversion_kept&) = delete;
  ~current_conversion_kept() { current_conversion = kept_; }

 private:
  currency_conversion kept_ = current_conversion;
};

// Decimals modes: 0 or more that number, -1 the currency's, -2 "STVALDEC",
// -3 / -4 the currency's when "OPCURECDEC" / "POCURECDEC" is "YES" else
// "STVALDEC", below -4 no rounding. The decimals, -1 for none.
int decimals_by_mode(int mode, int currency_decimals);
int currency_value_decimals(const char* code, int mode);
const char* currency_format(const char* code, int mode);
const char* currency_screen_format(const char* code, int mode);

// The amount in the target currency (a zero exchange_rate1 becomes 1 in the
// record); an unusable record converts to 0.
double currency_convert(double amount, currency_conversion* conversion, int mode);
// The amount back in the source currency; the record is not changed.
double currency_unconvert(double amount, const currency_conversion* conversion, int mode);

// The rate as text (20 columns, 9 decimals), cut after the n-th significant digit.
void rate_text_format(char* buffer, double rate, int significant_digits);
// 0 valid (rate stored), 1 "invalid_rate", 2 "enter_rate", 3 "wrong_rate_digits".
int rate_text_check(const char* text, double* rate, int significant_digits, int popup_flag, int zero_allowed);
// Copies the operator, or with invert set "/" for "*" and "*" for anything else.
void operator_copy(char* destination, const char* op, int invert);
// Shows the conversion; with may_edit the rates not fixed may be changed.
// -1 accepted (changed rates stored), 0 abandoned (record unchanged).
int exchange_rates_form(currency_conversion* conversion, int may_edit);
