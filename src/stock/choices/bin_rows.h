// The rows of one bin: the bin row and, with zones ("DA0771"), its index
// row in stkbinx1.m, written, completed and deleted together.
#pragma once

#include <string>

#include "src/stock/rows/bin_tables.h"

// Writes the key-only row of a new bin (and its index row) and reads it back
// with its lock into row, filled as a new bin: status "E", blank texts,
// volume 0. False when it cannot be written or read back.
bool WriteNewBin(int handle, const char* warehouse, const char* bin, stkbin_rec* row);

// Writes the index row of a bin that has none. False when it could not be
// read or written (the open transaction is then marked failed).
bool EnsureBinExtension(const stkbin_rec& row);
// The index row with the zone and the keys built from the bin row again;
// false as above.
bool WriteBinExtension(const stkbin_rec& row, const char* zone);
// The bin's zone (6 characters), blank without an index row.
std::string BinZone(const stkbin_rec& row);

// Deletes the bin row the handle holds locked, and its index row, in one
// transaction. False when they could not be deleted (then neither is).
bool DeleteBinRows(int handle, const stkbin_rec& row);
