// The feature-table rows an order or line carries over to its back order:
// order and line notes, fixed-asset template links, discount shares and the
// Australian tax rows. A row that cannot be read or written (or is held by
// another user past the wait) marks the open transaction failed and ends
// the copy.
#pragma once

struct ophead_rec;
struct opdet_rec;

// Copies the source order's note rows (ophtxt.m) to the new order, counted
// afresh from 1; the source rows stay. The number of rows written.
int copy_order_notes(const char* new_order_no, const char* source_order_no);

// The same for the note rows of a line (opxtxt.m), by 14-character line key.
int copy_line_notes(const char* new_line_key, const char* source_line_key);

// Moves the template links of the source line beyond the first `kept` to the
// new line, up to `held` links in all: each link leaves the source, a link of
// the new line with the same template is written when it has none, and the
// template row (read with lock, waited for while another user holds it:
// "template_locked" to an operator) is given the new line. The number of
// links written.
int copy_line_templates(const char* source_line_key, int kept, int held, const char* new_line_key);

// Updates the discount-share rows (opheadsc.m) of the line: with set_flag,
// or when amount is not 0 and equals the row's amount, the row's amount
// becomes amount; otherwise the row's moved amount does, and with numbering
// a row for the back order (same scheme, line and sequence, amounts 0) is
// written under the new order number. False when it failed.
bool line_discount_share(const char* line_key, const char* new_order_no, double amount, int set_flag,
                         int numbering);

// The source order's Australian tax registration written for the new order
// (nothing without the Australian tax).
void copy_australian_registration(const ophead_rec& source, const char* new_order_no);

// The source line's Australian taxable value written for the back-order line
// (nothing without the Australian tax, nor for a comment line).
void copy_australian_line_tax(const opdet_rec& source, const opdet_rec& back_line);
