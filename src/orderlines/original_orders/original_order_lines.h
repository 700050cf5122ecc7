// Original lines: the parts one original line is split into, counted,
// summed into one line, checked before an amendment, numbered, and the
// comment line that keeps the place of a deleted original line.
#pragma once

#include "src/cyclor/rows/order_line.h"
#include "src/datafile/extensions/xstruct_orders.h"

// The number of rows of the original line (key 2), at least 1; 0, the
// document failed (row_read), when a row could not be read.
int orig_line_part_count(int oporigx_handle, const char* original_line_key);
// The number of distinct original lines of the order's base number; -1, the
// document failed, when a row could not be read.
int orig_line_count(int oporigx_handle, const char* order_number);
// -1 when the original line of the line's row has two or more parts.
int orig_line_is_split(int oporigx_handle, const char* line_key);

// A changed warehouse or product of a split original line is refused
// ("oo_no_amend_m", 0); a changed one of an unsplit line sets *changed to
// -1. -1 when the amendment may go ahead; 0 when the line is missing.
int orig_line_amend_check(int oporigx_handle, int opdet_handle, const char* line_key, const char* warehouse,
                          const char* product, int* changed);

// The next free line key (15 bytes) of the original order of the line:
// 0 with "no_oo_lines_left" when line 9999 is taken, or "no_oo_new_found"
// when the order has no line yet; 0 when the line has no row.
int next_orig_line_key(int oporigx_handle, const char* line_key, char* out_key);

// One original line as the sum of its parts: the first part whole (line,
// key of 15 bytes, extension), the amounts and quantities of the others
// added. *marker is blank for one part, else the first character of
// "oo_multiple". next_key (15 bytes) gets the key 2 of the row after the
// parts, blank at the end of the table. 0 when the original line has no
// row, and 0 with the document failed (row_read) when one of its rows
// could not be read; a part whose line is gone ends the run
// ("order_line_gone").
int orig_line_sum(const char* original_line_key, int oporigx_handle, int opdet_handle, opdet_rec* line,
                  char* line_key, char* next_key, char* marker, opdet_xstruct* line_ext);

// Writes a comment line with the text of "oo_deleted" under the original
// line key, linked to the base order of the key with no section, and copies
// it into line. -1 when written.
int orig_deleted_comment_line(const char* original_line_key, int oporigx_handle, int opdet_handle,
                              int opsect_handle, opdet_rec* line);

// What is left of an original line once one of its part lines is gone: the
// part's order closed when no link is left in it, then the original line
// summed again over the parts left (true, with line, keys, marker and
// extension as orig_line_sum gives them) or, with no part left, kept in its
// place as the "oo_deleted" comment line (false, line that comment). A
// comment line that cannot be written fails the document.
bool orig_line_after_part_gone(int ophead_handle, int oporigx_handle, int opdet_handle, int opsect_handle,
                               const char* part_line_key, const char* original_line_key, opdet_rec* line,
                               char* line_key, char* next_key, char* marker, opdet_xstruct* line_ext);
