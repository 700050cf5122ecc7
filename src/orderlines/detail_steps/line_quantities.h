// The quantity checks of an entered line: ordered, allocated and back-order
// pick quantities in order entry, the despatched quantity in invoice entry.
#pragma once

struct order_ctx;
struct line_ctx;
struct stock_context;

// Reads the ordered, allocated and back-order pick texts of the details form
// into the line (both units). 1 valid; 0 refused after the pop-up, with the
// work area's return field 1 (quantity), 2 (allocation) or 3 (back-order
// pick): the order of the details form's first fields.
int order_quantity_validate(order_ctx* order, line_ctx* line, stock_context* work);

// Reads the despatch-quantity text into the line. 1 valid (the line valued
// again and marked despatched); 0 refused.
int invoice_quantity_validate(order_ctx* order, line_ctx* line, stock_context* work);

// True when back orders are picked by line (DA0609 with "OPBACKPICK"
// "LINES"): lines then carry a back-order pick quantity.
bool back_order_pick_lines();
