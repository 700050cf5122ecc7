// What the stock and warehouse look-ups share: the branch guard, the branch
// column, the branch restriction and the record filters.
#pragma once

// 1 when the signed-on user has a branch row (stkubr.m). Otherwise pops up
// "no_branches" with the user, sets the function-key and got-key values to 1
// (as if abandoned) and answers 0.
int user_has_branches();
// Whether a stock look-up may open: with branch control ("DA0744") the user
// must have branches; without it always.
bool stock_browse_guard();

// Branch control and the branch filter on: the look-ups hide warehouses
// the user may not use and show a branch column.
bool branch_filter_on();
// The branch column text of a row that starts with its warehouse code.
void branch_column_text(char* text, char* row);

// The branch the next filtered look-up keeps to; blank: none.
void set_branch_restriction(const char* branch);

// Record filters of the look-ups (non-zero shows the row):
// a stock row whose warehouse the user may use (with branch control and the
// filter on), otherwise with "DA0432" a row of product groups the user may
// use;
int stock_browse_filter(char* row);
// the stock filter, kept to the branch restriction;
int alpha_browse_filter(char* row);
// a row starting with a warehouse code the user may use, kept to the
// branch restriction;
int warehouse_browse_filter(char* row);
// a stock row of the product compared (set_compared_product) in a warehouse
// the user may use.
int product_across_filter(char* row);
void set_compared_product(const char* product);
