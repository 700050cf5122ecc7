// The queue record of a receipt made ready before it is written: its free
// quantity, its inspection flag and the keys of its dates. Receipts that need
// no input from the operator are prepared silently.
#pragma once

#include "src/stock/queues/queue_records.h"
#include "src/stock/rows/stock_table.h"

// Prepares the record for the letter and module: qty_free = qty_remaining,
// the reserved figures cleared, the receipt counted for the sample plan,
// the inspection flag (the caller's "Y" or "N" when given; for inspected
// products by the purchase line's or the product's frequency, "N" for a
// works-order receipt (F); "Y" otherwise), the attributes entered on the
// form "batch_inspection" where the receipt asks for them, and the date
// keys. -1 to go on, 0 when the receipt is not to be written (the form
// abandoned). The purchase line record is a
// po_line_inspection, the stock extension a stock_xstruct (either null).
int PrepareReceiptRecord(const char* letter, const char* module, stock_rec* stock, stque_rec* record,
                         const char* po_line_key, void* po_line, void* stock_extension);

// The record's date keys: a blank sell-by or best-before date takes the
// expiry date, then each key is "%-22.22s%06d" of the warehouse and product
// and the date's day number. With only_blank set, keys already filled stay.
void FillQueueDateKeys(stque_rec* record, bool only_blank);
