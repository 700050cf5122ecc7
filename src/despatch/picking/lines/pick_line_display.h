// The lines of the order chosen for a picking list, shown page by page on
// the form "individual" before the operator confirms the order.
#pragma once

struct pick_run;

// Shows the chosen order's lines (setup_details), lets the operator page
// through them (select_details) and asks "ok_to_update": function key 1 to
// choose again, 9 to go on. Nothing is written; only qty_format keeps the
// decimals of the last line shown.
void get_details(pick_run& run);

// The first page: the order's product and service lines, as many as the
// array "wh_prod" has rows; every line of the order is read.
void setup_details(pick_run& run);

// The paging over the rows: F3 the first page, F6 the next (after the last
// page the first again), F9 done.
void select_details(pick_run& run);

// One page of product lines from the current position of opdet.m, the
// rows below the last line emptied.
void display_lines(pick_run& run);
