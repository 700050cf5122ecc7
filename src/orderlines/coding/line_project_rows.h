// The project row of an order line (opdetpr.m) as the ledger codes of lines
// use it: copied to a back order, its revenue code defaulted from the
// service and looked up.
#pragma once

struct ophead_rec;

// Copies the project row of the line of the header's order (its source order
// when the header names one) with the line number of new_line_key to the
// new line key; a source row another user holds is waited for
// ("nl_ext_rec_locked" to an operator, a bounded wait otherwise). 1 when a
// row was written; 0 when the header or the new number is missing, the
// source row is missing, or the new line has a row already; -1 when a row
// could not be read or written, or the wait gave up (the status code says
// why).
int line_project_row_copy(const ophead_rec* header, const char* new_order_no, const char* new_line_key);

// The service's default revenue code (its project extension) into the
// buffer service_revenue_code gives back; empty when the service is not on
// file or has none.
void service_revenue_default(const char* service_code);
const char* service_revenue_code();

// The project revenue-code look-up on the code (21 bytes): detail codes of
// type "R" (DA0588) or of both types, in the format of "PREXPSTR". -1 with
// the code after F9, else 0.
int revenue_code_lookup(char* code);
