// Reading the rows of one invoice of an invoice batch in key order.
#pragma once

#include "src/salesledger/tables/slinv_table.h"

// Characters of the invoice key (batch, customer, document) and of a row key.
inline constexpr int slinv_invoice_key_length = 24;
inline constexpr int slinv_row_key_length = 30;

// The invoice's rows in key order (the first one with first set), locked
// when asked; false past its last row, with the status code telling
// whether that was the end (-4), a row held elsewhere (-8) or a failure.
// The row after the invoice is never locked.
bool invoice_next_row(int handle, const char* invoice_key, char* key, bool first, int lock, slinv_rec* row);
// After a false invoice_next_row: true when storage failed (neither the
// end nor a missing row).
bool invoice_rows_storage_failed();
// The extension record of the invoice's row (read again without a lock);
// false when storage failed.
bool invoice_row_extension(int handle, const slinv_rec& row, slinv_xstruct* extension);
