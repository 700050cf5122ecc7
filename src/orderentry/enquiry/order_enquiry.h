// The order enquiry program: sales orders shown by order number, alpha
// code, customer or product, with their totals, lines, windows and prints.
#pragma once

// argument: "" runs the menu, any other text is an order number shown
// directly. called_order: an order handed over by a calling program, used
// when "CK_INSTAL" is "YES". False when the order named was not shown (not
// on file, or its table failed: told).
bool order_enquiry(const char* argument, const char* called_order);
