// The header warehouse of an order: on file, and with supplier cost prices
// (DA0398) one the order's lines can be costed from.
#pragma once

#include "src/cyclor/oi/order_context.h"

// true when the warehouse is in stkwh.m and, with DA0398, its supplier cost
// price is found in the document's currency at today's date; false after
// "bad_wh" or the costing's own refusal.
bool header_warehouse_valid(const currency_ctx& money, const char* warehouse);
