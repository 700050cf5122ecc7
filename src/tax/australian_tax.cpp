// Australian sales tax: the taxable value of a line is its net price (per
// unit) or the value of its quantity; the rate is its VAT code's.
#include "src/tax/australian_tax.h"

#include "platform/core/numbers.h"
#include "src/common/order_line_values.h"

double aus_line_tax(double, const opdet_rec* line, int decimals, const ophead_rec*) {
  const double rate = vat_rate_or_default(nullptr, line->vat_code);
  return vemoround(rate / 100.0 * line->net_price, decimals, 0);
}

ophead_rec* aus_header_copy(const ophead_rec* header) {
  static ophead_rec kept{};
  if (header) kept = *header;
  return &kept;
}

void aus_line_value_tax(double value, opdet_rec* line, int decimals, const ophead_rec*, double) {
  line->vat_rate = vat_rate_or_default(nullptr, line->vat_code);
  line->vat_amount = vemoround(line->vat_rate / 100.0 * value, decimals, 0);
  line->value = line->vat_ind[0] == 'Y' ? value - line->vat_amount : value;
}
