// Checks that the lots recorded on order lines (oplott.m) make up the
// lines' quantities: a line's lots, an order's lines, and whether an order
// has lots at all. Totals are compared at five decimals.
#pragma once

// The sum of the line's lot quantities (14-character line key) and the
// number of its lot rows; -1 rows when they cannot all be read (the status
// in the status code).
double LineLotsTotal(const char* line_key, int* rows);

// Whether two quantities are equal at five decimals.
bool LotQuantitiesMatch(double a, double b);

// -1 when the line's lots add up to the quantity; 0 after "lot_nomatch",
// or after "lots_unread" when the lots cannot be read (so for the order
// checks below).
// A line without lots is the operator's question ("no_lotts": F9 accepts,
// -1; F1 refuses, 0; without an operator refused).
int CheckLineLots(const char* line_key, double quantity);

// Every product or bundle line of the order that is not a bundle component:
// its lots must add up to its allocated (allocated set) or despatched
// quantity, else "lot_nomatch" and 0. When every line with lots matches and
// some line had none, the operator's question decides. -1 accepted.
int CheckOrderLots(const char* order_no, bool allocated);

// -1 when the order has lot rows or the operator accepts it without; 0
// otherwise.
int OrderHasLots(const char* order_no);

// The question asked of a line or order without lots, or of a lot line
// without dates: true when the operator accepts with F9.
bool AcceptWithoutLots();
