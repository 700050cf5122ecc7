// A line's prices with and without tax: one amount in both forms, and the
// twelve price texts that documents print of a line.
#pragma once

#include "src/cyclor/rows/order_header.h"
#include "src/cyclor/rows/order_line.h"
#include "src/datafile/extensions/xstruct_orders.h"

// The tax-exclusive and tax-inclusive forms of an amount of the line: the
// tax is the Australian tax (item DA0418), the line's stored VAT and
// supplementary VAT (DA0263), else the tax of the line's codes on the amount.
void amount_tax_forms(double amount, opdet_rec* line, const ophead_rec* header, int decimals, double* excl,
                      double* incl, opdet_xstruct* line_ext);

// The price texts of a line, each without and with tax.
struct line_price_tax_texts {
  char stock_list_excl[32], stock_list_incl[32], stock_net_excl[32], stock_net_incl[32];
  char list_excl[32], list_incl[32], net_excl[32], net_incl[32];
  char saved_list_excl[32], saved_list_incl[32], saved_net_excl[32], saved_net_incl[32];
};

// Fills the texts in the numeric format (one double): the saved selling
// prices always; with a unit conversion (factor neither 0 nor 1) the
// stock-unit prices as "stock" and the selling-unit prices as the line's;
// otherwise the stock-unit prices as the line's, and as "stock" only when
// show_stock_prices is set (else those stay empty).
void line_tax_texts(line_price_tax_texts* texts, int decimals, const char* format, opdet_rec* line,
                    const ophead_rec* header, opdet_xstruct* line_ext, int show_stock_prices);
