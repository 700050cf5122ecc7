// Choosing among the parts of an original line: a row per part (its order's
// status and date, its quantities, its section) and the window the operator
// picks one from.
#pragma once

#include <cstddef>

#include "src/cyclor/rows/order_line.h"
#include "src/datafile/extensions/xstruct_orders.h"

#pragma pack(push, 1)
// One part of an original line, as the parts window shows it.
struct orig_part_row_rec {
  char part[4];                // part number "%3d"
  char date[10];               // the order's date for its status
  char status[4];              // order status "%-2.2s"
  char line_key[16];
  char ordered[12];            // "%10.*f" in the line's quantity decimals
  char allocated[12];
  char despatched[12];
  char section[12];            // section code, 10 characters
  char description[62];
  char section_status[2];
  char promise_date[10];
  char due_date[10];
  char shipped_date[10];
  char despatch_group[12];
  char despatch_status[2];
  char despatch_pick[12];
};
#pragma pack(pop)
static_assert(sizeof(orig_part_row_rec) == 202);
static_assert(offsetof(orig_part_row_rec, line_key) == 18);
static_assert(offsetof(orig_part_row_rec, ordered) == 34);
static_assert(offsetof(orig_part_row_rec, section) == 70);
static_assert(offsetof(orig_part_row_rec, promise_date) == 146);
static_assert(offsetof(orig_part_row_rec, despatch_pick) == 190);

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
