// The discount rows of the charge repository kept in step with a despatch:
// a line's rows rescaled to its new quantity or value, and the rows of any
// entity scaled by a ratio.
#pragma once

struct cgrepos_rec;
struct opdet_rec;

// Rescales the line's "DISC" rows (not "FOC") to the line's new quantity
// (kind 2 or 3: despatched, else allocated) or value; a rounding difference
// goes onto the last row when the value before is 0.
void line_discount_reapportion(const opdet_rec& line, const char* line_key, double value_before, int kind,
                               int decimals, double quantity_before);

// One percentage row: scaled by quantity (value before 0), deleted when the
// quantity is now 0, else scaled by value. The row is the repository's
// current row.
void line_discount_percent_rows(cgrepos_rec* row, const opdet_rec& line, double value_before, int decimals,
                                double quantity_now, double quantity_before, double* total);

// One amount row: deleted when its basis quantity is 0, else scaled by
// quantity (value before 0) or by value.
void line_discount_amount_rows(cgrepos_rec* row, double value_before, double line_value, double basis_quantity,
                               int decimals, double quantity_now, double quantity_before, double* total);

// Scales the entity's "DISC" rows by new / old (a new amount of 0 deletes
// them); minus the total of their charge values. With DA0514 and DA0864 a
// row whose scheme has share rows in the order is divided by those shares
// instead (back_order_discount_split, nothing written for a back order) and
// the part that moved counts in the total.
double discount_rows_scale(double new_amount, double old_amount, const char* entity_key);
