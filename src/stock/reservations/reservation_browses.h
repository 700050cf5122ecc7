// The look-up windows of the reservation entry: stock items that can be
// reserved, and the batches (queue records) of one item.
#pragma once

struct stock_rec;
struct stque_rec;

// The stock items whose product is batch-traced and in stock. -1 with the
// chosen row copied into the buffer (F9), else 0.
int StockBrowseReservable(stock_rec* stock);

// The queue records of the stock item whose key the buffer holds, with
// their free quantity at the decimals. -1 with the chosen record copied
// into the buffer (F9), else 0.
int BatchBrowse(stque_rec* record, int decimals);
