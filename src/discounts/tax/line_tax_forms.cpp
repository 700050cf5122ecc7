// Prices of a line with and without tax, as amounts and as print texts.
#include "src/discounts/tax/line_tax_forms.h"

#include <cstdio>

#include "src/common/lines/order_line_values.h"
#include "src/datafile/settings/using_da.h"
#include "src/tax/australian/australian_tax.h"

namespace {

// The two forms of the amount into two texts.
void both_forms(double amount, char (&excl_text)[32], char (&incl_text)[32], int decimals, const char* format,
                opdet_rec* line, const ophead_rec* header, opdet_xstruct* line_ext) {
  // Each text holds 31 characters and its terminator; a longer result is cut, not written past the
  // end. The format must take exactly one double.
  double excl = 0, incl = 0;
  amount_tax_forms(amount, line, header, decimals, &excl, &incl, line_ext);
  std::snprintf(excl_text, sizeof excl_text, format, excl);
  std::snprintf(incl_text, sizeof incl_text, format, incl);
}

}  // namespace

void amount_tax_forms(double amount, opdet_rec* line, const ophead_rec* header, int decimals, double* excl,
                      double* incl, opdet_xstruct* line_ext) {
  double tax = 0;
  // The Australian tax is tried first, so it wins when both items are on.
  if (UsingDA0418())
    tax = aus_line_tax(amount, line, decimals, header);
  else if (UsingDA0263())
    tax = line->vat_amount + line->svat_amount;
  else
    tax = line_tax_total(amount, line, decimals, line_ext);
  // The indicator tells which form the amount already is: with tax of 20, an inclusive 120 gives
  // 100 and 120, and an exclusive 100 gives the same pair.
  if (line->vat_ind[0] == 'Y') {
    *excl = amount - tax;
    *incl = amount;
  } else {
    *excl = amount;
    *incl = amount + tax;
  }
}

void line_tax_texts(line_price_tax_texts* t, int decimals, const char* format, opdet_rec* line,
                    const ophead_rec* header, opdet_xstruct* line_ext, int show_stock_prices) {
  *t = line_price_tax_texts{};
  // Every price goes through the same tax calculation, so a pair of texts differs only by the tax.
  auto forms = [&](double amount, char(&excl)[32], char(&incl)[32]) {
    both_forms(amount, excl, incl, decimals, format, line, header, line_ext);
  };
  forms(line->search_list_price, t->saved_list_excl, t->saved_list_incl);
  forms(line->search_net_price, t->saved_net_excl, t->saved_net_incl);
  // A factor of 0 means no conversion, just as 1 does.
  const bool converted = line->conv_factor != 0 && line->conv_factor != 1;
  if (converted || show_stock_prices) {
    forms(line->list_price, t->stock_list_excl, t->stock_list_incl);
    forms(line->net_price, t->stock_net_excl, t->stock_net_incl);
  }
  // With a factor of 12, for example, the line's texts come from the unit prices and the stock
  // texts from the plain ones. Without conversion both sets, when shown, print the same prices.
  forms(converted ? line->unit_list_price : line->list_price, t->list_excl, t->list_incl);
  forms(converted ? line->unit_net_price : line->net_price, t->net_excl, t->net_incl);
}
