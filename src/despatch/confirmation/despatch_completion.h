// The completion of a despatched order: the outcome, the remainder settled
// (back order, released, or the order left open), the status and the header
// rewritten.
#pragma once

struct despatch_run;

// L8000: completes the order in run.header, whose row is locked. A local
// subroutine of the run; the operator's last choice stays in the
// function-key value.
void L8000(despatch_run& run);
