// The back orders of an order's completion: the offer after the credit
// check, and the part order an original order gets before its picking list.
#pragma once

#include "src/orderentry/cycle/order_cycle.h"

// The back-order offer of an order at "4" or "3" with lines to split off;
// number (13 bytes) receives the back order's number. An original order is
// split into a part order of its releasable lines and is offered nothing
// while credit-stopped, held or its customer's despatches are held. The
// back order is made in a transaction of its own, with the order's header,
// totals and balance (which keeps the value the back order takes over).
// True when a back order was made.
bool back_order_offer(order_cycle* cycle, char* number);

// Before an original order's picking list: when no back order was made in
// this completion and the order has cross-reference links, its releasable
// lines go to a part order, whose number goes to number (13 bytes), in a
// transaction of its own. True when a part order was made.
bool part_order_before_picking(order_cycle* cycle, char* number);
