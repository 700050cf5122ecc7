// The order run of the order enquiry: the orders of the entered key shown
// one after another, by order number, alpha code, customer or product.
#pragma once

#include "src/orderentry/enquiry/enquiry_run.h"

// Shows the orders of run->key in run->mode; clears run->stay_in_mode when
// no order was shown.
void enquiry_order_run(enquiry_run* run);

// The key of the header in the mode: order number, alpha code or customer.
std::string header_key_of(const ophead_rec& header, char mode);

// The key of a mode as its table holds it, blank-padded, into out (121
// bytes).
void enquiry_key_text(char mode, const char* key, char* out);

// The key number of ophead.m of a mode: 1 order, 2 alpha code, 3 customer.
int enquiry_key_number(char mode);

// Reads run->header (with its extension and legal-paper row) in the read
// mode by the key number; false when nothing was read.
bool enquiry_read_header(const char* mode, int key_no, char* key, enquiry_run* run);
// After a failed read: true when the table simply had no (further) row.
bool enquiry_end_of_table();
// After a failed read that was not the end of the table: pop-up "file_error"
// naming the table and the status, and true.
bool enquiry_table_failed(const char* table);

// The fatal end of a run whose line has no order header: pop-up
// "header_system_error" with the status, the exit hooks, the end with the
// failure status.
[[noreturn]] void enquiry_header_missing(int status);
// The end of a run on a fatal failure: the exit hooks, the tax handles
// disconnected, the failure status.
[[noreturn]] void enquiry_end_failed();

// "no_key_rec" with the mode caption and the key: in a direct run only
// shown; otherwise F1 (false) or F9 (true) answers it.
bool enquiry_key_not_found(const enquiry_run& run);

