// Which order lines take part in discounts, and removing what the discounts
// of one order line left behind: its generated
// free-of-charge lines, its line-history rows and its stored "DISC" charges.
#pragma once

struct order_ctx;
struct line_ctx;
struct opdet_rec;

// 1 when the line takes part in discounts: a stock line that is no bundle
// component, a service line or a bundle line ("B"), unless it is itself a
// generated free-of-charge line; else 0 (comments, components).
int line_takes_discount(const opdet_rec* line);

// Deletes the line's stored "DISC" charges (entity "OPORD", line key).
void line_discount_charges_delete(const char* line_key);

// The line's generated lines (their stock effect given back), every history
// row recorded against it and its stored "DISC" charges; each back-order
// line erased decrements *back_orders when given. -1 done, 0 when a
// generated line's stock row could not be read under lock (its charges and
// history are then kept).
int line_discounts_remove(order_ctx* order, const line_ctx* line, int document_flags, int* back_orders);
