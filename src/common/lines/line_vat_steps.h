// The VAT and supplementary VAT of a line for a value, shared by order lines
// and delivery-schedule lines: both rows name their fields alike and differ
// only in how an amount is rounded and how a supplementary amount is found.
#pragma once

#include "platform/core/values/numbers.h"
#include "src/common/lines/order_line_values.h"
#include "src/pricing/vat/vat_tables.h"

// x: the value (gross value under legal paper with "LPGROSCALC"); excise:
// the excise the value holds. unit_round(amount) rounds a VAT amount;
// supplementary_amount(rate, x) gives the rounded supplementary amount.
template <class Line, class UnitRound, class SupplementaryAmount>
void line_vat_steps(Line* line, double x, bool gross, double excise, int decimals,
                    UnitRound unit_round, SupplementaryAmount supplementary_amount) {
  auto rounded = [decimals](double amount) { return vemoround(amount, decimals, 0); };
  bool supplementary = false;
  for (int i = 0; i < vat_code_width && line->supp_vat_code[i]; ++i)
    if (line->supp_vat_code[i] != ' ') supplementary = true;
  const bool inclusive = line->vat_ind[0] == 'Y';
  const double vat = line->vat_rate;
  if (supplementary) {
    line->supp_vat_rate = vat_rate_or_default(nullptr, line->supp_vat_code);
    const double both = vat + line->supp_vat_rate;
    line->value = x - rounded(both / (100 + both) * x);
  }
  if (inclusive) {
    line->vat_amount = supplementary ? unit_round(rounded(vat / 100 * line->value))
                                     : unit_round(rounded(vat / (100 + vat) * x));
    if (gross)
      line->value -= line->vat_amount;
    else if (!supplementary)
      line->value = x - line->vat_amount - excise;
  } else {
    if (!gross) line->value = x - excise;
    line->vat_amount = unit_round(rounded(vat / 100 * x));
  }
  if (supplementary) {
    line->supp_vat_rate = vat_rate_or_default(nullptr, line->supp_vat_code);
    line->svat_amount = supplementary_amount(line->supp_vat_rate, x);
  }
  if (excise != 0 && supplementary && inclusive) line->value -= excise;
}
