// The free quantity of a stock row, as the text the stock look-ups show, and
// the reservation that free stock leaves aside.
#pragma once

struct stock_rec;
struct stock_xstruct;

// In stock less allocated, less the reservation free stock leaves aside
// (free_stock_deduction of the two), less the quantity held under held
// reasons (with DA0545) and less stock awaiting inspection where inspection
// is compulsory ("STINSPECT" starting "F"); not rounded.
double stock_row_free(const stock_rec& row, double project_reservation, double reservation);

// The reservation free stock leaves aside: the project reservation with
// project reservations in use (DA0558), else the stock reservation with
// reservations in use (DA0481), else 0.
double free_stock_deduction(double project_reservation, double reservation);

// The row read again by its key with its reservation columns (the
// reservation look-up instance); false when the read failed, the status
// code saying why.
bool stock_row_with_reservations(const stock_rec& row, stock_rec* current, stock_xstruct* reservations);

// The row's free quantity; with reservations in use the row is read again
// with its reservation columns (the row as given when it has none yet); a
// read that fails ends the run (file_row_or_stop).
double stock_row_free_now(const stock_rec& row);

// stock_row_free of the row's quantities as given (a row being changed),
// with its reservation columns read again when reservations are in use
// (none when the row has none yet; a read that fails ends the run).
double stock_row_free_as_given(const stock_rec& row);
// The row's free quantity as a look-up column text ("%-20.<d>f" with the
// decimals of the row's unit, "STQTYDEC" by default). With reservations in
// use the row is read again with its reservation columns.
void free_stock_figures(char* text, const stock_rec* row);
