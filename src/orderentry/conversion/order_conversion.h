// Converting a standard order or a quotation into a new sales order (F4 on
// a new sales order's main form): the source chosen, the new order created
// as its copy under the new number with the dates and customer checks of a
// new order, the lines copied and allocated; a quotation is deleted once the
// new order stands, a standard order stays as it is.
#pragma once

#include "src/orderentry/cycle/order_cycle.h"

// 0 when the order was created (it then goes on as an amendment); -1 when
// the operator left or a check refused it (nothing written).
int convert_order(order_cycle* cycle);

// The new order's required date: the screen's when after today; otherwise
// the source's, but a source date before today stays only when keep_past
// says so (else the screen's).
struct conversion_dates {
  const char* screen;
  const char* source;
};
const char* converted_required_date(const conversion_dates& dates, long today, bool (*keep_past)());
