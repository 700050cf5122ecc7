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

// One entry in the system log: the date and time, the order and the line's
// warehouse and product.
void stock_locked_log(const opdet_rec& line, const char* order_no);
