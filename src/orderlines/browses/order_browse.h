// The order look-up windows of the order number prompts: by order number,
// alpha code, customer, customer order reference and invoice, offering the
// orders that fit the running program's mode (order_program_mode).
#pragma once

// Lets the operator pick the sequence and an order; the last key: 9 when an
// order was chosen (number then holds it, "%-10.10s"), 1 for F1.
int order_browse(char* number, int header_handle);

// The windows, also called directly. number: the start value in, the chosen
// order's number out; work: a header-sized (1059-byte) buffer.
int order_browse_by_number(int header_handle, char* number, char* work);
int order_browse_by_alpha(int header_handle, char* number, char* work);
int order_browse_by_customer(int header_handle, char* number, char* work);
int order_browse_by_cust_order(int header_handle, char* number, char* work);
int order_browse_by_invoice(int header_handle, char* number);

// Writes a work row (invoice reference, order, customer, alpha, customer
// order, status) for every header the windows offer. False when a header
// could not be read or a work row written (the window is then not shown).
bool invoice_browse_fill(int header_handle, int work_handle);
