// The alternatives window of a stock item: its alternative products with
// description and free stock, for the operator to pick one.
#pragma once

struct stock_rec;

// Offers the first nine alternatives of the row (those on file); the 1-based
// number of the chosen alternative, or 0 when none was chosen or the row has
// none ("no_recs").
int alternatives_browse(const stock_rec* stock);
