// One order of order entry from its header forms to its completion, after
// the order-number prompt chose it.
#pragma once

#include "src/orderentry/cycle/order_cycle.h"

// new_order: the number is not on file; otherwise an admitted amendment.
void run_order_cycle(order_entry_run* run, order_cycle_settings* settings, selected_order* order, bool new_order);
