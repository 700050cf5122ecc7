// The free-quantity figure of a company's own formula ("OPCALCFQTY"), shown
// beside the ordinary free stock: the formula checked and split once, the
// figure of a stock row, and two of the quantities it may take.
#pragma once

#include "src/stock/updates/allocation_totals.h"

struct stock_rec;

// Checks the formula (its first 30 characters) and splits it into its
// letters and their signs ("+" or "-"), both ended by NUL (31 bytes each
// hold any formula). Letters: A allocated, B back orders (less works-order
// back orders), D on order, F forward orders, H held (with DA0545), P in
// stock, R requisitioned, U awaiting inspection, V reserved (with project
// reservations), Y inspection times the Y percentage. Spaces are skipped; a
// sign may stand first or after a letter, a letter first or after a sign.
// -1 valid, 0 not.
int FreeQtyFormulaParse(const char* formula, char* letters, char* signs);

// The figure of the parsed formula for the stock row: each letter adds or
// subtracts its quantity. Not rounded. A reservation table that fails ends
// the run.
double FreeQtyFormulaValue(const char* letters, const char* signs, const stock_rec* stock);

// The quantity of the stock row's product on requisitions of its warehouse
// that still stand (header status "0" to "4"). A line whose header is
// missing, or a row that cannot be read, ends the run.
double RequisitionQty(const stock_rec* stock);
