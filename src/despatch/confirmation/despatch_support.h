// Support routines of a despatch run: the order header written back at the
// end of an order, and the system-log entry of a locked stock row.
#pragma once

struct despatch_run;
struct opdet_rec;

// The header written back at the end of an order: with its lot and postcode
// extensions, its legal-paper row and the audit of the changed columns; an
// order despatched under DA0720 takes the invoice text ("OPINVTXT") for its
// invoice customer (or its customer). False when the header could not be
// written: the order's document has failed.
bool despatch_header_rewrite(despatch_run& run);
// The header row alone with its lot and postcode extensions, for a step
// that reads it again before the header rewrite: false, the order's
// document failed, when it could not be written.
bool despatch_header_rows_rewrite(despatch_run& run);

// One entry in the system log: the date and time, the order and the line's
// warehouse and product.
void stock_locked_log(const opdet_rec& line, const char* order_no);
