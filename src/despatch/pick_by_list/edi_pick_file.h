// An EDI pick file (the ASCII despatch file format) that a warehouse system
// returns: its orders checked, their listed lines allocated to the quantities
// given and the orders made ready, or in report-only mode only checked and
// the run log shown.
#pragma once

struct ascii_import_ctx;
struct opdet_rec;
struct ophead_rec;
struct pick_by_list_run;

// Reads the file run.edi_file of the "OPFILESDD" directory; a name that is
// not a plain file name, or a file that cannot be opened, is refused with
// "ascii_file_error" in the program log. 1 when at least one order was made
// ready.
int edi_pick_file_run(pick_by_list_run& run);

// The checks of the HEADER's order (each logged at level 0; all run): the
// header and the customer exist (its name goes into the context), neither the
// order nor its ship note is held, it carries a pick list number and its
// status is "4", "5" or "6". 1 when the order may be processed.
int edi_order_check(ascii_import_ctx& ctx, ophead_rec& header);

// Refuses ("pick_qty_invalid", level 1) the DETAIL lines whose quantity does
// not fit the line's picked quantity, dropping what was read for them. The
// number of lines left.
int edi_pick_quantities_check(pick_by_list_run& run, ascii_import_ctx& ctx);

// Allocates every product line that has a DETAIL record to its quantity
// (traced lines from their serials and batches with batch information) and
// every bundle through its components' DETAIL records, then applies the
// HEADER values and makes the order ready, in one transaction. 1 when done.
int edi_order_allocate(pick_by_list_run& run, ascii_import_ctx& ctx);

// A run-log entry written under the ASCII despatch log's print form; the
// message text is already made.
void edi_log(ascii_import_ctx& ctx, int level, const opdet_rec* line, const char* message);
