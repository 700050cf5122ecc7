// The order load's line steps and the end of an order: the local
// subroutines the reading loop calls for each line of an order and once when
// the order is complete. Each is called through run.gosub and begins with
// run.gosub.enter(its name).
#pragma once

#include <vector>

#include "src/cyclor/load/order_load_state.h"

// A service line (warehouse "  "): run.fields holds the work-file line, run.line
// has been cleared, run.header is the order's header (held).
void ser_lines(order_load_state& run);

// A comment line (warehouse "d ", "di" or "dx").
void comment_line(order_load_state& run);

// A stock line (any other warehouse).
void stk_lines(order_load_state& run);

// Rewrites the stock row the last stock line left held (a rewrite that
// fails fails the order's transaction); nothing when none is held.
void load_stock_rewrite(order_load_state& run);

// The end of the order in progress: credit check, hold of an invoice with a
// refused stock line, header rewrite and recount.
void end_of_order(order_load_state& run);

// The lines of the order in progress as this run wrote them, in key order,
// when they are all the order's lines and the run has changed the lines'
// table in no other way since: true with the lines, false when they must
// be read.
bool load_lines_written(const order_load_state& run, std::vector<opdet_rec>& lines);
