// An order's totals, line counts and pages before its despatch.
#pragma once

struct despatch_run;

// L2500: totals the order's lines into the order value and gross, counts
// its lines, its despatchable lines (bundle components left out) and those
// already despatched or part despatched, and keeps the value before the
// despatch. Unless the order goes whole (F6) or the run reads a file, shows
// the page count, the date entered and the two amounts on form "header". A
// local subroutine of the run.
void L2500(despatch_run& run);

// The pages of a line form of rows_per_page rows for so many lines; one for
// an order without lines.
int despatch_page_count(int line_count, int rows_per_page);

// Shows on form "header" the page number and count, the date entered and the
// order's value and gross as they stand.
void show_despatch_totals(const despatch_run& run);
