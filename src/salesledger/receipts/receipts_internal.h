// What the receipt routines share among themselves.
#pragma once

#include "src/salesledger/receipts/receipt_rows.h"

inline constexpr int receipt_instance = 2;         // entry, marks, deletions (update)
inline constexpr int receipt_walk_instance = 1;    // the walk over a reference (read)

// Opens cerect.m (instance 2), making it when it is missing: 1, else 0.
int receipt_open();
// The payer's receipt of the number under its lock, waited for while
// another user holds it: 1, 0 when it is not there.
int receipt_take(const char* payer, const char* number, cerect_rec* row);
// Whether the receipt was made for the ledger and reference.
bool receipt_same_source(const cerect_rec& row, const char* ledger, const char* source_reference);
