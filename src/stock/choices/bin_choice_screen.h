// The operator's choice of bins and quantities for an allocation or issue
// taken bin by bin, and the read-only bin enquiry of a product.
#pragma once

#include "src/stock/queues/bin_selection.h"

// Shows the bins of the list on "browse_wh_stock_bins": F9 takes from the
// highlighted bin what it has, up to what is still to choose; F8 gives its
// chosen quantity back; F4 finishes; F1 finishes when nothing is still to
// choose, else asks whether to go on; F5 asks whether to abandon. The
// list's available and chosen quantities and *still follow the choice. 1
// finished, 0 abandoned.
int ChooseBinsOnScreen(const stock_rec* stock, BinList* list, double* still, int decimals);

// Shows every bin holding the product's queue records with their free and
// remaining quantities ("browse_wh_stock_benq", "st_stbin_enq") until F1;
// the window is closed afterwards with the close flag, else left shown.
void BinEnquiry(int queue_handle, int, const stock_rec* stock, int close_flag, int decimals);
