// Raising orders from the planned records of the MRP run (mrmrpr.m): every
// planned record whose action is "N" becomes a purchase order line or a
// works order; the record is erased, its planned text carried over and the
// requirement records pegged to it removed.
#pragma once

struct mr_planned_record;

// Mode "C" (direct, from the stock roll): raises the one planned record the
// caller read under lock in its own transaction, on the caller's handle of
// mrmrpr.m. 0 nothing raised, 1 a line added to an existing order, 2 a new
// order; out (12 bytes) receives "%c%-10.10s" of the kind ("P" or "W") and
// the order number. Any other mode is the batch run over all planned
// records, which ends the process with finish(0).
int mr_mrp_orders(const char* mode, mr_planned_record* record, int planned_handle, char* out);

// Reads on (key 1, next) until a record whose action is "N", or a negative
// status, which it returns (and leaves in the status code).
int mr_next_new_planned(int handle, char* key, int lock, mr_planned_record* record);
