// The key loop of an order on its detail form in the order enquiry: paging
// through the lines, the windows of the order and its print.
#pragma once

#include "src/orderentry/enquiry/enquiry_run.h"

// Runs until F9 (next order) or F1 (stop), or after a thousand page
// changes; the key that ended it is left in run->last_key.
void enquiry_key_loop(enquiry_run* run);

// The order's delivery address in form "del_address" until the operator
// answers "press_return".
void enq_delivery_address(const ophead_rec& header, const ophead_xstruct& extension);
