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

// One row per product (the first warehouse it is stocked in) from the
// product (at least 21 bytes): product, alpha, description and unit. With a
// maximum above 0 the operator may tag up to that many products (listed
// afterwards by brselkey); otherwise the chosen product is copied back.
// Under branch control with the branch filter on only warehouses the user
// may use count; the branch look-up keeps to one branch (blank: any) and
// first checks that the user has branches. -1 after F9, else 0.
int products_only_browse(char* product, int maximum_tags);
int products_only_branch_browse(char* product, int maximum_tags, const char* branch);
