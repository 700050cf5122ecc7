// The discount steps of storing an order line: the free-of-charge lines of
// its "FOC" discounts kept in step with it, and its discounts removed when
// it is deleted.
#pragma once

struct order_ctx;
struct line_ctx;

// Whether the free-of-charge lines created while this line is stored are
// back-ordered: a sales order not forward-dated (status "1") with items
// DA0514, DA0283 and DA0546 installed.
void line_store_foc_back_order(order_ctx* order);

// With DA0514, a deleted line's generated lines, history and discounts go.
void line_store_discounts_removed(order_ctx* order, const line_ctx* line);

// With DA0514, after the line was written: a new line gets its
// free-of-charge lines; a rewritten one has them made again when its
// discounts were recalculated. Recalculation is then switched off.
void line_store_free_lines(order_ctx* order, line_ctx* line, bool new_line);
