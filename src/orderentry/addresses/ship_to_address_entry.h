// The ship-to and order-acceptance addresses of an order, entered on their
// pop-up form and validated by the sales-tax library.
#pragma once

#include "src/cyclor/rows/order_header.h"
#include "src/datafile/extensions/xstruct_orders.h"

// Mode -1 lets the operator edit the ship-to address, the order-acceptance
// address, their tax codes and in-city flags, the store, division and
// customer tax codes; the header and extension change only when F9 is
// accepted and every check passes. Any other mode shows the five ship-to
// lines until F1. 0 after F1 in mode -1, else -1. The customer table handle
// serves the customer look-up (F2 on a ship-to field).
int ship_to_address_entry(ophead_rec* header, ophead_xstruct* extension, int customer_handle, int mode);
