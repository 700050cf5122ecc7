// The order load's new order: the checks of a standard order's first line
// and the header row written for it.
#pragma once

#include "src/cyclor/load/order_load_state.h"

// Local subroutine of the load: checks the order of the current work-file
// line (number, customer, currency, dates), writes its header with the
// extension record and keeps it locked. On success order_open is on and
// current_order is the number; a refusal prints one error line.
void head_rtn(order_load_state& run);

// The order status a new header gets: "7" for invoices, "5" for orders, "1"
// for an order required later than today plus the forward days.
char load_order_status(char load_mode, long required_day, long today, int forward_days);
