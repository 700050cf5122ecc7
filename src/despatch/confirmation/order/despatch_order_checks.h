// Small routines around one despatched order: the header lock, the
// customer's order balance, the stock-memo numbers, the order's lines and the
// back-to-back purchase line of a sales line, and a blank despatch date.
#pragma once

struct despatch_run;
struct ophead_rec;
struct opheadl_rec;
struct ophead_xstruct;

// Reads the header of the key (ophead.m instance 2) with lock, with a buffer
// for it the extension tables despatch reads, its legal-paper record and its
// audit before-image, asking "order_locked" again while
// another user holds it. -1 read and locked (or read failed otherwise, the
// status in the status code); 0 not on file, after "order_not_on_file".
int lock_order_header(const char* order_key, ophead_rec* header, opheadl_rec* header_lp,
                      ophead_xstruct* header_ext = nullptr);

// Adds the amount to the customer's order balance under the row's lock,
// inside the document the change belongs to: while another user holds the
// row it waits up to the run's bound; a caller that already holds the lock
// keeps it. False when the balance could not be changed: the open
// transaction has failed (a customer no longer on file is passed over).
bool add_customer_order_balance(const char* customer, double amount, int caller_holds_lock);

// The change of the order's line total since run.value_before carried to
// its customer's order balance, inside the document that made it;
// value_before then follows the total.
void carry_order_value(despatch_run& run);

// The highest memo sequence of the order's stock memos + 1; 1 when none, 0
// when the memos cannot be read (the status in the status code).
int next_stock_memo_number(const char* order_no);

// Whether the sales line's back-to-back purchase line exists with its
// analysis code f blank (open) or not blank (closed): -1 yes, 0 no or no link.
int b2b_po_line_open(const char* sales_line_key);
int b2b_po_line_closed(const char* sales_line_key);

// -1 when the order has a product line whose serial indicator is "P".
int order_has_p_serial_lines(const char* order_no);

// -1 when the date is given; 0 after "desp_date_blank" when it is blank.
int despatch_date_given(const char* date);
