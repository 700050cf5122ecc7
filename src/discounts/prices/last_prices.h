// Last prices: with "OPLASTPR" "YES" the prices at which a customer last
// bought a product, as many per pair as its customer product information
// holds, the oldest dropped first.
#pragma once

struct ophead_rec;
struct opdet_rec;
struct oplastpr_rec;
struct opcustin_rec;

// True when "OPLASTPR" is "YES".
bool last_price_on();

// Reads the pair's customer product information with lock, creating it
// silently when there is none; true when it holds prices (prices_to_hold
// not 0).
bool last_price_lookup(opcustin_rec* info, const char* customer, const char* product);

// Reads the line's last price with lock ("record_locked" and again while
// another user holds it; inside a transaction a bounded wait asking nobody,
// which then fails the transaction): 1 found, 0 none, -1 given up.
int last_price_read_locked(const char* customer, const opdet_rec& line, oplastpr_rec* row);

// Fills the row from the order and the line and writes it (new_row) or
// rewrites it. A new row of a pair at its limit first drops the pair's
// oldest price; a row that moves to another pair moves its count with it.
// A row that cannot be written is told at once outside a transaction; inside
// one it fails the transaction with the message, for the caller to tell once
// it has rolled back.
void last_price_row_fill(const ophead_rec& header, const opdet_rec& line, oplastpr_rec& row, opcustin_rec& info,
                         bool new_row);

// Erases the oldest last price of the pair ("%-20.20s%-8.8s"); false when
// the pair has none.
bool last_price_drop_oldest(const char* pair);

// Keeps the last price of a product or bundle line. Returns 1.
int last_price_update(const ophead_rec& header, const opdet_rec& line);

// Keeps the last price of every line of the order. Returns 1.
int last_prices_update_order(const char* order_no);

// The window of the customer's last prices of the product, the oldest
// first; prices shown at the decimals given. Nothing is chosen.
void last_price_browse(const char* customer, const char* product, int decimals);
