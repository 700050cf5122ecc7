// The transport-plan details of despatch and ship notes (DA0746 with
// DA0820): the delivery block of the order's or line's plan row and a
// block per product type of the row.
#pragma once

struct note_run;

// Under the page heading: the order's own transport row (line part blank),
// when it has one.
void print_order_transport(note_run& run);
// After a line of an order planned per line: the line's transport row,
// when it has one.
void print_line_transport(note_run& run);
