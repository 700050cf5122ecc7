// Line projects of the order-input library: the project code of an order
// line (kept in opdetpr.m when projects are installed for order processing),
// the project look-up, the stock reserved for a project and the choice of
// the line-details form that shows the project field.
#pragma once

// The line's project code; empty without projects, when opdetpr.m cannot
// be opened or the line has none. Overwritten by the next call.
const char* oi_line_project(const char* line_key);
// Writes or rewrites the line's project (a rewrite keeps the cost code,
// waiting while another user holds the row): -1 done or projects off, 0 when
// the table cannot be opened or the row cannot be read or written.
[[nodiscard]] int oi_put_line_project(const char* line_key, const char* project_code);
// The project look-up on the buffer (21 bytes); without projects the buffer
// is emptied.
void oi_project_pick(char* code);
// Quantity of the product (warehouse and product, 22 characters) reserved
// for the project; 0 without projects or with a blank project.
double oi_project_reserved(const char* stock_key, const char* project_code);
// The line-details form of the run: "line_details" until one is chosen.
const char* oi_line_form();
// "line_details_pr" for project lines of orders and invoices; "line_details"
// without projects, for credit notes (mode 0x0008) and quotations (0x0040).
void oi_choose_line_form(unsigned mode);
