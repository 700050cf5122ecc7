// Back-to-back purchase orders of a sales order, one per sales line, tied to
// the line through a cross-reference row.
#pragma once

struct ophead_rec;
struct opdet_rec;

// Raises a purchase order for each "P" line with an ordered and no allocated
// quantity that has no cross reference yet; a line that fails gets a cross
// reference without a number, so it is not tried again. How many raised.
int b2b_raise_by_line(const ophead_rec& order, const char* include_in_mrp);

// The purchase order of one sales line, bought from the stock item's default
// supplier: its number, or empty when none was raised.
const char* b2b_line_po_create(const char* stock_key, const char* due_date, const opdet_rec& line,
                               const char* include_in_mrp, const ophead_rec& order);
