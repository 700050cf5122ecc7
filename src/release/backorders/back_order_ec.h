// The EC trade rows a back order takes over from its source: the order's
// and each moved line's, and those of lines that leave the source. Each is
// true when done (or there is nothing to do); false when a row could not be
// read or written: the open transaction is then marked failed.
#pragma once

struct ophead_rec;

// The source order's EC row written again under the back order's number;
// without one the back order's is made from the source's customer.
bool ec_back_order_header(const ophead_rec& source, const char* new_no);

// The source line's EC row written again under the back-order line's key.
bool ec_back_order_line(const char* source_key, const char* new_key);

// The EC row of a line that left the source order, erased.
bool ec_line_gone(const char* line_key);
