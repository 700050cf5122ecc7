// The order programs' way into the invoice print-and-post run: invoice
// entry's print step and order enquiry's invoice reprint.
#pragma once

// Passes the eight values on to the invoice print-and-post run unchanged
// (registered in upper_calls.h) and returns its result (0 completed, -1
// refused or abandoned, 1 batch locked).
int run_invoice_print(const char* batch, const char* invoice_date, const char* mode, const char* order_no,
                      double rate, int header_handle, const char* doc_mode, const char* option);
