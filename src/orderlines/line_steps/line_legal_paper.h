// Legal-paper mode on the line array: a sales type typed in the product
// field stands for its warehouse and product, and an order that moves no
// stock takes no stock lines.
#pragma once

struct order_ctx;
struct line_ctx;

// Before the row is entered: a sales type kept for the row is shown again
// in the product field, with a blank warehouse.
void lp_preset_show(line_ctx* line);

// After the row's keys: a blank warehouse with a product that is a sales
// type of stsdescl.m takes that type's warehouse and product, and the type
// is kept for the row; in every other case nothing is kept.
void lp_sales_type_resolve(line_ctx* line);

// False, after "no_post_no_stock", for a line other than a service or
// comment line on an order whose legal-paper row marks it as moving no
// stock ("n").
bool lp_line_kind_allowed(const order_ctx* order, int kind);
