// The life of an original order: reading its header, and closing an order
// whose last cross-referenced line, or whose last line, is gone.
#pragma once

#include "src/cyclor/rows/order_header.h"

// Reads the header of the number ("%-10.10s"), with lock when the flag is
// set (a header another user holds is waited for: "oo_locked" to an
// operator, a bounded wait otherwise). -1 when read; 0 when the wait gave up
// (the open transaction is then marked failed). A missing header ends the
// run with "oo_gone", one that cannot be read with "oo_header_unreadable"
// (exit status 1).
int orig_order_header_read(int ophead_handle, const char* number, ophead_rec* header, int lock);

// When no cross-reference row has its line in the order of the number (a
// line key serves: its first ten characters count), the order's header
// gets status "9". -1 when the order was closed, 0 when a line is left (or
// the order is gone); 1 when the cross references or the header could not
// be read or rewritten: the order is left open and the open transaction is
// marked failed (a read failure is never "no line left").
int orig_order_close(int ophead_handle, int oporigx_handle, const char* number);

// When the order of the number has no line left, its header (read with lock
// on instance 2, waited for while another user holds it) gets status "9",
// is rewritten and audited as created. A missing header ends the run with
// "oo_desp_gone"; a failed read of the lines is not taken for an order
// without lines. The header is unlocked. -1 when the order was closed, 0
// when a line is left; 1 when the header or lines could not be read or the
// header rewritten: the order is left as it was and the open transaction is
// marked failed.
int close_order_without_lines(const char* number);

// With the cross-reference in use: when every part order of the number's
// original order is invoiced (type "T" orders: released) and the original
// order keeps no line but comments, the original order gets status "8" ("R"
// for type "T") with today as its despatch and invoice dates, audited as
// amended. Waits for a header held by another user ("oo_locked" to an
// operator, a bounded wait otherwise); a failed read leaves the order open. -1 when closed,
// 0 otherwise.
int orig_order_close_after_invoice(const char* number);
