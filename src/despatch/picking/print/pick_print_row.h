// What one row of a picking list puts on paper: the steps the print runs for
// every row it does not pass over (its start, its values after the breaks,
// and its fields and line block after the page step).
#pragma once

struct pick_run;

// The row's allocation reference and the progress count.
void pick_row_start(pick_run& run);

// The row's section, order, quantities (negative for "X", which counts in no
// total), order-unit or despatch-unit quantity, weight and volume, and
// serial indicator; its figures are added to the group totals.
void pick_row_values(pick_run& run);

// Binds the row's part of the field list and prints its line block: the
// detail line, or with batches the batch line or the grouped line of the
// order line's rows. A summary print prints no line.
void pick_row_line(pick_run& run);
