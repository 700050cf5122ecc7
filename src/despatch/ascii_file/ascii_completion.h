// The completion of an order despatched from an ASCII despatch file: its
// outcome logged and counted, a back order raised as the order's remainder
// code or the HEADER asks, the status and hold set and the header rewritten.
#pragma once

struct despatch_run;

// The file-run part of L8000, after its line pass. Nothing waits on an
// operator.
void ascii_order_complete(despatch_run& run);
