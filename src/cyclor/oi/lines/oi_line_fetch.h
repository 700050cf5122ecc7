// Fetching the line of the line array's current row for amendment: lines
// that may not be worked on are passed over, and past the order's last line
// the context is prepared for a new line.
#pragma once

#include "src/cyclor/oi/order_context.h"

// Reads the line of the current row (while existing lines are walked) with
// its extension and legal-paper records and builds its summary and quantity
// texts. In sales order entry a line counted as despatched ("P"),
// despatched ("D") without original-order links, or bought in back to back,
// is passed over by moving to the next row, as is every row while a page
// change is pending. Without
// a further line of the order the context is reset for a new line. A line
// that cannot be read (other than missing) fails the open transaction, or is
// told ("system_error") when none is open, before the context is reset.
void oi_fetch_line(order_ctx* order, line_ctx* line_ctx);

// The line of the current row: 1 when it may be worked on (summary and
// quantity texts filled). A hidden line, or any row while a page change is
// pending, moves the row up and tries again; 0 when the row holds no line
// of the order or nothing above may be worked on, the context then reset
// for a new line.
int oi_fetch_row_line(order_ctx* order, line_ctx* line_ctx);
