// Stock history: one row of stkhst.m for every quantity that enters or
// leaves stock, keyed by warehouse and product, day and a counter.
#pragma once

#include "src/stock/queues/queue_records.h"
#include "src/stock/rows/stock_table.h"

// Writes the history row of a movement: the stock key text (22 characters),
// the movement date ("dd/mm/yy"; not a date: today), the reference (its
// first 10 characters), the history type (4 characters), the narrative,
// the signed quantity (positive into stock), the queue record the quantity
// came from or went into (its bin, batch, lot, expiry, serial number and
// unit costs; null: none, the stock row's average costs), the movement
// letter ("x": the second queue set's history, schst.m), the stock row, and
// the transaction time, pallet number and project code of the extension
// columns (any text may be null). 0 when written or the day's counters are
// used up, -1 when the history table cannot be opened. A failure never stops
// the movement: it is shown once a run, noted at the end of the run and
// logged in the system log.
int WriteStockHistory(const char* stock_key, const char* date, const char* reference, const char* history_type,
                      const char* narrative, double quantity, const stque_rec* queue, const char* letter,
                      const stock_rec* stock, const char* transaction_time, const char* pallet,
                      const char* project);

// The order line a return is received for, when the receipt's reference is
// not the line's key: mode 2 keeps the text (an order-line key of 14
// characters) for the history rows that follow; mode 1 copies the kept key
// into the text (15 bytes).
void HistoryLineKey(int mode, char* text);

// Logs a history failure in the system log (form "sys_form", block
// "sys_line", field "error"): "hist_open_error" with the open flag set,
// else "hist_write_error" with the stock key.
void LogHistoryError(const char* stock_key, int open_flag);
