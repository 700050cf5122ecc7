// Support routines of a despatch run: the order header written back and
// locked again between lines, and the system-log entry of a locked stock row.
#pragma once

struct despatch_run;
struct opdet_rec;

// Rewrites the run's header with its extension and legal-paper row, releases
// them and reads them again with lock (waiting with "order_locked"); any
// other failure ends the run ("order_in_use"). The before-image for the
// audit is taken again.
void order_header_relock(despatch_run& run);

// The header written back at the end of an order: with its lot and postcode
// extensions, its legal-paper row and the audit of the changed columns; an
// order despatched under DA0720 takes the invoice text ("OPINVTXT") for its
// invoice customer (or its customer).
void despatch_header_rewrite(despatch_run& run);

// One entry in the system log: the date and time, the order and the line's
// warehouse and product.
void stock_locked_log(const opdet_rec& line, const char* order_no);
