// The packages and shipment weight of an order's lines for the shipping
// tail: despatched figures for invoices and despatches, allocated figures
// for order entry.
#pragma once

// Stock lines ("P") and bundle lines ("B", "b") of the order, their
// despatched package quantities and despatched quantity times unit weight.
// With stock costed FIFO or LIFO and a despatch number other than -1, a
// stock line counts only when it has a memo row of that despatch. A line
// that cannot be read is told ("file_error") and leaves both figures as they
// were: false then.
bool ship_tail_totals_despatched(const char* order_no, long despatch_no, int* packages, double* weight);
// The same lines with their allocated package quantities and allocated
// quantity times unit weight.
bool ship_tail_totals_allocated(const char* order_no, int* packages, double* weight);

struct ophead_rec;

// The header's packages (915) and shipment weight (919) when recount is
// set: from the order's despatched lines (invoices) or allocated lines
// (orders); then the operator enters them ("ship_tail"), abandoning keeps
// them as they were.
enum class ship_tail_lines { despatched, allocated };
void ship_tail_header_entry(ophead_rec* header, bool recount, ship_tail_lines lines);
