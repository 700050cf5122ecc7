// Purchase lines of back-to-back orders: a line bought for a sales line, with
// the stock's quantity on order, and a comment line.
#pragma once

struct opdet_rec;
struct plsupp_rec;
struct pohead_rec;
struct podet_rec;
struct stock_rec;
struct stock_xstruct;

// True for the sales lines bought back to back: line type "P", "B" or "b".
bool b2b_line(const opdet_rec& line);

// Reads the stock row of the key (warehouse 2 and product 20) with lock and
// its extension, the operator told while another user holds it: 1 read,
// 0 missing ("stock_missing"), -1 not readable ("b2b_stock_unreadable") or
// held past the wait (inside a transaction or without an operator).
// The row stays locked on the update instance.
int b2b_stock_lock(const char* stock_key, stock_rec* stock, stock_xstruct* extension);

// Adds the sales line's ordered quantity to the locked stock row's quantity
// on order (not for bundle lines), with its diagnostics line under the
// program name, and rewrites the row. 0 when the rewrite failed (told:
// "po_on_order_not_written"; the open transaction marked failed).
int b2b_on_order_add(const opdet_rec& line, stock_rec* stock, const char* program);

// Tells that the purchase order's line for the sales line could not be
// written ("po_line_not_written"): nothing goes on order for it, and the
// open transaction is marked failed.
void b2b_po_line_not_written(const char* number, const opdet_rec& line);

// The purchase line of the sales line on the purchase order, from the locked
// stock row; the returned row (valid until the next call) or null.
const podet_rec* b2b_purchase_line(const char* number, const char* date, const opdet_rec& line, stock_rec* stock,
                                   const plsupp_rec& supplier, pohead_rec* header);

// The purchase line of a sales line on the supplier's purchase order: the
// line (cleared when the stock row is missing or the line could not be
// written, which is told) and the stock item's authoriser; the stock's
// quantity on order grows by the sales line's once the line is written.
// False when the stock row could not be had (held or unreadable) or the
// line not written: the sales line is not bought yet.
bool b2b_po_line_create(const char* number, const char* date, const opdet_rec& line, const plsupp_rec& supplier,
                        pohead_rec* header, podet_rec* purchase_line, char* authoriser);

// Appends a comment line (code "di" becomes "d ") at the order's first free
// line number. 0 when it could not be written (told:
// "po_comment_not_written").
int add_po_comment_line(const char* number, const char* text, const char* code);
