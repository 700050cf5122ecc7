// The alternatives window of a stock item: its alternative products with
// description and free stock, for the operator to pick one.
#pragma once

struct stock_rec;

// Offers the row's alternatives (up to nine, to the first blank one) on the
// menu of form "browse"; an alternative not on file shows the "minor_error"
// text as its description. The number (1 to 9) of the chosen alternative, or
// 0 when the operator left or the row has none ("no_recs").
int alternative_product_choose(const stock_rec* stock);
