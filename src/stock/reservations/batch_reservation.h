// One project's reservation on one queue record: the only writer of new
// reservation rows.
#pragma once

// Sets the project's reservation on the queue record (28 characters) to the
// quantity (0 frees it): the reservation row, the record's free quantity,
// the item's reserved total (stockrv.m) and an audit row change together.
// A handle of 0 or more is the caller's open stque.m (unlocked again at the
// end); -1 opens the table here. Locks are not waited for. A reservation
// code (reservation_codes.h); after a decrease the project's demand rows are
// trimmed to what it still holds, in the same transaction (one that cannot
// be read, or stays held by another user, refuses the change).
int SetBatchReservation(int queue_handle, const char* queue_key, const char* project_code, double quantity);

// SetBatchReservation with quantity 0.
int FreeBatchReservation(int queue_handle, const char* queue_key, const char* project_code);
