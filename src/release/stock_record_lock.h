// Reading a stock row under lock for the allocation of released and
// back-ordered lines, with the release's rules for a row another user holds.
#pragma once

// Reads the stock row of the key (exact, key 1) with lock into row (1734
// bytes). While another user holds it: with "OPRELLOCK" n above 0 tries n
// reads in all, 5 seconds apart, and a negative n gives up at once; with 0 an
// operator (answer not "n") is shown "stock_locked" and the read is tried
// again (inside a transaction the read is tried, asking nothing, up to the
// bound of lock waits, which then fails the transaction), and a run without
// one logs "release_stopped_ords :" and gives up. -1 when read and locked,
// 0 when given up. Any other read failure abandons the open transaction,
// shows "stock_error" and ends the run (exit status 1).
int lock_stock_record(int handle, const char* key, void* row, const char* interact);
