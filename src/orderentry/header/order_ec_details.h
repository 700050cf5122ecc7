// The EC trade details of an order's header while EC trade statistics are
// in use: made for the customer, edited with F14 on the addresses, stored
// after them, and dropped with an abandoned new order.
#pragma once

#include "src/orderentry/cycle/order_cycle.h"

// Whether the addresses offer F14.
bool order_ec_keys_on(const order_cycle& cycle);
// The order's details made again from the customer and statistical customer.
void order_ec_details_renew(const order_cycle& cycle);
// F14: the details edited.
void order_ec_details_edit(const order_cycle& cycle);
// After the addresses: missing details written from the defaults.
void order_ec_details_store(const order_cycle& cycle);
// The order's details deleted.
void order_ec_details_drop(const char* order_no);
