// The free quantity of an order line's stock row, and the reservation that
// free stock leaves aside.
#pragma once

struct order_ctx;
struct line_ctx;
struct stock_context;

// Sets the stock context's free quantity: in stock less allocated (and less
// stock awaiting inspection where inspection is compulsory), plus the line's
// own allocation when an existing line is edited on the same row; rounded
// to the quantity decimals.
void free_stock_qty(order_ctx* order, line_ctx* line, stock_context* stock);

// The reservation free stock leaves aside: the project reservation with
// project reservations in use, else the stock reservation with reservations
// in use, else 0.
double free_stock_deduction(double project_reservation, double reservation);
