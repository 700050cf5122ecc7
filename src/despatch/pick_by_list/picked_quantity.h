// What was picked for an order line on the pick file, and whether a DETAIL
// quantity of an EDI pick file fits it.
#pragma once

struct opdet_rec;

// The sum of both quantities of the line's pick rows (by line key) that are
// not marked "X".
double picked_quantity(const char* line_key);

// 1 when the quantity fits the line's picked quantity: equal to it, or with
// despatch less not above it; else 0.
int pick_qty_valid(const opdet_rec& line, double quantity, bool despatch_less);
