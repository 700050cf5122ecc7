// The free quantity of a stock row: for an order line, as the text the
// stock look-ups show, and the reservation that free stock leaves aside.
#pragma once

struct order_ctx;
struct line_ctx;
struct stock_context;
struct stock_rec;

// In stock less allocated, and less stock awaiting inspection where
// inspection is compulsory ("STINSPECT" starting "F"); not rounded.
double stock_row_free(const stock_rec& row);

// Sets the stock context's free quantity: stock_row_free, plus the line's
// own allocation when an existing line is edited on the same row; rounded
// to the quantity decimals.
void free_stock_qty(order_ctx* order, line_ctx* line, stock_context* stock);

// The reservation free stock leaves aside: the project reservation with
// project reservations in use, else the stock reservation with reservations
// in use, else 0.
double free_stock_deduction(double project_reservation, double reservation);

// The row's free quantity as a look-up column text ("%-20.<d>f" with the
// decimals of the row's unit, "STQTYDEC" by default).
void free_stock_figures(char* text, const stock_rec* row);
