// Internal customers: with DA0432 a customer whose extension marks it
// internal is charged at current cost, and its orders are valued at cost.
#pragma once

#include "src/datafile/extensions/xstruct_customer_stock.h"

// 1 when DA0432 is installed and the customer's extension (which may be
// null) marks the customer internal ("Y" at 146), else 0.
int customer_internal(const slcust_xstruct* customer_ext);
