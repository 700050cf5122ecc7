// A row of the line array accepted for entry, and the work that follows its
// steps: forms closed, fixed-asset templates kept in step, the row shown.
#pragma once

struct order_ctx;
struct line_ctx;
struct stock_context;

// A credit note that names the invoice it credits (DA0611 or DA0263): only
// comment lines may be added and a line keeps its warehouse and product.
bool restricted_amendment(const order_ctx* order);

// The checks that accept the row entered with the key: F9 on a stored line
// with the cross-reference first chooses the part of its original line;
// then the kind of the line, its project code, the geocodes of sales tax
// by jurisdiction, the legal-paper and restricted-amendment limits. The
// kind of the line, or -1 when the row is to be entered again.
int line_row_accept(order_ctx* order, line_ctx* line, stock_context* work, int key);

// After the step loop ended at step index i (a line of a split order's part
// has kept only its allocation there: split_part_line_return): the details
// and multiple-unit forms and the discount display closed, the section
// column redrawn; with fixed-asset links a new row abandoned (-1) loses its templates, else the
// templates of a line with the fixed-asset flag take its contract fields.
void line_row_after_steps(order_ctx* order, line_ctx* line, int i);

// A finished line shown on its row (with the cross-reference, its original
// line summed over its parts and marked when split); where lines keep a
// display sequence the page is counted and shown again and a pending
// insert ends.
void line_row_finished(order_ctx* order, line_ctx* line);
