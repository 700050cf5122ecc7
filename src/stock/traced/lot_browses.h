// Browses of lots: the lot rows offered for an item (by item or by lot
// number) and the queue records that hold a lot.
#pragma once

struct stock_rec;

namespace lot_browse {
constexpr int ask = 0;         // the operator chooses the order
constexpr int by_item = 1;     // key 1: warehouse, product, lot
constexpr int by_lot = 2;      // key 2: the lot number
}  // namespace lot_browse

// The lot rows offered for the stock item (null: every row), from the key
// given. 1 with the chosen row's warehouse, product and lot (32 characters)
// in key; 0 when nothing was chosen.
int LotBrowse(const stock_rec* stock, int mode, char* key);

// The queue records of the stock item that hold the lot: batch, quantity,
// dates, bin, inspection, supplier and conformity, and the serial and pallet
// numbers where the product has them.
void LotBatchesBrowse(const stock_rec* stock, const char* lot_no);
