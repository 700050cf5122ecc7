// Order states around original orders: the status an order takes after a
// despatch, whether an order or a line still waits for goods, and whether
// a number may serve as an original order.
#pragma once

#include "src/cyclor/oi/order_context.h"

// The order's status (in/out, one character) after a despatch: "9" when no
// line but comments is left; when every line is fully despatched "7", or
// for an order type beginning with "T" "6" to "D" to "R"; otherwise as it
// was. The routines below that read the order's lines take a failed read
// for no answer and mark the open transaction failed: here the status then
// stays as it was.
void status_after_despatch(const char* order_number, const char* order_type, char* status);

// Whether a line needs a back order: with the flag set, kind 1 and b above
// zero and not equal to a; without it, (kind 1 ? b : c above zero) not zero.
// -1 yes, 0 no.
int line_needs_back_order(int flag, int kind, double a, double b, double c);

// Counts the order's lines ordered beyond their allocation into the order
// context's back-order counter.
void count_back_ordered_lines(order_ctx* order);

// For the number resolved quietly as an original order: -1 when a row's
// line lies in that order / when a line of it has an allocated quantity
// (0 also when the rows cannot be read).
int orig_order_has_links(const char* order_number, int oporigx_handle);
int orig_order_has_allocation(const char* order_number, int oporigx_handle);

// Whether the number may be used, as a pair (status code, answer): blank
// (-1, 0); an original order (0, -1); an order with linked lines, or whose
// rows cannot be read (-1, 0); otherwise (0, -1).
int orig_number_usable(int oporigx_handle, const char* order_number);

// -1 when a line of the order other than a comment may go to a part order:
// it is allocated and its section, when it has one, is fully allocated
// (line_section_releasable). The lines are read on the look-up instance.
int order_has_open_orig_line(int oporigx_handle, const char* order_number);
