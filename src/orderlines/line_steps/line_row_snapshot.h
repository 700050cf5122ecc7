// A row of line entry as it stood before the step that began its
// transaction (or before its erasure), put back to be stored or erased
// again once the operator has answered a question met inside it.
#pragma once

#include <cstdint>

#include "src/cyclor/oi/order_context.h"
#include "src/cyclor/oi/stock/stock_context.h"

// What a row's store or erasure changes in memory.
struct before_storing {
  line_ctx line;
  stock_context work;
  ophead_rec header;
  order_totals totals;
  // The order's counts of open and back-ordered lines (the free lines a
  // store makes count themselves in).
  std::int32_t open_lines = 0;
  std::int32_t back_order_lines = 0;
  // Whether the discounts held were to be worked out again (a store of an
  // existing line switches it off once it has).
  bool discounts_recalculated = false;
};

before_storing row_as_it_stands(const order_ctx* order, const line_ctx* line, const stock_context* work);

// The row put back as it stood. Its stock row, read with its lock at entry
// and let go at the store, is read again with its lock: another user may
// have changed it while the operator answered. False when it cannot be had
// (held by another user: told; missing or unreadable).
bool put_row_back(const before_storing& before, order_ctx* order, line_ctx* line, stock_context* work);
