// The stock look-ups by warehouse and product or by alpha code, with short
// or long descriptions.
#pragma once

struct stock_rec;

// Each starts at the start key (warehouse and product, "%-2.2s%-20.20s", or
// for the alpha look-ups the alpha code) and answers -1 when the operator
// chose a row with F9, the row then in *row; otherwise 0 with *row left as
// it was. Under branch control a user without branches is told so and 0
// comes back at once.

// Key, branch, alpha, description and free stock.
int product_browse(const char* start_key, stock_rec* row);
// By alpha code: alpha, key, branch and description; the branch look-up
// keeps to one branch (blank: any).
int product_alpha_browse(const char* start_alpha, stock_rec* row);
int product_alpha_branch_browse(const char* start_alpha, stock_rec* row, const char* branch);
// Key, branch and long description.
int product_long_browse(const char* start_key, stock_rec* row);
// By alpha code: alpha, key and long description; the stock filter applies
// only with "DA0432" and the group filter asked for.
int product_alpha_long_browse(const char* start_alpha, stock_rec* row, int group_filter);
