// The back-to-back side of an order's completion: whether the order buys its
// goods back to back, the browse of what it bought, and the purchase orders
// raised for it.
#pragma once

struct order_cycle;
struct ophead_rec;

// "OPPOBACK" is "YES" and the order's back-to-back flag is "y" or "c".
bool back_to_back_order(const order_cycle& c);

// The back-to-back keys of the completion prompt: a back-to-back order that
// is amended and not credit-stopped.
bool back_to_back_prompt(const order_cycle& c);

// F2 of the completion prompt: the order's links (flag "c") or its purchase
// cross references (flag "y").
void back_to_back_browse(const order_cycle& c);
void back_to_back_browse(const ophead_rec& header);

// Raises the order's purchase orders unless its status is "3": per supplier
// after the lines' ship dates and suppliers (flag "c"), or per line (flag
// "y"), passing on the main form's include-in-MRP answer. The number of
// purchase lines raised: the caller shows the browse once they are stored.
int raise_back_to_back_orders(order_cycle* c);
