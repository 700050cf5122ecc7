// The original-order cross-reference table oporigx.m: for every order line,
// the original order and line it came from and the section it belongs to,
// and the switched row routines over it.
#pragma once

#include "platform/core/dictionary/dictionary.h"
#include "src/orderlines/original_orders/original_order_link_rows.h"

extern const dictionary::TableDefinition oporigx_definition;

// True when the cross-reference is in use; otherwise false with the status
// code as it was on entry.
bool origx_in_use();

// The routines below answer 0 and leave the status code as they found it
// when the cross-reference is not in use; otherwise -1 on success, 0 on
// failure with the detail in the status code.

// Reads a row into row; the key buffer (at least 21 bytes) gets the found
// key. -1 when a row was read (status exactly 0).
int origx_read(int read_type, int key_no, int handle, char* key, oporigx_rec* row);
// Writes the row new.
int origx_write(int handle, const oporigx_rec* row);
// Erases the row of the line key, or the current row when the key is blank
// or null; 0 when the line has no row (the status says so) or its row stays
// held by another user past the wait.
int origx_delete(int handle, const char* line_key);

// 1 when a row's line (key 1) lies in the order (its first ten characters
// count), 0 when none does, -1 when the rows could not be read (the status
// code says why): a failed read is never "no line".
int origx_order_has_lines(int handle, const char* order_number);

// Writes the row of a new line (type 4: key 2 the original order with the
// new line's number, key 3 the original order with the section) or updates
// that of an amended one (type 5: the row of the old key takes the section,
// or, when the line moved to another key, is re-keyed with keys 2 and 3
// kept). -1 when the status is 0 afterwards; type 5 without a row of the old
// key gives 0 with the status as it was. The status flag is -1 for a line
// whose section status counts, 0 for a bundle component.
int orig_link_write(int type, int handle, const char* new_line_key, const char* original_order,
                    const char* old_line_key, int opsect_handle, const char* section, int status_flag);

// The original order and section (20 characters, into out of 21 bytes) of
// the line's row read by key 1; -1 when the section is not blank, 0 when it
// is or there is no row (out blank).
int orig_link_of_line(int handle, const char* line_key, char* out);
// The same for the first row of an original line (key 2).
int orig_link_by_original_line(int handle, const char* original_line_key, char* out);
