// The rows of form "bulk": an order shown on its row, a row blanked.
#pragma once

struct ophead_rec;

inline constexpr const char* bulk_form = "bulk";

// The order's number, customer and name on the row; the date too when one
// is given.
void show_bulk_row(int row, const ophead_rec& header, const char* date);
// Blanks the row's order, customer and name, and its date when asked.
void blank_bulk_row(int row, bool with_date);
