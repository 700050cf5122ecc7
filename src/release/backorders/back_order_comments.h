// The comment lines the back-order pass writes into the source order; a
// comment that cannot be written is reported as a line would be.
#pragma once

struct back_order_pass;
struct opdet_rec;

// In place of a line that left the source: the product is fully
// back-ordered ("prod_full_backord"; references "Fully back" and the
// warehouse).
void full_backorder_comment(const back_order_pass& pass, const opdet_rec& gone);
// After the source's last line: its back order follows
// ("back_order_to_follow"; reference "Back order" and the number), with its
// line-history row when history_row.
void back_order_to_follow(const back_order_pass& pass, int line_no, bool history_row);
