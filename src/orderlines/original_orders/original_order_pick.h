// Choosing among the parts of an original line: a row per part (its order's
// status and date, its quantities, its section) and the window the operator
// picks one from.
#pragma once

#include "src/cyclor/rows/order_line.h"
#include "src/datafile/extensions/xstruct_orders.h"
#include "src/orderlines/original_orders/original_order_part_row.h"

// Fills the part number, status, date, quantities and line key of the part
// line of the key from its order's header and its line (a missing header
// ends the run with "oo_gone"). -1, or 0 when the line could not be had
// (its read's status in the status code).
int orig_part_row(const char* line_key, orig_part_row_rec* part);

// Lets the operator choose the part of the line's original line. With the
// amend check -1 a changed warehouse or product of the line must be allowed
// (orig_line_amend_check) and stays in the line as entered. One part, with
// "OPORIGBROW" not "YES", is taken without asking. The chosen part's key
// goes to line_key (15 bytes), its line to line with its extension
// columns to line_ext (when given) and its section with its promise date
// to part: a part taken without a window has its line's ship date, one
// chosen in the window the fields of its section (opsect_handle). -1 when
// a part was chosen; 0 when the line has no row or the operator left the
// window, and 0 with the document failed (row_read) when a row of the
// original line or the chosen part's line could not be read.
int orig_line_pick(orig_part_row_rec* part, int opdet_handle, int oporigx_handle, int opsect_handle, char* line_key,
                   opdet_rec* line, opdet_xstruct* line_ext, int amend_check);
