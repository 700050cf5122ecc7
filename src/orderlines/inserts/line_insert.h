// An empty line inserted before the current row of the line array, the
// insert taken back, and the line shown before the page.
#pragma once

struct order_ctx;
struct line_ctx;

// Mode 2: the number of the line shown before the first row of the page (0
// on the first page or when there is none), kept; other modes give the kept
// number.
int line_rows_first(const line_ctx* line, int mode);

// Writes an empty line under the order's next key and puts it into the
// display sequence before the line of the current row; the page is shown
// again with the current row on the new line, a new row. -1 done, 0 with
// "error_ins_line".
int line_insert(order_ctx* order, line_ctx* line);

// Deletes the line of the current row (a pending insert taken back) and
// closes up the display sequence; the row moves up by one (to the page
// before, with the move flag set, above the first row). -1 done, 0 with
// "error_del_line".
int line_insert_cancel(order_ctx* order, line_ctx* line);
