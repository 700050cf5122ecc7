// Customer product information kept for last prices: the silent creation
// of a product and customer's row, the count of prices held, and the
// program "customer_info" that maintains the rows.
#pragma once

struct opcustin_rec;

// The number of last prices a new row holds: "OPDEFPRICE" when "OPLASTPR"
// is "YES", else 0.
double last_price_default_count();

// 1 when stock.m has the product (key 2) / slcust.m the customer.
int product_exists(const char* product);
int customer_exists(const char* customer);

// Mode "A": with both codes given, a product and a customer on file and a
// default number of prices to hold, writes their row (no customer code,
// prices held 0) and returns 1; otherwise 0, nothing written and no screen
// touched. Any other mode names the program "customer_info" and draws its
// header, and runs the program (which ends the run) when a code is missing.
int customer_info(const char* mode, const char* customer, const char* product);

// Counts one more price held on a row read under lock: 0 when it was below
// the number to hold (raised and rewritten), 1 when the limit was reached
// (nothing written), -1 when the rewrite failed (shown). The table is
// unlocked afterwards.
int custinf_count_use(opcustin_rec* row);

// Shows that the row of the product and customer could not be written,
// with the status.
void custinf_write_failed(const opcustin_rec& row, int status);
