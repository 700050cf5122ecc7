// The despatch of an order line by line: the line form filled a page at a
// time, and each line that can still go asked for its despatched quantity,
// its stock issued and the line rewritten.
#pragma once

struct despatch_run;

// L2800: fills the rows of the line form with the lines after
// run.page_start_line and leaves the line table positioned after it. A
// local subroutine of the run.
void L2800(despatch_run& run);

// L3000: the entry loop over the order's lines; returns when the operator
// leaves the last line with a key other than F6 or F7, or presses F1. A
// local subroutine of the run.
void L3000(despatch_run& run);

// set_fkeys: the legend and the keys of the entry of a line. A local
// subroutine of the run.
void set_fkeys(despatch_run& run);
