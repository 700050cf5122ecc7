// The subroutines a picking-list print runs for the row it prints and at the
// end of each product group: the row's stock record and batch, the line's
// status note, several rows of one order line as one line, the group total.
#pragma once

struct oppick_rec;
struct pick_run;

// The stock record of the row's warehouse and product into run.stock_row;
// nothing for a row without a warehouse. A missing record leaves a cleared
// row marked serial-numbered ("S") and fully traced ("F"). Status into
// run.status.
void read_stock(pick_run& run);

// The batch of the row: its queue entry, allocation, expiry (against the
// order's date required) and the letter the batch check gives the row in
// memory ("G" entry gone, "F"/"A" allocation gone with enough/too little
// free, "Q" another quantity; "X" stays). Service rows print no batch.
void set_batch(pick_run& run);

// Empties the batch fields of the line.
void clr_batch_line(pick_run& run);

// The note of the row's status letter into the field "status".
void set_stat(pick_run& run);

// Prints the rows of one order line that follow each other in one bin with
// one status as one line: the summed quantities (negative for "X", which
// stay out of the totals), converted into the despatch unit where the stock
// record asks; run.pick_row is left on the group's last row.
void grp_lines(pick_run& run);

// Prints the total block of the product group that ended and sets the
// group's row count to 0.
void comp_total(pick_run& run);

// Whether the stock record's despatch conversion code ("P", "B" or "PB")
// asks for quantities in its despatch unit.
bool pick_converts_to_despatch_unit(const char* conversion_code);

// The decimals of a row's order-unit quantity (its trans_dp digit; 0 when
// it has none).
int pick_trans_decimals(const oppick_rec& row);

// Text of a figure in a "%-20.<d>f" format, and the number such a text reads.
void pick_figure_text(char* out, int size, const char* format, double value);
void pick_decimals_text(char* out, int size, int decimals, double value);
double pick_text_number(const char* text);

// Keeps the status that ended a walk over the list's rows when it is a
// failure, not the end of the table, so that the print tells it.
void pick_print_read_ended(pick_run& run, int status);
