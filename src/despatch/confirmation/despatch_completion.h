// The completion of a despatched order: the outcome, the remainder settled
// (back order, released, or the order left open), the status and the header
// rewritten.
#pragma once

struct despatch_run;

// L8000: completes the order in run.header, whose row is locked. A local
// subroutine of the run; the operator's last choice stays in the
// function-key value.
void L8000(despatch_run& run);

// The order's status after its despatch: "7", or as the split-order rules
// say with DA0282.
void despatch_set_status(despatch_run& run);

// With LIFO or FIFO queues, the queue allocations of every despatched
// product line released.
void release_order_batches(despatch_run& run);
