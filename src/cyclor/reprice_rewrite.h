// The rewrite of a repriced order line: the line read again with its lock as
// it stands at its rewrite, and priced from that row.
#pragma once

#include <functional>

#include "src/cyclor/rows/order_header.h"
#include "src/cyclor/rows/order_line.h"
#include "src/cyclor/reprice_price.h"
#include "src/datafile/extensions/xstruct_orders.h"
#include "src/pricing/prices/price_tables.h"
#include "src/tax/legal_paper/legal_paper_rows.h"

// The records the margin and value routines work in, zeroed for the run.
struct reprice_work {
  opdetl_rec tax_context{};
  opheadl_rec tax_work{};
  opdet_xstruct line_extension{};
};

enum class reprice_rewrite_result {
  rewritten,  // priced from the row as it stands and rewritten
  unchanged,  // as it stands, its price is current (or it is a comment line): nothing written
  gone,       // deleted since it was found: nothing written
  held,       // another user held it past the wait's bound: left as it was
  failed,     // the read or the rewrite failed (the status code says why)
};

// Reprices the line found as seen (the walk's row, which gives its key,
// priced by the walk at seen_price): in a change of its own that commits at
// once, the line is read again by key with its lock, a line another user
// holds waited for (the operator asked when at the terminal, else a bounded
// while), its new price taken from the row as it stands (the walk's price
// when the row is still the one seen), and, when that differs from its list price,
// its prices, margin, value and tax set and the row rewritten. The row
// lock is given back before the return. before_wait runs once, before the
// first wait for a held line, for the caller to let go of what it holds.
reprice_rewrite_result reprice_rewrite_line(int line_handle, const ophead_rec& header, const opdet_rec& seen,
                                            double seen_price, const reprice_tables& prices, reprice_work& work,
                                            const std::function<void()>& before_wait);
