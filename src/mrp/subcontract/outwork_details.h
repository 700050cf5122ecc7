// The subcontract (outwork) details of a works-order operation, written
// from those of its route operation when a route is loaded into a works
// order.
#pragma once

struct bmwoh_rec;

// Writes the wsscwop.m row of the operation (key "%-10.10s%3.3d%1.1s", 14
// characters) from the wsscrd.m row of its route line (route, operation and
// suffix, 26 characters), its dispatch and return dates worked out by
// "SCOPDATE" from the works order's dates. A route line without details
// gets a row holding only its key, after "invalid_outwork" (not in the
// background). False when the row could not be written.
bool wo_outwork_write(const char* route_line_key, const char* operation_key, const bmwoh_rec& header);

// The subcontract flags of a route sub-record (wsscrx.m, by its 30-character
// key), when it has any, written for the works-order sub-record made from
// it (wsscwx.m, by its 18-character key). False when they could not be read
// or written.
bool wo_sub_record_flags_copy(const char* route_sub_key, const char* order_sub_key);
