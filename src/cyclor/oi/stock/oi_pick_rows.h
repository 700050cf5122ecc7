// Rows of the picking list (oppick.m) of an order: reading them under lock
// and marking them cancelled; and the report of an unexpected status.
#pragma once

#include "src/despatch/picking/pick_row_table.h"

inline constexpr int oppick_size = pick_row_size;

// Reads the next row (256 bytes) by key 2 of the order (its number as the
// first 10 characters of the key): found without lock, and when it is the
// order's, read again by key 1 with lock; while another user holds it,
// shows "list_locked" and reads again (unattended, or with a transaction
// open: waits up to the lock-wait bound asking nothing, then answers the
// locked status and fails the open transaction). A table another user
// holds whole (-6) is waited for the same way. -4 once the next row is
// another order's or there is none; otherwise the read's status.
int oi_read_next_locked(int handle, const char* order, void* row);

// Marks every picking-list row of the order "X" (cancelled), in the table
// oppick.m of the given directory. A list another user holds whole is
// waited for within the lock-wait bound; one that cannot be opened or read,
// or a row left unmarked, fails the open transaction (told as row_read
// tells); a directory without the table has nothing to mark.
void oi_mark_pick_rows(const char* order_no, const char* directory);

// Shows "system_error" with the status code.
void oi_system_error(int status);
