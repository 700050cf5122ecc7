// Keys of new order lines: the next line number of an order, and a line
// written under it (or into the line an insert left waiting there).
#pragma once

struct order_ctx;
struct line_ctx;

// The number of the order's last line, 0 when it has none.
int last_line_number(const char* order_no);

// "%-10.10s%4d" of the order number and its last line number plus one (1 for
// an order without lines); numbers in gaps are never reused. The text lives
// in a static buffer until the next call.
const char* next_line_key(const char* order_no);

// Gives the line the order's next line key and writes it new with its
// extension tables. While an insert is pending (the line context's
// insert_pending) the empty line the insert wrote is the order's last line:
// the line takes that key and rewrites it instead. 1 done, 0 failed (also
// when a pending insert finds no line of the order).
int line_insert_write(order_ctx* order, line_ctx* line);
