// The order read of the runs without the order screen: the header read with
// its lock and the refusals of orders that may not be despatched.
#pragma once

struct despatch_run;

// Reads the order run.order_no into run.header with lock, its extension
// records and its legal-paper record, after releasing the previous order's
// locks. 0 when the order may be despatched (the row stays locked), -1 when
// not; also in the status code. A local subroutine of the run.
int ordread(despatch_run& run);
