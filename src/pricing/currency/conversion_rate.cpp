// The single equivalent rate of a conversion and the rate a screen shows.
#include "src/pricing/currency/conversion_rate.h"

#include <cstdio>
#include <string>

#include "platform/core/values/numbers.h"
#include "platform/core/values/strings.h"
#include "src/pricing/currency/currency_pairs.h"
#include "src/pricing/currency/currency_text.h"

namespace {

bool second_leg(const currency_conversion* c) { return c->exchange_rate2 != 0; }
bool fixed(const char* indicator) { return indicator[0] == 'Y'; }

// 1 the first leg, 2 the second, 0 the combined rate.
int displayed_leg(const currency_conversion* c) {
  // When exactly one leg is fixed, the other one is shown. With both or neither fixed, no single
  // leg stands for the conversion and the combined rate is used.
  if (!second_leg(c)) return 1;
  const bool first = fixed(c->fixed_indicator1), second = fixed(c->fixed_indicator2);
  if (!first && second) return 1;
  if (first && !second) return 2;
  return 0;
}

}  // namespace

double conversion_rate(const currency_conversion* c) {
  if (!second_leg(c)) return c->exchange_rate1;
  const char q = currency_pair_operator(c->target_currency, c->source_currency)[0];
  // A first rate of 0 counts as 1, as it does when an amount is converted.
  const double r1 = c->exchange_rate1 == 0 ? 1 : c->exchange_rate1, r2 = c->exchange_rate2;
  // The combined rate is expressed for the operator q. With rates 1.2 and 0.8 and operators * and
  // /, the conversion multiplies by 1.2 / 0.8 = 1.5, the result when q is *; when q is / it is 0.8
  // / 1.2, about 0.667.
  double rate;
  if (c->operator1[0] == c->operator2[0])
    rate = q == c->operator1[0] ? r1 * r2 : 1 / (r1 * r2);
  else
    rate = q == c->operator1[0] ? r1 / r2 : r2 / r1;
  return vemoround(rate, 9, 0);
}

// Must choose by the same test as conversion_rate, as the rate is only right with its own
// operator. The static buffer is overwritten by the next call.
const char* conversion_operator(const currency_conversion* c) {
  static char op[2];
  if (!second_leg(c))
    std::snprintf(op, sizeof op, "%.1s", c->operator1);
  else
    std::snprintf(op, sizeof op, "%.1s", currency_pair_operator(c->target_currency, c->source_currency));
  return op;
}

// Through a cross currency both legs must be fixed to give Y.
const char* conversion_fixed(const currency_conversion* c) {
  if (blank(c->cross_currency)) return fixed(c->fixed_indicator1) ? "Y" : "N";
  return fixed(c->fixed_indicator1) && fixed(c->fixed_indicator2) ? "Y" : "N";
}

// The rate, operator and digits shown all go by displayed_leg, so they describe the same leg.
double conversion_display_rate(const currency_conversion* c) {
  switch (displayed_leg(c)) {
    case 1: return c->exchange_rate1;
    case 2: return c->exchange_rate2;
    default: return conversion_rate(c);
  }
}

const char* conversion_display_operator(const currency_conversion* c) {
  static char op[2];
  switch (displayed_leg(c)) {
    case 1: std::snprintf(op, sizeof op, "%.1s", c->operator1); return op;
    case 2: std::snprintf(op, sizeof op, "%.1s", c->operator2); return op;
    default: return conversion_operator(c);
  }
}

int conversion_display_digits(const currency_conversion* c) {
  switch (displayed_leg(c)) {
    case 1: return c->significant_digits1;
    case 2: return c->significant_digits2;
    // A combined rate belongs to no single pair, so there are no stored digits to give and
    // rate_text_format receives 0.
    default: return 0;
  }
}

const char* conversion_rate_text(const currency_conversion* c) {
  static char text[32];
  rate_text_format(text, conversion_display_rate(c), conversion_display_digits(c));
  return text;
}
