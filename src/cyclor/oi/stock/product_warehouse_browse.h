// The look-up of one product across the warehouses that stock it, with its
// free stock, selling price for the order line and standard cost.
#pragma once

struct stock_rec;
struct order_ctx;
struct opdet_rec;

// Lists the stock rows of the product of *row (limited to warehouses the
// user may use under branch control with the branch filter on); the title
// carries the product and its total free stock. The selling price is the
// price search's net price for the row as if it stood on the given order
// line. 1 when the operator chose a row with F9 (it is then in *row), else 0.
int product_warehouse_browse(stock_rec* row, const order_ctx* order, const opdet_rec* line);
