// The arithmetic on the coding screen's rows of a purchase line: values to
// percentages and back, and posting codes spread over their accounts.
#pragma once

#include "src/purchasing/coding/coding_row_nodes.h"

// Converts the values of the list to percentages of the line value
// (po_nl_by_percent) or the percentages back to values (po_nl_by_value),
// each rounded to the screen's decimals; the last row before an empty code
// (or the end) takes what makes the rows add up to 100 or the line value,
// unless they already do. Nothing for a line value of 0.
void po_nl_rows_convert(po_nl_row* head, int calc_type, double line_value);

// True when the node's code is a posting code of the validation context
// (a row of nlcode.m whose first 10 characters are the code).
bool po_is_posting_code(const po_nl_row* node);
// Spreads the node's posting code over its accounts by their percentages:
// the node takes the first account, later accounts the following rows
// (blank rows inserted before coded ones, new rows at the end), each value
// rounded to the screen's decimals, the last account taking the remainder.
// The list's head never changes. 1.
int po_posting_code_expand(po_nl_row* node);
