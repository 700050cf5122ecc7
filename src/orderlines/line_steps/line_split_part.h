// A line of a part of a split order keeps only what it has allocated once
// it is entered: the rest goes back to the original order.
#pragma once

#include "src/orderlines/line_steps/line_transaction.h"

struct order_ctx;
struct line_ctx;

// After the steps of a row (step_index: where the step loop ended; -1 and
// -2 mean the row was abandoned and nothing is done). With the cross-reference on,
// when the line belongs to a part of a split order and its allocated
// quantity now differs from the ordered quantity it was fetched with, its
// rest is returned: a line left with nothing allocated in a section may
// instead take its whole section out of the part (the operator's F5 on
// "os_remove_section"); otherwise the line's rest goes back (for a bundle
// line its components' too), the part order is closed when no line is left
// in it, and the line context is placed on the line's page of the order.
// -1 when the line was returned, 0 when nothing was to be done.
//
// A row loop whose transaction holds the stored line gives its turns: the
// question then waits with the transaction rolled back, the row is stored
// again once it is answered and the line's rest returned as answered, in
// that transaction; 1 when the row could not be stored again (nothing is
// stored, the row is to be entered again). A bundle line, whose store asks
// its own review, is asked inside its transaction.
int split_part_line_return(order_ctx* order, line_ctx* line, int step_index, const row_store_turns* turns = nullptr);
