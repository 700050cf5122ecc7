// The searches of the batch selection screens: a batch or serial number in
// the product's queue records, and a lot and pallet through the attribute
// rows.
#pragma once

#include <string>

#include "platform/screen/browse.h"
#include "src/stock/queues/queue_records.h"
#include "src/stock/rows/stock_table.h"

// After a lot and pallet search that found several records, only the
// records of that lot and pallet are shown.
struct LotPalletFilter {
  bool on = false;
  std::string lot, pallet;
  bool passes(const stque_rec& record) const;
};

// The code search ("browse_search"): the first record after the current
// one (wrapping round the product) whose batch, or serial number for
// serial-numbered products, is the code and that the filter shows. With
// nearest, a record is searched from the product's start instead, and
// without an exact match the one with the smallest code above it is taken.
// The browse key (queue order) to show the browse from; empty to stay.
std::string SearchBatchCode(int queue_handle, const stock_rec* stock, const stque_rec* current,
                            BrowseFilter filter, bool nearest);

// The issue screen's search: with lots or status codes ("DA0405",
// "DA0545") the operator chooses the lot and pallet search or the code
// search. The browse key to show the browse from; empty to stay.
std::string SearchBatches(int queue_handle, const stock_rec* stock, const stque_rec* current, BrowseFilter filter,
                          LotPalletFilter* lot_pallet);
