// The despatch of an order line by line: the line form filled a page at a
// time, and each line that can still go asked for its despatched quantity.
// Nothing is written while the operator types: the lines accepted are kept
// and despatched together afterwards, in the order's document.
#pragma once

struct despatch_run;

// L2800: fills the rows of the line form with the lines after
// run.page_start_line and leaves the line table positioned after it. A
// local subroutine of the run.
void L2800(despatch_run& run);

// L3000: the entry loop over the order's lines; returns when the operator
// leaves the last line with a key other than F6 or F7, or presses F1. The
// lines accepted (with the answer to the issue question, after the
// free-stock check of more than was ordered) wait in run.entries, shown as
// they will go. A local subroutine of the run.
void L3000(despatch_run& run);

// The lines the entry accepted despatched, inside the order's document:
// each read again, its stock issued (a bundle's components brought along),
// settled, counted and stored. A stock issue or a write that fails fails the
// document and ends the walk.
void despatch_entered_lines(despatch_run& run);

// set_fkeys: the legend and the keys of the entry of a line. A local
// subroutine of the run.
void set_fkeys(despatch_run& run);
